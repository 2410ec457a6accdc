#include <windows.h>

#include "app/settings_folder.h"
#include "ui/application.h"

namespace karvelo {

void CreateFolderWithParents(const std::wstring& folder) {
    for (const std::wstring& step : FolderChain(folder)) CreateDirectoryW(step.c_str(), nullptr);
}

void EnsureSettingsFolder() {
    std::wstring exe = ui::ExecutablePath();
    if (!exe.empty()) CreateFolderWithParents(SettingsFolderOf(exe));
}

}  // namespace karvelo

#include <windows.h>

#include "app/settings_folder.h"
#include "editors/charactor_files.h"
#include "text/file_io.h"
#include "ui/application.h"

namespace karvelo {

void CreateFolderWithParents(const std::wstring& folder) {
    for (const std::wstring& step : FolderChain(folder)) CreateDirectoryW(step.c_str(), nullptr);
}

void EnsureSettingsFolder() {
    std::wstring exe = ui::ExecutablePath();
    if (exe.empty()) return;
    const std::wstring settings = SettingsFolderOf(exe);
    CreateFolderWithParents(settings);
    // A save of a character that was ended half-way (the program killed
    // meanwhile) left its temporary file beside the character's.
    RemoveLeftoverTemporaryFiles(settings, charaform::kFileExtension);
}

}  // namespace karvelo

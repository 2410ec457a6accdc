#include <windows.h>

#include "app/settings_folder.h"

namespace karvelo {

std::wstring ExecutablePath() {
    // GetModuleFileNameW truncates silently; grow until the path fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
}

void CreateFolderWithParents(const std::wstring& folder) {
    for (const std::wstring& step : FolderChain(folder)) CreateDirectoryW(step.c_str(), nullptr);
}

void EnsureSettingsFolder() {
    std::wstring exe = ExecutablePath();
    if (!exe.empty()) CreateFolderWithParents(SettingsFolderOf(exe));
}

}  // namespace karvelo

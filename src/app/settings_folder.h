#pragma once
// The Settings folder beside the executable, which holds the character
// files. The path arithmetic is portable; creating the folders is Win32.
#include <string>
#include <string_view>
#include <vector>

namespace karvelo {

// The folder part of a path: everything up to and including the last "\"
// or "/"; empty when there is none.
std::wstring FolderOf(std::wstring_view path);

// The executable's folder followed by "Settings\".
std::wstring SettingsFolderOf(std::wstring_view exePath);

// The folders to create, parents first, so that `folder` exists: one entry
// per path component after the root ("C:\", "\\server\share\",
// "\\?\C:\", "\\?\UNC\server\share\"), each ending in its separator.
std::vector<std::wstring> FolderChain(std::wstring_view folder);

#ifdef _WIN32
// Creates the folder and any missing parents. Silent: a folder that exists
// is left alone and a failure is not reported.
void CreateFolderWithParents(const std::wstring& folder);
// Program start: the Settings folder beside the executable, created
// silently; what saves of characters ended half-way left in it is removed.
void EnsureSettingsFolder();
#endif

}  // namespace karvelo

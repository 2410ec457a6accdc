/*
 * Gives the character dialog its file operations on Windows. Each operation turns a Shift-JIS
 * relative path into a wide full path by putting root_ in front of it; root_ starts as the
 * executable's folder. Find enumerates with TFileFind and keeps only names that convert back
 * unchanged, and the other operations pass the wide path on to one Win32 or file_io call.
 */
#include "editors/charactor_files_win32.h"

#include <windows.h>

#include "editors/charactor_files.h"
#include "editors/find_file.h"
#include "text/codepage.h"
#include "text/file_io.h"
#include "ui/application.h"

namespace karvelo::charaform {

using text::SjisToWide;
using text::WideToSjis;

bool FileExists(const std::wstring& path) {
    // An empty path is refused before GetFileAttributesW is called, and a folder of that name
    // counts as missing.
    if (path.empty()) return false;
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring ExecutableFolder() {
    std::wstring path = ui::ExecutablePath();
    // Cuts after the last "\" or "/" and keeps the separator; a path with neither gives an empty
    // root, so relative paths then resolve against the current directory.
    size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

Win32CharactorFiles::Win32CharactorFiles() : root_(ExecutableFolder()) {}

std::wstring Win32CharactorFiles::PathOf(const std::string& relative) const { return root_ + SjisToWide(relative); }

bool Win32CharactorFiles::Exists(const std::string& path) { return FileExists(PathOf(path)); }

void Win32CharactorFiles::Rename(const std::string& from, const std::string& to) {
    RenameFile(PathOf(from), PathOf(to));
}

bool Win32CharactorFiles::Remove(const std::string& path) { return DeleteFileW(PathOf(path).c_str()) != 0; }

std::vector<std::string> Win32CharactorFiles::Find(const std::string& pattern, std::uint32_t attributeMask) {
    std::vector<std::string> names;
    for (TFileFind find(PathOf(pattern), attributeMask); find.Found(); find.Next()) {
        const std::wstring& wide = find.Entry().Name;
        std::string sjis = WideToSjis(wide);
        if (SjisToWide(sjis) != wide) continue;
        names.push_back(std::move(sjis));
    }
    return names;
}

void Win32CharactorFiles::Write(const std::string& path, std::string_view bytes) {
    WriteWholeFile(PathOf(path), bytes);
}

void Win32CharactorFiles::RemoveLeftovers(const std::string& folder) {
    RemoveLeftoverTemporaryFiles(PathOf(folder), kFileExtension);
}

}  // namespace karvelo::charaform

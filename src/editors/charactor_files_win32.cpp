#include "editors/charactor_files_win32.h"

#include <windows.h>

#include "editors/find_file.h"
#include "text/codepage.h"
#include "ui/application.h"

namespace karvelo::charaform {

using text::SjisToWide;
using text::WideToSjis;

bool FileExistsSjis(const std::string& path) {
    if (path.empty()) return false;
    DWORD attributes = GetFileAttributesW(SjisToWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32CharactorFiles::Exists(const std::string& path) { return FileExistsSjis(path); }

bool Win32CharactorFiles::Rename(const std::string& from, const std::string& to) {
    return MoveFileW(SjisToWide(from).c_str(), SjisToWide(to).c_str()) != 0;
}

bool Win32CharactorFiles::Remove(const std::string& path) { return DeleteFileW(SjisToWide(path).c_str()) != 0; }

std::vector<std::string> Win32CharactorFiles::Find(const std::string& pattern, std::uint32_t attributeMask) {
    std::vector<std::string> names;
    for (TFileFind find(pattern, attributeMask); find.Found(); find.Next()) {
        const std::wstring& wide = find.Entry().Name;
        std::string sjis = WideToSjis(wide);
        if (SjisToWide(sjis) != wide) continue;
        names.push_back(std::move(sjis));
    }
    return names;
}

std::string ExecutableFolderSjis() {
    std::wstring path = ui::ExecutablePath();
    size_t cut = path.find_last_of(L"\\/");
    return WideToSjis(cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1));
}

}  // namespace karvelo::charaform

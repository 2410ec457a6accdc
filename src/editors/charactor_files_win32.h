#pragma once
// The character dialog's file services on Windows. The dialog names its files
// by Shift-JIS paths relative to the folder that holds Settings; that folder
// is kept in UTF-16, since its name may hold characters that code page 932
// cannot ("Zoë", "테스트"), and the relative part is converted from
// Shift-JIS (code page 932) at this boundary, so that Japanese file names
// work whatever the system code page.
#include <string>
#include <vector>

#include "editors/charactor_list.h"

namespace karvelo::charaform {

class Win32CharactorFiles : public CharactorFileSystem {
public:
    // The executable's folder as the root.
    Win32CharactorFiles();

    // The folder that holds Settings, ending in "\".
    void SetRoot(std::wstring root) { root_ = std::move(root); }
    // The full path of a relative Shift-JIS path.
    std::wstring PathOf(const std::string& relative) const;

    bool Exists(const std::string& path) override;
    // MoveFileW: never replaces an existing file.
    void Rename(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
    // Names that code page 932 cannot hold are left out: their Shift-JIS
    // form would name another file (or none).
    std::vector<std::string> Find(const std::string& pattern, std::uint32_t attributeMask) override;
    void Write(const std::string& path, std::string_view bytes) override;
    void RemoveLeftovers(const std::string& folder) override;

private:
    std::wstring root_;
};

// A file (not a folder) of that path exists.
bool FileExists(const std::wstring& path);

// The folder of the running executable, ending in "\".
std::wstring ExecutableFolder();

}  // namespace karvelo::charaform

#pragma once
// The character dialog's file services on Windows: wide paths converted from
// Shift-JIS (code page 932) at this boundary, so that Japanese file names
// work whatever the system code page.
#include <string>
#include <vector>

#include "editors/charactor_list.h"

namespace karvelo::charaform {

class Win32CharactorFiles : public CharactorFileSystem {
public:
    bool Exists(const std::string& path) override;
    // MoveFileW: never replaces an existing file.
    bool Rename(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
    // Names that code page 932 cannot hold are left out: their Shift-JIS
    // form would name another file (or none).
    std::vector<std::string> Find(const std::string& pattern, std::uint32_t attributeMask) override;
};

// A file (not a folder) of the Shift-JIS path exists.
bool FileExistsSjis(const std::string& path);

// The folder of the running executable, Shift-JIS, ending in "\".
std::string ExecutableFolderSjis();

}  // namespace karvelo::charaform

#pragma once
// TFileFind: one directory enumeration (FindFirstFileW / FindNextFileW),
// with the attribute mask and the path rules of charactor_files.h. Entries
// come in the order the file system gives them; nothing is sorted.
#include <windows.h>

#include <cstdint>
#include <string>

namespace karvelo {

struct TSearchRec {
    std::wstring Name;       // the file name as the file system has it
    std::uint32_t Attr = 0;  // FILE_ATTRIBUTE_* bits
};

class TFileFind {
public:
    // path: a folder (searched with "*.*") or a file mask such as
    // "C:\k\Settings\*.txt"; Shift-JIS. The first match is searched at once.
    TFileFind(const std::string& path, std::uint32_t attributeMask);
    // The same with a file mask already in UTF-16, whose folder Shift-JIS
    // may not be able to name; Folder() is empty then.
    TFileFind(const std::wstring& mask, std::uint32_t attributeMask);
    ~TFileFind();
    TFileFind(const TFileFind&) = delete;
    TFileFind& operator=(const TFileFind&) = delete;

    // The folder part of the path (up to its last "\" or ":").
    const std::string& Folder() const { return FFolder; }
    bool Found() const { return FFound; }
    // The current match; meaningful while Found.
    const TSearchRec& Entry() const { return FEntry; }
    // Advances to the next match; returns Found.
    bool Next();

private:
    // Skips entries the mask leaves out; sets FFound and FEntry.
    void Settle(bool have, const WIN32_FIND_DATAW& data);

    HANDLE FHandle = INVALID_HANDLE_VALUE;
    std::uint32_t FMask = 0;
    std::string FFolder;
    bool FFound = false;
    TSearchRec FEntry;
};

}  // namespace karvelo

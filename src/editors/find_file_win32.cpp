/*
 * Wraps a Win32 find handle. Each constructor starts the search and Settle skips entries whose
 * attributes fail the mask, so Found and Entry describe the first matching entry. Next continues
 * from there, and the destructor closes the handle.
 */
#include "editors/find_file.h"

#include "editors/charactor_files.h"
#include "text/codepage.h"

namespace karvelo {

TFileFind::TFileFind(const std::string& path, std::uint32_t attributeMask) : FMask(attributeMask) {
    charaform::FindSpec spec = charaform::MakeFindSpec(path);
    FFolder = spec.folder;
    WIN32_FIND_DATAW data{};
    FHandle = FindFirstFileW(text::SjisToWide(spec.pattern).c_str(), &data);
    Settle(FHandle != INVALID_HANDLE_VALUE, data);
}

TFileFind::TFileFind(const std::wstring& mask, std::uint32_t attributeMask) : FMask(attributeMask) {
    WIN32_FIND_DATAW data{};
    FHandle = FindFirstFileW(mask.c_str(), &data);
    Settle(FHandle != INVALID_HANDLE_VALUE, data);
}

TFileFind::~TFileFind() {
    if (FHandle != INVALID_HANDLE_VALUE) FindClose(FHandle);
}

bool TFileFind::Next() {
    // Once the search has ended or never started, Next stays false without calling FindNextFileW
    // again.
    if (!FFound || FHandle == INVALID_HANDLE_VALUE) return FFound = false;
    WIN32_FIND_DATAW data{};
    Settle(FindNextFileW(FHandle, &data) != 0, data);
    return FFound;
}

void TFileFind::Settle(bool have, const WIN32_FIND_DATAW& first) {
    WIN32_FIND_DATAW data = first;
    while (have && !charaform::AttributesMatch(data.dwFileAttributes, FMask)) have = FindNextFileW(FHandle, &data) != 0;
    FFound = have;
    if (have) {
        FEntry.Name = data.cFileName;
        FEntry.Attr = data.dwFileAttributes;
    } else {
        FEntry = TSearchRec{};
    }
}

}  // namespace karvelo

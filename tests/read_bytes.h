#pragma once
// A file's bytes as a program under test left them, for the Windows tests.
#include <windows.h>

#include <string>

namespace karvelo::testfiles {

// The whole file; "<missing>" when there is none.
inline std::string ReadBytes(const std::wstring& path) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return "<missing>";
    std::string out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
    CloseHandle(f);
    return out;
}

}  // namespace karvelo::testfiles

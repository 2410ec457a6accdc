/*
 * Converts between Shift-JIS bytes and UTF-16 with the Windows converters, code page 932 fixed;
 * each direction asks for the output length first, then fills a string of that size.
 */
#include "text/codepage.h"

#include <windows.h>

namespace karvelo::text {

namespace {
constexpr UINT kShiftJis = 932;
}

std::wstring SjisToWide(std::string_view sjis) {
    if (sjis.empty()) return {};
    // A null output buffer makes the call return the needed length; on failure it returns 0, and
    // the result stays empty.
    int n = MultiByteToWideChar(kShiftJis, 0, sjis.data(), static_cast<int>(sjis.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    if (n > 0) MultiByteToWideChar(kShiftJis, 0, sjis.data(), static_cast<int>(sjis.size()), out.data(), n);
    return out;
}

std::string WideToSjis(std::wstring_view wide) {
    if (wide.empty()) return {};
    int n = WideCharToMultiByte(kShiftJis, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    if (n > 0)
        WideCharToMultiByte(kShiftJis, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace karvelo::text

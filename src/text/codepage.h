#pragma once
// Shift-JIS (code page 932) <-> UTF-16, the one conversion between the
// program's data (Shift-JIS bytes) and the wide Windows API. Explicitly 932,
// never CP_ACP, so that Japanese shows and travels correctly on a Windows
// whose system code page is not 932.
#ifdef _WIN32
#include <string>
#include <string_view>

namespace karvelo::text {

std::wstring SjisToWide(std::string_view sjis);
std::string WideToSjis(std::wstring_view wide);

}  // namespace karvelo::text
#endif

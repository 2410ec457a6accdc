#pragma once
// Shift-JIS (code page 932) <-> UTF-16, the one conversion between the
// program's data (Shift-JIS bytes) and the wide Windows API. Explicitly 932,
// never CP_ACP, so that Japanese shows and travels correctly on a Windows
// whose system code page is not 932.
#ifdef _WIN32
#include <optional>
#include <string>
#include <string_view>

namespace karvelo::text {

std::wstring SjisToWide(std::string_view sjis);
std::string WideToSjis(std::wstring_view wide);

// UTF-8 <-> UTF-16, for the clipboard's Unicode text and for what is typed or
// pasted into a box, which reach the program as UTF-16. Bytes that are no
// UTF-8 become U+FFFD. A lone surrogate has no UTF-8 form: nothing then.
std::wstring Utf8ToWide(std::string_view utf8);
std::optional<std::string> WideToUtf8(std::wstring_view wide);

}  // namespace karvelo::text
#endif

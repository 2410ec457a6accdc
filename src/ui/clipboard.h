#pragma once
// The clipboard's Unicode text (CF_UNICODETEXT), for what goes to and comes
// from web pages: UTF-16 as it is, never through the system's ANSI code
// page, which would garble Japanese where that is not 932 and lose every
// character Shift-JIS lacks.
#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace karvelo::ui {

// Empties the clipboard and places the text on it. Throws
// karvelo::ClipboardError when the clipboard cannot be opened or written.
void SetClipboardUnicodeText(HWND owner, std::wstring_view text);

struct ClipboardText {
    bool present = false;  // the clipboard holds text
    bool tooLong = false;  // longer than asked for: not copied
    std::wstring text;
};

// The clipboard's text, up to its first zero character. A text of more than
// maxUnits UTF-16 units is not copied (tooLong), so that a huge clipboard
// costs nothing. Throws karvelo::ClipboardError when the clipboard cannot be
// opened.
ClipboardText GetClipboardUnicodeText(HWND owner, std::size_t maxUnits);

}  // namespace karvelo::ui

#pragma once
// Text between the program's Shift-JIS (code page 932) and UTF-8, the form
// texts take outside the program (web tables' JSON, chat palettes). One small
// interface over the platform's converter: glibc's iconv ("CP932") natively,
// MultiByteToWideChar / WideCharToMultiByte with 932 on Windows; both give
// the same results (tests/text/encoding_test.cpp runs one table on both).
//
// The code page 932 table is Microsoft's. Nine characters that JIS text
// writes with other code points than that table are taken as the character
// of the same JIS code (WAVE DASH U+301C as "～", MINUS SIGN U+2212 as "－",
// EM DASH U+2014 as "―", DOUBLE VERTICAL LINE U+2016 as "∥", U+00A2 "￠",
// U+00A3 "￡", U+00AC "￢", YEN SIGN U+00A5 as "\" and OVERLINE U+203E as
// "~"): text copied from a web page often has them, and a Japanese reader
// sees the same character. Every other character outside the table becomes
// "?".
#include <string>
#include <string_view>

namespace karvelo::text {

// Whether the bytes are well-formed UTF-8: no stray or missing continuation
// bytes, no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view bytes);

struct SjisText {
    std::string text;
    // Some character had no Shift-JIS code and became "?".
    bool replaced = false;
};

// UTF-8 to Shift-JIS. A character without a Shift-JIS code becomes one "?"
// (characters beyond U+FFFF included) and sets `replaced`. Bytes that are no
// UTF-8 become "?" as well; callers check IsUtf8 first to tell the user.
SjisText Utf8ToSjis(std::string_view utf8);

// Shift-JIS to UTF-8. Characters are taken as the program takes them (a lead
// byte 0x81-0x9F or 0xE0-0xFC and the byte after it are one character); a
// character that code page 932 does not define, a single byte 0x80, 0xA0 or
// 0xFD-0xFF, and a lead byte at the very end each become one "?".
std::string SjisToUtf8(std::string_view sjis);

}  // namespace karvelo::text

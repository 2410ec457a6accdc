#pragma once
// Shift-JIS (code page 932) byte-string operations that never take a
// delimiter from inside a two-byte character: the trail byte of a katakana or
// kanji can be "{", "}", "@" or "\", so a plain byte search would split a
// character in two.
//
// Positions are 1-based byte positions; 0 means "not found". Texts are byte
// strings; the empty text is allowed everywhere.
#include <cstddef>
#include <string>
#include <string_view>

namespace karvelo::text {

// Byte types of ByteTypeAt.
inline constexpr int kSingleByte = 0;
inline constexpr int kLeadByte = 1;
inline constexpr int kTrailByte = 2;

// 0x81-0x9F or 0xE0-0xFC.
constexpr bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
constexpr bool IsLeadByte(char b) { return IsLeadByte(static_cast<unsigned char>(b)); }

// Type of the byte at position pos (1..size) of text: kSingleByte, kLeadByte
// or kTrailByte. Decided by the parity of the run of lead bytes directly
// before it, which is the same as parsing the text from its start.
// Returns kSingleByte for a position outside the text.
int ByteTypeAt(std::string_view text, std::size_t pos);

// Smallest position >= start at which needle matches, or 0. A match starts on
// a character boundary of the text with the same kind of character as the
// needle's first; a needle ending in a lead byte never matches. 0 when the
// needle or the text is empty or start is outside 1..size of the text.
std::size_t FindFrom(std::string_view needle, std::string_view text, std::size_t start);

// Largest position at which needle matches, or 0.
std::size_t FindLast(std::string_view needle, std::string_view text);

bool Contains(std::string_view needle, std::string_view text);

// Whether text ends with needle as whole characters. A text ending in a
// stray lead byte ends with nothing.
bool EndsWith(std::string_view needle, std::string_view text);

// Whether the texts are equal with the letters A-Z and a-z taken for the
// same in either case and every other byte compared as it is: how Windows
// compares a file name's extension such as ".txt". (A trail byte in the
// letters' range is compared the same way; the callers compare ASCII
// names' tails, where there is none.)
bool EqualsAsciiNoCase(std::string_view a, std::string_view b);

// Replaces every occurrence of oldText, left to right; the inserted text is
// never searched again. An empty oldText changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText);

// Splits text at the first separator: returns the part before it and leaves
// in text the part after it. Without a separator, returns all of text and
// leaves it empty.
std::string CutAt(std::string& text, std::string_view separator);

// Removes leading and trailing bytes with codes 0..32. The ideographic space
// stays.
std::string TrimBlank(std::string_view text);

// Removes leading and trailing bytes with codes 0..32 and whole ideographic
// spaces ("　", 0x81 0x40).
std::string TrimFullWidth(std::string_view text);

// TrimFullWidth at the end only.
std::string TrimRightFullWidth(std::string_view text);

// The ASCII character of which a two-byte character (lead * 256 + trail) is
// the full-width form: "Ａ" 'A', "ａ" 'a', "１" '1', "＋" '+', "＜" '<',
// "　" ' '; 0 for any other character.
char AsciiOfFullWidth(unsigned code);

// Takes the first token off text: a double-quoted text, a text in "(" ")" or
// "（" "）" (nesting allowed), or else the text up to the first blank (a byte
// 0..32 or an ideographic space). The delimiters of a closed token and the
// blanks after the token are dropped; an unclosed quote or bracket takes the
// whole text.
std::string TakeToken(std::string& text);

}  // namespace karvelo::text

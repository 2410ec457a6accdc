#include "text/sjis.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace karvelo::text {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

unsigned char U(char c) { return static_cast<unsigned char>(c); }

// The type of byte `b` following a byte of type `type`: a lead byte always
// takes the next byte as its trail, whatever that byte is.
int NextType(int type, char b) {
    if (type == kLeadByte) return kTrailByte;
    return IsLeadByte(b) ? kLeadByte : kSingleByte;
}

// First byte of the needle as a character kind, or -1 when the needle can
// never match (empty, or ending in a lead byte that would swallow the next
// byte of the text).
int NeedleStartType(std::string_view needle) {
    if (needle.empty()) return -1;
    if (ByteTypeAt(needle, needle.size()) == kLeadByte) return -1;
    return IsLeadByte(needle[0]) ? kLeadByte : kSingleByte;
}

// Forward search from index `from` (0-based) whose byte has type `type`;
// returns the 0-based index of the first match or kNone.
std::size_t ScanForward(std::string_view needle, int needleType, std::string_view text, std::size_t from, int type) {
    const std::size_t n = needle.size();
    if (n > text.size()) return kNone;
    const std::size_t last = text.size() - n;
    for (std::size_t i = from; i <= last; ++i) {
        if (type == needleType && text[i] == needle[0] && std::memcmp(text.data() + i, needle.data(), n) == 0) return i;
        if (i + 1 < text.size()) type = NextType(type, text[i + 1]);
    }
    return kNone;
}

bool IsBlankByte(char c) { return U(c) <= 32; }

// Length of the blank character at index i (a character boundary), or 0.
std::size_t BlankAt(std::string_view s, std::size_t i) {
    if (i >= s.size()) return 0;
    if (IsBlankByte(s[i])) return 1;
    if (U(s[i]) == 0x81 && i + 1 < s.size() && U(s[i + 1]) == 0x40) return 2;
    return 0;
}

// Length of the character at index i (a character boundary). A lead byte at
// the very end stands alone.
std::size_t CharLenAt(std::string_view s, std::size_t i) { return (IsLeadByte(s[i]) && i + 1 < s.size()) ? 2 : 1; }

std::size_t SkipBlanks(std::string_view s, std::size_t i) {
    while (std::size_t n = BlankAt(s, i)) i += n;
    return i;
}

// End index (exclusive) after dropping trailing blanks and whole ideographic
// spaces from s[begin, end).
std::size_t TrimRightEnd(std::string_view s, std::size_t begin, std::size_t end) {
    while (end > begin) {
        if (IsBlankByte(s[end - 1])) {
            --end;
        } else if (end - begin >= 2 && U(s[end - 2]) == 0x81 && U(s[end - 1]) == 0x40 &&
                   ByteTypeAt(s, end - 1) == kLeadByte) {
            end -= 2;
        } else {
            break;
        }
    }
    return end;
}

// Full-width brackets: the opening one starts a bracketed token like "(".
constexpr std::string_view kWideOpen = "\x81\x69";   // （
constexpr std::string_view kWideClose = "\x81\x6A";  // ）

// The token ends at the character at i, of length len: it is the last one
// or a blank follows. Cuts the token off text and returns it.
std::string TakeClosed(std::string& text, std::size_t openLen, std::size_t i, std::size_t len) {
    std::string token = i >= openLen ? text.substr(openLen, i - openLen) : std::string();
    text.erase(0, SkipBlanks(text, i + len));
    return token;
}

bool ClosesAt(std::string_view s, std::size_t i, std::size_t len) {
    return i + len == s.size() || BlankAt(s, i + len) > 0;
}

std::string TakeQuoted(std::string& text) {
    for (std::size_t i = 0; i < text.size(); i += CharLenAt(text, i)) {
        if (text[i] == '"' && ClosesAt(text, i, 1)) return TakeClosed(text, 1, i, 1);
    }
    std::string token;
    token.swap(text);
    return token;
}

std::string TakeBracketed(std::string& text) {
    if (text.compare(0, kWideOpen.size(), kWideOpen) == 0) text.replace(0, kWideOpen.size(), "(");
    int depth = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = CharLenAt(text, i);
        const std::string_view ch(text.data() + i, len);
        if (ch == "(" || ch == kWideOpen) {
            ++depth;
        } else if (ch == ")" || ch == kWideClose) {
            // A closer that does not end the token keeps the lowered depth.
            --depth;
            if (depth <= 0 && ClosesAt(text, i, len)) return TakeClosed(text, 1, i, len);
        }
        i += len;
    }
    std::string token;
    token.swap(text);
    return token;
}

std::string TakePlain(std::string& text) {
    for (std::size_t i = 0; i < text.size(); i += CharLenAt(text, i)) {
        if (BlankAt(text, i)) {
            std::string token = text.substr(0, i);
            text.erase(0, SkipBlanks(text, i));
            return token;
        }
    }
    std::string token;
    token.swap(text);
    return token;
}

}  // namespace

int ByteTypeAt(std::string_view text, std::size_t pos) {
    if (pos < 1 || pos > text.size()) return kSingleByte;
    std::size_t k = 0;
    for (std::size_t i = pos - 1; i > 0 && IsLeadByte(text[i - 1]); --i) ++k;
    if (k % 2 == 1) return kTrailByte;
    return IsLeadByte(text[pos - 1]) ? kLeadByte : kSingleByte;
}

std::size_t FindFrom(std::string_view needle, std::string_view text, std::size_t start) {
    const int needleType = NeedleStartType(needle);
    if (needleType < 0 || text.empty() || start < 1 || start > text.size()) return 0;
    const std::size_t i = ScanForward(needle, needleType, text, start - 1, ByteTypeAt(text, start));
    return i == kNone ? 0 : i + 1;
}

std::size_t FindLast(std::string_view needle, std::string_view text) {
    const int needleType = NeedleStartType(needle);
    if (needleType < 0 || text.empty() || needle.size() > text.size()) return 0;
    // One forward pass decides every byte's type; the last match wins.
    std::size_t found = 0;
    const std::size_t last = text.size() - needle.size();
    int type = IsLeadByte(text[0]) ? kLeadByte : kSingleByte;
    for (std::size_t i = 0; i <= last; ++i) {
        if (type == needleType && text[i] == needle[0] &&
            std::memcmp(text.data() + i, needle.data(), needle.size()) == 0)
            found = i + 1;
        if (i + 1 < text.size()) type = NextType(type, text[i + 1]);
    }
    return found;
}

bool Contains(std::string_view needle, std::string_view text) { return FindFrom(needle, text, 1) > 0; }

bool EndsWith(std::string_view needle, std::string_view text) {
    if (needle.empty() || text.empty() || needle.size() > text.size()) return false;
    const std::size_t p = text.size() - needle.size() + 1;
    if (text.compare(p - 1, needle.size(), needle) != 0) return false;
    if (ByteTypeAt(text, p) != ByteTypeAt(needle, 1)) return false;
    return ByteTypeAt(text, text.size()) != kLeadByte;
}

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText) {
    const int needleType = NeedleStartType(oldText);
    std::size_t p = FindFrom(oldText, text, 1);
    if (needleType < 0 || p == 0) return std::string(text);

    // Built in one pass. The search after a replacement runs over the text
    // as it stands with the new text in place, so the new text's last byte
    // decides whether the next byte of the old text is a trail byte; the
    // type of the byte after `out` is carried along to reproduce that.
    std::string out;
    out.reserve(text.size());
    int type = kSingleByte;  // type of the last byte of `out` (none yet: as after a single byte)
    auto append = [&](std::string_view piece) {
        for (char c : piece) type = NextType(type, c);
        out.append(piece);
    };
    std::size_t cur = 0;
    while (p > 0) {
        append(text.substr(cur, p - 1 - cur));
        append(newText);
        cur = p - 1 + oldText.size();
        if (cur >= text.size()) break;
        const std::size_t i = ScanForward(oldText, needleType, text, cur, NextType(type, text[cur]));
        p = i == kNone ? 0 : i + 1;
    }
    if (cur < text.size()) out.append(text.substr(cur));
    return out;
}

std::string CutAt(std::string& text, std::string_view separator) {
    const std::size_t p = FindFrom(separator, text, 1);
    std::string head;
    if (p == 0) {
        head.swap(text);
        return head;
    }
    head = text.substr(0, p - 1);
    text.erase(0, p - 1 + separator.size());
    return head;
}

std::string TrimBlank(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlankByte(text[b])) ++b;
    while (e > b && IsBlankByte(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

std::string TrimFullWidth(std::string_view text) {
    std::size_t b = 0;
    const std::size_t size = text.size();
    while (b < size) {
        if (IsBlankByte(text[b])) {
            ++b;
        } else if (U(text[b]) == 0x81 && b + 1 < size && U(text[b + 1]) == 0x40) {
            b += 2;
        } else {
            break;
        }
    }
    if (b >= size) return {};
    // Whole characters were skipped at the front, so the types of the bytes
    // left are those they have in `text`.
    const std::size_t e = TrimRightEnd(text, b, size);
    return std::string(text.substr(b, e - b));
}

std::string TrimRightFullWidth(std::string_view text) {
    return std::string(text.substr(0, TrimRightEnd(text, 0, text.size())));
}

namespace {

// Full-width symbols that have an ASCII form, by code (given in hexadecimal,
// not as literals: the fuzzing build's compiler keeps narrow literals in
// UTF-8).
constexpr std::pair<unsigned, char> kWideSymbols[] = {
    {0x8140, ' '}, {0x8143, ','},  {0x8144, '.'},  {0x8146, ':'}, {0x8147, ';'},  {0x8148, '?'},
    {0x8149, '!'}, {0x814D, '`'},  {0x814F, '^'},  {0x8151, '_'}, {0x815E, '/'},  {0x815F, '\\'},
    {0x8160, '~'}, {0x8162, '|'},  {0x8169, '('},  {0x816A, ')'}, {0x816D, '['},  {0x816E, ']'},
    {0x816F, '{'}, {0x8170, '}'},  {0x817B, '+'},  {0x817C, '-'}, {0x8181, '='},  {0x8183, '<'},
    {0x8184, '>'}, {0x818F, '\\'}, {0x8190, '$'},  {0x8193, '%'}, {0x8194, '#'},  {0x8195, '&'},
    {0x8196, '*'}, {0x8197, '@'},  {0xEEFB, '\''}, {0xEEFC, '"'}, {0xFA56, '\''}, {0xFA57, '"'},
};

}  // namespace

char AsciiOfFullWidth(unsigned code) {
    if (code >= 0x8260 && code <= 0x8279) return static_cast<char>('A' + (code - 0x8260));  // Ａ-Ｚ
    if (code >= 0x8281 && code <= 0x829A) return static_cast<char>('a' + (code - 0x8281));  // ａ-ｚ
    if (code >= 0x824F && code <= 0x8258) return static_cast<char>('0' + (code - 0x824F));  // ０-９
    const auto* end = std::end(kWideSymbols);
    const auto* it = std::lower_bound(std::begin(kWideSymbols), end, code,
                                      [](const auto& entry, unsigned c) { return entry.first < c; });
    return it != end && it->first == code ? it->second : '\0';
}

std::string TakeToken(std::string& text) {
    if (text.empty()) return {};
    if (text[0] == '"') return TakeQuoted(text);
    if (text[0] == '(' || text.compare(0, kWideOpen.size(), kWideOpen) == 0) return TakeBracketed(text);
    return TakePlain(text);
}

}  // namespace karvelo::text

// The conversions of text/encoding.h with the Windows code page functions.
// WideCharToMultiByte is asked for no "best fit" (which would turn "é" into
// "e" without a word); the nine JIS code points that encoding.h names are
// mapped here, before it, as glibc's table maps them natively.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <optional>

#include "text/codepage.h"
#include "text/encoding.h"
#include "text/sjis.h"

namespace karvelo::text {

namespace {

constexpr UINT kShiftJis = 932;
constexpr std::size_t kPiece = std::size_t{1} << 30;

// The JIS code points that code page 932 writes as other characters of the
// same code.
wchar_t SameJisCode(wchar_t c) {
    // clang-format off
    switch (c) {
        case 0x00A2: return 0xFFE0;  // ￠
        case 0x00A3: return 0xFFE1;  // ￡
        case 0x00A5: return L'\\';
        case 0x00AC: return 0xFFE2;  // ￢
        case 0x2014: return 0x2015;  // ―
        case 0x2016: return 0x2225;  // ∥
        case 0x203E: return L'~';
        case 0x2212: return 0xFF0D;  // －
        case 0x301C: return 0xFF5E;  // ～
        default: return c;
    }
    // clang-format on
}

// Characters that Windows' table gives a single byte that is no Shift-JIS
// character (0x80, 0xA0, 0xFD-0xFF); glibc's table has no code for them.
bool IsLoneByteCharacter(wchar_t c) { return c == 0x0080 || (c >= 0xF8F0 && c <= 0xF8F3); }

bool IsLoneSjisByte(unsigned char b) { return b == 0x80 || b == 0xA0 || b >= 0xFD; }

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The text in pieces below INT_MAX bytes (what the functions take), each cut
// before a byte that is no UTF-8 continuation byte, so that no well-formed
// character is split.
template <typename Fn>
bool ForEachUtf8Piece(std::string_view s, Fn fn) {
    while (!s.empty()) {
        std::size_t n = s.size();
        if (n > kPiece) {
            n = kPiece;
            for (int back = 0; back < 4 && n > 1 && IsContinuation(static_cast<unsigned char>(s[n])); ++back) --n;
        }
        if (!fn(s.substr(0, n))) return false;
        s.remove_prefix(n);
    }
    return true;
}

std::wstring Utf8PieceToWide(std::string_view s, DWORD flags, bool& ok) {
    ok = true;
    if (s.empty()) return {};
    const int len = static_cast<int>(s.size());
    const int n = MultiByteToWideChar(CP_UTF8, flags, s.data(), len, nullptr, 0);
    if (n <= 0) {
        ok = false;
        return {};
    }
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, flags, s.data(), len, out.data(), n);
    return out;
}

std::string WideToCodePage(std::wstring_view w, UINT codePage, DWORD flags, bool* usedDefault) {
    std::string out;
    while (!w.empty()) {
        std::size_t take = std::min(w.size(), kPiece / 4);
        // Never split a surrogate pair.
        if (take < w.size() && take > 1 && IS_HIGH_SURROGATE(w[take - 1])) --take;
        const int len = static_cast<int>(take);
        const char defaultChar[] = "?";
        BOOL used = FALSE;
        const bool sjis = codePage == kShiftJis;
        const int n = WideCharToMultiByte(codePage, flags, w.data(), len, nullptr, 0, sjis ? defaultChar : nullptr,
                                          sjis ? &used : nullptr);
        if (n > 0) {
            const std::size_t at = out.size();
            out.resize(at + static_cast<std::size_t>(n));
            WideCharToMultiByte(codePage, flags, w.data(), len, out.data() + at, n, sjis ? defaultChar : nullptr,
                                sjis ? &used : nullptr);
        }
        if (usedDefault && used) *usedDefault = true;
        w.remove_prefix(take);
    }
    return out;
}

// One Shift-JIS character (1 or 2 bytes) to UTF-16; false when code page
// 932 does not define it.
bool SjisCharToWide(std::string_view c, std::wstring& out) {
    wchar_t w[2];
    const int n = MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, c.data(), static_cast<int>(c.size()), w, 2);
    if (n <= 0) return false;
    out.append(w, static_cast<std::size_t>(n));
    return true;
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
    return ForEachUtf8Piece(bytes, [](std::string_view piece) {
        bool ok = false;
        Utf8PieceToWide(piece, MB_ERR_INVALID_CHARS, ok);
        return ok;
    });
}

SjisText Utf8ToSjis(std::string_view utf8) {
    SjisText out;
    std::wstring wide;
    ForEachUtf8Piece(utf8, [&](std::string_view piece) {
        bool ok = false;
        // Bytes that are no UTF-8 become U+FFFD, which has no Shift-JIS code.
        wide += Utf8PieceToWide(piece, 0, ok);
        return true;
    });
    // One "?" per character: a surrogate pair (beyond U+FFFF, never in code
    // page 932) becomes one here, the rest one each from the default char.
    std::size_t w = 0;
    for (std::size_t r = 0; r < wide.size(); ++r) {
        wchar_t c = wide[r];
        if (IS_HIGH_SURROGATE(c) && r + 1 < wide.size() && IS_LOW_SURROGATE(wide[r + 1])) {
            ++r;
            c = L'?';
            out.replaced = true;
        } else if (IS_HIGH_SURROGATE(c) || IS_LOW_SURROGATE(c) || IsLoneByteCharacter(c)) {
            c = L'?';
            out.replaced = true;
        } else {
            c = SameJisCode(c);
        }
        wide[w++] = c;
    }
    wide.resize(w);
    bool used = false;
    out.text = WideToCodePage(wide, kShiftJis, WC_NO_BEST_FIT_CHARS, &used);
    out.replaced = out.replaced || used;
    return out;
}

std::string SjisToUtf8(std::string_view sjis) {
    std::wstring wide;
    bool clean = sjis.size() < kPiece;
    for (std::size_t i = 0; clean && i < sjis.size(); ++i) {
        const auto b = static_cast<unsigned char>(sjis[i]);
        if (IsLoneSjisByte(b) || (IsLeadByte(b) && i + 1 == sjis.size())) clean = false;
        if (IsLeadByte(b)) ++i;
    }
    if (clean && !sjis.empty()) {
        const int len = static_cast<int>(sjis.size());
        const int n = MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, sjis.data(), len, nullptr, 0);
        if (n > 0) {
            wide.resize(static_cast<std::size_t>(n));
            MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, sjis.data(), len, wide.data(), n);
        } else {
            clean = false;
        }
    }
    if (!clean) {
        // Character by character, each one the program reads as one.
        wide.clear();
        for (std::size_t i = 0; i < sjis.size();) {
            const auto b = static_cast<unsigned char>(sjis[i]);
            const std::size_t n = (IsLeadByte(b) && i + 1 < sjis.size()) ? 2 : 1;
            const bool lone = n == 1 && (IsLoneSjisByte(b) || IsLeadByte(b));
            if (lone || !SjisCharToWide(sjis.substr(i, n), wide)) wide += L'?';
            i += n;
        }
    }
    return WideToCodePage(wide, CP_UTF8, 0, nullptr);
}

std::wstring Utf8ToWide(std::string_view utf8) {
    std::wstring wide;
    ForEachUtf8Piece(utf8, [&](std::string_view piece) {
        bool ok = false;
        wide += Utf8PieceToWide(piece, 0, ok);
        return true;
    });
    return wide;
}

std::optional<std::string> WideToUtf8(std::wstring_view wide) {
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const wchar_t c = wide[i];
        if (IS_HIGH_SURROGATE(c) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1])) {
            ++i;
        } else if (IS_HIGH_SURROGATE(c) || IS_LOW_SURROGATE(c)) {
            return std::nullopt;
        }
    }
    return WideToCodePage(wide, CP_UTF8, 0, nullptr);
}

}  // namespace karvelo::text

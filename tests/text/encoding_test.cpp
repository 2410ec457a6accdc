// UTF-8 <-> Shift-JIS, the same table of cases natively (iconv) and under
// Wine (the code page functions): both builds must convert alike.
#include "text/encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace karvelo::text {
namespace {

std::string U8(const char8_t* s) { return std::string(reinterpret_cast<const char*>(s)); }

std::string Hex(const std::string& s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

// UTF-8 of one code point.
std::string CodePoint(std::uint32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

TEST(EncodingTest, TellsWellFormedUtf8) {
    struct Case {
        std::string bytes;
        bool utf8;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"", true},
        {"2d6+3", true},
        {U8(u8"攻撃 ｱ ①"), true},
        {U8(u8"😀"), true},
        {"\xEF\xBF\xBE", true},              // U+FFFE, a noncharacter but UTF-8
        {"\xED\xA0\x80", false},             // a surrogate
        {"\xC0\x80", false},                 // overlong NUL
        {"\xE0\x80\xAF", false},             // overlong "/"
        {"\xF4\x90\x80\x80", false},         // beyond U+10FFFF
        {"a\x80" "b", false},                // stray continuation byte
        {"\xE3\x81", false},                 // cut short at the end
        {"\xE3\x81" "a", false},             // cut short inside
        {"\xFF", false},
        {"\x83\x55", false},                 // Shift-JIS, not UTF-8
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << Hex(c.bytes);
}

TEST(EncodingTest, Utf8ToShiftJisReplacesWhatShiftJisCannotHold) {
    struct Case {
        std::string utf8;
        std::string sjis;
        bool replaced;
    };
    const std::vector<Case> cases = {
        {"", "", false},
        {"1d100<={SAN}", "1d100<={SAN}", false},
        {U8(u8"攻撃"), "攻撃", false},
        {U8(u8"ｱｲｳ"), "\xB1\xB2\xB3", false},
        {U8(u8"ソ表"), "\x83\x5C\x95\x5C", false},  // trail bytes "\"
        {U8(u8"①Ⅰⅰ髙﨑㈱"), "\x87\x40\x87\x54\xFA\x40\xFB\xFC\xFA\xB1\x87\x8A", false},
        {"?", "?", false},
        {std::string("a\0b", 3), std::string("a\0b", 3), false},
        // JIS code points that code page 932 writes with other characters.
        {U8(u8"〜−—‖¢£¬"), "\x81\x60\x81\x7C\x81\x5C\x81\x61\x81\x91\x81\x92\x81\xCA", false},
        {U8(u8"～－―∥￠￡￢"), "\x81\x60\x81\x7C\x81\x5C\x81\x61\x81\x91\x81\x92\x81\xCA", false},
        {U8(u8"¥‾"), "\\~", false},
        // No "best fit": é is not e.
        {U8(u8"café"), "caf?", true},
        {U8(u8"€"), "?", true},
        {U8(u8"a😀b"), "a?b", true},  // one "?" for a character beyond U+FFFF
        {U8(u8"😀😀"), "??", true},
        {U8(u8"HP❤"), "HP?", true},
        {U8(u8"한글"), "??", true},
        // Windows' table gives these single bytes that are no Shift-JIS.
        {CodePoint(0x80), "?", true},
        {CodePoint(0xF8F0) + CodePoint(0xF8F3), "??", true},
        // A private-use character in code page 932's user-defined area.
        {CodePoint(0xE000), "\xF0\x40", false},
    };
    for (const Case& c : cases) {
        SjisText r = Utf8ToSjis(c.utf8);
        EXPECT_EQ(Hex(r.text), Hex(c.sjis)) << Hex(c.utf8);
        EXPECT_EQ(r.replaced, c.replaced) << Hex(c.utf8);
    }
}

TEST(EncodingTest, MalformedUtf8BecomesQuestionMarks) {
    // clang-format off
    for (const std::string bytes : {"a\x80" "b", "\xED\xA0\x80", "\xE3\x81"}) {
        // clang-format on
        SjisText r = Utf8ToSjis(bytes);
        EXPECT_TRUE(r.replaced) << Hex(bytes);
        EXPECT_NE(r.text.find('?'), std::string::npos) << Hex(bytes);
        EXPECT_EQ(r.text.find_first_not_of("ab?"), std::string::npos) << Hex(r.text);
    }
}

TEST(EncodingTest, ShiftJisToUtf8ReadsCharactersAsTheProgramDoes) {
    struct Case {
        std::string sjis;
        std::string utf8;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"", ""},
        {"2d6+{STR} 攻撃", U8(u8"2d6+{STR} 攻撃")},
        {"\xB1\xDF", U8(u8"ｱﾟ")},
        {"\x81\x60\x81\x7C\x81\x5C", U8(u8"～－―")},
        {"\x87\x40\xED\x40\xFA\x5C", U8(u8"①纊纊")},  // NEC-selected and IBM codes of one kanji
        {"\x81\x45", U8(u8"・")},
        {"\x5C\x7E", "\\~"},
        {"\xF0\x40", CodePoint(0xE000)},
        // Not characters: each becomes one "?".
        {"a\x80" "b", "a?b"},
        {"\xA0\xFD\xFE\xFF", "????"},
        {"\x85\x40", "?"},        // lead and trail, but no character
        {"x\x82\x0Ay", "x?y"},    // a lead byte takes the byte after it
        {"\x82\xA0\x82", U8(u8"あ?")},  // a lead byte at the very end
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(Hex(SjisToUtf8(c.sjis)), Hex(c.utf8)) << Hex(c.sjis);
}

// Every two-byte sequence: converted to UTF-8 and back, a character comes
// back as a character that reads the same (NEC and IBM codes of one
// character come back as one of them), a non-character as "?".
TEST(EncodingTest, EveryShiftJisCharacterSurvivesTheWayOutAndBack) {
    int characters = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string sjis{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string utf8 = SjisToUtf8(sjis);
            ASSERT_TRUE(IsUtf8(utf8)) << Hex(sjis);
            if (utf8 == "?") continue;
            ++characters;
            SjisText back = Utf8ToSjis(utf8);
            ASSERT_FALSE(back.replaced) << Hex(sjis);
            ASSERT_EQ(back.text.size(), 2u) << Hex(sjis);
            ASSERT_EQ(SjisToUtf8(back.text), utf8) << Hex(sjis);
        }
    }
    // JIS X 0208's 6879, Microsoft's extensions (83 of NEC row 13, 374
    // NEC-selected IBM, 388 IBM) and the 1880 of the user-defined area.
    EXPECT_EQ(characters, 6879 + 83 + 374 + 388 + 1880);
}

// Both builds convert every character alike: a digest of the whole table
// (each BMP code point to Shift-JIS, each byte pair to UTF-8), the same
// number natively and under Wine.
TEST(EncodingTest, TheWholeTableIsTheSameOnEveryPlatform) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const std::string& s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        h ^= 0xFF;
        h *= 1099511628211ull;
    };
    for (std::uint32_t c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000) continue;
        SjisText r = Utf8ToSjis(CodePoint(c));
        mix(r.text);
        mix(r.replaced ? "r" : "");
    }
    for (int lead = 0x80; lead <= 0xFF; ++lead)
        for (int trail = 0x00; trail <= 0xFF; ++trail)
            mix(SjisToUtf8(std::string{static_cast<char>(lead), static_cast<char>(trail)}));
    EXPECT_EQ(h, 0xb96e86fdd1ba0fcfull) << std::hex << h;
}

}  // namespace
}  // namespace karvelo::text

#include "text/sjis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Narrow literals are Shift-JIS: ボ is 83 7B (its trail byte is "{"), マ is
// 83 7D ("}"), ソ is 83 5C ("\"), メ is 83 81, 　 is 81 40.

namespace karvelo::text {
namespace {

TEST(SjisTest, SourceLiteralsAreShiftJis) {
    ASSERT_EQ(std::string("ボ"), "\x83\x7B");
    ASSERT_EQ(std::string("　"), "\x81\x40");
    ASSERT_EQ(std::string("（）"), "\x81\x69\x81\x6A");
}

TEST(SjisTest, IsLeadByteRanges) {
    for (int b = 0; b < 256; ++b) {
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(IsLeadByte(static_cast<unsigned char>(b)), lead) << b;
        EXPECT_EQ(IsLeadByte(static_cast<char>(b)), lead) << b;
    }
}

TEST(SjisTest, ByteTypeAt) {
    struct Case {
        std::string text;
        std::vector<int> types;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"ボ{", {1, 2, 0}},
        {"a", {0}},
        {"ソ\\", {1, 2, 0}},
        // A run of lead bytes pairs up from its start.
        {"\x88\x88\x88\x88", {1, 2, 1, 2}},
        {"\x88\x88\x88" "a", {1, 2, 1, 2}},
        {"a\x83", {0, 1}},  // stray lead byte at the end
        {"メ@", {1, 2, 0}},  // 83 81 40: the 81 is a trail byte
    };
    // clang-format on
    for (const Case& c : cases) {
        for (std::size_t p = 1; p <= c.text.size(); ++p)
            EXPECT_EQ(ByteTypeAt(c.text, p), c.types[p - 1]) << c.text << " at " << p;
    }
    EXPECT_EQ(ByteTypeAt("", 1), 0);
    EXPECT_EQ(ByteTypeAt("ボ", 0), 0);
    EXPECT_EQ(ByteTypeAt("ボ", 3), 0);
}

TEST(SjisTest, FindFromAndFindLast) {
    struct Case {
        std::string needle, text;
        std::size_t start, from, last;
    };
    const std::vector<Case> cases = {
        {"{", "ボ{", 1, 3, 3},
        {"\\", "ソ\\", 1, 3, 3},
        {"=", "A=B=C", 1, 2, 4},
        {"=", "A=B=C", 3, 4, 4},
        {"=", "A=B=C", 5, 0, 4},
        {"=", "A=B=C", 6, 0, 4},  // start outside the text
        {"=", "A=B=C", 0, 0, 4},
        {"=", "", 1, 0, 0},
        {"", "abc", 1, 0, 0},
        {"}", "マ", 1, 0, 0},  // only inside a character
        {"}", "マ}マ", 1, 3, 3},
        {"ボ", "aボ{ボ", 1, 2, 5},
        {"\x7B\x83", "\x83\x7B\x83\x7B", 1, 0, 0},  // would straddle two characters
        {"\x83", "\x83\x7B", 1, 0, 0},              // needle ending in a lead byte
        {"\r\n", "a\r\nb\r\n", 1, 2, 5},
        {"abcd", "abc", 1, 0, 0},
        // Starting on a trail byte: the search still sees it as one.
        {"{", "ボ{", 2, 3, 3},
        {"\x7B", "\x83\x7B", 2, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindFrom(c.needle, c.text, c.start), c.from) << c.needle << " in " << c.text << " from " << c.start;
        EXPECT_EQ(FindLast(c.needle, c.text), c.last) << c.needle << " in " << c.text;
    }
}

TEST(SjisTest, ContainsAndEndsWith) {
    struct Case {
        std::string needle, text;
        bool contains, endsWith;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"{", "ボ", false, false},
        {"{", "ボ{", true, true},
        {"}", "", false, false},
        {"}", "}", true, true},
        {"}", "マ", false, false},
        {"}", "a}b", true, false},
        {"}", "}\x83", true, false},  // stray lead byte last: ends with nothing
        {"\x83", "a\x83", false, false},
        {",", "a,b,", true, true},
        {"abc", "bc", false, false},
        {"", "abc", false, false},
        {"ボ", "aボ", true, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(Contains(c.needle, c.text), c.contains) << c.needle << " in " << c.text;
        EXPECT_EQ(EndsWith(c.needle, c.text), c.endsWith) << c.needle << " at end of " << c.text;
    }
}

TEST(SjisTest, ReplaceAll) {
    struct Case {
        std::string text, oldText, newText, result;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"a\r\nb\r\n", "\r\n", ",", "a,b,"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"abc", "", "x", "abc"},
        {"", "a", "x", ""},
        {"abab", "ab", "", ""},
        {"xボ{y{", "{", "[", "xボ[y["},
        {"a,b", ",", "\r\n", "a\r\nb"},
        // After the first replacement the text reads 83 'a': that 'a' is now
        // the trail byte of a character and no longer an "a".
        {"aa", "a", "\x83", "\x83" "a"},
        {"aXa", "a", "\x83", "\x83X\x83"},
        // The inserted text is not searched again.
        {"ab", "a", "ba", "bab"},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(ReplaceAll(c.text, c.oldText, c.newText), c.result) << c.text;
}

TEST(SjisTest, CutAt) {
    struct Case {
        std::string text, separator, head, rest;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"A=B=C", "=", "A", "B=C"},
        {"ABC", "=", "ABC", ""},
        {"=", "=", "", ""},
        {"", "=", "", ""},
        {"マ}x}y", "}", "マ", "x}y"},
        {"a\r\nb", "\r\n", "a", "b"},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(CutAt(text, c.separator), c.head) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST(SjisTest, Trimming) {
    struct Case {
        std::string text, blank, fullWidth, rightFullWidth;
    };
    const std::vector<Case> cases = {
        {"　abc ", "　abc", "abc", "　abc"},
        {"メ@", "メ@", "メ@", "メ@"},  // 83 81 40 holds no ideographic space
        {"   ", "", "", ""},
        {"", "", "", ""},
        {"　 　", "　 　", "", ""},
        {"\t a b\r\n", "a b", "a b", "\t a b"},
        {"x　　", "x　　", "x", "x"},
        {"　", "　", "", ""},
        {"\x81", "\x81", "\x81", "\x81"},
        {"\x01\x1F\x20z\x7F", "z\x7F", "z\x7F", "\x01\x1F\x20z\x7F"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrimBlank(c.text), c.blank) << c.text;
        EXPECT_EQ(TrimFullWidth(c.text), c.fullWidth) << c.text;
        EXPECT_EQ(TrimRightFullWidth(c.text), c.rightFullWidth) << c.text;
    }
}

TEST(SjisTest, AsciiOfFullWidth) {
    auto code = [](const std::string& c) {
        return static_cast<unsigned>(static_cast<unsigned char>(c[0])) << 8 | static_cast<unsigned char>(c[1]);
    };
    const std::string wide = "ＡＺａｚ０９＋－＊／＜＞＝（）［］＠！，　";
    const std::string narrow = "AZaz09+-*/<>=()[]@!, ";
    ASSERT_EQ(wide.size(), 2 * narrow.size());
    for (std::size_t i = 0; i < narrow.size(); ++i)
        EXPECT_EQ(AsciiOfFullWidth(code(wide.substr(2 * i, 2))), narrow[i]) << wide.substr(2 * i, 2);
    // Characters that are no form of an ASCII one, and single bytes.
    for (const std::string c : {"ア", "あ", "攻", "≦", "×", "・"}) EXPECT_EQ(AsciiOfFullWidth(code(c)), '\0') << c;
    EXPECT_EQ(AsciiOfFullWidth('A'), '\0');
    EXPECT_EQ(AsciiOfFullWidth(0), '\0');
}

TEST(SjisTest, TakeToken) {
    struct Case {
        std::string text, token, rest;
    };
    const std::vector<Case> cases = {
        {"2d6+3 攻撃", "2d6+3", "攻撃"},
        {"2d6+3　攻撃", "2d6+3", "攻撃"},
        {"2d6+3 \t　 攻撃 です", "2d6+3", "攻撃 です"},
        {"\"2d6 +3\" 命中", "2d6 +3", "命中"},
        {"(2d6+3)", "2d6+3", ""},
        {"（2d6+3） 命中", "2d6+3", "命中"},
        {"(1d6)+2 x", "(1d6)+2 x", ""},
        {"\"", "", ""},
        {"\" 命中", "", "命中"},
        {"\"abc", "\"abc", ""},
        {"\"a\"b\" c", "a\"b", "c"},
        {"2d6", "2d6", ""},
        {"", "", ""},
        {"  x y", "", "x y"},
        {"　　x", "", "x"},
        {"((a) b) c", "(a) b", "c"},
        {"(a（b）) c", "a（b）", "c"},
        {"（a", "(a", ""},  // unclosed: the full-width bracket is already replaced
        {"(a)b) c", "a)b", "c"},
        // A trail byte that looks like a blank or a bracket is no delimiter.
        {"ソ\x81\x40x", "ソ", "x"},
        {"\x83\x20x y", "\x83\x20x", "y"},
        {"(\x83)) z", "\x83)", "z"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(TakeToken(text), c.token) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

}  // namespace
}  // namespace karvelo::text

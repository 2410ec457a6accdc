#include "text/search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Narrow literals are Shift-JIS: ソ is 83 5C and 表 95 5C (their trail byte is
// "\"), 攻 is 8D 55 (its trail byte is "U"), ｶﾞ is B6 DE.

namespace karvelo::text {
namespace {

TEST(SearchFoldTest, FormsASearchDoesNotTellApartFoldIntoOne) {
    struct Case {
        std::string text, same;
    };
    const std::vector<Case> cases = {
        {"CCB ＣＣＢ ｃｃｂ", "ccb ccb ccb"},
        {"１Ｄ６＋２", "1d6+2"},
        {"【命中】［魔法］（２）", "【命中】[魔法](2)"},
        {"ｶﾞｷﾞｸﾞｹﾞｺﾞ", "ガギグゲゴ"},
        {"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟﾊﾞ", "パピプペポバ"},
        {"ｳﾞｧｲｵﾘﾝ", "ヴァイオリン"},
        {"ｿｰﾄﾞ｡", "ソード。"},
        {"ぱんち", "パンチ"},
        {"ゐゑをん", "ヰヱヲン"},
        {"かﾞ", "ガ"},  // a half-width mark after a full-width kana
    };
    for (const Case& c : cases) EXPECT_EQ(FoldForSearch(c.text), FoldForSearch(c.same)) << c.text;
}

// Marks that combine with nothing stay marks, the full-width ゛ (81 4A) and
// ゜ (81 4B); the ideographic space is a space. The units written out: a
// fold that treated both sides alike and wrongly would pass a comparison of
// two folds.
TEST(SearchFoldTest, MarksThatCombineWithNothingStayMarks) {
    struct Case {
        std::string text;
        std::u16string folded;
    };
    // clang-format off
    const std::vector<Case> cases = {
        // ゛ ア ゛ マ ゜ a ゛: ア takes no voiced mark, マ no semi-voiced one.
        {"ﾞｱﾞﾏﾟaﾞ", {0x814A, 0x8341, 0x814A, 0x837D, 0x814B, u'a', 0x814A}},
        {"ｯﾞ", {0x8362, 0x814A}},  // ッ ゛: the small tsu takes none
        {"\t　x", {u'\t', u' ', u'x'}},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(FoldForSearch(c.text), c.folded) << c.text;
}

TEST(SearchFoldTest, CharactersStayWholeAndTrailBytesAreNeverLetters) {
    EXPECT_EQ(FoldForSearch("ソ\\"), (std::u16string{0x835C, u'\\'}));
    EXPECT_EQ(FoldForSearch("表"), std::u16string{0x955C});
    // 攻 is 8D 55: the trail byte "U" is not lowered to "u".
    EXPECT_EQ(FoldForSearch("攻A"), (std::u16string{0x8D55, u'a'}));
    // A lead byte at the very end stands alone.
    EXPECT_EQ(FoldForSearch("a\x83"), (std::u16string{u'a', 0x8300}));
    EXPECT_EQ(FoldForSearch(""), u"");
}

struct MatchCase {
    std::string line, search;
    bool matches;
};

void ExpectMatches(const std::vector<MatchCase>& cases) {
    for (const MatchCase& c : cases) {
        const SearchQuery query(c.search);
        EXPECT_EQ(query.MatchesText(c.line), c.matches) << "\"" << c.search << "\" in \"" << c.line << "\"";
    }
}

TEST(SearchQueryTest, CaseAndWidths) {
    ExpectMatches({
        {"CCB<=70 目星", "ccb", true},
        {"ccb<=70 目星", "CCB", true},
        {"ＣＣＢ<=70 目星", "ccb", true},
        {"2D6+3 攻撃", "2d6", true},
        {"2d6+3 攻撃", "２Ｄ６", true},
        {"1d100<=５０ 回避", "50", true},
        {"ｶﾞｰﾄﾞ 防御", "ガード", true},
        {"ガード 防御", "ｶﾞｰﾄﾞ", true},
        {"ｶﾞｰﾄﾞ 防御", "がーど", true},
        {"カード", "ガード", false},
        {"ﾊﾟﾝﾁ", "ﾊﾞﾝﾁ", false},
    });
}

TEST(SearchQueryTest, HiraganaFindsKatakanaAndBack) {
    ExpectMatches({
        {"2d6+3 パンチ", "ぱんち", true},
        {"2d6+3 ぱんち", "パンチ", true},
        {"2d6+3 ﾊﾟﾝﾁ", "ぱんち", true},
        {"2d6+3 パンチ", "ばんち", false},
    });
}

TEST(SearchQueryTest, LatinWordsAlsoMatchAsRomaji) {
    ExpectMatches({
        {"2d6+3 パンチ", "panchi", true},
        {"2d6+3 パンチ", "PANCHI", true},
        {"2d6+3 パンチ", "ｐａｎｃｈｉ", true},
        {"2d6+3 ﾊﾟﾝﾁ", "panchi", true},
        {"2d6+3 ぱんち", "panti", true},
        {"2d6 カイヒ", "kaihi", true},
        {"2d6 回避", "kaihi", false},  // no reading of kanji
        // Hepburn and kunrei spellings.
        {"シャドウ", "shadou", true},
        {"シャドウ", "syadou", true},
        {"シールド", "shi-rudo", true},
        {"シールド", "si-rudo", true},
        {"チェーン", "che-n", true},
        {"ツイン", "tsuin", true},
        {"ツイン", "tuin", true},
        {"フレア", "furea", true},
        {"フレア", "hurea", true},
        {"ジャンプ", "janpu", true},
        {"ジャンプ", "zyanpu", true},
        {"ジャンプ", "jyanpu", true},
        {"ヂ", "di", true},
        {"ヂ", "ji", false},
        {"ファイア", "faia", true},
        {"ヴァルキリー", "varukiri-", true},
        // n: before a vowel it starts a syllable; nn and n' are ン.
        {"ゲンイン", "gen'in", true},
        {"ゲンイン", "gennin", true},
        {"ゲンイン", "genin", false},
        {"コンニチハ", "konnnichiha", true},
        {"コンニチハ", "konnichiha", true},  // read as ン and ニ too
        {"キャンセル", "kyanseru", true},
        {"カンナ", "kanna", true},  // カンア, and カンナ by the reading of nn as ン and n
        {"カンナ", "kannna", true},
        // Doubled consonants are ッ, small kana are spelt with x or l.
        {"マッチ", "macchi", true},
        {"マッチ", "matchi", true},
        {"マッチ", "matti", true},
        {"キック", "kikku", true},
        {"ッ", "xtu", true},
        {"ッ", "ltsu", true},
        {"ァ", "la", true},
        {"ァ", "xa", true},
        {"ャ", "xya", true},
        {"ヵ", "xka", true},
        // Long vowels as typed.
        {"ソード", "so-do", true},
        {"ソード", "soudo", false},
        {"ソウル", "souru", true},
    });
}

TEST(SearchQueryTest, AWordBeingTypedKeepsTheLinesItIsTypedTowards) {
    ExpectMatches({
        {"パンチ", "pan", true},
        {"パンチ", "panc", true},
        {"パンチ", "panch", true},
        {"カイヒ", "kaih", true},
        {"カット", "kat", true},
        {"カット", "katt", true},
        {"キャンセル", "ky", true},
        {"シールド", "sh", true},
        {"カニ", "kan", true},
        {"カイヒ", "kaim", false},
    });
}

TEST(SearchQueryTest, LatinLettersAlsoMatchAsThemselves) {
    ExpectMatches({
        {"CCB<=70 目星", "ccb", true},
        {"2d6+{命中} HP回復", "hp", true},
        {"SAN値チェック", "san", true},
        {"SAN値チェック", "chekku", true},
        {"サン", "san", true},
        {"SAN", "サン", false},
    });
}

TEST(SearchQueryTest, EveryWordMustBeThereInAnyOrder) {
    ExpectMatches({
        {"2d6+3 パンチ【素手】", "ぱんち 素手", true},
        {"2d6+3 パンチ【素手】", "素手 panchi", true},
        {"2d6+3 パンチ【素手】", "ぱんち　素手", true},
        {"2d6+3 パンチ【素手】", "ぱんち\t素手", true},
        {"2d6+3 パンチ【素手】", "  ぱんち   素手  ", true},
        {"2d6+3 パンチ【素手】", "panchi kikku", false},
        {"2d6+3 パンチ【素手】", "", true},
        {"2d6+3 パンチ【素手】", " 　\t", true},
    });
}

TEST(SearchQueryTest, NotesAreSearchedWithTheirBrackets) {
    ExpectMatches({
        {"2d6+5 命中【ロングソード】", "ロングソード", true},
        {"2d6+5 命中【ロングソード】", "【ロング", true},
        {"2d6+5 命中【ロングソード】", "rongu", true},
        {"2d6+5 命中[魔法] 火球", "[魔法]", true},
        {"2d6+5 命中［魔法］ 火球", "[魔法]", true},
        {"2d6+5 命中[魔法] 火球", "魔法] 火", true},
    });
}

TEST(SearchQueryTest, TrailBytesAreNeverTakenForAsciiCharacters) {
    ExpectMatches({
        {"ソード", "\\", false},
        {"能力表", "\\", false},
        {"ソ\\", "\\", true},
        {"表\\x", "\\x", true},
        {"攻撃", "U", false},
        {"攻撃", "u", false},
        {"能力表", "表", true},
        {"能力表", "力表", true},
        {"\\", "表", false},
        {"ソ", "ソ", true},
    });
}

TEST(SearchListTest, GivesTheMatchingLinesInTheirOrder) {
    SearchList list;
    for (const char* line : {"2d6+3 パンチ【素手】", "2d6+2 キック", "1d6 ﾊﾟﾝﾁ", "2d6 回避", "3B6 パンチ連打"})
        list.Add(line);
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Text(2), "1d6 ﾊﾟﾝﾁ");
    EXPECT_EQ(list.Matching(SearchQuery("panchi")), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(list.Matching(SearchQuery("ぱんち d6")), (std::vector<int>{0, 2}));
    EXPECT_EQ(list.Matching(SearchQuery("回避")), (std::vector<int>{3}));
    EXPECT_EQ(list.Matching(SearchQuery("魔法")), std::vector<int>{});
    EXPECT_EQ(list.Matching(SearchQuery("")), (std::vector<int>{0, 1, 2, 3, 4}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.Matching(SearchQuery("")).empty());
}

// Random bytes, weighted towards lead bytes, half-width kana and letters:
// folding takes at most one unit a byte, and a text always holds every word
// of itself taken as a search. (The fuzzing target checks the same on
// arbitrary input for as long as it runs.)
TEST(SearchPropertyTest, AnyBytesFoldAndFindThemselves) {
    std::mt19937 random(20240516);
    const unsigned char pool[] = {0x81, 0x82, 0x83, 0x95, 0xE0, 0xFC, 0x40, 0x5C, 0x7F, 0xA1, 0xB6, 0xCA,
                                  0xDE, 0xDF, 'a',  'n',  'k',  'A',  '-',  '\'', ' ',  '\t', 0x00, 0xFF};
    for (int round = 0; round < 10000; ++round) {
        std::string text(random() % 48, '\0');
        for (char& c : text)
            c = static_cast<char>(random() % 2 ? pool[random() % sizeof pool] : static_cast<unsigned char>(random()));
        const std::u16string folded = FoldForSearch(text);
        ASSERT_LE(folded.size(), text.size());
        const SearchQuery query(text);
        ASSERT_TRUE(query.Matches(folded)) << round;
        // A search of other bytes finds a line that ends with them after a
        // blank, whatever comes before it (two blanks: a lead byte at the end
        // of what comes before takes the first as its trail).
        const std::string head = text.substr(0, text.size() / 2), tail = text.substr(text.size() / 2);
        ASSERT_TRUE(SearchQuery(tail).MatchesText(head + "  " + tail)) << round;
    }
}

// Each "nn" before a vowel has two readings: a word of many is read in a
// bounded number of ways, whether it ends as romaji or not (it would take
// longer than the test's time limit otherwise).
TEST(SearchPropertyTest, ManyDoubledNsAreReadInBoundedTime) {
    std::string word;
    for (int i = 0; i < 200; ++i) word += "nna";
    const std::string line = "2d6 ンアンア";
    EXPECT_FALSE(SearchQuery(word + "q").MatchesText(line));
    EXPECT_FALSE(SearchQuery(word).MatchesText(line));
    std::string kana;
    for (int i = 0; i < 200; ++i) kana += "ンア";
    EXPECT_TRUE(SearchQuery(word).MatchesText(kana));
}

}  // namespace
}  // namespace karvelo::text

// The editing pages' rules without their controls: the variable list made
// from the variable lines, the blank character, the parameter rows and the
// text "↑入力↑" inserts.
#include "editors/charactor_pages_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace karvelo::charaform {
namespace {

using Lines = std::vector<std::string>;

TEST(CharactorPagesRulesTest, RebuildKeepsNamedLinesInOrderAndDropsTheOthers) {
    // clang-format off
    Lines lines = {
        "命中 = 2 {攻撃}",
        "",
        "   ",
        "= 5",
        "ロングソード = {ファイター}+{器用}  {命中}　",
        "　= x",  // an ideographic space alone is no name
        "回避 = 3 {b}{a}",
        "名前だけ",
    };
    // clang-format on
    TTRPGVariable scratch;
    std::vector<VariableRow> rows = RebuildVariableRows(lines, scratch);
    EXPECT_EQ(lines, (Lines{"命中 = 2 {攻撃}", "ロングソード = {ファイター}+{器用}  {命中}　", "回避 = 3 {b}{a}",
                            "名前だけ"}));
    std::vector<VariableRow> expected = {
        {"命中", "攻撃", "2"},
        {"ロングソード", "命中", "{ファイター}+{器用}"},
        {"回避", "a,b", "3"},
        {"名前だけ", "", ""},
    };
    EXPECT_EQ(rows, expected);
    // The lines are parsed from the last to the first: the editor's variable
    // holds the first line afterwards.
    EXPECT_EQ(scratch.Name(), "命中");
    EXPECT_EQ(scratch.Value(), "2");
}

TEST(CharactorPagesRulesTest, RebuildOfNothingAndOfOnlyNamelessLines) {
    TTRPGVariable scratch;
    Lines none;
    EXPECT_TRUE(RebuildVariableRows(none, scratch).empty());
    Lines blank = {"", " = 1", "\t"};
    EXPECT_TRUE(RebuildVariableRows(blank, scratch).empty());
    EXPECT_TRUE(blank.empty());
}

TEST(CharactorPagesRulesTest, RowShowsTheTagsAsTheyStandIncludingBlankOnes) {
    TTRPGVariable v;
    v.SetName("X");
    v.SetValue("5");
    v.Tags().Assign(Lines{"a", "", "b"});  // as the variable editor hands them back
    EXPECT_EQ(RowOf(v), (VariableRow{"X", "a,,b", "5"}));
}

TEST(CharactorPagesRulesTest, BlankCharacterTakesTheDisplayNamesGiven) {
    TTRPGCharactorData c;
    c.LoadFromText(
        "古い名前\r\n[Params]\r\nHP=1/2\r\nMP=3\r\nFP=\r\nFMP=4/5\r\n[Values]\r\nA = 1\r\n[Messages]\r\n2d6\r\n");
    MakeBlankCharactor(c, "新人", {"体力", "気力", "FP", ""});
    EXPECT_EQ(c.Name(), "新人");
    const char* names[] = {"体力", "気力", "FP", ""};
    for (int i = 0; i < ParamCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.ParamName(i), names[i]);
        EXPECT_EQ(c.ParamType(i), tpcNowMax);
        EXPECT_EQ(c.ParamNow(i), 0);
        EXPECT_EQ(c.ParamMax(i), 0);
    }
    EXPECT_TRUE(c.Values().Empty());
    EXPECT_TRUE(c.Message().Empty());
}

TEST(CharactorPagesRulesTest, ParameterRowShowsTheBoxesOfItsType) {
    struct Case {
        TTRPGParamCodes type;
        bool now, max;
    } cases[] = {{tpcNowMax, true, true}, {tpcNow, true, false}, {tpcNone, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        ParamRowVisibility v = VisibilityOf(c.type);
        EXPECT_EQ(v.now, c.now);
        EXPECT_EQ(v.max, c.max);
        EXPECT_EQ(ParamTypeOfIndex(static_cast<int>(c.type)), c.type);
        EXPECT_EQ(kParamTypeItems[c.type].empty(), false);
    }
    EXPECT_EQ(ParamTypeOfIndex(-1), tpcNowMax);
    EXPECT_EQ(ParamTypeOfIndex(3), tpcNowMax);
}

TEST(CharactorPagesRulesTest, InsertButtonWrapsTheChoiceInBraces) {
    EXPECT_EQ(ChoiceReference(""), "");
    EXPECT_EQ(ChoiceReference("命中"), "{命中}");
    EXPECT_EQ(ChoiceReference(" a "), "{ a }");
}

}  // namespace
}  // namespace karvelo::charaform

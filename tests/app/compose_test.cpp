#include "app/compose.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace karvelo {
namespace {

using Lines = std::vector<std::string>;

struct Modifier {
    std::string name;
    int dice, bonus;
    Lines tags;
    bool active = true;
};

struct ComposeCase {
    const char* what;
    std::string macro;
    Lines macroTags;
    std::vector<Modifier> modifiers;
    bool fateOn;
    int fateCount;
    std::vector<AdHocModifier> adHoc;  // up to three, in order
    std::string command;
    std::string letters;
};

TEST(ComposeTest, CommandText) {
    // clang-format off
    const std::vector<ComposeCase> cases = {
        {"everything at once", "2d6+3 攻撃", {"攻撃"}, {{"毒", 0, -1, {"攻撃"}}}, true, 2, {{true, 1, 2, "祝福"}},
         "5d6+2-1+3 攻撃[フェイト2][祝福][毒]", "d"},
        {"a head without dice takes the pair", "攻撃 です", {}, {}, false, 0, {{true, 2, -1, ""}}, "攻撃+2d-1 です", "d"},
        {"letters first: the dice go after them", "k20+5 威力", {}, {}, true, 3, {}, "k23+5 威力[フェイト3]", "k"},
        {"no fate dice, no note, no trailing blank", "2d6", {}, {}, true, 0, {}, "2d6", "d"},
        {"a modifier of nothing still adds its note", "2d6 回避", {}, {}, false, 0,
         {{false, 0, 0, ""}, {true, 0, 0, "支援"}}, "2d6 回避[支援]", "d"},
        {"active modifiers adding up to nothing add nothing", "2d6 回避", {"回避"},
         {{"加速", 1, 2, {"回避"}}, {"鈍足", -1, -2, {"回避"}}}, false, 0, {}, "2d6 回避", "d"},
        {"bonus before the comparison", "1d100<=50 技能", {}, {}, false, 0, {{true, 0, 10, ""}}, "1d100+10<=50 技能",
         "d"},
        {"a full-width space at the end stays", "2d6 回避　", {}, {}, false, 0, {}, "2d6 回避　", "d"},
        {"an inactive modifier adds nothing", "2d6 回避", {"回避"}, {{"加速", 1, 2, {"回避"}, false}}, false, 0, {},
         "2d6 回避", "d"},
        {"letters of the head", "3B6 射撃", {}, {}, false, 0, {}, "3B6 射撃", "B"},
        {"modifiers 1, 2, 3 in order", "2d6 x", {}, {}, false, 0,
         {{true, 1, 0, "一"}, {true, 0, -1, "二"}, {true, 1, 1, "三"}}, "4d6-1+1 x[一][二][三]", "d"},
        {"off modifiers add nothing", "2d6 x", {}, {}, false, 5, {{false, 1, 1, "一"}}, "2d6 x", "d"},
        {"names of applying modifiers joined", "1d20 命中", {"命中", "近接"},
         {{"祝福", 1, 1, {"命中"}}, {"", 0, 1, {"近接"}}, {"加速", 0, 1, {"近接", "命中"}}, {"無関係", 9, 9, {"魔法"}}},
         false, 0, {}, "2d20+3 命中[祝福,加速]", "d"},
        {"letter case of tags is ignored", "1d20 命中", {"str"}, {{"怪力", 0, 2, {"STR"}}}, false, 0, {},
         "1d20+2 命中[怪力]", "d"},
        {"quoted head", "\"2d6 +3\" 命中", {}, {}, true, 1, {}, "3d6 +3 命中[フェイト1]", "d"},
        {"bracketed head", "（2d6+3） 命中", {}, {}, false, 0, {{true, 1, 0, ""}}, "3d6+3 命中", "d"},
        // The closer ends the head only before a blank or the end: written
        // on, the line is one head, brackets and all.
        {"a closer followed by text ends nothing", "(2d6+3)攻撃", {}, {}, true, 2, {}, "(4d6+3)攻撃 [フェイト2]",
         "("},
        {"a closer followed by text, then a blank", "(2d6+3)攻撃 命中", {}, {}, true, 2, {},
         "(4d6+3)攻撃 命中 [フェイト2]", "("},
        // A head whose letters have no number before or after them cannot
        // take dice: they are appended in plain view, never dropped under a
        // note that claims them.
        {"letters only: the dice are appended", "d 攻撃", {}, {}, true, 2, {}, "d+2d 攻撃[フェイト2]", "d"},
        {"a name as head: the dice are appended", "SAN 正気度", {}, {}, true, 2, {{true, 1, 2, "支援"}},
         "SAN+2d+1d+2 正気度[フェイト2][支援]", "d"},
        {"a name as head takes a bonus alone", "SAN 正気度", {}, {}, false, 0, {{true, 0, 5, "補正"}},
         "SAN+5 正気度[補正]", "d"},
        {"letters before a comparison with a number take the dice", "CCB<=50 目星", {}, {}, true, 1, {},
         "CCB<=51 目星[フェイト1]", "CCB<="},
        {"empty macro", "", {}, {}, false, 0, {{true, 2, -1, "x"}}, "+2d-1 [x]", "d"},
        // Blanks before the dice expression are passed over: the head is the
        // expression, not the empty text before the first blank.
        {"leading blanks are passed over", "  2d6 x", {}, {}, true, 2, {{true, 0, 1, ""}}, "4d6+1 x[フェイト2]", "d"},
        {"a leading tab and ideographic spaces are passed over", "\t　　2d6 攻撃", {}, {}, true, 2, {},
         "4d6 攻撃[フェイト2]", "d"},
        {"a macro of blanks only", " 　 ", {}, {}, true, 1, {}, "+1d [フェイト1]", "d"},
        {"negative dice", "2d6", {}, {}, false, 0, {{true, -3, 0, ""}}, "-1d6", "d"},
        {"sums stop at the integer range", "2147483647d6", {}, {}, true, 5, {}, "2147483647d6 [フェイト5]", "d"},
        {"an unparsed head keeps its numbers", "99999999999d6 x", {}, {}, true, 1, {}, "99999999999d6+1d x[フェイト1]",
         "d"},
        {"negative fate count adds nothing", "2d6", {}, {}, true, -2, {}, "2d6", "d"},
    };
    // clang-format on
    for (const ComposeCase& c : cases) {
        TTRPGResLine macro;
        macro.SetText(c.macro);
        macro.Tags().Assign(c.macroTags);
        TTRPGBuffList buffs;
        for (const Modifier& m : c.modifiers) {
            TTRPGBuff* b = buffs.Add();
            b->SetName(m.name);
            b->SetEffectDices(m.dice);
            b->SetEffectVal(m.bonus);
            b->Tags().Assign(m.tags);
            b->SetChecked(m.active);
        }
        ComposeInputs inputs;
        inputs.Macro = &macro;
        inputs.Modifiers = &buffs;
        inputs.FateOn = c.fateOn;
        inputs.FateCount = c.fateCount;
        for (std::size_t i = 0; i < c.adHoc.size(); ++i) inputs.AdHoc[i] = c.adHoc[i];
        const ComposeResult result = ComposeCommandText(inputs);
        EXPECT_EQ(result.Text, c.command) << c.what;
        EXPECT_EQ(result.Letters, c.letters) << c.what;
    }
}

TEST(ComposeTest, ParseDiceToken) {
    struct Case {
        std::string head;
        bool parsed;
        std::string letters;
        int lead, tail;
        bool noLead, noTail;
        std::string rest;
    };
    const std::vector<Case> cases = {
        {"2d6+3", true, "d", 2, 6, false, false, "+3"},
        {"1d100<=50", true, "d", 1, 100, false, false, "<=50"},
        {"3B6", true, "B", 3, 6, false, false, ""},
        {"-2d6", true, "d", -2, 6, false, false, ""},
        {"+2d6", true, "d", 2, 6, false, false, ""},
        {"k20+5", true, "k", 0, 20, true, false, "+5"},
        {"2d", true, "d", 2, 0, false, true, ""},
        {"d", false, "d", 0, 0, false, false, "d"},  // no number on either side: no dice part
        {"SAN", false, "d", 0, 0, false, false, "SAN"},
        {"d+3", false, "d", 0, 0, false, false, "d+3"},
        {"2dd6", true, "dd", 2, 6, false, false, ""},
        {"2D6*2", true, "D", 2, 6, false, false, "*2"},
        {"x<=5", true, "x<=", 0, 5, true, false, ""},
        {"2d6ｱ", true, "d", 2, 6, false, false, "ｱ"},  // half-width katakana: a letter after the digits
        {"2d6ボ", true, "d", 2, 6, false, false, "ボ"},
        {"2d6%3", true, "d", 2, 6, false, false, "%3"},
        {"2d6/2", true, "d", 2, 6, false, false, "/2"},
        {"2d6^2", true, "d", 2, 6, false, false, "^2"},
        {"2d06", true, "d", 2, 6, false, false, ""},
        {"-2147483648d6", true, "d", INT_MIN, 6, false, false, ""},
        {"+d6", false, "d", 0, 0, false, false, "+d6"},
        {"12+3", false, "d", 0, 0, false, false, "12+3"},
        {"攻撃", false, "d", 0, 0, false, false, "攻撃"},
        {"", false, "d", 0, 0, false, false, ""},
        {"+", false, "d", 0, 0, false, false, "+"},
        {"99999999999d6", false, "d", 0, 0, false, false, "99999999999d6"},
        {"1d99999999999", false, "d", 0, 0, false, false, "1d99999999999"},
    };
    for (const Case& c : cases) {
        ComposeState state;
        state.Head = c.head;
        ParseDiceToken(state);
        EXPECT_EQ(state.Parsed, c.parsed) << c.head;
        EXPECT_EQ(state.Letters, c.letters) << c.head;
        EXPECT_EQ(state.Lead, c.lead) << c.head;
        EXPECT_EQ(state.Tail, c.tail) << c.head;
        EXPECT_EQ(state.NoLead, c.noLead) << c.head;
        if (c.parsed) {
            EXPECT_EQ(state.NoTail, c.noTail) << c.head;
        }
        EXPECT_EQ(state.Head, c.rest) << c.head;
    }
}

TEST(ComposeTest, DicePairAndSignedText) {
    struct Case {
        int dice, bonus;
        std::string letters, text;
    };
    const std::vector<Case> cases = {
        {2, 3, "d", "+2d+3"},
        {2, 0, "d", "+2d"},
        {-1, -2, "d", "-1d-2"},
        {0, -2, "d", "-2"},
        {0, 0, "d", ""},
        {0, 7, "d", "+7"},
        {1, 5, "B", "+1B+5"},
        {INT_MIN, 0, "d", "-2147483648d"},
        {INT_MAX, INT_MAX, "d", "+2147483647d+2147483647"},
    };
    for (const Case& c : cases) EXPECT_EQ(DicePairText(c.dice, c.bonus, c.letters), c.text) << c.text;
    EXPECT_EQ(SignedText(0), "");
    EXPECT_EQ(SignedText(5), "+5");
    EXPECT_EQ(SignedText(-5), "-5");
}

TEST(ComposeTest, AddNote) {
    ComposeState state;
    state.Rest = "攻撃";
    AddNote(state, "");
    AddNote(state, "祝福");
    EXPECT_EQ(state.Rest, "攻撃[祝福]");
}

}  // namespace
}  // namespace karvelo

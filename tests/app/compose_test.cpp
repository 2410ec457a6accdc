/*
 * Table-driven checks of ComposeCommandText and of the pieces it uses: ParseDiceToken,
 * DicePairText, SignedText and AddNote. ComposeCommandText puts a macro line, the macro's matching
 * active modifiers, fate dice and ad-hoc modifiers together into a command, the dice letters it
 * found and a warning. Each row builds fresh inputs, makes one call and compares the outputs, with
 * the row's description streamed into any failure message. The rows fix where additions go in the
 * head, which notes in brackets follow the rest of the line, and which heads keep dice or bonus
 * out with a warning.
 */
#include "app/compose.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace karvelo {
namespace {

using Lines = std::vector<std::string>;

// One timed modifier of a row, copied field by field into a TTRPGBuff; active defaults to true, so
// only rows that list false test an unchecked modifier.
struct Modifier {
    std::string name;
    // Added dice and added bonus, which count only when the modifier is active and one of its tags
    // meets one of the macro's.
    int dice, bonus;
    // Compared with the macro's tags regardless of letter case, as the STR and str row shows; one
    // shared tag is enough.
    Lines tags;
    bool active = true;
};

// One row of CommandText: the macro text and tags, the timed modifiers, the fate switch and count,
// the ad-hoc modifiers, and the expected command and letters.
struct ComposeCase {
    const char* what;
    std::string macro;
    Lines macroTags;
    std::vector<Modifier> modifiers;
    // Set apart from fateCount: a row with fate off and count 5 expects nothing added, and so does
    // a row with fate on and count -2.
    bool fateOn;
    int fateCount;
    std::vector<AdHocModifier> adHoc;  // up to three, in order
    std::string command;
    // Expected ComposeResult.Letters: what the head holds around its numbers, such as B, CCB<= or
    // (, and "d" where the head has none, as for SAN or an empty macro.
    std::string letters;
};

// In the first row fate adds 2 dice, the ad-hoc modifier 1 die and +2, and 毒 applies through the
// shared tag 攻撃 with -1. So 2+2+1 gives 5d6, the bonuses follow as +2-1 before the macro's own +3,
// and the notes come in the order fate, ad-hoc, timed.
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
        // A fresh macro and modifier list for each row, so no row sees another's modifiers or
        // tags.
        TTRPGResLine macro;
        macro.SetText(c.macro);
        macro.Tags().Assign(c.macroTags);
        TTRPGBuffList buffs;
        // Modifiers are added in the row's order. In the 命中 row the applying ones give 1 die and
        // bonuses 1+1+1, hence 2d20+3. Their names are joined in that order inside one bracket,
        // and the unnamed one adds no name.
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
        // Only the row's own ad-hoc entries are written; the others keep the values ComposeInputs
        // starts with.
        for (std::size_t i = 0; i < c.adHoc.size(); ++i) inputs.AdHoc[i] = c.adHoc[i];
        const ComposeResult result = ComposeCommandText(inputs);
        // Both results are checked for every row, so one failing row does not hide the next.
        EXPECT_EQ(result.Text, c.command) << c.what;
        EXPECT_EQ(result.Letters, c.letters) << c.what;
    }
}

// The heads the dice bot reads its own way (found by handing it the lines
// composed from tests/app/dicebot_heads.tsv): where this turn's additions
// go, what is left out, and what the player is warned about.
TEST(ComposeTest, HeadsTheBotReadsItsOwnWay) {
    // Rows with one ad-hoc modifier and a fate count, no timed modifiers and no macro tags;
    // letters defaults to "d", which most heads give.
    struct Case {
        const char* what;
        std::string macro;
        int fate;
        AdHocModifier adHoc;
        std::string command;
        std::string warning;
        std::string letters = "d";
    };
    // none adds nothing on its own, as the repeat-of-a-comparison row shows with only the fate
    // note. plus10 is a bonus alone, and dieAndPlus10 adds one die as well.
    const AdHocModifier none{};
    const AdHocModifier plus10{true, 0, 10, "支援"};
    const AdHocModifier dieAndPlus10{true, 1, 10, "支援"};
    // Shared by three rows whose head reads only 2D6 before the blank; their expected text still
    // keeps the blank and the comparison as written.
    const std::string blankWarning =
        "「2D6 >= 7」は、ダイスボットが空白の前の「2D6」までしか読まないため、比較が外れます。「2D6>=7」のように空白を入れずに書いてください";
    // clang-format off
    const std::vector<Case> cases = {
        // A repeat's prefix stays; the repeated command takes the additions.
        {"repeat: dice and bonus to the command", "x3 2d6", 2, dieAndPlus10, "x3 5d6+10 [フェイト2][支援]", ""},
        {"repeat with a note", "rep2 1d20+5 命中", 0, plus10, "rep2 1d20+10+5 命中[支援]", ""},
        {"repeat of a comparison", "repeat2 2d6>=7", 1, none, "repeat2 3d6>=7 [フェイト1]", ""},
        {"secret repeat", "Sx3 2d6", 0, dieAndPlus10, "Sx3 3d6+10 [支援]", ""},
        {"a repeat with nothing to repeat is a plain head", "x3", 2, none, "x5 [フェイト2]", "", "x"},
        // A secret roll's "S" is no dice letter: the bonus is no count of dice.
        {"secret roll", "S2d6 隠密", 1, plus10, "S3d6+10 隠密[フェイト1][支援]", ""},
        {"secret roll of dice that count successes", "s3B6>=4", 0, plus10, "s3B6>=4 [支援]",
         "「3B6>=4」は成功数を数えるダイスのため、修正値+10を入れずに送ります", "B"},
        // Dice that count successes or faces take dice, no bonus.
        {"successes: the bonus left out", "3B6>=4", 1, plus10, "4B6>=4 [フェイト1][支援]",
         "「3B6>=4」は成功数を数えるダイスのため、修正値+10を入れずに送ります", "B"},
        {"successes: dice alone need no warning", "3b6>=4", 0, {true, 1, 0, ""}, "4b6>=4", "", "b"},
        {"rerolled successes", "3R6>=4", 0, {true, 0, -5, ""}, "3R6>=4",
         "「3R6>=4」は振り足して成功数を数えるダイスのため、修正値-5を入れずに送ります", "R"},
        {"faces counted", "3TY6", 0, plus10, "3TY6 [支援]",
         "「3TY6」は出目ごとの個数を数えるダイスのため、修正値+10を入れずに送ります", "TY"},
        {"a bonus that adds up to nothing is still named", "3B6>=4", 0, {true, 0, 0, ""}, "3B6>=4", "", "B"},
        // Exploding dice take the bonus after their bracket, none with a target.
        {"exploding dice", "2U6[5]", 1, plus10, "3U6[5]+10 [フェイト1][支援]", "", "U"},
        {"exploding dice counting successes", "2U6[5]>=10", 0, plus10, "2U6[5]>=10 [支援]",
         "「2U6[5]>=10」は振り足して成功数を数えるダイスのため、修正値+10を入れずに送ります", "U"},
        // Keeping or dropping dice: the bonus after the suffix.
        {"keep highest", "4D6KH3", 1, plus10, "5D6KH3+10 [フェイト1][支援]", "", "D"},
        {"keep lowest, small letters", "4d6kl3 x", 0, plus10, "4d6kl3+10 x[支援]", ""},
        // A roll on a table of 6 x 6 takes nothing; a die of 66 faces is no such roll.
        {"D66: dice and bonus left out", "D66", 1, plus10, "D66 [フェイト1][支援]",
         "「D66」は表を振るダイスのため、ダイス+1個と修正値+10を入れずに送ります", "D"},
        {"D66: dice that add up to nothing", "D66", 1, {true, -1, 0, ""}, "D66 [フェイト1]", "", "D"},
        {"1D66 is a die of 66 faces", "1D66", 1, plus10, "2D66+10 [フェイト1][支援]", "", "D"},
        {"D666 is no D66", "D666", 0, plus10, "D666+10 [支援]", "", "D"},
        // Targets that take no arithmetic get the bonus added into them.
        {"7th edition skill roll", "CC<=50 目星", 0, plus10, "CC<=60 目星[支援]", "", "CC<="},
        {"7th edition skill roll with a die", "CC<=50", 1, plus10, "CC<=61 [フェイト1][支援]", "", "CC<="},
        {"7th edition with bonus dice: the target, not the dice", "CC(1)<=50", 1, plus10,
         "CC(2)<=60 [フェイト1][支援]", "", "CC("},
        {"a target below 0 is written 0", "CC<=50", 0, {true, 0, -60, ""}, "CC<=0",
         "「CC<=50」の目標値は0より下にできないため、0にして送ります", "CC<="},
        {"combined roll: the first target", "CBR(50,60)", 0, plus10, "CBR(60,60) [支援]", "", "CBR("},
        {"Emoklore skill roll", "3DM<=6", 0, plus10, "3DM<=16 [支援]", "", "DM<="},
        {"a target that reads arithmetic keeps it", "CCB<=50", 0, plus10, "CCB<=50+10 [支援]", "", "CCB<="},
        // A choice reads nothing after its list.
        {"choice: nothing added", "choice[a,b]", 1, plus10, "choice[a,b] [フェイト1][支援]",
         "「choice[a,b]」は選択肢から選ぶコマンドのため、ダイス+1個と修正値+10を入れずに送ります"},
        {"choice: numbers in the list are no dice", "choice(1,2)", 1, none, "choice(1,2) [フェイト1]",
         "「choice(1,2)」は選択肢から選ぶコマンドのため、ダイス+1個を入れずに送ります", "choice("},
        {"choice with nothing to add: no warning", "choice[a,b]", 0, none, "choice[a,b]", ""},
        // A command written in full width is sent in half width; the notes stay.
        {"full width", "２Ｄ６＋３　ＨＰ１", 0, plus10, "2D6+10+3 ＨＰ１[支援]", "", "D"},
        {"full width with a comparison", "ＣＣＢ＜＝５０", 1, none, "CCB<=51 [フェイト1]", "", "CCB<="},
        {"full width repeat", "ｘ３　２ｄ６", 1, none, "x3 3d6 [フェイト1]", ""},
        {"full width mixed with half width", "2d6＋3", 0, plus10, "2d6+10+3 [支援]", ""},
        {"a word without a digit stays", "ｗｗｗ", 0, plus10, "ｗｗｗ+10 [支援]", ""},
        {"a head with kanji stays", "攻撃１", 0, plus10, "攻撃１+10 [支援]", ""},
        // A comparison after a blank is lost: the line goes as written, with a warning.
        {"comparison after a blank", "2D6 >= 7 命中", 0, plus10, "2D6+10 >= 7 命中[支援]", blankWarning, "D"},
        {"comparison after a blank, nothing added", "2D6 >= 7", 0, none, "2D6 >= 7", blankWarning, "D"},
        {"comparison in full width after ideographic spaces", "2D6　＞＝　７", 0, none, "2D6 ＞＝　７",
         "「2D6 ＞＝　７」は、ダイスボットが空白の前の「2D6」までしか読まないため、比較が外れます。「2D6>=7」のように空白を入れずに書いてください", "D"},
        {"comparison inside a quoted head", "\"2d6 < 5\" 命中", 0, none, "2d6 < 5 命中",
         "「2d6 < 5」は、ダイスボットが空白の前の「2d6」までしか読まないため、比較が外れます。「2d6<5」のように空白を入れずに書いてください"},
        {"comparison after a repeated command", "x2 2D6 >= 7", 0, none, "x2 2D6 >= 7", blankWarning, "D"},
        {"no comparison after the blank", "2d6 攻撃 >= 7", 0, none, "2d6 攻撃 >= 7", ""},
        {"no command before the blank", "攻撃 >= 7", 0, none, "攻撃 >= 7", ""},
        {"both warnings", "3B6 >= 4", 0, plus10, "3B6 >= 4[支援]",
         "「3B6」は成功数を数えるダイスのため、修正値+10を入れずに送ります。「3B6 >= 4」は、ダイスボットが空白の前の「3B6」までしか読まないため、比較が外れます。「3B6>=4」のように空白を入れずに書いてください", "B"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // No timed modifier list is given and the macro has no tags, so only fate and the single
        // ad-hoc modifier can add anything; fate is on exactly when the count is above 0.
        TTRPGResLine macro;
        macro.SetText(c.macro);
        ComposeInputs inputs;
        inputs.Macro = &macro;
        inputs.FateOn = c.fate > 0;
        inputs.FateCount = c.fate;
        // In the first row x3 2d6, fate 2 and one die give 2+2+1 = 5d6 with +10 after it, while
        // the prefix x3 stays. CC<=50 with -60 falls to -10 and is written 0 with a warning.
        inputs.AdHoc[0] = c.adHoc;
        const ComposeResult result = ComposeCommandText(inputs);
        EXPECT_EQ(result.Text, c.command) << c.what;
        // Empty when nothing is left out; two warnings are joined into one string, as in the last
        // row, with the left-out bonus first and the lost comparison second.
        EXPECT_EQ(result.Warning, c.warning) << c.what;
        EXPECT_EQ(result.Letters, c.letters) << c.what;
    }
}

// A timed modifier is placed like the others, and what has no place is
// named once with every addition's bonus in order.
TEST(ComposeTest, HeadsTakeTimedModifiersTheSameWay) {
    // One timed modifier shared by every row: +1 die and -2, tagged 判定 like each row's macro, so
    // it applies each time.
    TTRPGBuffList buffs;
    TTRPGBuff* blessing = buffs.Add();
    blessing->SetName("祝福");
    blessing->SetEffectDices(1);
    blessing->SetEffectVal(-2);
    blessing->Tags().Assign(std::vector<std::string>{"判定"});
    blessing->SetChecked(true);
    struct Case {
        std::string macro, command, warning;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"x3 2d6", "x3 4d6+10-2 [フェイト1][支援][祝福]", ""},
        {"CC<=50", "CC<=60 [フェイト1][支援][祝福]", ""},
        {"3B6>=4", "5B6>=4 [フェイト1][支援][祝福]", "「3B6>=4」は成功数を数えるダイスのため、修正値+10-2を入れずに送ります"},
        {"D66", "D66 [フェイト1][支援][祝福]", "「D66」は表を振るダイスのため、ダイス+2個と修正値+10-2を入れずに送ります"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // With fate 1, the blessing's die, and +10-2, CC<=50 becomes 50+1+1+10-2 = 60, since that
        // head takes dice and bonus into its target. 3B6>=4 takes both dice, giving 5B6, and names
        // +10-2 as left out. D66 takes neither and names both.
        TTRPGResLine macro;
        macro.SetText(c.macro);
        macro.Tags().Assign(std::vector<std::string>{"判定"});
        ComposeInputs inputs;
        inputs.Macro = &macro;
        inputs.Modifiers = &buffs;
        inputs.FateOn = true;
        inputs.FateCount = 1;
        inputs.AdHoc[0] = AdHocModifier{true, 0, 10, "支援"};
        const ComposeResult result = ComposeCommandText(inputs);
        EXPECT_EQ(result.Text, c.command) << c.macro;
        EXPECT_EQ(result.Warning, c.warning) << c.macro;
    }
}

// Each row gives a head and what ParseDiceToken leaves in the state: Parsed, Letters, Lead and
// Tail (the numbers before and after the letters), NoLead and NoTail when a side has no number,
// and in Head the text after the token.
TEST(ComposeTest, ParseDiceToken) {
    struct Case {
        std::string head;
        bool parsed;
        std::string letters;
        int lead, tail;
        bool noLead, noTail;
        std::string rest;
    };
    // In k20+5 no number comes before k, so Lead stays 0 and NoLead is set; 20 is Tail and +5 is
    // left in Head. A leading sign joins Lead (-2d6 gives -2, +2d6 gives 2), and 2d06 reads Tail
    // as 6.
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
    // A fresh ComposeState with only Head set, so the unparsed rows show the starting values:
    // Letters "d", Lead and Tail 0, and Head unchanged.
    for (const Case& c : cases) {
        ComposeState state;
        state.Head = c.head;
        ParseDiceToken(state);
        EXPECT_EQ(state.Parsed, c.parsed) << c.head;
        EXPECT_EQ(state.Letters, c.letters) << c.head;
        EXPECT_EQ(state.Lead, c.lead) << c.head;
        EXPECT_EQ(state.Tail, c.tail) << c.head;
        EXPECT_EQ(state.NoLead, c.noLead) << c.head;
        // NoTail is compared only for parsed rows; for the others these cases fix no value.
        if (c.parsed) {
            EXPECT_EQ(state.NoTail, c.noTail) << c.head;
        }
        // A number past the int range, before or after the letters, fails the whole parse and
        // leaves Head as given, while -2147483648 still parses to INT_MIN.
        EXPECT_EQ(state.Head, c.rest) << c.head;
    }
}

// DicePairText writes the dice count with its sign followed by the letters, then the signed bonus,
// leaving out either part that is 0; SignedText gives "" for 0 and a sign before any other number.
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
    // The INT_MIN and INT_MAX rows fix the text at both ends of the int range, for dice and bonus
    // alike.
    for (const Case& c : cases) EXPECT_EQ(DicePairText(c.dice, c.bonus, c.letters), c.text) << c.text;
    EXPECT_EQ(SignedText(0), "");
    EXPECT_EQ(SignedText(5), "+5");
    EXPECT_EQ(SignedText(-5), "-5");
}

// AddNote appends a note in brackets to Rest; the empty note adds nothing, so the two calls leave
// one bracket.
TEST(ComposeTest, AddNote) {
    ComposeState state;
    state.Rest = "攻撃";
    AddNote(state, "");
    AddNote(state, "祝福");
    EXPECT_EQ(state.Rest, "攻撃[祝福]");
}

}  // namespace
}  // namespace karvelo

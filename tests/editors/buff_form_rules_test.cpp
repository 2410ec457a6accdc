// The modifier editor's rules without its window: controls from a modifier,
// the modifier from the controls, the "OK" rule and the offered choices.
#include "editors/buff_form_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace karvelo::buffform {
namespace {

using Lines = std::vector<std::string>;

// Fill sets every field that the tests compare; checked defaults to true, so only the tests about
// Checked pass it.
void Fill(TTRPGBuff& b, const std::string& name, int dice, int val, const Lines& tags, int left, bool checked = true) {
    b.SetName(name);
    b.SetEffectDices(dice);
    b.SetEffectVal(val);
    b.Tags().Assign(tags);
    b.SetLeft(left);
    b.SetChecked(checked);
}

// FieldsOf maps Left onto the two round controls: a Left of 0 or below reads as permanent with the
// rounds box at 1, and anything above 999 shows as 999, so 5000 gives 999 while 18 stays 18.
TEST(BuffFormRulesTest, ControlsShowTheModifier) {
    // clang-format off
    struct Case {
        int left;
        bool permanent;
        std::int64_t rounds;  // what the rounds box holds (1..999)
    } cases[] = {{18, false, 18}, {1, false, 1}, {999, false, 999}, {5000, false, 999},
                 {0, true, 1},    {-3, true, 1}};
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        TTRPGBuff b;
        Fill(b, "祝福", 2, -3, {"回避", "命中"}, c.left, false);
        Fields f = FieldsOf(b);
        EXPECT_EQ(f.name, "祝福");
        EXPECT_EQ(f.typedTags, b.Tags().Lines());  // every tag, in the list's order
        EXPECT_EQ(f.typedTags.size(), 2u);
        // No choice starts ticked; every tag the modifier already has goes into the typed lines
        // instead.
        EXPECT_TRUE(f.tickedChoices.empty());
        EXPECT_EQ(f.permanent, c.permanent);
        EXPECT_EQ(f.rounds, c.rounds);
        EXPECT_EQ(f.dice, 2);
        EXPECT_EQ(f.value, -3);
    }
}

// The dice and value boxes show numbers clamped at their ends: 1000 dice shows as 999 and a value
// of -1000 shows as -999.
TEST(BuffFormRulesTest, NumbersBeyondTheBoxesShowAtTheirBounds) {
    TTRPGBuff b;
    Fill(b, "", 1000, -1000, {}, 18);
    Fields f = FieldsOf(b);
    EXPECT_EQ(f.dice, 999);
    EXPECT_EQ(f.value, -999);
}

// WriteBack merges the typed lines and the ticked choices, drops empty lines, and keeps one of
// each tag regardless of letter case (the typed "ABC" wins over a ticked "abc"). It then sorts the
// result; blank or ideographic-space text still counts as a tag.
TEST(BuffFormRulesTest, TagsFromTypedLinesAndTickedChoices) {
    struct Case {
        const char* what;
        Lines typed, ticked, expected;
    } cases[] = {
        {"typed lines are sorted", {"b", "a"}, {}, {"a", "b"}},
        {"a ticked choice also typed counts once", {"命中"}, {"命中"}, {"命中"}},
        {"letter case does not make another tag", {"ABC"}, {"abc"}, {"ABC"}},
        {"ticked choices join the typed ones", {"z"}, {"a", "m"}, {"a", "m", "z"}},
        {"empty lines are dropped", {"", "a", ""}, {}, {"a"}},
        {"an empty choice is dropped too", {}, {""}, {}},
        {"nothing gives no tag", {}, {}, {}},
        {"blank text is a tag of its own", {"  "}, {}, {"  "}},
        {"an ideographic space is text", {"　"}, {}, {"　"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTRPGBuff b;
        // The tag "old" shows that WriteBack replaces the tags: it appears in no expected list.
        Fill(b, "x", 0, 0, {"old"}, 5);
        Fields f = FieldsOf(b);
        f.typedTags = c.typed;
        f.tickedChoices = c.ticked;
        WriteBack(f, b);
        EXPECT_EQ(b.Tags().Lines(), c.expected);
        EXPECT_TRUE(b.Tags().Sorted());
    }
}

TEST(BuffFormRulesTest, WriteBackTakesNameRoundsAndEffectAndLeavesCheckedAlone) {
    // Both values of checked are run, to show that WriteBack never touches Checked.
    for (bool checked : {true, false}) {
        SCOPED_TRACE(checked);
        TTRPGBuff b;
        Fill(b, "old", 1, 1, {"a"}, 3, checked);
        Fields f;
        f.name = " 加速 ";
        f.typedTags = {"a"};
        f.rounds = 7;
        f.dice = -2;
        f.value = 999;
        WriteBack(f, b);
        EXPECT_EQ(b.Name(), " 加速 ");  // as typed
        EXPECT_EQ(b.Left(), 7);
        EXPECT_EQ(b.EffectDices(), -2);
        EXPECT_EQ(b.EffectVal(), 999);
        EXPECT_EQ(b.Checked(), checked);

        // "永久" wins over whatever the rounds box still holds.
        f.permanent = true;
        WriteBack(f, b);
        EXPECT_EQ(b.Left(), 0);
    }
}

// A FieldsOf then WriteBack round trip gives back an equal modifier, including Left 0 (permanent)
// and the top box value 999.
TEST(BuffFormRulesTest, ShowingAndWritingBackKeepsTheModifier) {
    for (int left : {0, 1, 18, 999}) {
        SCOPED_TRACE(left);
        TTRPGBuff original;
        Fill(original, "祝福", 1, -2, {"命中", "回避", "ダメージ"}, left, false);
        TTRPGBuff b;
        b.Assign(original);
        WriteBack(FieldsOf(b), b);
        EXPECT_EQ(b.Name(), original.Name());
        EXPECT_EQ(b.Tags(), original.Tags());
        EXPECT_EQ(b.Left(), original.Left());
        EXPECT_EQ(b.EffectDices(), original.EffectDices());
        EXPECT_EQ(b.EffectVal(), original.EffectVal());
        EXPECT_EQ(b.Checked(), original.Checked());
    }
}

// Typed text enables OK only if some character is not a space, tab, CR or LF; an ideographic space
// counts. A tick alone enables OK even when the only typed text is blank lines.
TEST(BuffFormRulesTest, OkNeedsATypedTagOrATick) {
    struct Case {
        const char* typed;
        bool ticked, enabled;
    } cases[] = {
        {"", false, false},   {" \t", false, false},       {"\r\n\r\n", false, false}, {"  \r\n \r\n", false, false},
        {"a", false, true},   {" \r\na\r\n", false, true}, {"　", false, true},        {"", true, true},
        {"\r\n", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.typed << "\" ticked " << c.ticked);
        EXPECT_EQ(OkEnabled(c.typed, c.ticked), c.enabled);
    }
}

// Accepted needs both: OK was pressed and the modifier ended up with at least one tag.
TEST(BuffFormRulesTest, AcceptedOnlyWithOkAndATag) {
    TTRPGBuff tagged, untagged;
    Fill(tagged, "", 0, 0, {"a"}, 1);
    Fill(untagged, "", 0, 0, {}, 1);
    EXPECT_TRUE(Accepted(true, tagged));
    EXPECT_FALSE(Accepted(true, untagged));
    EXPECT_FALSE(Accepted(false, tagged));
    EXPECT_FALSE(Accepted(false, untagged));
}

// SortedChoices keeps the first of choices equal regardless of case ("b" before "B", "a" before
// "A") and sorts them. It returns a new list, and "命中" sorts after the ASCII letters.
TEST(BuffFormRulesTest, ChoicesAreSortedOnceEach) {
    text::LineList choices;
    choices.Assign(Lines{"b", "B", "命中", "a", "c", "a", "A"});
    text::LineList sorted = SortedChoices(choices);
    ASSERT_EQ(sorted.Count(), 4u);
    EXPECT_EQ(sorted[0], "a");
    EXPECT_EQ(sorted[1], "b");  // the first of the equal ones stays
    EXPECT_EQ(sorted[2], "c");
    EXPECT_EQ(sorted[3], "命中");
    EXPECT_TRUE(sorted.Sorted());
    EXPECT_EQ(choices.Count(), 7u);  // the given list is left as it was

    // An empty list of choices gives an empty result.
    EXPECT_TRUE(SortedChoices(text::LineList()).Empty());
}

}  // namespace
}  // namespace karvelo::buffform

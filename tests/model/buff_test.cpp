/*
 * Tests the modifier list: a new modifier's defaults and sorted tags, the round countdown that
 * drops a modifier when it runs out, summing the ticked modifiers whose tags meet a line's tags,
 * sums held at the int range, and Assign copying every field.
 */
#include "model/buff.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace karvelo {
namespace {

using Lines = std::vector<std::string>;

// Adds a modifier with every field set; by default it never runs out (left 0) and is ticked.
TTRPGBuff* AddBuff(TTRPGBuffList& list, const std::string& name, int dice, int val, const Lines& tags, int left = 0,
                   bool checked = true) {
    TTRPGBuff* b = list.Add();
    b->SetName(name);
    b->SetEffectDices(dice);
    b->SetEffectVal(val);
    b->Tags().Assign(tags);
    b->SetLeft(left);
    b->SetChecked(checked);
    return b;
}

std::vector<int> Lefts(const TTRPGBuffList& list) {
    std::vector<int> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Items(i)->Left());
    return out;
}

TEST(BuffTest, NewModifier) {
    TTRPGBuffList list;
    TTRPGBuff* b = list.Add();
    EXPECT_TRUE(b->Checked());
    EXPECT_EQ(b->Left(), 0);
    EXPECT_EQ(b->EffectDices(), 0);
    EXPECT_EQ(b->EffectVal(), 0);
    EXPECT_EQ(b->Name(), "");
    b->Tags().Add("b");
    b->Tags().Add("A");
    b->Tags().Add("a");
    EXPECT_EQ(b->Tags().Lines(), (Lines{"A", "b"}));  // sorted, case-insensitive duplicates ignored
}

TEST(BuffTest, AdvanceRound) {
    TTRPGBuffList list;
    AddBuff(list, "one", 0, 0, {"t"}, 1);
    AddBuff(list, "two", 0, 0, {"t"}, 2, false);  // inactive ones count down too
    AddBuff(list, "ever", 0, 0, {"t"}, 0);
    AddBuff(list, "negative", 0, 0, {"t"}, -3);
    // A positive count drops by one each round and a modifier whose count reaches 0 is removed,
    // while 0 and negative counts never change: here "one" goes and "two" becomes 1.
    list.AdvanceRound();
    EXPECT_EQ(Lefts(list), (std::vector<int>{1, 0, -3}));
    EXPECT_EQ(list.Items(0)->Name(), "two");
    list.AdvanceRound();
    EXPECT_EQ(Lefts(list), (std::vector<int>{0, -3}));
    for (int i = 0; i < 10; ++i) list.AdvanceRound();
    // Only the two modifiers with counts 0 and -3 outlast any number of rounds.
    EXPECT_EQ(list.Count(), 2);

    TTRPGBuffList three;
    AddBuff(three, "a", 0, 0, {"t"}, 3);
    // A count of 3 lasts two rounds, at 2 and then 1, and is removed on the third.
    for (int i = 0; i < 2; ++i) three.AdvanceRound();
    EXPECT_EQ(Lefts(three), std::vector<int>{1});
    three.AdvanceRound();
    EXPECT_EQ(three.Count(), 0);
}

TEST(BuffTest, SumMatching) {
    struct Case {
        const char* what;
        Lines lineTags;
        std::string name;
        int dice, val;
    };
    TTRPGBuffList list;
    AddBuff(list, "祝福", 1, 1, {"命中", "回避"});
    AddBuff(list, "加速", 0, -2, {"回避"});
    AddBuff(list, "", 2, 0, {"ABC"});
    AddBuff(list, "眠り", 5, 5, {"命中"}, 0, false);
    AddBuff(list, "毒", 0, -1, {"攻撃"});
    // First case: 祝福 (1, 1) and 加速 (0, -2) give 1 and -1, with 祝福 counted once though both its
    // tags match; names are joined with a comma in list order.
    const std::vector<Case> cases = {
        {"counted once for two matching tags", {"命中", "回避"}, "祝福,加速", 1, -1},
        {"inactive modifier adds nothing", {"命中"}, "祝福", 1, 1},
        {"unnamed modifiers add values but no name", {"abc", "攻撃"}, "毒", 2, -1},
        {"letter case is ignored", {"Abc"}, "", 2, 0},
        {"no tags", {}, "", 0, 0},
        {"no match", {"防御"}, "", 0, 0},
    };
    for (const Case& c : cases) {
        text::LineList tags(true);
        tags.Assign(c.lineTags);
        // The result starts full of stale values to show that the sum resets name, dice, value,
        // count and tags but leaves Checked as it was.
        TTRPGBuff result;
        result.SetName("stale");
        result.SetEffectDices(9);
        result.SetLeft(7);
        result.Tags().Add("stale");
        result.SetChecked(false);
        list.SumMatching(tags, result);
        EXPECT_EQ(result.Name(), c.name) << c.what;
        EXPECT_EQ(result.EffectDices(), c.dice) << c.what;
        EXPECT_EQ(result.EffectVal(), c.val) << c.what;
        EXPECT_EQ(result.Left(), 0) << c.what;
        EXPECT_TRUE(result.Tags().Empty()) << c.what;
        EXPECT_FALSE(result.Checked()) << c.what;  // left alone
    }
    // Ticking the inactive one again makes it count.
    list.Items(3)->SetChecked(true);
    text::LineList tags(true);
    tags.Add("命中");
    TTRPGBuff result;
    list.SumMatching(tags, result);
    EXPECT_EQ(result.Name(), "祝福,眠り");
    // 祝福's 1 die plus 眠り's 5 gives 6.
    EXPECT_EQ(result.EffectDices(), 6);
}

TEST(BuffTest, SumsStopAtTheIntegerRange) {
    TTRPGBuffList list;
    AddBuff(list, "a", INT_MAX, INT_MIN, {"t"});
    AddBuff(list, "b", 5, -5, {"t"});
    text::LineList tags;
    tags.Add("t");
    TTRPGBuff result;
    list.SumMatching(tags, result);
    // INT_MAX + 5 stays at INT_MAX and INT_MIN - 5 at INT_MIN instead of wrapping.
    EXPECT_EQ(result.EffectDices(), INT_MAX);
    EXPECT_EQ(result.EffectVal(), INT_MIN);
}

TEST(BuffTest, AssignCopiesEverything) {
    TTRPGBuff source;
    source.SetName("祝福");
    source.SetEffectDices(2);
    source.SetEffectVal(-3);
    source.SetLeft(4);
    source.SetChecked(false);
    source.Tags().Assign(Lines{"b", "a"});
    TTRPGBuff copy;
    copy.Tags().Add("old");
    // Assign replaces the old tag, and the tags given as b, a read back sorted.
    copy.Assign(source);
    EXPECT_EQ(copy.Name(), "祝福");
    EXPECT_EQ(copy.EffectDices(), 2);
    EXPECT_EQ(copy.EffectVal(), -3);
    EXPECT_EQ(copy.Left(), 4);
    EXPECT_FALSE(copy.Checked());
    EXPECT_EQ(copy.Tags().Lines(), (Lines{"a", "b"}));
}

}  // namespace
}  // namespace karvelo

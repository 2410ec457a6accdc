/*
 * Tests SplitLines and LineList. SplitLines breaks text at CR LF, a lone CR or a lone LF, and
 * stops at a zero byte. LineList has a plain mode that keeps order and duplicates, and a sorted
 * mode that orders lines ignoring case and refuses duplicates on Add. The tests cover what
 * switching modes does to lines already present, Assign passing each line through the target's
 * mode, round trips through Text and SetText, and AddAll giving the same list as adding lines one
 * at a time.
 */
#include "text/line_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "text/error.h"

namespace karvelo::text {
namespace {

using Lines = std::vector<std::string>;

TEST(SplitLinesTest, LineEnds) {
    struct Case {
        std::string text;
        Lines lines;
    };
    // A final line end adds no empty line. In "a\n\nb\r\r\n", "b\r" ends b and the following
    // "\r\n" ends an empty line, giving four lines.
    const std::vector<Case> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\nb\r\r\n", {"a", "", "b", ""}},
        {"\r\n", {""}},
        {"\n\r", {"", ""}},                               // LF then a lone CR: two line ends
        {std::string("a\r\nb\0c\r\nd", 10), {"a", "b"}},  // a zero byte ends the text
        {"マ\r\nソ", {"マ", "ソ"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

TEST(LineListTest, PlainModeKeepsOrderAndDuplicates) {
    LineList list;
    // Add returns the index the line went to; plain mode appends, so the results are 0, 1, 2, 3.
    EXPECT_EQ(list.Add("b"), 0u);
    EXPECT_EQ(list.Add("a"), 1u);
    EXPECT_EQ(list.Add("B"), 2u);
    EXPECT_EQ(list.Add("b"), 3u);
    list.Insert(0, "z");
    EXPECT_EQ(list.Lines(), (Lines{"z", "b", "a", "B", "b"}));
    // After Insert(0, "z") moved everything down one place, "a" is at index 2.
    EXPECT_EQ(list.IndexOf("A"), 2);  // case-insensitive membership
    EXPECT_EQ(list.IndexOf("c"), -1);
    // Every line, the last included, is followed by CR LF.
    EXPECT_EQ(list.Text(), "z\r\nb\r\na\r\nB\r\nb\r\n");
}

TEST(LineListTest, SortedModeOrdersAndIgnoresDuplicates) {
    LineList list(true);
    list.Add("b");
    list.Add("a");
    list.Add("c");
    list.Add("B");  // equal to "b" when case is ignored
    list.Add("a");
    EXPECT_EQ(list.Lines(), (Lines{"a", "b", "c"}));
    EXPECT_EQ(list.IndexOf("C"), 2);
    EXPECT_EQ(list.IndexOf("d"), -1);
    // Adding a duplicate returns the index of the existing line.
    EXPECT_EQ(list.Add("A"), 0u);
    EXPECT_EQ(list.Count(), 3u);
}

TEST(LineListTest, InsertIntoSortedListIsRefused) {
    LineList list(true);
    list.Add("a");
    // Inserting at a chosen position could break the order, so it throws and leaves the list as it
    // was.
    EXPECT_THROW(list.Insert(0, "b"), Error);
    EXPECT_EQ(list.Lines(), Lines{"a"});
}

TEST(LineListTest, SwitchingModes) {
    LineList list;
    list.SetText("c\r\na\r\nb\r\na\r\n");
    list.SetSorted(true);
    // Switching sorted mode on sorts the existing lines but keeps their duplicates.
    EXPECT_EQ(list.Lines(), (Lines{"a", "a", "b", "c"}));  // duplicates already there stay
    list.SetSorted(false);
    list.Add("0");
    // Switching it off keeps the current order, and new lines are appended.
    EXPECT_EQ(list.Lines(), (Lines{"a", "a", "b", "c", "0"}));
}

TEST(LineListTest, AssignCopiesThroughTheTargetsMode) {
    LineList source;
    source.SetText("b\r\nA\r\na\r\n");
    LineList plain;
    plain.Add("old");
    plain.Assign(source);
    EXPECT_EQ(plain.Lines(), (Lines{"b", "A", "a"}));
    LineList sorted(true);
    sorted.Add("old");
    sorted.Assign(source);
    // The source order is b, A, a. The sorted target adds b and A, then refuses a as equal to A,
    // and the old line is gone.
    EXPECT_EQ(sorted.Lines(), (Lines{"A", "b"}));
    // Assigning a list to itself leaves it unchanged.
    plain.Assign(plain);
    EXPECT_EQ(plain.Lines(), (Lines{"b", "A", "a"}));
}

TEST(LineListTest, TextRoundTrip) {
    LineList list;
    list.Add("");
    list.Add("マ}");
    list.Add(" x ");
    LineList back;
    back.SetText(list.Text());
    EXPECT_EQ(back, list);
}

TEST(LineListTest, SetAndDelete) {
    LineList sorted(true);
    sorted.SetText("a\r\nb\r\nc\r\n");
    // Set in sorted mode moves the new line to its sorted place: "a" replaced by "d" ends up last.
    sorted.Set(0, "d");
    EXPECT_EQ(sorted.Lines(), (Lines{"b", "c", "d"}));
    sorted.Delete(1);
    sorted.Delete(7);  // outside: nothing
    EXPECT_EQ(sorted.Lines(), (Lines{"b", "d"}));
}

TEST(LineListTest, AddAllLeavesTheListThatAddingEachInTurnLeaves) {
    // Few short lines over a few letters in both cases, so that equal lines
    // (among the new ones, and between new and old) are the rule; old lines
    // in sorted mode may hold duplicates from before it was switched on.
    const std::vector<std::string> pieces = {"a", "A", "b", "B", "", " ", "ボ", "マ", "\x83"};
    // A fixed seed makes each round reproducible by its number.
    std::mt19937 rng(31);
    auto line = [&] {
        std::string s;
        for (std::size_t n = rng() % 3; n > 0; --n) s += pieces[rng() % pieces.size()];
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        // One round in four is plain; the rest are sorted.
        const bool sorted = round % 4 != 0;
        Lines old, added;
        for (std::size_t n = rng() % 6; n > 0; --n) old.push_back(line());
        for (std::size_t n = rng() % 12; n > 0; --n) added.push_back(line());
        LineList one, all;
        // Assign runs in plain mode, since that is the default, so duplicates among the old lines
        // survive the switch to sorted.
        one.Assign(old);
        all.Assign(old);
        one.SetSorted(sorted);
        all.SetSorted(sorted);
        for (const std::string& s : added) one.Add(s);
        all.AddAll(added);
        ASSERT_EQ(all.Lines(), one.Lines()) << "round " << round;
    }
}

TEST(LineListTest, AddAllInDescendingOrder) {
    LineList list(true);
    list.Add("m");
    Lines added;
    for (int i = 9999; i >= 0; --i) {
        char name[16];
        // All names have the same length, so string order matches numeric order, and "k" sorts
        // before "m".
        std::snprintf(name, sizeof name, "k%d", 100000 + i);
        added.push_back(name);
    }
    // "M" equals the existing "m" when case is ignored, so 10000 of the 10001 added lines go in
    // and the count is 10001.
    added.push_back("M");
    list.AddAll(added);
    ASSERT_EQ(list.Count(), 10001u);
    EXPECT_EQ(list[0], "k100000");
    EXPECT_EQ(list[9999], "k109999");
    EXPECT_EQ(list[10000], "m");
}

}  // namespace
}  // namespace karvelo::text

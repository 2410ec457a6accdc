/*
 * Tests how a variable is parsed from and written back to its one-line text form: a name, '=', a
 * value, then tags in braces. Parsing cases cover trimming of blanks of both widths, tag sorting
 * and removal of duplicates, brace bytes inside two-byte characters, and a bound on the total size
 * of tags derived from one line. Further tests cover the sorted-tag mode, copying between
 * variables through the target's mode, and binary lookup of a name in a sorted list.
 */
#include "model/variable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace karvelo {
namespace {

using Lines = std::vector<std::string>;

TEST(VariableLineTest, Parsing) {
    struct Case {
        std::string line, name, value;
        Lines tags;
    };
    // A brace group belongs to the value when the value starts with it or follows an operator, as
    // in 3*{A} or 1%{A}; after a letter or a blank it starts the tags, so 1x{A} makes A a tag.
    // Parsed tags come out sorted without byte-equal duplicates.
    const std::vector<Case> cases = {
        {"ロングソード = {ファイター}+{器用}  {命中}　", "ロングソード", "{ファイター}+{器用}", {"命中"}},
        {"X = {A}", "X", "{A}", {}},
        {"X = {A} {B}", "X", "{A}", {"B"}},
        {"X = 3*{A}{B}", "X", "3*{A}", {"B"}},
        {"X = 5 {b}{a}", "X", "5", {"a", "b"}},
        {"X = 5", "X", "5", {}},
        {"　名前　 ", "名前", "", {}},
        {"A=B=C", "A", "B=C", {}},
        {"X = abc}", "X", "abc", {"abc"}},
        {"X = 2d6+{STR}", "X", "2d6+{STR}", {}},
        {"X = 2d6+{STR} {t}", "X", "2d6+{STR}", {"t"}},
        {"X = 1%{A}", "X", "1%{A}", {}},
        {"X = 1^{A}", "X", "1^{A}", {}},
        {"X = 1/{A}", "X", "1/{A}", {}},
        {"X = 1-{A}", "X", "1-{A}", {}},
        {"X = 1x{A}", "X", "1x", {"A"}},
        {"X = {}", "X", "{}", {}},
        {"X = {a}{A}", "X", "{a}", {"A"}},
        {"X = 1 {b}{a}{b}", "X", "1", {"a", "b"}},
        {"X = 1 {B}{b}", "X", "1", {"B", "b"}},  // only byte-equal duplicates go
        {"X = 1 {}{a}", "X", "1", {"", "a"}},    // an empty tag that sorts first stays
        {"X = 1 {a}{}{b}", "X", "1", {"", "a", "b"}},
        {"X = a {t}　{u} ", "X", "a", {"t", "u"}},
        {"X = {マ}", "X", "{マ}", {}},   // マ is 83 7D
        {"X = マ", "X", "マ", {}},       // its 7D is no closing brace
        {"X = ボ}", "X", "ボ", {"ボ"}},  // ボ is 83 7B: no opening brace there
        {"X = a{ボ}", "X", "a", {"ボ"}},
        {"X = }}}", "X", "{}", {"}", "}}"}},
        // Closing braces alone make tags that overlap: they are kept from the
        // left while they fit in the line's 12 bytes.
        {"X = abc}}}}}", "X", "abc", {"abc", "abc}", "abc}}"}},
        {"  =  ", "", "", {}},
        {"", "", "", {}},
        {"X = {a", "X", "{a", {}},
        {"X = {a }  ", "X", "{a }", {}},
    };
    for (const Case& c : cases) {
        TTRPGVariable v;
        // A stale tag is added first, and every case shows that SetLine replaces the tag list
        // rather than adding to it, and leaves sort mode off.
        v.Tags().Add("stale");
        v.SetLine(c.line);
        EXPECT_EQ(v.Name(), c.name) << c.line;
        EXPECT_EQ(v.Value(), c.value) << c.line;
        EXPECT_EQ(v.Tags().Lines(), c.tags) << c.line;
        EXPECT_FALSE(v.SortTagMode()) << c.line;
    }
}

TEST(VariableLineTest, TextForm) {
    struct Case {
        std::string name, value;
        Lines tags;
        std::string line, tagList;
    };
    // Line() joins name, " = ", value and a blank, then each tag in braces; tags that are empty or
    // only blanks are left out of Line() but kept, comma-joined, in TagList().
    const std::vector<Case> cases = {
        {"X", "5", {}, "X = 5 ", ""},
        {"X", "5", {"a", "", "b"}, "X = 5 {a}{b}", "a,,b"},
        {"X", "", {"", "a", "b"}, "X =  {a}{b}", ",a,b"},
        {"X", "1", {" ", "\t", "c"}, "X = 1 {c}", " ,\t,c"},
        {"X", "1", {" t "}, "X = 1 { t }", " t "},
        {"", "", {""}, " =  ", ""},
    };
    for (const Case& c : cases) {
        TTRPGVariable v;
        v.SetName(c.name);
        v.SetValue(c.value);
        v.Tags().Assign(c.tags);
        EXPECT_EQ(v.Line(), c.line) << c.line;
        EXPECT_EQ(v.TagList(), c.tagList) << c.line;
    }
    TTRPGVariable v;
    v.Tags().Assign(Lines{"a", "", "b"});
    // SortTags reorders the existing tags once, putting the empty tag first.
    v.SortTags();
    EXPECT_EQ(v.TagList(), ",a,b");
    EXPECT_EQ(v.Line(), " =  {a}{b}");
}

TEST(VariableLineTest, LineRoundTrip) {
    const Lines lines = {"STR = 3 {能力}{筋力}", "X = 2d6+{STR} {t}", "Y = plain", "武器 = 2d6+{器用}"};
    for (const std::string& line : lines) {
        TTRPGVariable v;
        v.SetLine(line);
        TTRPGVariable back;
        // Writing with Line() and reading the result back must give the same name, value and tags.
        back.SetLine(v.Line());
        EXPECT_EQ(back.Name(), v.Name()) << line;
        EXPECT_EQ(back.Value(), v.Value()) << line;
        EXPECT_EQ(back.Tags(), v.Tags()) << line;
    }
}

TEST(VariableLineTest, ManyBracesStayBounded) {
    TTRPGVariable v;
    std::string line = "X = 1 ";
    // 100000 braced tags cycle through seven names, so the duplicates collapse to 7.
    for (int i = 0; i < 100000; ++i) line += "{t" + std::to_string(i % 7) + "}";
    v.SetLine(line);
    EXPECT_EQ(v.Value(), "1");
    EXPECT_EQ(v.Tags().Count(), 7u);

    // Closing braces alone: each tag would be all of the rest of the value,
    // 20 GB in all. The shortest are kept while they fit in the line's own
    // 200005 bytes: "a", "a}", ... up to 631 bytes (631 * 632 / 2 = 199396).
    TTRPGVariable w;
    w.SetLine(std::string("X = a").append(200000, '}'));
    EXPECT_EQ(w.Value(), "a");
    ASSERT_EQ(w.Tags().Count(), 631u);
    for (std::size_t i = 0; i < 631; ++i) ASSERT_EQ(w.Tags()[i], std::string("a").append(i, '}')) << i;

    // Many short lines of that kind each stay within their own length.
    std::size_t lineBytes = 0, tagBytes = 0;
    // Line lengths run from 6 to 2001 bytes with n stepping by 7; across all of them, the total
    // size of the tags must not exceed the total size of the lines.
    for (int n = 1; n < 2000; n += 7) {
        const std::string line = std::string("X = x").append(static_cast<std::size_t>(n), '}');
        TTRPGVariable u;
        u.SetLine(line);
        lineBytes += line.size();
        for (const std::string& tag : u.Tags()) tagBytes += tag.size();
    }
    EXPECT_LE(tagBytes, lineBytes);
}

TEST(VariableTagsTest, SortTagMode) {
    TTRPGVariable v;
    v.Tags().Assign(Lines{"b", "a", "b", "", "A"});
    // Turning the mode on reorders the tags ignoring case and leaves one b; while the mode is on,
    // Add places each new tag in order.
    v.SetSortTagMode(true);
    EXPECT_TRUE(v.SortTagMode());
    EXPECT_EQ(v.Tags().Lines(), (Lines{"", "a", "A", "b"}));
    v.Tags().Add("B");  // equal to b when case is ignored
    v.Tags().Add("c");
    EXPECT_EQ(v.Tags().Lines(), (Lines{"", "a", "A", "b", "c"}));
    // With the mode off, Add appends at the end again.
    v.SetSortTagMode(false);
    v.Tags().Add("0");
    EXPECT_EQ(v.Tags().Lines(), (Lines{"", "a", "A", "b", "c", "0"}));
}

TEST(VariableTagsTest, LineIsRefusedInSortedMode) {
    TTRPGVariable v;
    v.SetLine("X = 1 {t}");
    v.SetSortTagMode(true);
    // While sort mode is on, a line carrying tags throws Error and leaves name, value and tags as
    // they were.
    EXPECT_THROW(v.SetLine("Y = 2 {u}"), Error);
    EXPECT_EQ(v.Name(), "X");
    EXPECT_EQ(v.Value(), "1");
    EXPECT_EQ(v.Tags().Lines(), Lines{"t"});
    v.SetLine("Z = 3");  // without tags nothing is inserted
    EXPECT_EQ(v.Name(), "Z");
    EXPECT_TRUE(v.Tags().Empty());
}

TEST(VariableTagsTest, AssignCopiesThroughTheTargetsMode) {
    TTRPGVariable source;
    source.SetLine("X = 1 {b}{a}");
    source.Tags().Add("A");
    TTRPGVariable plain;
    // Copying into a plain variable keeps the source's tag order, A at the end, and keeps sort
    // mode off.
    plain.Assign(source);
    EXPECT_EQ(plain.Name(), "X");
    EXPECT_EQ(plain.Value(), "1");
    EXPECT_EQ(plain.Tags().Lines(), (Lines{"a", "b", "A"}));
    EXPECT_FALSE(plain.SortTagMode());
    TTRPGVariable sorted;
    sorted.SetSortTagMode(true);
    // Copying into a sorted target adds the tags through its sorted mode, so A, equal to a apart
    // from case, is dropped and the mode stays on.
    sorted.Assign(source);
    EXPECT_EQ(sorted.Tags().Lines(), (Lines{"a", "b"}));
    EXPECT_TRUE(sorted.SortTagMode());
}

TEST(VariableListTest, IndexOfName) {
    TTRPGVariableList list;
    EXPECT_EQ(list.IndexOfName("STR"), -1);
    // The names include a case variant, a prefix and an extension of STR, so the search must match
    // whole names byte for byte.
    for (const char* n : {"STR", "DEX", "str", "命中", "A", "STRX", "ST"}) list.Add()->SetName(n);
    list.SortByName();
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Items(i)->Name());
    EXPECT_EQ(names, (Lines{"A", "DEX", "ST", "STR", "STRX", "str", "命中"}));  // bytes, unsigned
    // Each name is found at the index the sort gave it, while a leading blank, a different case or
    // an empty name finds nothing.
    for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.IndexOfName(names[i]), i);
    EXPECT_EQ(list.IndexOfName(" STR"), -1);
    EXPECT_EQ(list.IndexOfName("Str"), -1);
    EXPECT_EQ(list.IndexOfName(""), -1);

    // Of two definitions of B, the sort by name (no stable sort) puts the
    // second first, and the search, halving the list, meets it first.
    TTRPGVariableList twice;
    for (const char* line : {"B = 1", "A = 0", "B = 2", "C = 0"}) twice.Add()->SetLine(line);
    twice.SortByName();
    std::vector<std::string> sorted;
    for (int i = 0; i < twice.Count(); ++i) sorted.push_back(twice.Items(i)->Line());
    EXPECT_EQ(sorted, (Lines{"A = 0 ", "B = 2 ", "B = 1 ", "C = 0 "}));
    const int found = twice.IndexOfName("B");
    ASSERT_EQ(found, 1);
    EXPECT_EQ(twice.Items(found)->Value(), "2");
}

}  // namespace
}  // namespace karvelo

/*
 * Exercises the song-data list containers and their byte-stream form: capacity growth, index
 * bounds, deletion, sorting by name, copying between lists and items, and reading back what was
 * written. The helpers build TTRPGVariable items from a name, value and tags, collect a list's
 * names in order, and turn a ConvertError thrown by a copy into its message. Sort tests check
 * results against std::sort and against a separate middle-pivot quicksort, because which of
 * several equal names a lookup finds depends on exactly where the sort leaves them. Stream tests
 * write a list, rewind the same ByteStream to position zero, and read it into another list.
 */
#include "model/song_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "model/buff.h"
#include "model/decoded.h"
#include "model/res_line.h"
#include "model/variable.h"

namespace karvelo {
namespace {

using Lines = std::vector<std::string>;

// Appends a new item through Add and sets its name, value and tag lines; with the defaults the
// item gets an empty value and an empty tag list.
void AddVariable(TTRPGVariableList& list, const std::string& name, const std::string& value = "",
                 const Lines& tags = {}) {
    TTRPGVariable* v = list.Add();
    v->SetName(name);
    v->SetValue(value);
    v->Tags().Assign(tags);
}

// Reads names by index from 0 to Count()-1, giving the list's order as a plain vector that
// EXPECT_EQ can compare and print.
Lines Names(const TTRPGVariableList& list) {
    Lines names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Items(i)->Name());
    return names;
}

// Runs a copy that is expected to fail and returns the ConvertError message. If nothing was thrown
// it returns "(no error)", so a missing failure shows up as a string mismatch instead of passing
// silently; other exception types pass through.
std::string AssignErrorOf(const std::function<void()>& copy) {
    try {
        copy();
    } catch (const ConvertError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(SongDataArrayTest, GrowthRule) {
    TTRPGVariableList list;
    EXPECT_EQ(list.Capacity(), 0);
    std::vector<int> capacities;
    // Records each distinct capacity as items are added one at a time, so the vector ends up
    // holding the sequence of growth steps.
    for (int i = 0; i < 120; ++i) {
        list.Add();
        if (capacities.empty() || capacities.back() != list.Capacity()) capacities.push_back(list.Capacity());
    }
    // The steps fit one rule: add 4 while capacity is at most 8, add 16 while it is at most 64,
    // and add a quarter of it beyond that, e.g. 60+16=76, 76+19=95, 118+29=147.
    EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118, 147}));
    TTRPGBuffList buffs;
    for (int i = 0; i < 13; ++i) buffs.Add();
    // Buff lists grow the same way: 13 items pass capacities 4, 8 and 12 and land on 28.
    EXPECT_EQ(buffs.Capacity(), 28);
    EXPECT_EQ(buffs.Count(), 13);
}

// Items returns null, not an error, for any index outside 0..Count()-1, including every index on
// an empty list.
TEST(SongDataArrayTest, ItemsOutsideTheListAreNothing) {
    TTRPGVariableList list;
    EXPECT_EQ(list.Items(0), nullptr);
    AddVariable(list, "a");
    EXPECT_NE(list.Items(0), nullptr);
    EXPECT_EQ(list.Items(-1), nullptr);
    EXPECT_EQ(list.Items(1), nullptr);
}

TEST(SongDataArrayTest, DeleteClosesTheGap) {
    TTRPGVariableList list;
    for (const char* n : {"a", "b", "c"}) AddVariable(list, n);
    TTRPGVariable* second = list.Items(1);
    // Deleting index 0 shifts each later item down one place.
    list.Delete(0);
    EXPECT_EQ(Names(list), (Lines{"b", "c"}));
    // The same pointer now sits at index 0, so the items were moved within the list rather than
    // copied.
    EXPECT_EQ(list.Items(0), second);
    EXPECT_EQ(list.Items(2), nullptr);
    list.Delete(5);  // outside: nothing
    list.Delete(-1);
    // Out-of-range deletes at either end leave the count at 2.
    EXPECT_EQ(list.Count(), 2);
}

TEST(SongDataArrayTest, CapacityAndClear) {
    TTRPGVariableList list;
    for (const char* n : {"a", "b", "c", "d", "e"}) AddVariable(list, n);
    // Raising capacity above the count keeps every item.
    list.SetCapacity(20);
    EXPECT_EQ(list.Capacity(), 20);
    EXPECT_EQ(list.Count(), 5);
    // Lowering capacity below the count drops the items past it and keeps the first ones in their
    // order.
    list.SetCapacity(2);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(Names(list), (Lines{"a", "b"}));
    // Clear also releases the storage, so the next Add starts the growth over at 4.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    AddVariable(list, "x");
    EXPECT_EQ(list.Capacity(), 4);
}

TEST(SongDataArrayTest, SortMatchesAnOrderedSequence) {
    // A fixed seed keeps the names, and therefore any failure, the same on every run.
    std::mt19937 rng(7);
    for (int n : {0, 1, 2, 3, 10, 100, 1000}) {
        TTRPGVariableList list;
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) {
            // Few distinct values: many equal keys, the quicksort's hard case.
            names.push_back(std::string(1, static_cast<char>('a' + rng() % 5)) + std::to_string(rng() % 4));
            AddVariable(list, names.back());
        }
        // Sorting by name must give the same sequence as std::sort; sizes 0 to 3 cover the empty
        // and tiny ranges.
        list.SortByName();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(Names(list), names) << n;
    }
    // Already sorted and reversed inputs of some size.
    TTRPGVariableList up, down;
    // Zero-padded five-digit names make byte order equal numeric order; up receives them ascending
    // and down descending, 20000 of each.
    for (int i = 0; i < 20000; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "%05d", i);
        AddVariable(up, name);
        std::snprintf(name, sizeof name, "%05d", 19999 - i);
        AddVariable(down, name);
    }
    up.SortByName();
    down.SortByName();
    // Both orders must end up identical, with the smallest name first.
    EXPECT_EQ(Names(up), Names(down));
    EXPECT_EQ(up.Items(0)->Name(), "00000");
}

// The sort as first written: middle pivot, no bound on its depth. Sorts
// (name, id) pairs so that equal names can be told apart.
using Keyed = std::vector<std::pair<std::string, int>>;
// Partitions the inclusive range lo..hi around the middle item's name, then recurses into the
// shorter side and keeps looping on the longer one by moving lo or hi.
void PlainQuickSort(Keyed& items, int lo, int hi) {
    while (lo < hi) {
        int i = lo, j = hi;
        // The pivot name is copied because the swaps below can move the middle item.
        const std::string pivot = items[static_cast<std::size_t>(lo + (hi - lo) / 2)].first;
        do {
            while (i < hi && items[static_cast<std::size_t>(i)].first < pivot) ++i;
            while (j > lo && items[static_cast<std::size_t>(j)].first > pivot) --j;
            // Items equal to the pivot stop both scans and get swapped, so equal names are spread
            // over both sides; their final order comes from these swaps, and that order is what
            // the next test compares.
            if (i <= j) {
                std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - lo < hi - i) {
            if (lo < j) PlainQuickSort(items, lo, j);
            lo = i;
        } else {
            if (i < hi) PlainQuickSort(items, i, hi);
            hi = j;
        }
    }
}

TEST(SongDataArrayTest, SortArrangesEqualNamesAsTheMiddlePivotQuicksortDoes) {
    // Which of several variables of one name a lookup finds depends on where
    // the sort leaves them; for any order but one built against the pivot
    // that is where the quicksort as written leaves them.
    std::mt19937 rng(11);
    // Each round draws a size below 300 and between 1 and 20 distinct names, so equal names are
    // frequent; each id records the order in which its item was added.
    for (int round = 0; round < 2000; ++round) {
        const int n = static_cast<int>(rng() % 300);
        const int distinct = 1 + static_cast<int>(rng() % 20);
        Keyed items;
        TTRPGVariableList list;
        for (int i = 0; i < n; ++i) {
            // Both containers get the same items in the same order, with the id stored as the
            // variable's value so each item can be traced to where it ends up.
            items.emplace_back(std::to_string(rng() % static_cast<unsigned>(distinct)), i);
            AddVariable(list, items.back().first, std::to_string(i));
        }
        // Rounds with round % 5 equal to 0 or 1 replace the random order with sorted or reversed
        // input and rebuild the list to match; the other three rounds keep the random order.
        if (round % 5 == 0) std::sort(items.begin(), items.end());  // sorted input, ids in order
        if (round % 5 == 1) std::reverse(items.begin(), items.end());
        if (round % 5 < 2) {
            list.Clear();
            for (const auto& [name, id] : items) AddVariable(list, name, std::to_string(id));
        }
        if (n > 1) PlainQuickSort(items, 0, n - 1);
        list.SortByName();
        for (int i = 0; i < n; ++i) {
            // Comparing values, which hold the ids, checks the position of each of the equal
            // names, not only that the names are in order.
            ASSERT_EQ(list.Items(i)->Value(), std::to_string(items[static_cast<std::size_t>(i)].second))
                << "round " << round << " index " << i;
        }
    }
}

TEST(SongDataArrayTest, SortOfAnOrderBuiltAgainstTheMiddlePivotStaysNLogN) {
    // Played backwards through the sort: each pass's middle item is the
    // largest key of its range, which leaves every pass all but one item.
    const int n = 20000;
    // at maps each position to the item currently in it, and key gives each item its final rank.
    std::vector<int> at(n), key(n);
    for (int i = 0; i < n; ++i) at[static_cast<std::size_t>(i)] = i;
    // Works from the sort's last step back: for each hi, the item at the middle position hi/2 gets
    // key hi, the largest of 0..hi, and is swapped to the end. With n = 3 the keys come out as 1,
    // 2, 0, and the middle item 2 is the largest.
    for (int hi = n - 1; hi >= 0; --hi) {
        key[static_cast<std::size_t>(at[static_cast<std::size_t>(hi / 2)])] = hi;
        std::swap(at[static_cast<std::size_t>(hi / 2)], at[static_cast<std::size_t>(hi)]);
    }
    TTRPGVariableList list;
    // Names are the keys zero-padded to five digits, so byte order equals key order.
    for (int k : key) {
        char name[8];
        std::snprintf(name, sizeof name, "%05d", k);
        AddVariable(list, name);
    }
    long comparisons = 0;
    // Sort takes a three-way comparator on the base TSongData; counting its calls measures how
    // much work the sort did.
    list.Sort([&comparisons](const TSongData& a, const TSongData& b) {
        ++comparisons;
        return static_cast<const TTRPGVariable&>(a).Name().compare(static_cast<const TTRPGVariable&>(b).Name());
    });
    for (int i = 0; i < n; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "%05d", i);
        ASSERT_EQ(list.Items(i)->Name(), name) << i;
    }
    // As first written: n * n / 2, 200 million. Allowed: a few n log n.
    EXPECT_LT(comparisons, 8L * n * 15) << comparisons;
}

TEST(SongDataArrayTest, CopyingAListReplacesTheTarget) {
    TTRPGVariableList source, target;
    AddVariable(source, "a", "1", {"t"});
    AddVariable(source, "b", "2");
    AddVariable(source, "c", "3");
    for (const char* n : {"v", "w", "x", "y", "z"}) AddVariable(target, n);
    // Assign discards the target's five items, copies each of the source's three with their values
    // and tags, and takes the source's capacity.
    target.Assign(source);
    EXPECT_EQ(Names(target), (Lines{"a", "b", "c"}));
    EXPECT_EQ(target.Capacity(), source.Capacity());
    EXPECT_EQ(target.Items(0)->Value(), "1");
    EXPECT_EQ(target.Items(0)->Tags().Lines(), Lines{"t"});
    EXPECT_NE(target.Items(0), source.Items(0));  // copies, not shared
    target.Assign(target);                        // onto itself: unchanged
    EXPECT_EQ(Names(target), (Lines{"a", "b", "c"}));
}

// Every mismatched copy throws a ConvertError whose message names the source class first and the
// target second, with nil standing for a null pointer on either side; AssignTo copies in the
// opposite direction.
TEST(SongDataArrayTest, AssignmentErrors) {
    TTRPGVariableList variables;
    AddVariable(variables, "a");
    TTRPGResLineList lines;
    lines.Add();
    TTRPGVariable variable;
    TTRPGResLine line;
    TTRPGBuff buff;

    // Lists of different element classes fail at the first item, after the
    // target was cleared.
    EXPECT_EQ(AssignErrorOf([&] { lines.Assign(variables); }),
              "TTRPGVariable を TTRPGResLine に代入することはできません");
    EXPECT_EQ(lines.Count(), 1);  // the one item made before the failed copy
    EXPECT_EQ(AssignErrorOf([&] { variable.Assign(line); }),
              "TTRPGResLine を TTRPGVariable に代入することはできません");
    EXPECT_EQ(AssignErrorOf([&] { buff.Assign(nullptr); }), "nil を TTRPGBuff に代入することはできません");
    EXPECT_EQ(AssignErrorOf([&] { variable.AssignTo(nullptr); }), "TTRPGVariable を nil に代入することはできません");
    // An item and a list do not copy into each other in either direction.
    EXPECT_EQ(AssignErrorOf([&] { variable.Assign(variables); }),
              "TTRPGVariableList を TTRPGVariable に代入することはできません");
    EXPECT_EQ(AssignErrorOf([&] { variables.Assign(variable); }),
              "TTRPGVariable を TTRPGVariableList に代入することはできません");
}

// Stream round trips: what is written reads back equal, tags included, for
// lists of several items.
TEST(SongDataStreamTest, ListsRoundTrip) {
    // The items cover text in two scripts, an empty tag, a tag containing a line break, and an
    // item with every field empty.
    TTRPGVariableList variables;
    AddVariable(variables, "STR", "3", {"能力", "", "a\r\nb"});
    // Lengths of 254, 255 and 300 bytes exercise text lengths around the range of a single byte.
    AddVariable(variables, std::string(300, 'n'), std::string(255, 'v'), {"x"});
    AddVariable(variables, "", "", {});
    AddVariable(variables, "マ", std::string(254, 'w'), {"t1", "t2"});
    ByteStream stream;
    variables.WriteToStream(stream);
    stream.SetPosition(0);
    TTRPGVariableList back;
    // The target already holds an item of its own; the count check below shows that reading
    // replaces it rather than appending to it.
    AddVariable(back, "old");
    back.ReadFromStream(stream);
    // Reading must consume exactly the bytes that were written.
    EXPECT_EQ(stream.Remaining(), 0u);
    ASSERT_EQ(back.Count(), variables.Count());
    for (int i = 0; i < back.Count(); ++i) {
        EXPECT_EQ(back.Items(i)->Name(), variables.Items(i)->Name());
        EXPECT_EQ(back.Items(i)->Value(), variables.Items(i)->Value());
        EXPECT_EQ(back.Items(i)->Tags(), variables.Items(i)->Tags());
    }

    TTRPGBuffList buffs;
    TTRPGBuff* b = buffs.Add();
    b->SetName("祝福");
    b->SetEffectDices(-2);
    // A negative dice count and the int32 maximum check that numbers keep their sign and their
    // full range.
    b->SetEffectVal(2147483647);
    b->SetLeft(3);
    b->SetChecked(false);
    b->Tags().Assign(Lines{"命中", "回避"});
    // The second buff keeps the state Add gave it apart from one tag; its Checked reads back true.
    buffs.Add()->Tags().Add("z");
    ByteStream buffStream;
    buffs.WriteToStream(buffStream);
    buffStream.SetPosition(0);
    TTRPGBuffList buffsBack;
    buffsBack.ReadFromStream(buffStream);
    ASSERT_EQ(buffsBack.Count(), 2);
    EXPECT_EQ(buffsBack.Items(0)->Name(), "祝福");
    EXPECT_EQ(buffsBack.Items(0)->EffectDices(), -2);
    EXPECT_EQ(buffsBack.Items(0)->EffectVal(), 2147483647);
    EXPECT_EQ(buffsBack.Items(0)->Left(), 3);
    EXPECT_FALSE(buffsBack.Items(0)->Checked());
    EXPECT_EQ(buffsBack.Items(0)->Tags(), b->Tags());
    EXPECT_TRUE(buffsBack.Items(1)->Checked());
    EXPECT_EQ(buffsBack.Items(1)->Tags().Lines(), Lines{"z"});

    TTRPGResLineList lines;
    lines.Add()->SetText("2d6+3 攻撃");
    lines.Items(0)->Tags().Assign(Lines{"STR", "能力"});
    // A 1000-byte text goes beyond any length that one byte can hold.
    lines.Add()->SetText(std::string(1000, 'x'));
    ByteStream lineStream;
    lines.WriteToStream(lineStream);
    lineStream.SetPosition(0);
    TTRPGResLineList linesBack;
    linesBack.ReadFromStream(lineStream);
    ASSERT_EQ(linesBack.Count(), 2);
    EXPECT_EQ(linesBack.Items(0)->Text(), "2d6+3 攻撃");
    EXPECT_EQ(linesBack.Items(0)->Tags(), lines.Items(0)->Tags());
    EXPECT_EQ(linesBack.Items(1)->Text(), std::string(1000, 'x'));
}

TEST(SongDataStreamTest, ShortTextsKeepTheOneByteForm) {
    ByteStream stream;
    // A short text is written as one length byte followed by its bytes, with no terminator.
    stream.WriteShortText("abc");
    // clang-format off
    EXPECT_EQ(stream.Data(), std::string("\x03" "abc"));
    // clang-format on
    ByteStream longer;
    // 254 bytes of text plus the length byte make 255, so 254 bytes still fits the one-byte form.
    longer.WriteShortText(std::string(254, 'a'));
    EXPECT_EQ(longer.Size(), 255u);
}

TEST(SongDataStreamTest, TruncatedStreamsAreRefused) {
    TTRPGVariableList variables;
    AddVariable(variables, "STR", "3", {"能力", "x"});
    AddVariable(variables, std::string(300, 'n'), "v", {"y"});
    ByteStream full;
    variables.WriteToStream(full);
    // Every proper prefix of a valid stream, from empty up to one byte short, must raise
    // StreamError instead of yielding a partial list.
    for (std::size_t n = 0; n < full.Size(); ++n) {
        ByteStream cut(full.Data().substr(0, n));
        TTRPGVariableList back;
        EXPECT_THROW(back.ReadFromStream(cut), StreamError) << n;
    }
    TTRPGBuffList buffs;
    buffs.Add()->Tags().Add("t");
    ByteStream buffFull;
    buffs.WriteToStream(buffFull);
    // The same holds for a buff list with one tag.
    for (std::size_t n = 0; n < buffFull.Size(); ++n) {
        ByteStream cut(buffFull.Data().substr(0, n));
        TTRPGBuffList back;
        EXPECT_THROW(back.ReadFromStream(cut), StreamError) << n;
    }
}

TEST(SongDataStreamTest, DamagedCountsAndLengthsAreRefused) {
    // Each stream is valid up to a single count or length too large to be real, and reading it
    // must end in StreamError.
    const std::vector<std::string> streams = {
        std::string("\xFF\xFF\xFF\x7F", 4),                                           // 2^31-1 variables
        std::string("\xFF\xFF\xFF\xFF", 4),                                           // -1 variables
        std::string("\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x7F\x00\x00", 11),              // name of 2^31-1 bytes
        std::string("\x01\x00\x00\x00\x00\x00\xFF\xFF\xFF\x7F", 10),                  // 2^31-1 tags
        std::string("\x01\x00\x00\x00\x00\x00\x01\x00\x00\x00\xF0\xFF\xFF\x7F", 14),  // tag of 2 GB
    };
    for (const std::string& data : streams) {
        ByteStream stream(data);
        TTRPGVariableList list;
        EXPECT_THROW(list.ReadFromStream(stream), StreamError);
    }
    // Characters carry nothing in a stream, so only the count bounds them.
    ByteStream many(std::string("\xFF\xFF\xFF\x7F", 4));
    TTRPGCharactorDataList characters;
    EXPECT_THROW(characters.ReadFromStream(many), StreamError);
    // Three characters written and read back show that a plausible count with no item data is
    // accepted.
    ByteStream three;
    TTRPGCharactorDataList written;
    for (int i = 0; i < 3; ++i) written.Add();
    written.WriteToStream(three);
    three.SetPosition(0);
    // The same list that refused the damaged stream reads this one normally.
    characters.ReadFromStream(three);
    EXPECT_EQ(characters.Count(), 3);
}

TEST(SongDataStreamTest, BaseCharacterHasNoStreamForm) {
    TBaceTRPGCharactorData base;
    ByteStream stream;
    // The base class throws Error in both stream directions, while the derived character writes
    // nothing at all and leaves the stream empty.
    EXPECT_THROW(base.WriteToStream(stream), Error);
    EXPECT_THROW(base.ReadFromStream(stream), Error);
    TTRPGCharactorData stored;
    stored.SetName("x");
    stored.WriteToStream(stream);
    EXPECT_EQ(stream.Size(), 0u);
}

}  // namespace
}  // namespace karvelo

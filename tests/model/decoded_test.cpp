#include "model/decoded.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/expansion.h"
#include "text/sjis.h"

namespace karvelo {
namespace {

using Lines = std::vector<std::string>;

// Data objects do not copy by construction (only through Assign).
std::unique_ptr<TTRPGCharactorData> Stored(const Lines& values, const Lines& messages) {
    auto data = std::make_unique<TTRPGCharactorData>();
    data->SetName("テスト");
    data->Values().Assign(values);
    data->Message().Assign(messages);
    return data;
}

const TTRPGVariable& Var(const TDecodedTRPGCharactorData& c, const std::string& name) {
    const int i = c.Values().IndexOfName(name);
    EXPECT_GE(i, 0) << name;
    static const TTRPGVariable none;
    return i >= 0 ? *c.Values().Items(i) : none;
}

// The expansion exactly as the algorithm reads, recursive, searching the
// whole text again after each replacement. Only for inputs small enough for
// it to finish; the decoding must agree with it on every one of them.
std::string ReferenceExpand(TTRPGVariableList& vars, int index, int& depth, int limit) {
    if (index == -1) return "";
    ++depth;
    struct Leave {
        int& d;
        ~Leave() { --d; }
    } leave{depth};
    if (depth > limit) return "";
    TTRPGVariable* v = vars.Items(index);
    std::string text = v->Value();
    v->SetSortTagMode(true);
    while (text::Contains("{", text)) {
        const std::string head = text::CutAt(text, "{");
        const std::string name = text::CutAt(text, "}");
        v->Tags().Add(name);
        const std::string sub = ReferenceExpand(vars, vars.IndexOfName(name), depth, limit);
        text = head + sub + text;
    }
    v->SetValue(text);
    return text;
}

void ReferenceDecode(const TTRPGCharactorData& source, TTRPGVariableList& vars, TTRPGResLineList& lines) {
    for (const std::string& line : source.Values())
        if (!line.empty()) vars.Add()->SetLine(line);
    vars.SortByName();
    const int limit = static_cast<int>(source.Values().Count()) + 5;
    for (int i = 0; i < vars.Count(); ++i) {
        int depth = 0;
        ReferenceExpand(vars, i, depth, limit);
    }
    for (const std::string& m : source.Message()) {
        if (m.empty()) continue;
        TTRPGResLine* line = lines.Add();
        std::string text = m;
        while (text::Contains("{", text)) {
            const std::string head = text::CutAt(text, "{");
            const std::string name = text::CutAt(text, "}");
            line->Tags().Add(name);
            std::string sub;
            const int k = vars.IndexOfName(name);
            if (k >= 0) {
                sub = vars.Items(k)->Value();
                for (const std::string& tag : vars.Items(k)->Tags()) line->Tags().Add(tag);
            }
            text = head + sub + text;
        }
        line->SetText(text);
    }
}

void ExpectSameAsReference(const TTRPGCharactorData& source, const std::string& context) {
    TDecodedTRPGCharactorData decoded;
    decoded.Assign(source);
    TTRPGVariableList vars;
    TTRPGResLineList lines;
    ReferenceDecode(source, vars, lines);
    ASSERT_EQ(decoded.Values().Count(), vars.Count()) << context;
    for (int i = 0; i < vars.Count(); ++i) {
        EXPECT_EQ(decoded.Values().Items(i)->Name(), vars.Items(i)->Name()) << context;
        EXPECT_EQ(decoded.Values().Items(i)->Value(), vars.Items(i)->Value()) << context;
        EXPECT_EQ(decoded.Values().Items(i)->Tags(), vars.Items(i)->Tags()) << context;
    }
    ASSERT_EQ(decoded.Message().Count(), lines.Count()) << context;
    for (int i = 0; i < lines.Count(); ++i) {
        EXPECT_EQ(decoded.Message().Items(i)->Text(), lines.Items(i)->Text()) << context;
        EXPECT_EQ(decoded.Message().Items(i)->Tags(), lines.Items(i)->Tags()) << context;
    }
}

TEST(DecodeTest, DocumentedCases) {
    {
        TDecodedTRPGCharactorData c;
        c.Assign(*Stored({"A = {B}*2 {t}", "B = 3 {u}"}, {"{A}"}));
        EXPECT_EQ(Var(c, "A").Value(), "3*2");
        EXPECT_EQ(Var(c, "A").Tags().Lines(), (Lines{"B", "t"}));
        EXPECT_EQ(Var(c, "B").Value(), "3");
        EXPECT_EQ(Var(c, "B").Tags().Lines(), Lines{"u"});
        ASSERT_EQ(c.Message().Count(), 1);
        EXPECT_EQ(c.Message().Items(0)->Text(), "3*2");
        EXPECT_EQ(c.Message().Items(0)->Tags().Lines(), (Lines{"A", "B", "t"}));
    }
    {
        TDecodedTRPGCharactorData c;
        c.Assign(*Stored({}, {"1d6+{XYZ}"}));
        EXPECT_EQ(c.Message().Items(0)->Text(), "1d6+");
        EXPECT_EQ(c.Message().Items(0)->Tags().Lines(), Lines{"XYZ"});
    }
    {
        TDecodedTRPGCharactorData c;
        c.Assign(*Stored({"A = {B}", "B = {A}"}, {"{A}"}));
        EXPECT_EQ(Var(c, "A").Value(), "");
        EXPECT_EQ(Var(c, "B").Value(), "");
        EXPECT_EQ(Var(c, "A").Tags().Lines(), Lines{"B"});
        EXPECT_EQ(Var(c, "B").Tags().Lines(), Lines{"A"});
        EXPECT_EQ(c.Message().Items(0)->Text(), "");
        EXPECT_EQ(c.Message().Items(0)->Tags().Lines(), (Lines{"A", "B"}));
    }
    {
        TDecodedTRPGCharactorData c;
        c.Assign(*Stored({}, {"2d6 {abc"}));
        EXPECT_EQ(c.Message().Items(0)->Text(), "2d6 ");
        EXPECT_EQ(c.Message().Items(0)->Tags().Lines(), Lines{"abc"});
    }
    {
        TDecodedTRPGCharactorData c;
        c.Assign(*Stored({"", "STR = 3 {能力}", "", " "}, {"", " ", "2d6+{STR} 攻撃", "a}b"}));
        ASSERT_EQ(c.Message().Count(), 3);
        EXPECT_EQ(c.Message().Items(0)->Text(), " ");
        EXPECT_EQ(c.Message().Items(1)->Text(), "2d6+3 攻撃");
        EXPECT_EQ(c.Message().Items(1)->Tags().Lines(), (Lines{"STR", "能力"}));
        EXPECT_EQ(c.Message().Items(2)->Text(), "a}b");
        ASSERT_EQ(c.Values().Count(), 2);  // the line of one blank is a (nameless) variable
        EXPECT_EQ(c.RecursionLimit(), 9);
    }
    {
        // Every definition of a name is kept; a reference takes the one the
        // lookup finds after the sort by name, which is no stable sort: of
        // two, the later one; of three, the middle one. Its tags come along.
        struct Case {
            Lines values;
            std::string text;
            Lines tags;
        } cases[] = {
            {{"X = 1 {p}", "X = 2 {q}"}, "2", {"q", "X"}},
            {{"X = 1 {p}", "X = 2 {q}", "X = 3 {r}"}, "2", {"q", "X"}},
            {{"X = 1 {p}", "A = 0", "X = 2 {q}"}, "2", {"q", "X"}},
        };
        for (const Case& d : cases) {
            SCOPED_TRACE(d.values.size());
            TDecodedTRPGCharactorData c;
            c.Assign(*Stored(d.values, {"{X}"}));
            EXPECT_EQ(c.Values().Count(), static_cast<int>(d.values.size()));
            EXPECT_EQ(c.Message().Items(0)->Text(), d.text);
            EXPECT_EQ(c.Message().Items(0)->Tags().Lines(), d.tags);
        }
    }
    {
        // Names are exact: case and blanks count.
        TDecodedTRPGCharactorData c;
        c.Assign(*Stored({"STR = 3"}, {"{str}{ STR}{STR}"}));
        EXPECT_EQ(c.Message().Items(0)->Text(), "3");
    }
}

TEST(DecodeTest, ReassigningDropsTheModifiersAndCopiesTheBase) {
    const auto owner = Stored({"A = 1"}, {"{A}"});
    TTRPGCharactorData& stored = *owner;
    stored.SetHP_Now(12);
    stored.SetMP_Type(tpcNone);
    TDecodedTRPGCharactorData c;
    c.Assign(stored);
    c.Buffs().Add()->SetName("祝福");
    c.Assign(stored);
    EXPECT_EQ(c.Buffs().Count(), 0);
    EXPECT_EQ(c.Name(), "テスト");
    EXPECT_EQ(c.HP_Now(), 12);
    EXPECT_EQ(c.MP_Type(), tpcNone);
    EXPECT_EQ(c.Message().Count(), 1);
    EXPECT_EQ(c.Values().Count(), 1);
}

TEST(DecodeTest, CopyProtocol) {
    TDecodedTRPGCharactorData c;
    c.Assign(*Stored({"A = 1 {t}"}, {"{A} x"}));
    c.SetHP_Name("体力");
    c.Buffs().Add()->SetName("祝福");

    TDecodedTRPGCharactorData copy;
    copy.Assign(c);
    EXPECT_EQ(copy.HP_Name(), "体力");
    EXPECT_EQ(copy.Message().Items(0)->Text(), "1 x");
    EXPECT_EQ(copy.Message().Items(0)->Tags().Lines(), (Lines{"A", "t"}));
    EXPECT_EQ(copy.Values().Items(0)->Value(), "1");
    EXPECT_EQ(copy.Buffs().Items(0)->Name(), "祝福");

    TBaceTRPGCharactorData base;
    base.SetName("unchanged");
    base.Assign(c);  // a decoded character copies into nothing else, silently
    EXPECT_EQ(base.Name(), "unchanged");

    copy.SetBuffs(nullptr);
    EXPECT_EQ(copy.Buffs().Count(), 0);
    copy.SetMessage(&c.Message());
    EXPECT_EQ(copy.Message().Count(), 1);
    copy.SetValues(nullptr);
    EXPECT_EQ(copy.Values().Count(), 0);
    copy.Assign(copy);  // onto itself: unchanged
    EXPECT_EQ(copy.Message().Count(), 1);

    TTRPGCharactorDataList list;
    TDecodedTRPGCharactorData* added = list.Add();
    added->Assign(*Stored({"A = 5"}, {"{A}"}));
    EXPECT_EQ(list.Items(0)->Message().Items(0)->Text(), "5");
}

TEST(DecodeTest, ShiftJisBoundaries) {
    TDecodedTRPGCharactorData c;
    // ボ and マ carry "{" and "}" as trail bytes; they never delimit.
    c.Assign(*Stored({"ボ = マ{ボ}", "X = {マ}"}, {"{ボ}{X}ボ{", "ソ{X}"}));
    EXPECT_EQ(Var(c, "ボ").Value(), "マ");
    EXPECT_EQ(Var(c, "X").Value(), "");
    EXPECT_EQ(Var(c, "ボ").Tags().Lines(), Lines{"ボ"});
    EXPECT_EQ(Var(c, "X").Tags().Lines(), Lines{"マ"});
    EXPECT_EQ(c.Message().Items(0)->Text(), "マボ");
    EXPECT_EQ(c.Message().Items(0)->Tags().Lines(), (Lines{"", "X", "ボ", "マ"}));
    EXPECT_EQ(c.Message().Items(1)->Text(), "ソ");
}

TEST(DecodeTest, AValueEndingInALeadByteTakesTheNextByte) {
    // L's value ends in a stray lead byte: in "{L}{R}" the "{" that follows
    // becomes its trail byte, so "{R}" is no reference any more, while in
    // "{L}x{R}" the x is swallowed and "{R}" still is one.
    const auto owner = Stored({"L = a\x83", "R = r"}, {"{L}{R}", "{L}x{R}", "{L}"});
    const TTRPGCharactorData& stored = *owner;
    TDecodedTRPGCharactorData c;
    c.Assign(stored);
    EXPECT_EQ(c.Message().Items(0)->Text(), "a\x83{R}");
    EXPECT_EQ(c.Message().Items(0)->Tags().Lines(), Lines{"L"});
    EXPECT_EQ(c.Message().Items(1)->Text(), "a\x83xr");
    EXPECT_EQ(c.Message().Items(2)->Text(), "a\x83");
    ExpectSameAsReference(stored, "lead byte");
    ExpectSameAsReference(*Stored({"L = a\x83", "M = {L}{R}x{L}\x83{R}", "R = r"}, {"{M}"}), "nested lead byte");
}

TEST(DecodeTest, AgreesWithTheRecursiveAlgorithm) {
    // Random small characters: few names, so references, cycles, duplicate
    // names and unknown names are all common; pieces that straddle
    // character boundaries. Small enough that the algorithm as written
    // finishes quickly.
    const std::vector<std::string> names = {"A", "B", "C", "a", "ボ", "A B"};
    const std::vector<std::string> pieces = {"x",    "1",   "+",     "*",  " ",   "　",  "{",   "}",
                                             "\x83", "ボ",  "マ",    "ソ", "{A}", "{B}", "{C}", "{a}",
                                             "{ボ}", "{Z}", "{A B}", "{}", "{t}", "{A"};
    std::mt19937 rng(20240611);
    auto pick = [&](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
    for (int round = 0; round < 20000; ++round) {
        Lines values, messages;
        const int nv = static_cast<int>(rng() % 5);
        for (int i = 0; i < nv; ++i) {
            if (rng() % 6 == 0) {
                values.push_back("");
                continue;
            }
            std::string line = pick(names) + " = ";
            const int np = static_cast<int>(rng() % 5);
            for (int k = 0; k < np; ++k) line += pick(pieces);
            values.push_back(line);
        }
        const int nm = static_cast<int>(rng() % 3);
        for (int i = 0; i < nm; ++i) {
            std::string line;
            const int np = static_cast<int>(rng() % 6);
            for (int k = 0; k < np; ++k) line += pick(pieces);
            messages.push_back(line);
        }
        std::string context;
        for (const auto& v : values) context += v + " | ";
        for (const auto& m : messages) context += m + " | ";
        ExpectSameAsReference(*Stored(values, messages), context);
        if (HasFailure()) break;
    }
}

TEST(DecodeTest, ExpandVariableAndExpandReferences) {
    TDecodedTRPGCharactorData c;
    c.Assign(*Stored({"A = {B}+1", "B = 2"}, {}));
    EXPECT_EQ(c.ExpandVariable(-1), "");
    EXPECT_EQ(c.ExpandVariable(0), "2+1");  // already expanded: the value as it is

    // Values that still hold braces are inserted as they are, never
    // expanded again (the search from the start would never end on A).
    TTRPGVariableList vars;
    TTRPGVariable* a = vars.Add();
    a->SetName("A");
    a->SetValue("{A}");
    a->Tags().Add("t");
    TTRPGResLineList lines;
    lines.Add()->SetText("x{A}y");
    lines.ExpandReferences(vars);
    EXPECT_EQ(lines.Items(0)->Text(), "x{A}y");
    EXPECT_EQ(lines.Items(0)->Tags().Lines(), (Lines{"A", "t"}));
}

// The bytes a source read as text adds to an expanded text, one at a time:
// a byte after a lead byte is its trail; once the text holds
// kMaxExpandedBytes it is full, and a lead byte left at its end without its
// trail goes.
void PushBytes(detail::ExpandedText& out, const std::string& bytes, bool startsInTrail) {
    bool trail = startsInTrail;
    for (char c : bytes) {
        if (out.full) return;
        const bool lead = !trail && text::IsLeadByte(c);
        trail = lead;
        if (out.text.size() >= kMaxExpandedBytes) {
            out.full = true;
            if (out.endsInLead) out.text.pop_back();
            out.endsInLead = false;
            return;
        }
        out.text.push_back(c);
        out.endsInLead = lead;
    }
}

TEST(ExpandedTextTest, BytesReadAreAppendedAsOneAtATime) {
    // Texts near the limit, pieces of lead bytes, trail-like bytes and
    // single bytes, so that the cut falls before, on and after a character.
    std::mt19937 rng(3);
    const std::string kinds[] = {"\x83", "\x81\x40", "a", "{", "\x83\x83\x83"};
    for (int round = 0; round < 1000; ++round) {
        detail::ExpandedText one, all;
        const std::size_t filled = kMaxExpandedBytes - rng() % 12;
        std::string start(filled - rng() % 3, 'x');
        if (rng() % 2) start.back() = '\x83';
        one.text = all.text = start;
        one.endsInLead = all.endsInLead = rng() % 2 == 0;
        for (int piece = 0; piece < 3; ++piece) {
            std::string bytes;
            for (std::size_t n = rng() % 6; n > 0; --n) bytes += kinds[rng() % 5];
            const bool trail = rng() % 3 == 0;
            PushBytes(one, bytes, trail);
            all.AppendRead(bytes.data(), bytes.size(), trail);
            ASSERT_TRUE(all.text == one.text) << "round " << round << " piece " << piece;
            ASSERT_EQ(all.full, one.full) << "round " << round;
            ASSERT_EQ(all.endsInLead, one.endsInLead) << "round " << round;
        }
    }
}

// Pathological files: each finishes, with values within the limits.

// (A trailing group in braces is a tag, so the lines below put text
// between and after references to keep them in the value.)

TEST(DecodeLimitsTest, DoublingIsCutAtTheLimit) {
    Lines values;
    for (int i = 1; i < 40; ++i) {
        char line[40];
        std::snprintf(line, sizeof line, "V%02d = {V%02d}+{V%02d}", i, i + 1, i + 1);
        values.push_back(line);
    }
    values.push_back("V40 = x");
    TDecodedTRPGCharactorData c;
    c.Assign(*Stored(values, {"{V01}", "{V30}"}));
    for (int i = 1; i <= 40; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "V%02d", i);
        const std::size_t full = (std::size_t{1} << (41 - i)) - 1;  // x+x, x+x+x+x, ...
        const std::size_t expected = full < kMaxExpandedBytes ? full : kMaxExpandedBytes;
        const std::string& value = Var(c, name).Value();
        EXPECT_EQ(value.size(), expected) << name;
        EXPECT_EQ(value.find_first_not_of("x+"), std::string::npos) << name;
        EXPECT_EQ(value.substr(0, 3), i < 40 ? "x+x" : "x") << name;
    }
    EXPECT_EQ(c.Message().Items(0)->Text().size(), kMaxExpandedBytes);
    EXPECT_EQ(c.Message().Items(1)->Text().size(), 2047u);
}

TEST(DecodeLimitsTest, TheCutNeverSplitsACharacter) {
    // B: 65535 bytes of C and then A, whose first character no longer fits
    // and goes entirely. D: its own text runs over the limit inside a
    // character.
    const std::string x(kMaxExpandedBytes - 1, 'x');
    TDecodedTRPGCharactorData c;
    c.Assign(*Stored({"C = " + x, "A = ボボ", "B = {C}{A}", "D = " + x + "ボボ"}, {"{B}", "{D}{A}"}));
    // Compared as truth values: a failure must not print 64 KiB.
    EXPECT_TRUE(Var(c, "B").Value() == x);
    EXPECT_TRUE(Var(c, "D").Value() == x);
    EXPECT_TRUE(c.Message().Items(0)->Text() == x);
    EXPECT_TRUE(c.Message().Items(1)->Text() == x);
}

TEST(DecodeLimitsTest, RingWithTextBetweenReferences) {
    Lines values;
    for (int i = 0; i < 30; ++i) {
        char line[48];
        std::snprintf(line, sizeof line, "A%02d = a{A%02d}b{A%02d}c", i, (i + 1) % 30, (i + 2) % 30);
        values.push_back(line);
    }
    TDecodedTRPGCharactorData c;
    c.Assign(*Stored(values, {"{A00}{A15}"}));
    for (int i = 0; i < c.Values().Count(); ++i) {
        const std::string& v = c.Values().Items(i)->Value();
        EXPECT_LE(v.size(), kMaxExpandedBytes);
        EXPECT_FALSE(text::Contains("{", v));
        EXPECT_GE(c.Values().Items(i)->Tags().Count(), 1u);
        EXPECT_LE(c.Values().Items(i)->Tags().Count(), 2u);
    }
    EXPECT_LE(c.Message().Items(0)->Text().size(), kMaxExpandedBytes);
    EXPECT_FALSE(text::Contains("{", c.Message().Items(0)->Text()));
    // The same file decodes the same way every time.
    TDecodedTRPGCharactorData again;
    again.Assign(*Stored(values, {"{A00}{A15}"}));
    EXPECT_EQ(again.Message().Items(0)->Text(), c.Message().Items(0)->Text());
}

// "A" followed by the number. (Built by appending: GCC 12 warns wrongly
// about "A" + std::string.)
std::string A(int i) {
    std::string name = "A";
    name += std::to_string(i);
    return name;
}

TEST(DecodeLimitsTest, LongChainNeedsNoDeepStack) {
    const int n = 20000;
    Lines values;
    for (int i = 1; i < n; ++i) values.push_back(A(i) + " = {" + A(i + 1) + "}");
    values.push_back(A(n) + " = 1");
    TDecodedTRPGCharactorData c;
    c.Assign(*Stored(values, {"{A1}"}));
    for (int i = 1; i <= n; ++i) {
        const TTRPGVariable& v = Var(c, A(i));
        ASSERT_EQ(v.Value(), "1") << i;
        if (i < n) {
            ASSERT_EQ(v.Tags().Lines(), Lines{A(i + 1)}) << i;
        }
    }
    EXPECT_EQ(c.Message().Items(0)->Text(), "1");
    EXPECT_EQ(c.Message().Items(0)->Tags().Lines(), (Lines{"A1", "A2"}));

    // The same chain closed into a ring: the depth limit empties it.
    values.back() = A(n) + " = {A1}";
    TDecodedTRPGCharactorData ring;
    ring.Assign(*Stored(values, {"x{A7}y"}));
    for (int i = 0; i < ring.Values().Count(); ++i) ASSERT_EQ(ring.Values().Items(i)->Value(), "") << i;
    EXPECT_EQ(ring.Message().Items(0)->Text(), "xy");
}

TEST(DecodeLimitsTest, SelfReferenceRepeatedUnderADeepLimit) {
    // 20000 blank lines make the depth limit 20006; the value refers to
    // itself 20000 times. As written, every level would read the whole value.
    Lines values(20000, "");
    std::string x = "X = {X}";
    for (int i = 1; i < 20000; ++i) x += "+{X}";
    values.push_back(x);
    TDecodedTRPGCharactorData c;
    c.Assign(*Stored(values, {"a{X}b"}));
    const std::string& value = Var(c, "X").Value();
    EXPECT_LE(value.size(), kMaxExpandedBytes);
    EXPECT_EQ(value.find_first_not_of('+'), std::string::npos);
    EXPECT_EQ(Var(c, "X").Tags().Lines(), Lines{"X"});
    const std::string& line = c.Message().Items(0)->Text();
    EXPECT_LE(line.size(), kMaxExpandedBytes);
    EXPECT_EQ(line.front(), 'a');
    EXPECT_EQ(line.back(), 'b');
}

TEST(DecodeLimitsTest, ManyReferencesToAVariableWithManyTags) {
    std::string t = "T = v ";
    for (int i = 0; i < 2000; ++i) {
        t += "{tag";
        t += std::to_string(i);
        t += "}";
    }
    {
        // In one line, the second and later references to T add no tag the
        // line does not have: the line is decoded whole (up to its limit).
        std::string line;
        for (int i = 0; i < 100000; ++i) line += "{T}";
        TDecodedTRPGCharactorData c;
        c.Assign(*Stored({t}, {line, "a{T}b"}));
        const TTRPGResLine& first = *c.Message().Items(0);
        EXPECT_TRUE(first.Text() == std::string(kMaxExpandedBytes, 'v'));
        EXPECT_EQ(first.Tags().Count(), 2001u);
        EXPECT_EQ(c.Message().Items(1)->Text(), "avb");
        EXPECT_EQ(c.Message().Items(1)->Tags(), first.Tags());
    }
    {
        // Each line takes over the 2000 tags: the work budget runs out part
        // of the way through the lines, and the line it runs out in ends
        // there; the lines after it get their references as empty text, with
        // the names as tags.
        Lines lines(100000, "x{T}y");
        lines.push_back("a{T}b");
        TDecodedTRPGCharactorData c;
        c.Assign(*Stored({t}, lines));
        EXPECT_EQ(c.Message().Items(0)->Text(), "xvy");
        EXPECT_EQ(c.Message().Items(0)->Tags().Count(), 2001u);
        int whole = 0;
        while (whole < 100000 && c.Message().Items(whole)->Text() == "xvy") ++whole;
        EXPECT_GT(whole, 0);
        EXPECT_LT(whole, 100000);
        EXPECT_EQ(c.Message().Items(whole)->Text(), "x");
        EXPECT_EQ(c.Message().Items(whole)->Tags().Lines(), Lines{"T"});
        EXPECT_EQ(c.Message().Items(whole + 1)->Text(), "xy");
        EXPECT_EQ(c.Message().Items(100000)->Text(), "ab");
        EXPECT_EQ(c.Message().Items(100000)->Tags().Lines(), Lines{"T"});
    }
}

}  // namespace
}  // namespace karvelo

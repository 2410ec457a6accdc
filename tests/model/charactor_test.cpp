/*
 * Checks the character record: the integer parsing used for parameter values, reading and writing
 * its text layout (a name line, then [Params], [Values] and [Messages] sections), the file size
 * limit, and the Assign copy rules. The layout cases are pinned down by tables, and random files
 * are compared against ReferenceLoad, a reader that splits every line first and then walks them
 * with a cursor. Param, ParamOf and ExpectParam let every test state and compare one whole
 * parameter slot at a time. File tests run in a scratch folder that the fixture owns.
 */
#include "model/charactor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../scratch_folder.h"
#include "model/buff.h"
#include "text/file_io.h"
#include "text/line_list.h"
#include "text/sjis.h"

namespace karvelo {
namespace {

using Lines = std::vector<std::string>;

// One parameter slot as the record holds it, so that a case can state the expected slot in one
// brace list.
struct Param {
    std::string name;
    TTRPGParamCodes type;
    std::int32_t now, max;
};

// Reads slot i back into a Param, so that one record's slot can be the expectation for another's.
Param ParamOf(const TBaceTRPGCharactorData& c, int i) {
    return {c.ParamName(i), c.ParamType(i), c.ParamNow(i), c.ParamMax(i)};
}

// Uses EXPECT rather than ASSERT so every field of a failing slot is reported; context names the
// case in the message.
void ExpectParam(const TBaceTRPGCharactorData& c, int i, const Param& p, const std::string& context) {
    EXPECT_EQ(c.ParamName(i), p.name) << context;
    EXPECT_EQ(c.ParamType(i), p.type) << context;
    EXPECT_EQ(c.ParamNow(i), p.now) << context;
    EXPECT_EQ(c.ParamMax(i), p.max) << context;
}

// What a slot holds when nothing sets it: empty name, type tpcNowMax and both values 0, as
// DefaultsAndNamedProperties checks.
const Param kDefault{"", tpcNowMax, 0, 0};

// ParseInteger accepts only a whole integer: an optional sign, then decimal digits, "$" hex or
// "0x"/"0X" hex, with no blanks and nothing after. Anything outside int32 gives nullopt. The sign
// is applied before the range check, so "-$80000000" yields INT32_MIN while "$80000000" fails.
TEST(IntegerTest, ParseInteger) {
    struct Case {
        std::string text;
        std::optional<std::int32_t> value;
    };
    // INT32_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit in int.
    const std::vector<Case> cases = {
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"12", 12},
        {"-12", -12},
        {"+12", 12},
        {"007", 7},
        {"$ff", 255},
        {"$FF", 255},
        {"-$10", -16},
        {"0x1f", 31},
        {"0X1F", 31},
        {"1.5", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", std::nullopt},
        {"-$80000000", -2147483647 - 1},
        {"$1G", std::nullopt},
        {"12abc", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
}

// ParseIntegerOrLeadingDigits never fails. When the whole text parses, that value is used, as for
// "-12" and "$10". Otherwise only the run of leading decimal digits counts, without a sign: "-5x"
// gives 5. That run saturates at INT32_MAX, and no digits at all gives 0. "0x1G" gives 0 because
// only the "0" is a digit.
TEST(IntegerTest, LeadingDigits) {
    struct Case {
        std::string text;
        std::int32_t value;
    };
    const std::vector<Case> cases = {
        {"12abc", 12},
        {"-5x", 5},
        {"+7y", 7},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"-12", -12},
        {"$10", 16},
        {"0x1G", 0},
        {"99999999999", 2147483647},
        {"2/3", 2},
        {"1.5", 1},
        {"99999999999x", 2147483647},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseIntegerOrLeadingDigits(c.text), c.value) << c.text;
}

// A parameter line splits at its last "="; without one, the whole line serves as both name and
// value. A "/" in the value makes tpcNowMax, with each side trimmed and read by leading digits.
// Otherwise the trimmed value must parse whole for tpcNow, and failing that the slot is tpcNone
// with zeros. So "HP=99999999999" is tpcNone, yet with "/1" it clamps, and "1/2/3" reads its max
// from "2/3" as 2.
TEST(CharactorFileTest, ParameterLines) {
    struct Case {
        std::string line;
        Param param;
    };
    const std::vector<Case> cases = {
        {"HP=12/20", {"HP", tpcNowMax, 12, 20}},
        {"MP=5", {"MP", tpcNow, 5, 0}},
        {"FP=", {"FP", tpcNone, 0, 0}},
        {"FMP=-3/7", {"FMP", tpcNowMax, -3, 7}},
        {"HP = 12 / 20", {"HP ", tpcNowMax, 12, 20}},
        {"A=B=3", {"A=B", tpcNow, 3, 0}},
        {"HP=abc", {"HP", tpcNone, 0, 0}},
        {"HP=12abc/20", {"HP", tpcNowMax, 12, 20}},
        {"HP=/20", {"HP", tpcNowMax, 0, 20}},
        {"HP", {"HP", tpcNone, 0, 0}},
        {"10/20", {"10/20", tpcNowMax, 10, 20}},
        {"HP=$1F", {"HP", tpcNow, 31, 0}},
        {"HP=0x10/0X20", {"HP", tpcNowMax, 16, 32}},
        {"HP=-5x/+7", {"HP", tpcNowMax, 5, 7}},
        {"HP=99999999999", {"HP", tpcNone, 0, 0}},
        {"HP=99999999999/1", {"HP", tpcNowMax, 2147483647, 1}},
        {"HP=-2147483648", {"HP", tpcNow, -2147483647 - 1, 0}},
        {"HP=\t7 ", {"HP", tpcNow, 7, 0}},
        {"HP=1/2/3", {"HP", tpcNowMax, 1, 2}},
        {"ソ=1", {"ソ", tpcNow, 1, 0}},
        {"体力　=　3", {"体力　", tpcNone, 0, 0}},  // the ideographic space is no blank here
        {"", {"", tpcNone, 0, 0}},
    };
    for (const Case& c : cases) {
        TTRPGCharactorData data;
        // The "X" line is the name; without it the parameter line would be taken as the name.
        data.LoadFromText("X\r\n[Params]\r\n" + c.line + "\r\n");
        ExpectParam(data, 0, c.param, c.line);
        // Only one parameter line is present, so slots 1 to 3 must stay at their defaults.
        for (int i = 1; i < ParamCount; ++i) ExpectParam(data, i, kDefault, c.line);
    }
}

// Layout rules: the first line is the name verbatim, blanks and byte order mark included. Lines
// may end in CR LF, a lone CR or a lone LF, and a zero byte ends the text; the 36 passed to the
// string constructor keeps that embedded zero. Sections may come in any order, and a repeated one
// replaces the earlier one. Blank lines between sections are skipped, but any other line stops
// reading. Headers must match exactly. At most ParamCount parameter lines are read.
TEST(CharactorFileTest, Structure) {
    struct Case {
        const char* what;
        std::string file;
        std::string name;
        std::vector<Param> params;  // first ones; the rest default
        Lines values, message;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"empty file", "", "", {}, {}, {}},
        {"name only without line end", "勇者", "勇者", {}, {}, {}},
        {"blank name kept", "  \t\r\n", "  \t", {}, {}, {}},
        {"byte order mark is part of the name", "\xEF\xBB\xBFName\r\n", "\xEF\xBB\xBFName", {}, {}, {}},
        {"written layout",
         "Alice\r\n[Params]\r\nHP=12/20\r\nMP=5\r\nFP=\r\nFMP=-3/7\r\n[Values]\r\nSTR = 3\r\n[Messages]\r\n2d6+{STR}\r\n",
         "Alice",
         {{"HP", tpcNowMax, 12, 20}, {"MP", tpcNow, 5, 0}, {"FP", tpcNone, 0, 0}, {"FMP", tpcNowMax, -3, 7}},
         {"STR = 3"},
         {"2d6+{STR}"}},
        {"lone CR and LF line ends", "A\r[Values]\nx\ry\n[Messages]\rm", "A", {}, {"x", "y"}, {"m"}},
        {"zero byte ends the text", std::string("A\r\n[Values]\r\nx\r\ny\0z\r\n[Messages]\r\nm\r\n", 36), "A", {},
         {"x", "y"}, {}},
        {"non-blank line before the first header ends reading", "A\r\nstray\r\n[Values]\r\nx\r\n", "A", {}, {}, {}},
        {"blank lines between sections are skipped", "A\r\n\r\n \t\r\n[Values]\r\nx\r\n", "A", {}, {"x"}, {}},
        {"a line of ideographic spaces is not blank", "A\r\n　\r\n[Values]\r\nx\r\n", "A", {}, {}, {}},
        {"header with blanks is no header", "A\r\n [Values]\r\nx\r\n", "A", {}, {}, {}},
        {"header case matters", "A\r\n[values]\r\nx\r\n", "A", {}, {}, {}},
        {"two parameter lines then a section",
         "A\r\n[Params]\r\nHP=1/2\r\nMP=3\r\n[Values]\r\nv\r\n",
         "A",
         {{"HP", tpcNowMax, 1, 2}, {"MP", tpcNow, 3, 0}},
         {"v"},
         {}},
        {"file ends two lines after [Params]", "A\r\n[Params]\r\nHP=1/2\r\nMP=3", "A",
         {{"HP", tpcNowMax, 1, 2}, {"MP", tpcNow, 3, 0}}, {}, {}},
        {"fifth parameter line ends reading",
         "A\r\n[Params]\r\na=1\r\nb=2\r\nc=3\r\nd=4\r\ne=5\r\n[Values]\r\nv\r\n",
         "A",
         {{"a", tpcNow, 1, 0}, {"b", tpcNow, 2, 0}, {"c", tpcNow, 3, 0}, {"d", tpcNow, 4, 0}},
         {},
         {}},
        {"a blank fifth line is skipped",
         "A\r\n[Params]\r\na=1\r\nb=2\r\nc=3\r\nd=4\r\n\r\n[Values]\r\nv\r\n",
         "A",
         {{"a", tpcNow, 1, 0}, {"b", tpcNow, 2, 0}, {"c", tpcNow, 3, 0}, {"d", tpcNow, 4, 0}},
         {"v"},
         {}},
        {"[Params] inside the section is a parameter line", "A\r\n[Params]\r\nHP=1\r\n[Params]\r\n", "A",
         {{"HP", tpcNow, 1, 0}, {"[Params]", tpcNone, 0, 0}}, {}, {}},
        {"sections in reverse order",
         "A\r\n[Messages]\r\nm1\r\nm2\r\n[Values]\r\nv1\r\n[Params]\r\nHP=4/5\r\n",
         "A",
         {{"HP", tpcNowMax, 4, 5}},
         {"v1"},
         {"m1", "m2"}},
        {"a section read twice: the second wins", "A\r\n[Values]\r\nold\r\n[Values]\r\nnew\r\n", "A", {}, {"new"},
         {}},
        {"trailing blank lines dropped, inner ones kept",
         "A\r\n[Values]\r\n\r\nx\r\n\r\n y\r\n \r\n\t\r\n\r\n[Messages]\r\n\r\n",
         "A",
         {},
         {"", "x", "", " y"},
         {}},
        {"lines are verbatim", "A\r\n[Messages]\r\n  2d6 {X}　\r\n", "A", {}, {}, {"  2d6 {X}　"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        TTRPGCharactorData data;
        data.LoadFromText(c.file);
        EXPECT_EQ(data.Name(), c.name) << c.what;
        // Slots past the listed ones must hold kDefault, because the fresh record is never touched
        // there.
        for (int i = 0; i < ParamCount; ++i)
            ExpectParam(data, i, i < static_cast<int>(c.params.size()) ? c.params[i] : kDefault, c.what);
        EXPECT_EQ(data.Values().Lines(), c.values) << c.what;
        EXPECT_EQ(data.Message().Lines(), c.message) << c.what;
        // The header alone: the same name and parameters, wherever they
        // stand, and no lines.
        TTRPGCharactorData header;
        // Reading only the header must give the same name and parameters even when [Params] comes
        // after the other sections, while leaving both line lists empty.
        header.LoadHeaderFromText(c.file);
        EXPECT_EQ(header.Name(), c.name) << c.what;
        for (int i = 0; i < ParamCount; ++i)
            ExpectParam(header, i, i < static_cast<int>(c.params.size()) ? c.params[i] : kDefault, c.what);
        EXPECT_TRUE(header.Values().Empty() && header.Message().Empty()) << c.what;
    }
}

// Sets values the layout cannot fully keep. MP has a max but type tpcNow, and 運 has values but
// type tpcNone, so neither survives writing. Both sections end in blank lines, which reading
// drops.
void FillSample(TTRPGCharactorData& data) {
    data.SetName("ロングソード使い");
    const Param params[ParamCount] = {
        {"HP", tpcNowMax, 25, 30}, {"MP", tpcNow, 5, 9}, {"運", tpcNone, 3, 4}, {"FMP", tpcNowMax, -3, -1}};
    for (int i = 0; i < ParamCount; ++i) {
        data.SetParamName(i, params[i].name);
        data.SetParamType(i, params[i].type);
        data.SetParamNow(i, params[i].now);
        data.SetParamMax(i, params[i].max);
    }
    data.Values().Assign(Lines{"ロングソード = {ファイター}+{器用}  {命中}　", "", "STR = 3 {能力}", " ", ""});
    data.Message().Assign(Lines{"2d6+{STR} 攻撃", "", "ソ\\マ}", "\t"});
}

// Data objects do not copy by construction (only through Assign).
std::unique_ptr<TTRPGCharactorData> SampleCharacter() {
    auto data = std::make_unique<TTRPGCharactorData>();
    FillSample(*data);
    return data;
}

// The sample as written, and as written again after it was read back: the
// trailing blank lines of both sections gone, and with them every value the
// file leaves out.
const std::string kSampleFile =
    "ロングソード使い\r\n[Params]\r\nHP=25/30\r\nMP=5\r\n運=\r\nFMP=-3/-1\r\n[Values]\r\n"
    "ロングソード = {ファイター}+{器用}  {命中}　\r\n\r\nSTR = 3 {能力}\r\n \r\n\r\n"
    "[Messages]\r\n2d6+{STR} 攻撃\r\n\r\nソ\\マ}\r\n\t\r\n";
const std::string kSampleFileReadBack =
    "ロングソード使い\r\n[Params]\r\nHP=25/30\r\nMP=5\r\n運=\r\nFMP=-3/-1\r\n[Values]\r\n"
    "ロングソード = {ファイター}+{器用}  {命中}　\r\n\r\nSTR = 3 {能力}\r\n"
    "[Messages]\r\n2d6+{STR} 攻撃\r\n\r\nソ\\マ}\r\n";

// Writing gives the name, then one [Params] line per slot chosen by its type (name=now/max,
// name=now or name=), then both sections, every line ending in CR LF.
TEST(CharactorFileTest, WrittenText) {
    EXPECT_EQ(SampleCharacter()->SaveToText(), kSampleFile);

    TTRPGCharactorData odd;
    // The three untouched slots still have type tpcNowMax, so each writes "=0/0", while slot 1
    // writes nothing.
    odd.SetParamType(1, static_cast<TTRPGParamCodes>(7));  // no line for a type out of range
    EXPECT_EQ(odd.SaveToText(), "\r\n[Params]\r\n=0/0\r\n=0/0\r\n=0/0\r\n[Values]\r\n[Messages]\r\n");
}

// After one write and read, MP loses its max, 運 loses both values and trailing blank lines are
// gone. The second round is then a fixed point.
TEST(CharactorFileTest, RoundTripKeepsWhatTheFormatPromises) {
    const auto owner = SampleCharacter();
    const TTRPGCharactorData& data = *owner;
    TTRPGCharactorData back;
    back.LoadFromText(data.SaveToText());
    EXPECT_EQ(back.Name(), data.Name());
    ExpectParam(back, 0, {"HP", tpcNowMax, 25, 30}, "HP");
    ExpectParam(back, 1, {"MP", tpcNow, 5, 0}, "MP: no maximum");
    ExpectParam(back, 2, {"運", tpcNone, 0, 0}, "FP: no values");
    ExpectParam(back, 3, {"FMP", tpcNowMax, -3, -1}, "FMP");
    EXPECT_EQ(back.Values().Lines(), (Lines{"ロングソード = {ファイター}+{器用}  {命中}　", "", "STR = 3 {能力}"}));
    EXPECT_EQ(back.Message().Lines(), (Lines{"2d6+{STR} 攻撃", "", "ソ\\マ}"}));
    // Written again, it reads back the same.
    TTRPGCharactorData again;
    again.LoadFromText(back.SaveToText());
    EXPECT_EQ(again.SaveToText(), back.SaveToText());
}

// Writing does not mark a data line that equals a header, so "[Messages]" inside Values ends that
// section on reading.
TEST(CharactorFileTest, AHeaderAsADataLineIsReadAsAHeader) {
    TTRPGCharactorData data;
    data.Values().Assign(Lines{"a", "[Messages]", "b"});
    TTRPGCharactorData back;
    back.LoadFromText(data.SaveToText());
    EXPECT_EQ(back.Values().Lines(), Lines{"a"});
    EXPECT_TRUE(back.Message().Empty());  // the real, empty section came second and replaced "b"
}

// The reading as first written: every line split off first (SplitLines),
// then walked with a cursor.
bool BlankLine(const std::string& line) {
    for (char c : line)
        if (static_cast<unsigned char>(c) > 32) return false;
    return true;
}

void ReferenceLoad(std::string_view bytes, TTRPGCharactorData& c) {
    const std::vector<std::string> lines = text::SplitLines(bytes);
    // On empty input only the name is cleared; parameters and both sections keep what the record
    // already held.
    if (lines.empty()) {
        c.SetName("");
        return;
    }
    c.SetName(lines[0]);
    const std::size_t n = lines.size();
    // Headers compare by whole line, so " [Values]" and "[values]" are ordinary lines.
    auto isHeader = [](const std::string& l) {
        return l == kParamsHeader || l == kValuesHeader || l == kMessagesHeader;
    };
    // Clears the list first, which is why a repeated section replaces the earlier one. It collects
    // lines up to the next header or the end, drops trailing blank lines and returns the cursor at
    // the stopping header.
    auto readSection = [&](std::size_t cur, text::LineList& list) {
        list.Clear();
        for (++cur; cur < n && !isHeader(lines[cur]); ++cur) list.Add(lines[cur]);
        while (list.Count() > 0 && BlankLine(list[list.Count() - 1])) list.Delete(list.Count() - 1);
        return cur;
    };
    // Reads at most ParamCount lines and stops early only at [Values], [Messages] or the end, so a
    // second [Params] or a blank line becomes a parameter. Slots it does not reach keep their old
    // contents.
    auto readParams = [&](std::size_t cur) {
        ++cur;
        for (int i = 0; i < ParamCount; ++i, ++cur) {
            if (cur >= n || lines[cur] == kValuesHeader || lines[cur] == kMessagesHeader) break;
            const std::string& line = lines[cur];
            std::string name = line, valueText = line;
            // FindLast returns a 1-based position, or 0 when "=" is absent. For "A=B=3" it returns
            // 4, giving the name "A=B" and the value "3".
            if (const std::size_t eq = text::FindLast("=", line)) {
                name = line.substr(0, eq - 1);
                valueText = line.substr(eq);
            }
            c.SetParamName(i, name);
            // Also 1-based: for "12/20" slash is 3, so now is read from "12" and max from "20"; an
            // empty side such as in "/20" reads as 0.
            if (const std::size_t slash = text::FindFrom("/", valueText, 1)) {
                c.SetParamType(i, tpcNowMax);
                c.SetParamNow(i, ParseIntegerOrLeadingDigits(text::TrimBlank(valueText.substr(0, slash - 1))));
                c.SetParamMax(i, ParseIntegerOrLeadingDigits(text::TrimBlank(valueText.substr(slash))));
            } else if (const auto v = ParseInteger(text::TrimBlank(valueText))) {
                c.SetParamType(i, tpcNow);
                c.SetParamNow(i, *v);
                c.SetParamMax(i, 0);
            } else {
                c.SetParamType(i, tpcNone);
                c.SetParamNow(i, 0);
                c.SetParamMax(i, 0);
            }
        }
        return cur;
    };
    std::size_t cur = 1;
    while (cur < n) {
        const std::string& line = lines[cur];
        if (line == kMessagesHeader) {
            cur = readSection(cur, c.Message());
        } else if (line == kParamsHeader) {
            cur = readParams(cur);
        } else if (line == kValuesHeader) {
            cur = readSection(cur, c.Values());
        } else if (BlankLine(line)) {
            ++cur;
        } else {
            // A non-blank line that is no header ends all reading, so sections after it are never
            // read.
            break;
        }
    }
}

TEST(CharactorFileTest, ReadsEveryFileAsTheCursorOverSplitLinesDoes) {
    // Random files of headers, blank lines, parameter and data lines with
    // every kind of line end, zero bytes, and no line end at the end; read
    // into records that already hold something, some with sorted lists.
    const std::vector<std::string> pieces = {
        "[Params]",  "[Values]",    "[Messages]", "[params]", " [Values]", "",      " ",
        "\t",        "　",          "HP=1/2",     "MP=3",     "FP=",       "A=B=3", "10/20",
        "x=0x1F/-4", "x = {y} {t}", "2d6+{x}",    "名前",     "\x83",      "ソ",    "a"};
    // CR LF is listed twice so it is drawn more often; a zero byte cuts off everything after it.
    const std::vector<std::string> ends = {"\r\n", "\r", "\n", "\r\n", std::string(1, '\0')};
    // A fixed seed makes every failing round reproducible by its number.
    std::mt19937 rng(5);
    for (int round = 0; round < 20000; ++round) {
        std::string file;
        for (std::size_t n = rng() % 16; n > 0; --n) {
            file += pieces[rng() % pieces.size()];
            if (rng() % 3 == 0) file += pieces[rng() % pieces.size()];
            // The last piece sometimes gets no line end, which tests text that ends mid-line.
            if (n > 1 || rng() % 2) file += ends[rng() % ends.size()];
        }
        TTRPGCharactorData expected, actual;
        for (TTRPGCharactorData* c : {&expected, &actual}) {
            // Both records start from the same filled state, so the comparison also covers what
            // reading leaves untouched.
            FillSample(*c);
            // Every seventh round the Values list is marked sorted before reading, so the list
            // equality below also covers that mode.
            c->Values().SetSorted(round % 7 == 0);
        }
        ReferenceLoad(file, expected);
        actual.LoadFromText(file);
        const std::string context = "round " + std::to_string(round);
        ASSERT_EQ(actual.Name(), expected.Name()) << context;
        for (int i = 0; i < ParamCount; ++i) ExpectParam(actual, i, ParamOf(expected, i), context);
        ASSERT_EQ(actual.Values(), expected.Values()) << context;
        ASSERT_EQ(actual.Message(), expected.Message()) << context;
    }
}

// Gives each test its own scratch folder and builds file paths inside it.
class CharactorFilesTest : public ::testing::Test {
protected:
    // Joins with "/" on the generic form, so the path also appears literally in error messages
    // such as the one checked below.
    std::string Path(const std::string& name) const { return dir_.generic_string() + "/" + name; }
    testing::ScratchFolder scratch_{"karvelo_chara_"};
    // Declared after scratch_, so it is initialised from the folder that already exists.
    const std::filesystem::path& dir_ = scratch_.Path();
};

// The file holds exactly the text SaveToText gives, and loading it yields the read-back form
// without trailing blanks.
TEST_F(CharactorFilesTest, SaveAndLoad) {
    const auto owner = SampleCharacter();
    const TTRPGCharactorData& data = *owner;
    data.SaveToFile(Path("a.txt"));
    EXPECT_EQ(ReadWholeFile(Path("a.txt")), kSampleFile);
    TTRPGCharactorData back;
    back.LoadFromFile(Path("a.txt"));
    EXPECT_EQ(back.SaveToText(), kSampleFileReadBack);
    // Saving again replaces the file.
    TTRPGCharactorData other;
    other.SetName("B");
    other.SaveToFile(Path("a.txt"));
    back.LoadFromFile(Path("a.txt"));
    EXPECT_EQ(back.Name(), "B");
    EXPECT_TRUE(back.Values().Empty());
}

// A missing file throws FileError before anything in the record changes.
TEST_F(CharactorFilesTest, AFailedLoadLeavesTheRecordAlone) {
    TTRPGCharactorData data;
    FillSample(data);
    const std::string before = data.SaveToText();
    EXPECT_THROW(data.LoadFromFile(Path("missing.txt")), FileError);
    EXPECT_EQ(data.SaveToText(), before);
}

TEST_F(CharactorFilesTest, AFileOverTheLimitIsRefusedAndLeavesTheRecordAlone) {
    // A character padded with empty lines inside [Values] to exactly the
    // limit is read; one byte more and nothing is.
    std::string file = "大きい\r\n[Messages]\r\n2d6\r\n[Values]\r\nA = 1\r\n";
    // The 7 bytes left over hold the final "B = 2\r\n". Each lone LF is one empty line, kept
    // because "B = 2" follows, so Values gets emptyLines + 2 lines.
    const std::size_t emptyLines = kMaxCharactorFileBytes - file.size() - 7;
    file.append(emptyLines, '\n');
    file += "B = 2\r\n";
    ASSERT_EQ(file.size(), kMaxCharactorFileBytes);
    WriteWholeFile(Path("limit.txt"), file);
    TTRPGCharactorData read;
    read.LoadFromFile(Path("limit.txt"));
    EXPECT_EQ(read.Name(), "大きい");
    EXPECT_EQ(read.Values().Count(), emptyLines + 2);
    EXPECT_EQ(read.Values()[read.Values().Count() - 1], "B = 2");

    // One extra byte must be refused with FileTooLargeError, whose message names the file and the
    // 2 MB limit, and the record must stay as it was.
    WriteWholeFile(Path("over.txt"), file + "\n");
    TTRPGCharactorData data;
    FillSample(data);
    const std::string before = data.SaveToText();
    try {
        data.LoadFromFile(Path("over.txt"));
        FAIL() << "no error";
    } catch (const FileTooLargeError& e) {
        EXPECT_NE(std::string(e.what()).find("over.txt"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("2 MB"), std::string::npos) << e.what();
    }
    EXPECT_EQ(data.SaveToText(), before);
}

TEST_F(CharactorFilesTest, ACharacterTooLargeToBeReadAgainIsNotWritten) {
    // A message line that brings the file to the limit is written and read
    // back; one byte more and nothing is written.
    TTRPGCharactorData c;
    c.SetName("大きい");
    // Room is the limit minus the record's own text and the CR LF that the one message line adds.
    // The line stands last, so the file is exactly the limit.
    const std::size_t room = kMaxCharactorFileBytes - c.SaveToText().size() - 2;  // besides its CR LF
    c.Message().Add(std::string(room, 'x'));
    c.SaveToFile(Path("limit.txt"));
    TTRPGCharactorData back;
    back.LoadFromFile(Path("limit.txt"));
    ASSERT_EQ(back.Message().Count(), 1u);
    EXPECT_EQ(back.Message()[0].size(), room);

    c.Message().Clear();
    // One byte more must throw before writing, so no file is created.
    c.Message().Add(std::string(room + 1, 'x'));
    try {
        c.SaveToFile(Path("over.txt"));
        FAIL() << "no error";
    } catch (const FileTooLargeError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "ファイル \"" + Path("over.txt") +
                      "\" に書き込めません (ファイルが大きすぎます。書き込めるのは 2 MB までです)");
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "over.txt"));
    // The limit is inclusive: exactly kMaxCharactorFileBytes passes.
    EXPECT_NO_THROW(CheckCharactorFileSize(std::string(kMaxCharactorFileBytes, 'x'), "a.txt"));
    EXPECT_THROW(CheckCharactorFileSize(std::string(kMaxCharactorFileBytes + 1, 'x'), "a.txt"), FileTooLargeError);
}

// A write into a missing folder fails with a FileError whose message contains the file name.
TEST_F(CharactorFilesTest, AFailedSaveReportsTheFile) {
    try {
        SampleCharacter()->SaveToFile(Path("no-folder/x.txt"));
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("x.txt"), std::string::npos);
    }
}

// Assign between two stored records copies everything, replacing the old message. From stored to
// base it copies name and parameters. From base to stored it copies only those and keeps Values.
// Into a TTRPGBuff it throws ConvertError.
TEST(CharactorAssignTest, CopyProtocol) {
    TTRPGCharactorData source;
    FillSample(source);
    TTRPGCharactorData copy;
    copy.Message().Add("old");
    copy.Assign(source);
    EXPECT_EQ(copy.SaveToText(), source.SaveToText());

    TBaceTRPGCharactorData base;
    base.Assign(source);  // the base part only
    EXPECT_EQ(base.Name(), source.Name());
    for (int i = 0; i < ParamCount; ++i) ExpectParam(base, i, ParamOf(source, i), "base copy");

    TTRPGCharactorData fromBase;
    fromBase.Values().Add("kept");
    fromBase.Assign(base);  // a base record copies its base part into a stored one
    EXPECT_EQ(fromBase.Name(), source.Name());
    EXPECT_EQ(fromBase.Values().Lines(), Lines{"kept"});

    TTRPGBuff buff;
    try {
        buff.Assign(source);
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "TTRPGCharactorData を TTRPGBuff に代入することはできません");
    }
}

// HP, MP, FP and FMP properties alias slots 0 to 3. Setters ignore indices outside that range, and
// getters return the empty defaults for them.
TEST(CharactorAssignTest, DefaultsAndNamedProperties) {
    TTRPGCharactorData data;
    for (int i = 0; i < ParamCount; ++i) ExpectParam(data, i, kDefault, "default");
    data.SetHP_Name("体力");
    data.SetMP_Type(tpcNone);
    data.SetFP_Now(7);
    data.SetFMP_Max(-2);
    EXPECT_EQ(data.ParamName(0), "体力");
    EXPECT_EQ(data.ParamType(1), tpcNone);
    EXPECT_EQ(data.ParamNow(2), 7);
    EXPECT_EQ(data.ParamMax(3), -2);
    EXPECT_EQ(data.HP_Name(), "体力");
    EXPECT_EQ(data.MP_Type(), tpcNone);
    EXPECT_EQ(data.FP_Now(), 7);
    EXPECT_EQ(data.FMP_Max(), -2);
    // Indices outside 0..3 touch nothing.
    data.SetParamNow(4, 99);
    data.SetParamName(-1, "x");
    EXPECT_EQ(data.ParamNow(4), 0);
    EXPECT_EQ(data.ParamName(-1), "");
    EXPECT_EQ(data.HP_Now(), 0);
}

}  // namespace
}  // namespace karvelo

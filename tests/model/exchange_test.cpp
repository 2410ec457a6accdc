// Characters in and out of the web table's character JSON and chat
// palettes: what an import reads, what it refuses, how it goes into a
// character, what an export writes, and that export then import gives the
// character back. Narrow literals are Shift-JIS (the program's data); the
// texts from outside are UTF-8 (u8 literals).
#include "model/exchange.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/decoded.h"

namespace karvelo {
namespace {

using Lines = std::vector<std::string>;

// Gives a u8 literal's bytes unchanged as a std::string, because the import functions take narrow
// strings, so UTF-8 text reaches them byte for byte.
std::string U8(const char8_t* s) { return std::string(reinterpret_cast<const char*>(s)); }

// One resource slot of a character as the tests set and check it; max is compared only when type
// is tpcNowMax (see ExpectResource).
struct Resource {
    std::string name;
    TTRPGParamCodes type;
    std::int32_t now, max;
};

// Builds a character whose resource slots 0 to resources.size()-1 are filled in order, with values
// and messages as whole line lists; slots past the given ones keep what a new TTRPGCharactorData
// has, which the round-trip test expects to read as an empty name, tpcNowMax, 0 and 0.
std::unique_ptr<TTRPGCharactorData> Character(const std::string& name, const std::vector<Resource>& resources,
                                              const Lines& values, const Lines& messages) {
    auto c = std::make_unique<TTRPGCharactorData>();
    c->SetName(name);
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const int k = static_cast<int>(i);
        c->SetParamName(k, resources[i].name);
        c->SetParamType(k, resources[i].type);
        c->SetParamNow(k, resources[i].now);
        c->SetParamMax(k, resources[i].max);
    }
    c->Values().Assign(values);
    c->Message().Assign(messages);
    return c;
}

// Returns the messages as the decoded view expands them ({name} replaced by the variable's value),
// so two characters can be compared by what their macros become rather than by their raw lines.
Lines DecodedMessages(const TTRPGCharactorData& c) {
    TDecodedTRPGCharactorData d;
    d.Assign(&c);
    Lines texts;
    for (int i = 0; i < d.Message().Count(); ++i) texts.push_back(d.Message().Items(i)->Text());
    return texts;
}

// The trace index tells which slot failed; max is skipped for other types, so a tpcNow slot passes
// whatever max it holds.
void ExpectResource(const TTRPGCharactorData& c, int i, const Resource& want) {
    SCOPED_TRACE(i);
    EXPECT_EQ(c.ParamName(i), want.name);
    EXPECT_EQ(c.ParamType(i), want.type);
    EXPECT_EQ(c.ParamNow(i), want.now);
    if (want.type == tpcNowMax) {
        EXPECT_EQ(c.ParamMax(i), want.max);
    }
}

// The documented shape: Japanese, several status and params, commands that
// refer to them.
const std::string kSheet =
    U8(u8R"({"kind":"character","data":{
  "name":"探索者 山田","memo":"メモは読まない","initiative":13,"color":"#888888","iconUrl":null,
  "status":[{"label":"HP","value":10,"max":12},{"label":"MP","value":8,"max":8},
            {"label":"SAN","value":55,"max":99},{"label":"幸運","value":60},{"label":"耐久","value":3,"max":5}],
  "params":[{"label":"STR","value":"13"},{"label":"回避","value":"32"},{"label":"DB","value":"+1d4"}],
  "commands":"1d100<={SAN} 【正気度ロール】\r\nCCB<={回避} 【回避】\n\n1d3+{DB} 【こぶし】\r\n//アイデア=65\r\nCCB<={アイデア}"}})");

// An import builds an ImportedCharactor that ApplyImport then writes into a character; the checks
// cover both steps on one sheet.
TEST(ExchangeImportTest, ReadsTheDocumentedShape) {
    ImportedCharactor in = ImportCharactor(kSheet, ExchangeFormat::Auto);
    ASSERT_TRUE(in.name);
    EXPECT_EQ(in.name->text, "探索者 山田");
    ASSERT_EQ(in.status.size(), 5u);
    EXPECT_EQ(in.status[0].label.text, "HP");
    EXPECT_EQ(in.status[0].value, 10);
    EXPECT_EQ(in.status[0].max, 12);
    EXPECT_EQ(in.status[3].label.text, "幸運");
    EXPECT_FALSE(in.status[3].max);
    // Three params from "params" plus one definition taken out of "commands" make four.
    ASSERT_EQ(in.params.size(), 4u);
    EXPECT_EQ(in.params[2].label.text, "DB");
    EXPECT_EQ(in.params[2].value.text, "+1d4");
    // "//アイデア=65" in the commands is a variable, as in a chat palette.
    EXPECT_EQ(in.params[3].label.text, "アイデア");
    EXPECT_EQ(in.params[3].value.text, "65");
    std::vector<std::string> commands;
    for (const ImportedText& t : in.commands) commands.push_back(t.text);
    // CRLF and LF both end a line, the empty line is dropped, and the "//" definition is not kept
    // as a command.
    EXPECT_EQ(commands, (Lines{"1d100<={SAN} 【正気度ロール】", "CCB<={回避} 【回避】", "1d3+{DB} 【こぶし】",
                               "CCB<={アイデア}"}));

    // The target starts with four named tpcNone resources and old lines, so each expectation below
    // shows what Replace overwrote.
    auto c =
        Character("前の名前", {{"a", tpcNone, 0, 0}, {"b", tpcNone, 0, 0}, {"c", tpcNone, 0, 0}, {"d", tpcNone, 0, 0}},
                  {"古い = 1"}, {"古いメッセージ"});
    // Every character in the sheet exists in Shift-JIS, so nothing was replaced by "?".
    ImportReport report = ApplyImport(*c, in, ImportMode::Replace);
    EXPECT_TRUE(report.replacedLines.empty());
    EXPECT_EQ(c->Name(), "探索者 山田");
    ExpectResource(*c, 0, {"HP", tpcNowMax, 10, 12});
    ExpectResource(*c, 1, {"MP", tpcNowMax, 8, 8});
    ExpectResource(*c, 2, {"SAN", tpcNowMax, 55, 99});
    // 幸運 has no max, so it becomes tpcNow and its max is not checked; only four slots are checked,
    // and the fifth status, 耐久, appears among the variables instead.
    ExpectResource(*c, 3, {"幸運", tpcNow, 60, 0});
    // Params first, then the fifth status entry, then SAN, which a command
    // refers to (HP and MP are not referred to); the initiative last.
    EXPECT_EQ(c->Values().Lines(), (Lines{"STR = 13", "回避 = 32", "DB = +1d4", "アイデア = 65", "SAN = 55", "耐久 = 3",
                                          "イニシアティブ = 13"}));
    EXPECT_EQ(c->Message().Lines(), (Lines{"1d100<={SAN} 【正気度ロール】", "CCB<={回避} 【回避】",
                                           "1d3+{DB} 【こぶし】", "CCB<={アイデア}"}));
    // The reference text is put in as it stands: {DB} is "+1d4", so "1d3+{DB}" decodes to
    // "1d3++1d4".
    EXPECT_EQ(DecodedMessages(*c),
              (Lines{"1d100<=55 【正気度ロール】", "CCB<=32 【回避】", "1d3++1d4 【こぶし】", "CCB<=65"}));
}

// Each case is read as a palette, either by Auto detection or because ChatPalette is asked for,
// and applied with Replace.
TEST(ExchangeImportTest, ReadsChatPalettes) {
    struct Case {
        const char* what;
        std::string text;
        ExchangeFormat format;
        Lines values, messages;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"definitions and commands, empty lines skipped",
         U8(u8"//STR=13\r\n//回避 = 32\r\n\r\nCCB<={回避} 回避\n1d6+{STR}\r"), ExchangeFormat::Auto,
         {"STR = 13", "回避 = 32"}, {"CCB<={回避} 回避", "1d6+{STR}"}},
        {"a line of blanks is no empty line", "2d6\n  \n", ExchangeFormat::ChatPalette, {}, {"2d6", "  "}},
        {"a // line without a name or an = is a command", U8(u8"//メモ\n//=3\n// = 4"), ExchangeFormat::Auto, {},
         {"//メモ", "//=3", "// = 4"}},
        {"the value keeps its own = and braces", "//A=1=2\n//B=2d6+{A} {t}", ExchangeFormat::Auto,
         {"A = 1=2", "B = 2d6+{A} {t}"}, {}},
        {"a byte order mark is no part of the first line", "\xEF\xBB\xBF//X=1\nX", ExchangeFormat::Auto, {"X = 1"},
         {"X"}},
        {"a palette may start with a brace when asked for as one", "{X}+1\n//X=2", ExchangeFormat::ChatPalette,
         {"X = 2"}, {"{X}+1"}},
        {"a palette whose first line is bracketed is no JSON array", U8(u8"[戦闘]\n2d6+{X} 攻撃\n//X=2"),
         ExchangeFormat::Auto, {"X = 2"}, {"[戦闘]", "2d6+{X} 攻撃"}},
        {"a zero byte is a blank", std::string("a\0b\nc", 5), ExchangeFormat::Auto, {}, {"a b", "c"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The case's description is shown with any failure inside the loop.
        SCOPED_TRACE(c.what);
        ImportedCharactor in = ImportCharactor(c.text, c.format);
        // A palette carries neither a name nor status, so both stay empty whatever the text.
        EXPECT_FALSE(in.name);
        EXPECT_TRUE(in.status.empty());
        // The single HP slot and the old name must survive the import untouched, while values and
        // messages are replaced by the palette's.
        auto target = Character("名前", {{"HP", tpcNowMax, 3, 9}}, {"old = 1"}, {"old"});
        ApplyImport(*target, in, ImportMode::Replace);
        EXPECT_EQ(target->Name(), "名前") << "a palette has no name";
        ExpectResource(*target, 0, {"HP", tpcNowMax, 3, 9});
        EXPECT_EQ(target->Values().Lines(), c.values);
        EXPECT_EQ(target->Message().Lines(), c.messages);
    }
}

// Each case must throw ImportError with the given problem and the exact Japanese message.
TEST(ExchangeImportTest, RefusesBadInputWithAClearMessage) {
    struct Case {
        const char* what;
        std::string text;
        ExchangeFormat format;
        ImportProblem problem;
        std::string message;
    };
    // 100000 unclosed brackets: the expected problem is TooDeep, not Syntax, so the depth limit is
    // reported before the missing closers are.
    std::string deep = R"({"kind":"character","x":)";
    for (int i = 0; i < 100000; ++i) deep += "[";
    // kMaxImportDepth nested objects under data.x, a field no import reads, still count toward
    // depth: with the outer object and data the nesting goes past the limit.
    std::string deepInData = R"({"kind":"character","data":{"x":)";
    for (int i = 0; i < kMaxImportDepth; ++i) deepInData += "{\"a\":";
    // 50u << 20 is 52,428,800 bytes of blanks with a valid sheet at the front, so the text is good
    // JSON and only its size can be refused.
    std::string huge(50u << 20, ' ');
    huge.replace(0, kSheet.size(), kSheet);
    // kMaxImportItems + 1 params plus the closing "{}" make kMaxImportItems + 2 entries, past the
    // limit.
    std::string manyParams = R"({"kind":"character","data":{"params":[)";
    for (std::size_t i = 0; i <= kMaxImportItems; ++i) manyParams += R"({"label":"a","value":""},)";
    manyParams += "{}]}}";
    // kMaxImportItems + 1 lines of "x" go one past the limit as palette lines.
    std::string manyLines;
    for (std::size_t i = 0; i <= kMaxImportItems; ++i) manyLines += "x\n";
    const std::vector<Case> cases = {
        {"not JSON", "{\"kind\":\"character\",\n \"data\": {name: 1}}", ExchangeFormat::Auto, ImportProblem::Syntax,
         "JSONとして読み込めません（2行目）"},
        {"not JSON when asked for JSON", U8(u8"2d6 攻撃"), ExchangeFormat::Json, ImportProblem::Syntax,
         "JSONとして読み込めません（1行目）"},
        {"cut short", R"({"kind":"character","data":{)", ExchangeFormat::Auto, ImportProblem::Syntax,
         "JSONとして読み込めません（1行目）"},
        {"JSON that is no character", R"({"kind":"item","data":{}})", ExchangeFormat::Auto, ImportProblem::NotCharacter,
         "キャラクターのデータではありません（kindが\"character\"ではありません）"},
        {"no kind", R"({"data":{"name":"x"}})", ExchangeFormat::Auto, ImportProblem::NotCharacter,
         "キャラクターのデータではありません（kindが\"character\"ではありません）"},
        {"an array", R"([{"kind":"character"}])", ExchangeFormat::Auto, ImportProblem::NotCharacter,
         "キャラクターのデータではありません（JSONがオブジェクトではありません）"},
        {"a bracketed line when asked for JSON", U8(u8"[戦闘]\n2d6"), ExchangeFormat::Json, ImportProblem::NotCharacter,
         "キャラクターのデータではありません（JSONがオブジェクトではありません）"},
        {"a number", "42", ExchangeFormat::Json, ImportProblem::NotCharacter,
         "キャラクターのデータではありません（JSONがオブジェクトではありません）"},
        {"a number where a string belongs", R"({"kind":"character","data":{"name":5}})", ExchangeFormat::Auto,
         ImportProblem::WrongType, "「data.name」の型が正しくありません（文字列でなければなりません）"},
        {"a param's value as a number", R"({"kind":"character","data":{"params":[{"label":"STR","value":13}]}})",
         ExchangeFormat::Auto, ImportProblem::WrongType,
         "「data.params[0].value」の型が正しくありません（文字列でなければなりません）"},
        {"a status value as a string",
         R"({"kind":"character","data":{"status":[{"label":"HP","value":1},{"label":"MP","value":"8"}]}})",
         ExchangeFormat::Auto, ImportProblem::WrongType,
         "「data.status[1].value」の型が正しくありません（数値でなければなりません）"},
        {"a fraction", R"({"kind":"character","data":{"status":[{"label":"HP","value":1.5}]}})", ExchangeFormat::Auto,
         ImportProblem::WrongType, "「data.status[0].value」は-2147483648～2147483647の整数でなければなりません"},
        {"beyond 32 bits", R"({"kind":"character","data":{"status":[{"label":"HP","max":2147483648}]}})",
         ExchangeFormat::Auto, ImportProblem::WrongType,
         "「data.status[0].max」は-2147483648～2147483647の整数でなければなりません"},
        {"status as an object", R"({"kind":"character","data":{"status":{"label":"HP"}}})", ExchangeFormat::Auto,
         ImportProblem::WrongType, "「data.status」の型が正しくありません（配列でなければなりません）"},
        {"data as a string", R"({"kind":"character","data":"x"})", ExchangeFormat::Auto, ImportProblem::WrongType,
         "「data」の型が正しくありません（オブジェクトでなければなりません）"},
        {"a label that is true", R"({"kind":"character","data":{"params":[{"label":true}]}})", ExchangeFormat::Auto,
         ImportProblem::WrongType, "「data.params[0].label」の型が正しくありません（文字列でなければなりません）"},
        {"commands as an array", R"({"kind":"character","data":{"commands":["a"]}})", ExchangeFormat::Auto,
         ImportProblem::WrongType, "「data.commands」の型が正しくありません（文字列でなければなりません）"},
        {"a Japanese key in the path", U8(u8R"({"kind":"character","data":{"params":[{"label":"a","value":[1]}]}})"),
         ExchangeFormat::Auto, ImportProblem::WrongType,
         "「data.params[0].value」の型が正しくありません（文字列でなければなりません）"},
        {"deep nesting", deep, ExchangeFormat::Auto, ImportProblem::TooDeep, "入れ子が深すぎます（64段まで）"},
        {"deep nesting in an ignored field", deepInData, ExchangeFormat::Auto, ImportProblem::TooDeep,
         "入れ子が深すぎます（64段まで）"},
        {"50 MB", huge, ExchangeFormat::Auto, ImportProblem::TooLarge, "データが大きすぎます（8MBまで）"},
        {"too many params", manyParams, ExchangeFormat::Auto, ImportProblem::TooMany,
         "行や項目が多すぎます（合わせて10000まで）"},
        {"too many palette lines", manyLines, ExchangeFormat::Auto, ImportProblem::TooMany,
         "行や項目が多すぎます（合わせて10000まで）"},
        {"invalid UTF-8 in a JSON string", "{\"kind\":\"character\",\"data\":{\"name\":\"\x83\x41\"}}",
         ExchangeFormat::Auto, ImportProblem::NotUtf8, "UTF-8として読めない文字があります"},
        {"invalid UTF-8 in a palette", "2d6 \xED\xA0\x80", ExchangeFormat::Auto, ImportProblem::NotUtf8,
         "UTF-8として読めない文字があります"},
        {"nothing", "", ExchangeFormat::Auto, ImportProblem::Empty, "読み込むデータがありません"},
        {"only blanks", " \r\n\t", ExchangeFormat::ChatPalette, ImportProblem::Empty, "読み込むデータがありません"},
    };
    // Reaching ADD_FAILURE means the text was read when it should have been refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ImportCharactor(c.text, c.format);
            ADD_FAILURE() << "read";
        } catch (const ImportError& e) {
            // Both the kind of problem and the full message text are checked.
            EXPECT_EQ(e.Problem(), c.problem);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Null is read as if the field were absent, a null inside the status array is dropped, and the
// unknown keys x, extra and faces are skipped even when nested.
TEST(ExchangeImportTest, NullStandsForALeftOutFieldAndUnknownFieldsAreIgnored) {
    const std::string text = U8(
        u8R"({"x":[[{"kind":1}]],"kind":"character","data":{"name":null,"status":[{"label":"HP","value":3,"max":null,)"
        u8R"("extra":{"deep":[true,false,null,1.5]}},null],"params":null,"commands":null,"faces":[{"iconUrl":"a"}]}})");
    // Json is asked for, so no palette detection takes part.
    ImportedCharactor in = ImportCharactor(text, ExchangeFormat::Json);
    EXPECT_FALSE(in.name);
    ASSERT_EQ(in.status.size(), 1u);
    EXPECT_FALSE(in.status[0].max);
    EXPECT_TRUE(in.params.empty());
    EXPECT_TRUE(in.commands.empty());
}

// Line breaks and zero bytes become blanks, one per byte ("\r\n" gives two), while a tab stays; a
// name, label or value never splits into two lines.
TEST(ExchangeImportTest, NamesLabelsAndValuesStayOneLine) {
    const std::string text =
        R"({"kind":"character","data":{"name":"a\nb","params":[{"label":"X\r\nY","value":"1\u0000\t2"}],)"
        R"("commands":"c\u0000d"}})";
    ImportedCharactor in = ImportCharactor(text, ExchangeFormat::Json);
    EXPECT_EQ(in.name->text, "a b");
    EXPECT_EQ(in.params[0].label.text, "X  Y");
    EXPECT_EQ(in.params[0].value.text, "1 \t2");
    ASSERT_EQ(in.commands.size(), 1u);
    // Inside commands the zero byte also becomes a blank, and "c d" stays one command.
    EXPECT_EQ(in.commands[0].text, "c d");
}

// Characters that Shift-JIS lacks become "?", and each line holding such a replacement is reported
// with a prefix naming its kind.
TEST(ExchangeImportTest, ReportsEveryLineThatLostACharacter) {
    const std::string text =
        U8(u8R"({"kind":"character","data":{"name":"ジョゼフ・É","status":[{"label":"❤","value":3}],)"
           u8R"("params":[{"label":"ok","value":"fine?"},{"label":"星","value":"★☆✪"}],)"
           u8R"("commands":"2d6 ok\n2d6 😀 攻撃\n//顔=☺"}})");
    ImportedCharactor in = ImportCharactor(text, ExchangeFormat::Json);
    auto c = Character("", {}, {}, {});
    ImportReport report = ApplyImport(*c, in, ImportMode::Replace);
    // The order is name, parameter names, variables, messages; "fine?" and "2d6 ok" are not listed
    // because their "?" was already there and nothing was replaced.
    EXPECT_EQ(report.replacedLines, (Lines{"名前：ジョゼフ・?", "パラメータ名：?", "変数：星 = ★☆?", "変数：顔 = ?",
                                           "メッセージ：2d6 ? 攻撃"}));
    EXPECT_EQ(c->Name(), "ジョゼフ・?");
    // The notice is a heading with the count, then the reported lines, each after a CRLF.
    EXPECT_EQ(ImportNotice(report),
              "Shift-JISにない文字を「?」に置き換えました（5行）：\r\n名前：ジョゼフ・?\r\nパラメータ名：?\r\n"
              "変数：星 = ★☆?\r\n変数：顔 = ?\r\nメッセージ：2d6 ? 攻撃");
}

// Twelve reported lines: ten are listed, each cut to a length, and the rest are counted.
TEST(ExchangeImportTest, NoticeListsTenLinesShortenedAndCountsTheRest) {
    ImportReport report;
    for (int i = 0; i < 12; ++i) report.replacedLines.push_back("メッセージ：" + std::string(100, 'x'));
    // 60 bytes are shown: the 60th is the first byte of "あ", which goes whole.
    report.replacedLines[0] = "メッセージ：" + std::string(47, 'x') + "あいう";
    // The 100-byte lines are past the limit too, so every listed line is cut.
    std::string notice = ImportNotice(report);
    EXPECT_NE(notice.find("（12行）"), std::string::npos);
    EXPECT_NE(notice.find("\r\nメッセージ：" + std::string(47, 'x') + "…\r\n"), std::string::npos) << notice;
    EXPECT_NE(notice.find("\r\nほか2行"), std::string::npos);
    // An empty report gives no notice at all.
    EXPECT_EQ(ImportNotice(ImportReport{}), "");
}

// Each case applies one import, in Replace or Add mode, to the same starting character and checks
// name, every slot, values, messages and the names Add left out.
TEST(ExchangeImportTest, ReplaceAndAdd) {
    struct Case {
        const char* what;
        std::string text;
        ImportMode mode;
        std::string name;
        std::vector<Resource> resources;
        Lines values, messages, keptNames;
    };
    // Four slots of mixed types; FP is tpcNone.
    const std::vector<Resource> before = {
        {"体力", tpcNowMax, 5, 10}, {"気力", tpcNow, 3, 0}, {"FP", tpcNone, 0, 0}, {"FMP", tpcNowMax, 1, 2}};
    // clang-format off
    const std::vector<Case> cases = {
        {"replace: two status entries set two resources, the rest stay",
         U8(u8R"({"kind":"character","data":{"name":"新","status":[{"label":"HP","value":7},)"
            u8R"({"label":"MP","value":1,"max":4}],"params":[{"label":"STR","value":"3"}],"commands":"2d6+{STR}"}})"),
         ImportMode::Replace, "新",
         {{"HP", tpcNow, 7, 0}, {"MP", tpcNowMax, 1, 4}, {"FP", tpcNone, 0, 0}, {"FMP", tpcNowMax, 1, 2}},
         {"STR = 3"}, {"2d6+{STR}"}, {}},
        {"replace: without a name the name stays; variables and messages are replaced by nothing",
         R"({"kind":"character"})", ImportMode::Replace, "旧", before, {}, {}, {}},
        {"replace: a param wins over a status of the same label",
         R"({"kind":"character","data":{"status":[{"label":"HP","value":7}],"params":[{"label":"HP","value":"x"}],)"
         R"("commands":"{HP}"}})",
         ImportMode::Replace, "旧",
         {{"HP", tpcNow, 7, 0}, {"気力", tpcNow, 3, 0}, {"FP", tpcNone, 0, 0}, {"FMP", tpcNowMax, 1, 2}},
         {"HP = x"}, {"{HP}"}, {}},
        {"replace: a status referred to from a param's value",
         R"({"kind":"character","data":{"status":[{"label":"HP","value":7}],"params":[{"label":"half","value":"{HP}/2"}]}})",
         ImportMode::Replace, "旧",
         {{"HP", tpcNow, 7, 0}, {"気力", tpcNow, 3, 0}, {"FP", tpcNone, 0, 0}, {"FMP", tpcNowMax, 1, 2}},
         {"half = {HP}/2", "HP = 7"}, {}, {}},
        {"replace: a param without a label is left out; the first of two of a name is kept",
         R"({"kind":"character","data":{"params":[{"value":"1"},{"label":" ","value":"2"},{"label":"A","value":"3"},)"
         R"({"label":"A","value":"4"}]}})",
         ImportMode::Replace, "旧", before, {"A = 3"}, {}, {}},
        {"add: name and resources stay, every status becomes a variable, nothing is added twice",
         U8(u8R"({"kind":"character","data":{"name":"新","status":[{"label":"HP","value":7}],)"
            u8R"("params":[{"label":"命中","value":"9"},{"label":"回避","value":"4"}],"commands":"2d6 攻撃\n2d6 防御"}})"),
         ImportMode::Add, "旧", before, {"命中 = 2 {攻撃}", "筋力 = 1", "回避 = 4", "HP = 7"},
         {"2d6 攻撃", "2d6 防御"}, {"命中"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from name 旧, the four slots above, two variables and one message.
        auto target = Character("旧", before, {"命中 = 2 {攻撃}", "筋力 = 1"}, {"2d6 攻撃"});
        // Auto format: every text here is a JSON character.
        ImportReport report = ApplyImport(*target, ImportCharactor(c.text, ExchangeFormat::Auto), c.mode);
        EXPECT_EQ(target->Name(), c.name);
        // All ParamCount slots are checked, so a slot the import should leave alone is checked as
        // well.
        for (int i = 0; i < ParamCount; ++i) ExpectResource(*target, i, c.resources[static_cast<std::size_t>(i)]);
        EXPECT_EQ(target->Values().Lines(), c.values);
        EXPECT_EQ(target->Message().Lines(), c.messages);
        // keptNames lists only variables that Add skipped because a variable of that name already
        // existed.
        EXPECT_EQ(report.keptNames, c.keptNames);
    }
}

// Skipped names are joined with "、" after a fixed heading and a CRLF.
TEST(ExchangeImportTest, AddNoticeNamesTheVariablesNotAdded) {
    ImportReport report;
    report.keptNames = {"命中", "回避"};
    EXPECT_EQ(ImportNotice(report), "同じ名前の変数があるため、次の変数は追加していません：\r\n命中、回避");
}

// The export resolves each variable's value and leaves the messages' references as they are.
TEST(ExchangeExportTest, WritesTheDocumentedShape) {
    auto c = Character(
        "アリス", {{"HP", tpcNowMax, 12, 30}, {"MP", tpcNow, 5, 7}, {"FP", tpcNone, 4, 4}, {"FMP", tpcNowMax, -1, 2}},
        {"命中 = 2 {攻撃}", "筋力 = {命中}+1", "", "命中 = 9", "= nameless"},
        {"2d6+{命中} 攻撃", "", "{筋力}d6 \"引用\"\\"});
    // FP (tpcNone) is left out, MP (tpcNow) has no max, and FMP keeps its negative value; 命中's
    // value comes out as "2" without " {攻撃}", 筋力's {命中} is resolved to "2+1", and the empty line,
    // the second 命中 and the nameless line are dropped. Quotes and backslashes are escaped in the
    // commands.
    EXPECT_EQ(ExportCharactorJson(*c),
              U8(u8R"({"kind":"character","data":{"name":"アリス","status":[{"label":"HP","value":12,"max":30},)"
                 u8R"({"label":"MP","value":5},{"label":"FMP","value":-1,"max":2}],)"
                 u8R"("params":[{"label":"命中","value":"2"},{"label":"筋力","value":"2+1"}],)"
                 u8R"("commands":"2d6+{命中} 攻撃\n{筋力}d6 \"引用\"\\"}})"));
    // Definitions come first as "//name=value", lines are joined by CRLF without a trailing break,
    // and empty messages are dropped.
    EXPECT_EQ(ExportChatPalette(*c), U8(u8"//命中=2\r\n//筋力=2+1\r\n2d6+{命中} 攻撃\r\n{筋力}d6 \"引用\"\\"));
    // What Shift-JIS holds but is no character comes out as "?".
    // clang-format off
    auto odd = Character("a\x80" "b", {}, {}, {"x\x85\x40"});
    // clang-format on
    EXPECT_EQ(ExportChatPalette(*odd), "x?");
    // In the JSON the same unknown byte in the name also becomes "?".
    EXPECT_NE(ExportCharactorJson(*odd).find(R"("name":"a?b")"), std::string::npos);
}

// The initiative is exported as a JSON number when the イニシアティブ variable resolves to an integer,
// and a value passed in for play takes its place.
TEST(ExchangeExportTest, TheInitiativeGoesOutAsANumber) {
    struct Case {
        const char* what;
        Lines values;
        std::optional<std::int32_t> inPlay;
        const char* json;  // what follows the name; "" for no initiative
    } cases[] = {
        {"the variable's value", {"敏捷 = 3", "イニシアティブ = {敏捷}+2"}, std::nullopt, R"("initiative":5,)"},
        {"no such variable", {"敏捷 = 3"}, std::nullopt, ""},
        {"a value that is no number", {"イニシアティブ = 速い"}, std::nullopt, ""},
        {"the value in play wins", {"イニシアティブ = 4"}, 11, R"("initiative":11,)"},
    };
    for (const Case& c : cases) {
        auto ch = Character("アリス", {}, c.values, {});
        const std::string json = ExportCharactorJson(*ch, c.inPlay);
        // The initiative, when written, sits right after the name and before "status".
        EXPECT_NE(json.find(U8(u8R"("name":"アリス",)") + c.json + R"("status")"), std::string::npos)
            << c.what << ": " << json;
    }
}

// ---------------------------------------------------------------- round trip

struct RoundTripCase {
    // The description is shown with any failure in the round-trip tests.
    const char* what;
    std::string name;
    std::vector<Resource> resources;  // the defined ones first
    Lines values, messages;
};

// One static list of cases serves both round-trip tests; each case is built fresh from it every
// time.
const std::vector<RoundTripCase>& RoundTripCases() {
    static const std::vector<RoundTripCase> cases = {
        {"Japanese names, nested references, tags",
         "アリス・リデル",
         {{"体力", tpcNowMax, 12, 30}, {"精神", tpcNow, 5, 0}, {"FP", tpcNone, 0, 0}, {"FMP", tpcNone, 0, 0}},
         {"命中 = 2 {攻撃}", "筋力 = {命中}+1", "ダメージ = 2d6+{筋力}*2 {攻撃}{近接}", "能力 = 3 {能力値}{STR}"},
         {"2d6+{命中} 【命中判定】", "{ダメージ} ダメージ", "1d20+{能力}", "{筋力}"}},
        {"trail bytes that are braces and backslashes",
         "ソボマ表",
         {{"ボーナス", tpcNowMax, 1, 1}},
         {"ボーナス = 2", "ソ = {ボーナス}+1", "マ = 1d{ソ}"},
         {"1d6+{ボーナス} ソ表", "{マ}ボ{ソ}", "ボ{"}},
        {"braces: unclosed, stray closing, unknown names",
         "braces",
         {{"HP", tpcNowMax, 1, 2}, {"MP", tpcNowMax, 3, 4}, {"FP", tpcNowMax, 5, 6}, {"FMP", tpcNowMax, 7, 8}},
         {"X = a}b", "Y = {X}}+1", "Z = {未定義}+1"},
         {"{X}}", "2d6 {abc", "}", "{{X}", "{Y} {Z}", "{なし}"}},
        {"empty values and a cycle",
         "",
         {{"", tpcNow, 0, 0}},
         {"空 =", "X = {空}", "A = {B}", "B = {A}", "C = 1+{空}"},
         {"1d6+{空}", "{X}{A}{B}", "{C}"}},
        {"two variables of one name, a message that looks like a definition's comment",
         "dup",
         {{"HP", tpcNowMax, 10, 10}, {"MP", tpcNowMax, 0, 0}},
         {"X = 1", "X = 2", "Y = {X}"},
         {"{X}+{Y}", "//メモ"}},
        {"nothing at all", "", {{"HP", tpcNowMax, 0, 0}}, {}, {}},
    };
    return cases;
}

// Export as JSON, import with Replace, and compare what can come back: the name, the exported
// slots and the decoded messages.
TEST(ExchangeRoundTripTest, JsonGivesBackNameResourcesAndTheDecodedMacros) {
    for (const RoundTripCase& rc : RoundTripCases()) {
        SCOPED_TRACE(rc.what);
        auto original = Character(rc.name, rc.resources, rc.values, rc.messages);
        // Variables are exported with their values resolved, so only the decoded messages can be
        // compared, not the raw lines.
        const std::string json = ExportCharactorJson(*original);
        // Into a blank character, as a new entry of the character dialog is.
        auto back = Character("blank", {}, {}, {});
        ImportReport report = ApplyImport(*back, ImportCharactor(json, ExchangeFormat::Auto), ImportMode::Replace);
        // Every text started in Shift-JIS, so the trip must not replace any character.
        EXPECT_TRUE(report.replacedLines.empty());
        EXPECT_EQ(back->Name(), rc.name);
        for (std::size_t i = 0; i < rc.resources.size(); ++i) {
            // tpcNone slots are not exported, so the slots that follow move up; the cases list the
            // defined slots first so indexes still match.
            if (rc.resources[i].type == tpcNone) {
                // Left out of the export: the blank character's resource stays.
                ExpectResource(*back, static_cast<int>(i), {"", tpcNowMax, 0, 0});
            } else {
                ExpectResource(*back, static_cast<int>(i), rc.resources[i]);
            }
        }
        // Raw values may differ after the trip (tags dropped, references resolved), but each
        // message must decode to the same text.
        EXPECT_EQ(DecodedMessages(*back), DecodedMessages(*original));
    }
}

// A palette has no name or resources, so only the decoded messages and the unchanged name are
// checked.
TEST(ExchangeRoundTripTest, ChatPaletteGivesBackTheDecodedMacros) {
    for (const RoundTripCase& rc : RoundTripCases()) {
        SCOPED_TRACE(rc.what);
        auto original = Character(rc.name, rc.resources, rc.values, rc.messages);
        const std::string palette = ExportChatPalette(*original);
        auto back = Character("blank", {}, {}, {});
        // An empty palette would be refused as Empty, as the refusal test shows, so the "nothing
        // at all" case skips the import.
        if (palette.empty()) continue;  // nothing to paste
        ApplyImport(*back, ImportCharactor(palette, ExchangeFormat::ChatPalette), ImportMode::Replace);
        EXPECT_EQ(back->Name(), "blank");
        EXPECT_EQ(DecodedMessages(*back), DecodedMessages(*original));
    }
}

// A tpcNone slot is not written, so the next exported slot lands one index lower on import.
TEST(ExchangeRoundTripTest, AResourceLeftOutMovesTheNextOnesUp) {
    auto original = Character("x", {{"HP", tpcNowMax, 1, 2}, {"MP", tpcNone, 0, 0}, {"SAN", tpcNow, 50, 0}}, {}, {});
    auto back = Character("x", {}, {}, {});
    ApplyImport(*back, ImportCharactor(ExportCharactorJson(*original), ExchangeFormat::Json), ImportMode::Replace);
    ExpectResource(*back, 0, {"HP", tpcNowMax, 1, 2});
    // SAN was slot 2 in the original and comes back as slot 1.
    ExpectResource(*back, 1, {"SAN", tpcNow, 50, 0});
}

}  // namespace
}  // namespace karvelo

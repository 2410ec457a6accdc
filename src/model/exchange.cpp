/*
 * Moves characters between the character model and two UTF-8 exchange forms: a JSON character
 * document and a chat palette text. ImportCharactor checks size, encoding and emptiness, picks the
 * form and reads it into an ImportedCharactor whose texts are already Shift-JIS lines flagged when
 * a character was lost. JSON goes through CharactorSax, which keeps only the fields it knows; its
 * commands text then passes through the same line reader as a palette. ApplyImport writes the
 * result into a TTRPGCharactorData and records in an ImportReport what it replaced or skipped,
 * which ImportNotice turns into a message. Export decodes the character first, so values are
 * written expanded.
 */
#include "model/exchange.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "model/decoded.h"
#include "model/json_read.h"
#include "model/status_command.h"
#include "model/variable.h"
#include "text/encoding.h"
#include "text/sjis.h"

namespace karvelo {

namespace {

using Json = nlohmann::ordered_json;

// ---------------------------------------------------------------- texts

// A name, a label or a value is one line of the character file: control
// characters (line breaks among them) become blanks; a tab stays.
std::string OneLine(std::string s) {
    // Only single bytes below 0x20 change, one for one, so "a\r\nb" becomes "a  b" and the length
    // stays 4.
    for (char& c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && c != '\t') c = ' ';
    }
    return s;
}

ImportedText ToSjisLine(std::string_view utf8) {
    // The replaced flag travels with the text so that ApplyImport can list the line in the report.
    text::SjisText t = text::Utf8ToSjis(utf8);
    return ImportedText{OneLine(std::move(t.text)), t.replaced};
}

std::string ToUtf8(std::string_view sjis) { return text::SjisToUtf8(sjis); }

std::string Number(std::size_t n) { return std::to_string(n); }

[[noreturn]] void Refuse(ImportProblem problem, const std::string& message) { throw ImportError(problem, message); }

std::string TooManyMessage() { return "行や項目が多すぎます（合わせて" + Number(kMaxImportItems) + "まで）"; }

void CountItem(std::size_t& items) {
    // The count is raised before the test, so exactly kMaxImportItems items pass and the next one
    // throws ImportError with TooMany.
    if (++items > kMaxImportItems) Refuse(ImportProblem::TooMany, TooManyMessage());
}

// "//NAME=value" with a name that is not blank: the variable line's parts.
bool PaletteDefinition(const std::string& line, std::string& name, std::string& value) {
    if (line.size() < 2 || line[0] != '/' || line[1] != '/') return false;
    // The arithmetic treats eq as the one-based position of "=", with 0 meaning none. For "//A=1"
    // eq is 4, so the name is line.substr(2, 1) = "A" and the value is line.substr(4) = "1".
    // "//=1" has an empty name and stays a command.
    const std::size_t eq = text::FindFrom("=", line, 3);
    if (eq == 0) return false;
    name = text::TrimFullWidth(line.substr(2, eq - 3));
    if (name.empty()) return false;
    value = text::TrimFullWidth(line.substr(eq));
    return true;
}

// The lines of a command text or a chat palette (UTF-8), split at CR LF, a
// lone CR or a lone LF: each "//NAME=value" a variable, every other
// non-empty line a command. Each line is converted on its own, so that the
// lines that lost a character are known exactly; the lines are taken one at
// a time, so that a text of line breaks costs nothing.
void ReadPaletteLines(std::string_view all, ImportedCharactor& out, std::size_t& items) {
    while (!all.empty()) {
        // find_first_of gives npos when no line end is left, and min turns that into the whole
        // rest. For example, "a\r\n\rb" yields "a", then an empty line from the lone CR, then "b".
        const std::size_t end = std::min(all.find_first_of("\r\n"), all.size());
        std::string utf8(all.substr(0, end));
        all.remove_prefix(end);
        // A CR directly followed by LF is removed as one line end of two bytes; a lone CR or LF is
        // removed as one byte.
        if (!all.empty()) all.remove_prefix(all.size() >= 2 && all[0] == '\r' && all[1] == '\n' ? 2 : 1);
        // Empty lines are skipped before counting, so they never use up items.
        if (utf8.empty()) continue;
        CountItem(items);
        // A zero byte would end a line of the character file.
        for (char& c : utf8)
            if (c == '\0') c = ' ';
        text::SjisText line = text::Utf8ToSjis(utf8);
        std::string name, value;
        // Name and value both carry the whole line's replaced flag, since the line was converted
        // before it was split.
        if (PaletteDefinition(line.text, name, value)) {
            out.params.push_back({ImportedText{OneLine(std::move(name)), line.replaced},
                                  ImportedText{OneLine(std::move(value)), line.replaced}});
        } else {
            // A command line keeps its converted text without OneLine; after the split it holds no
            // CR or LF.
            out.commands.push_back(ImportedText{std::move(line.text), line.replaced});
        }
    }
}

// ---------------------------------------------------------------- JSON

std::string NotAnObjectMessage() { return "キャラクターのデータではありません（JSONがオブジェクトではありません）"; }

// What a value in the document is to the import.
enum class Role : std::uint8_t {
    // Ignored covers every key the import does not look at and everything below it; Root is the
    // document's top value.
    Ignored,
    Root,
    Kind,
    Data,
    Name,
    Initiative,
    StatusList,
    Status,
    StatusLabel,
    StatusValue,
    StatusMax,
    ParamList,
    Param,
    ParamLabel,
    ParamValue,
    Commands,
};

enum class Expect : std::uint8_t { Anything, Object, Array, String, Number };

// Gives the JSON type each role must have. A value of another type is refused as WrongType, except
// null, which counts as left out.
Expect ExpectedOf(Role role) {
    switch (role) {
        case Role::Root:
        case Role::Data:
        case Role::Status:
        case Role::Param:
            return Expect::Object;
        case Role::StatusList:
        case Role::ParamList:
            return Expect::Array;
        case Role::Kind:
        case Role::Name:
        case Role::StatusLabel:
        case Role::ParamLabel:
        case Role::ParamValue:
        case Role::Commands:
            return Expect::String;
        case Role::StatusValue:
        case Role::StatusMax:
        case Role::Initiative:
            return Expect::Number;
        default:
            return Expect::Anything;
    }
}

// These names appear only in the WrongType message. Anything never reaches it, because Check is
// never called for an Ignored role.
const char* ExpectName(Expect e) {
    // clang-format off
    switch (e) {
        case Expect::Object: return "オブジェクト";
        case Expect::Array: return "配列";
        case Expect::String: return "文字列";
        case Expect::Number: return "数値";
        default: return "";
    }
    // clang-format on
}

// The SAX handler: keeps only what the import uses, so that memory follows
// the text kept rather than the document's shape, and refuses the nesting
// depth beyond the limit before the parser goes deeper.
class CharactorSax : public jsonread::SaxTypes<Json> {
public:
    explicit CharactorSax(ImportedCharactor& out) : out_(out) {}

    // null stands for a field left out; true, false (and binary, which JSON
    // text never has) fit nowhere the import looks.
    bool null() {
        // A null at the top passes here and is refused by ReadJson afterwards as not an object.
        // Elsewhere a null leaves the field at its default with no type check.
        if (NextRole() == Role::Root) return RootScalar();
        return Done();
    }
    bool boolean(bool) { return Unfit(); }
    bool binary(binary_t&) { return Unfit(); }
    // Every number form goes through Integer. A long double holds every 32-bit integer exactly, so
    // the range test there decides.
    bool number_integer(number_integer_t v) { return Integer(static_cast<long double>(v)); }
    bool number_unsigned(number_unsigned_t v) { return Integer(static_cast<long double>(v)); }
    bool number_float(number_float_t v, const string_t&) { return Integer(static_cast<long double>(v)); }

    bool string(string_t& s) {
        const Role role = NextRole();
        // Strings under unknown keys still advance the enclosing array's index, so that Path keeps
        // counting positions correctly.
        if (role == Role::Ignored) return Done();
        if (role == Role::Root) return RootScalar();
        if (!Check(role, Expect::String)) return false;
        switch (role) {
            case Role::Kind:
                kind_ = s;
                break;
            case Role::Name:
                out_.name = ToSjisLine(s);
                break;
            case Role::StatusLabel:
                status_.label = ToSjisLine(s);
                break;
            case Role::ParamLabel:
                param_.label = ToSjisLine(s);
                break;
            case Role::ParamValue:
                param_.value = ToSjisLine(s);
                break;
            case Role::Commands:
                // The commands text stays UTF-8 and whole; ReadJson splits it into lines only
                // after the kind check.
                commands_ = std::move(s);
                break;
            default:
                break;
        }
        return Done();
    }

    bool start_object(std::size_t) { return Open(Expect::Object); }
    bool key(string_t& k) {
        // key is only called inside an object, so stack_ is not empty here. The key decides the
        // role of the next value.
        stack_.back().key = std::move(k);
        return true;
    }
    bool end_object() {
        const Role role = stack_.back().role;
        // The frame is popped before Done, so Done advances the array holding this object rather
        // than the object itself.
        stack_.pop_back();
        // A status object is always kept, blank label or not. A param is kept only when its label
        // is not blank. Each kept object counts as an item in the total that the command lines
        // later share.
        const bool keep =
            role == Role::Status || (role == Role::Param && !text::TrimFullWidth(param_.label.text).empty());
        if (keep && ++items_ > kMaxImportItems) return Fail(ImportProblem::TooMany, TooManyMessage());
        // status_ and param_ hold the one object being built. Open resets them when the next
        // object starts, so no field carries over from one object to the next.
        if (role == Role::Status) out_.status.push_back(std::move(status_));
        if (keep && role == Role::Param) out_.params.push_back(std::move(param_));
        return Done();
    }
    bool start_array(std::size_t) { return Open(Expect::Array); }
    bool end_array() {
        stack_.pop_back();
        return Done();
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        // Returning false stops the parse, and the recorded position becomes the line number in
        // the message.
        syntaxPosition_ = position;
        syntaxError_ = true;
        return false;
    }

    // After the parse: the error met, if any.
    bool Failed() const { return failed_; }
    ImportProblem Problem() const { return problem_; }
    const std::string& Message() const { return message_; }
    bool SyntaxError() const { return syntaxError_; }
    std::size_t SyntaxPosition() const { return syntaxPosition_; }
    const std::string& Kind() const { return kind_; }
    bool RootWasObject() const { return rootWasObject_; }
    std::string& Commands() { return commands_; }
    std::size_t& Items() { return items_; }

private:
    struct Frame {
        Role role;
        bool array;
        std::size_t index = 0;
        std::string key;
    };

    // A role follows only from the enclosing frame's role and key: kind and data at the top, five
    // fields inside data, each element of status and params, and label, value and max inside
    // those. Everything below an Ignored value is Ignored.
    Role NextRole() const {
        if (stack_.empty()) return Role::Root;
        const Frame& f = stack_.back();
        const std::string& k = f.key;
        switch (f.role) {
            case Role::Root:
                if (k == "kind") return Role::Kind;
                if (k == "data") return Role::Data;
                return Role::Ignored;
            case Role::Data:
                if (k == "name") return Role::Name;
                if (k == "initiative") return Role::Initiative;
                if (k == "status") return Role::StatusList;
                if (k == "params") return Role::ParamList;
                if (k == "commands") return Role::Commands;
                return Role::Ignored;
            case Role::StatusList:
                return Role::Status;
            case Role::ParamList:
                return Role::Param;
            case Role::Status:
                if (k == "label") return Role::StatusLabel;
                if (k == "value") return Role::StatusValue;
                if (k == "max") return Role::StatusMax;
                return Role::Ignored;
            case Role::Param:
                if (k == "label") return Role::ParamLabel;
                if (k == "value") return Role::ParamValue;
                return Role::Ignored;
            default:
                return Role::Ignored;
        }
    }

    // Where the next value stands: "data.status[2].value".
    std::string Path() const {
        // An array frame shows the index of the element now being read, because Done moves it on
        // after each element. Keys are converted to Shift-JIS for the message.
        std::string path;
        for (std::size_t i = 0; i < stack_.size(); ++i) {
            const Frame& f = stack_[i];
            if (f.array) {
                path += '[';
                path += Number(f.index);
                path += ']';
            } else {
                if (!path.empty()) path += '.';
                path += text::Utf8ToSjis(f.key).text;
            }
        }
        return path;
    }

    bool Fail(ImportProblem problem, std::string message) {
        // Every caller returns this false at once, which stops the parser, so only the first
        // failure is recorded.
        failed_ = true;
        problem_ = problem;
        message_ = std::move(message);
        return false;
    }

    bool NotAnObject() { return Fail(ImportProblem::NotCharacter, NotAnObjectMessage()); }

    bool Check(Role role, Expect got) {
        const Expect want = ExpectedOf(role);
        if (want == got) return true;
        // Only an array at the top reaches this line: such a document is reported as not a
        // character rather than as a wrong type.
        if (role == Role::Root) return NotAnObject();
        return Fail(ImportProblem::WrongType,
                    "「" + Path() + "」の型が正しくありません（" + ExpectName(want) + "でなければなりません）");
    }

    // A value is complete: the array it is in moves on.
    bool Done() {
        // For example, once the third element of status ends, index becomes 3, so an error in the
        // next element reads data.status[3].
        if (!stack_.empty() && stack_.back().array) ++stack_.back().index;
        return true;
    }

    // A document that is a single value: whether it is JSON at all is for
    // the parser to say first ("2d6 攻撃" starts with the number 2).
    bool RootScalar() { return true; }

    bool Unfit() {
        const Role role = NextRole();
        if (role == Role::Ignored) return Done();
        if (role == Role::Root) return RootScalar();
        // Every role the import looks at wants something else.
        return Check(role, Expect::Anything) && Done();
    }

    bool Integer(long double v) {
        const Role role = NextRole();
        if (role == Role::Ignored) return Done();
        if (role == Role::Root) return RootScalar();
        if (!Check(role, Expect::Number)) return false;
        constexpr long double lo = std::numeric_limits<std::int32_t>::min();
        constexpr long double hi = std::numeric_limits<std::int32_t>::max();
        // 1e3 arrives as a float and is taken as 1000, while 1.5 and 2147483648 are refused.
        if (!(v >= lo && v <= hi) || std::trunc(v) != v)
            return Fail(ImportProblem::WrongType, "「" + Path() + "」は" + std::to_string(INT32_MIN) + "～" +
                                                      std::to_string(INT32_MAX) + "の整数でなければなりません");
        if (role == Role::StatusValue) status_.value = static_cast<std::int32_t>(v);
        if (role == Role::StatusMax) status_.max = static_cast<std::int32_t>(v);
        if (role == Role::Initiative) out_.initiative = static_cast<std::int32_t>(v);
        return Done();
    }

    bool Open(Expect got) {
        const Role role = NextRole();
        // Depth is tested before the type and also under ignored keys, so no part of the document
        // nests deeper than kMaxImportDepth containers.
        if (stack_.size() >= static_cast<std::size_t>(kMaxImportDepth))
            return Fail(ImportProblem::TooDeep, "入れ子が深すぎます（" + Number(kMaxImportDepth) + "段まで）");
        // Containers under ignored keys get no type check; they are only walked through with an
        // Ignored frame.
        if (role != Role::Ignored && !Check(role, got)) return false;
        // ReadJson refuses any document whose top value did not set this flag.
        if (role == Role::Root) rootWasObject_ = true;
        if (role == Role::Status) status_ = ImportedStatus{};
        if (role == Role::Param) param_ = ImportedParam{};
        stack_.push_back(Frame{role, got == Expect::Array, 0, {}});
        return true;
    }

    ImportedCharactor& out_;
    std::vector<Frame> stack_;
    ImportedStatus status_;
    ImportedParam param_;
    std::string commands_;  // UTF-8, read into lines after the parse
    std::string kind_;
    // This counts the objects kept so far. ReadJson hands it to the line reader, so the limit
    // covers objects and command lines together.
    std::size_t items_ = 0;
    bool rootWasObject_ = false;
    bool failed_ = false;
    ImportProblem problem_ = ImportProblem::Syntax;
    std::string message_;
    bool syntaxError_ = false;
    std::size_t syntaxPosition_ = 0;
};

ImportedCharactor ReadJson(std::string_view utf8) {
    ImportedCharactor out;
    CharactorSax sax(out);
    const bool parsed = jsonread::SaxParse<Json>(utf8, sax);
    // The handler's failure is checked first because it also stops the parse, and its message is
    // more precise than the syntax error that would otherwise be reported.
    if (sax.Failed()) Refuse(sax.Problem(), sax.Message());
    if (!parsed) {
        Refuse(ImportProblem::Syntax,
               "JSONとして読み込めません（" + Number(jsonread::LineOf(utf8, sax.SyntaxPosition())) + "行目）");
    }
    // A top value that is a string, a number or null parses cleanly and is refused here.
    if (!sax.RootWasObject()) Refuse(ImportProblem::NotCharacter, NotAnObjectMessage());
    // kind must be exactly "character". A missing kind leaves kind_ empty and is refused the same
    // way.
    if (sax.Kind() != "character")
        Refuse(ImportProblem::NotCharacter, "キャラクターのデータではありません（kindが\"character\"ではありません）");
    std::string commands = std::move(sax.Commands());
    // Command lines count against the same item total as the status and param objects.
    ReadPaletteLines(commands, out, sax.Items());
    return out;
}

ImportedCharactor ReadPalette(std::string_view utf8) {
    ImportedCharactor out;
    std::size_t items = 0;
    // A plain palette starts its own item count at zero.
    ReadPaletteLines(utf8, out, items);
    return out;
}

std::string_view WithoutBom(std::string_view s) {
    // Only a UTF-8 byte order mark at the very start is removed.
    if (s.size() >= 3 && s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
    return s;
}

// ---------------------------------------------------------------- apply

bool Blank(std::string_view s) { return text::TrimFullWidth(s).empty(); }

std::string VariableName(std::string_view line) {
    TTRPGVariable v;
    // The name is taken as the variable parse sees it, so duplicates are judged by the same rule
    // the character's list uses.
    v.SetLine(line);
    return v.Name();
}

struct Builder {
    TTRPGCharactorData& c;
    ImportReport& report;
    std::set<std::string> names;

    void Replaced(bool replaced, const char* what, const std::string& line) {
        if (replaced) report.replacedLines.push_back(std::string(what) + line);
    }
    // Adds "label = value" unless a variable of that name is there.
    void AddVariable(const ImportedText& label, const std::string& value, bool valueReplaced, bool reportKept) {
        // Blank labels are dropped silently, neither added nor reported.
        if (Blank(label.text)) return;
        std::string line = label.text + " = " + value;
        // The name is read back from the built line, so two labels count as the same variable
        // exactly when the parse gives them the same name.
        const std::string name = VariableName(line);
        // The first variable of a name wins. A later one is reported only when reportKept is set.
        if (!names.insert(name).second) {
            if (reportKept) report.keptNames.push_back(name);
            return;
        }
        c.Values().Add(line);
        Replaced(label.replaced || valueReplaced, "変数：", line);
    }
};

bool Refers(const ImportedCharactor& in, const std::string& label) {
    // An empty label refers to nothing; otherwise "{HP}" found in any command line or param value
    // counts as a reference to HP.
    if (label.empty()) return false;
    const std::string ref = "{" + label + "}";
    for (const ImportedText& line : in.commands)
        if (text::Contains(ref, line.text)) return true;
    for (const ImportedParam& p : in.params)
        if (text::Contains(ref, p.value.text)) return true;
    return false;
}

std::string Shortened(const std::string& line, std::size_t max) {
    // A 70-byte line with max 60 keeps 60 bytes, or 59 when ByteTypeAt reports a lead byte at 60,
    // and then gets "…" appended.
    if (line.size() <= max) return line;
    std::size_t cut = max;
    if (text::ByteTypeAt(line, cut) == text::kLeadByte) --cut;
    return line.substr(0, cut) + "…";
}

}  // namespace

std::string NotUtf8Message() { return "UTF-8として読めない文字があります"; }

// ">> 20" gives whole MiB rounded down.
std::string TooLargeMessage() { return "データが大きすぎます（" + Number(kMaxImportBytes >> 20) + "MBまで）"; }

std::string CharactorTooLargeMessage() {
    // kMaxCharactorFileBytes is 2 MiB, so this message says 2.
    return "読み込むとキャラクターが大きすぎます（キャラクターファイルは" + Number(kMaxCharactorFileBytes >> 20) +
           "MBまで）";
}

ImportedCharactor ImportCharactor(std::string_view utf8, ExchangeFormat format) {
    // The size is checked before any byte is scanned.
    if (utf8.size() > kMaxImportBytes) Refuse(ImportProblem::TooLarge, TooLargeMessage());
    // The encoding is checked on the whole input, byte order mark included, before any conversion.
    if (!text::IsUtf8(utf8)) Refuse(ImportProblem::NotUtf8, NotUtf8Message());
    std::string_view body = WithoutBom(utf8);
    std::size_t start = 0;
    while (start < body.size() && static_cast<unsigned char>(body[start]) <= 32) ++start;
    if (start == body.size()) Refuse(ImportProblem::Empty, "読み込むデータがありません");
    if (format == ExchangeFormat::Auto) {
        // A character's JSON is an object. A text that opens with "[" is JSON
        // only when it reads as JSON: a chat palette may well begin with a
        // bracketed line ("[戦闘]"), which the refusal of a JSON array would
        // otherwise meet first.
        const bool json = body[start] == '{' || (body[start] == '[' && Json::accept(body));
        format = json ? ExchangeFormat::Json : ExchangeFormat::ChatPalette;
    }
    // ReadJson receives the input with its byte order mark, while the palette reader receives it
    // without, so a first line "//NAME=..." is still recognised as a variable.
    ImportedCharactor out = format == ExchangeFormat::Json ? ReadJson(utf8) : ReadPalette(body);
    return out;
}

ImportReport ApplyImport(TTRPGCharactorData& c, const ImportedCharactor& in, ImportMode mode) {
    ImportReport report;
    Builder b{c, report, {}};
    if (mode == ImportMode::Replace) {
        // The name is set only when the import has one.
        if (in.name) {
            c.SetName(in.name->text);
            b.Replaced(in.name->replaced, "名前：", in.name->text);
        }
        // The first ParamCount statuses fill the parameters. A status with a max becomes
        // current-and-maximum; one without becomes current-only with max 0.
        for (std::size_t i = 0; i < in.status.size() && i < static_cast<std::size_t>(ParamCount); ++i) {
            const ImportedStatus& s = in.status[i];
            const int k = static_cast<int>(i);
            c.SetParamName(k, s.label.text);
            c.SetParamType(k, s.max ? tpcNowMax : tpcNow);
            c.SetParamNow(k, s.value);
            c.SetParamMax(k, s.max.value_or(0));
            b.Replaced(s.label.replaced, "パラメータ名：", s.label.text);
        }
        // Both line lists are emptied, so only imported lines remain. Parameters beyond the
        // statuses given keep their old values.
        c.Values().Clear();
        c.Message().Clear();
    } else {
        // Modes other than Replace keep the existing lines and seed the names already present, so
        // an imported variable never replaces an existing one.
        for (const std::string& line : c.Values()) b.names.insert(VariableName(line));
    }
    const bool add = mode == ImportMode::Add;
    // Params go first, so a param wins over a status or the initiative of the same name. Only Add
    // reports the names it skipped.
    for (const ImportedParam& p : in.params) b.AddVariable(p.label, p.value.text, p.value.replaced, add);
    for (std::size_t i = 0; i < in.status.size(); ++i) {
        const ImportedStatus& s = in.status[i];
        // In Replace, a status that filled a parameter also becomes a variable only when "{label}"
        // is used, so the reference still resolves. The fifth status and later have no parameter
        // and always become variables. Only the current value is written.
        if (add || i >= static_cast<std::size_t>(ParamCount) || Refers(in, s.label.text))
            b.AddVariable(s.label, std::to_string(s.value), false, add);
    }
    if (in.initiative)
        b.AddVariable(ImportedText{kInitiativeVariable, false}, std::to_string(*in.initiative), false, add);
    std::set<std::string> present;
    // In Add, a command already on the character, or one given twice in the import, is added once.
    // Replace adds every command line, duplicates included.
    if (add) present.insert(c.Message().begin(), c.Message().end());
    for (const ImportedText& line : in.commands) {
        if (add && !present.insert(line.text).second) continue;
        c.Message().Add(line.text);
        b.Replaced(line.replaced, "メッセージ：", line.text);
    }
    return report;
}

std::string ImportNotice(const ImportReport& report) {
    // At most 10 entries of each list are shown, replaced lines cut to 60 bytes each and the name
    // list to 120. For example, 13 replaced lines show 10 and then a line counting 3 more.
    constexpr std::size_t kListed = 10, kWidth = 60;
    std::string notice;
    if (!report.replacedLines.empty()) {
        notice += "Shift-JISにない文字を「?」に置き換えました（" + Number(report.replacedLines.size()) + "行）：";
        for (std::size_t i = 0; i < report.replacedLines.size() && i < kListed; ++i)
            notice += "\r\n" + Shortened(report.replacedLines[i], kWidth);
        if (report.replacedLines.size() > kListed)
            notice += "\r\nほか" + Number(report.replacedLines.size() - kListed) + "行";
    }
    if (!report.keptNames.empty()) {
        // A blank line separates the two parts. A report with neither part gives the empty text.
        if (!notice.empty()) notice += "\r\n\r\n";
        notice += "同じ名前の変数があるため、次の変数は追加していません：\r\n";
        std::string names;
        for (std::size_t i = 0; i < report.keptNames.size() && i < kListed; ++i) {
            if (i) names += "、";
            names += report.keptNames[i];
        }
        if (report.keptNames.size() > kListed) names += " ほか" + Number(report.keptNames.size() - kListed) + "個";
        notice += Shortened(names, kWidth * 2);
    }
    return notice;
}

// ---------------------------------------------------------------- export

namespace {

struct Exported {
    std::vector<std::pair<std::string, std::string>> variables;  // UTF-8 name, value
    std::vector<std::string> messages;                           // UTF-8
};

Exported Collect(const TTRPGCharactorData& c) {
    Exported out;
    // The decoding works on a separate record so that exported values are expanded; c itself is
    // only read.
    TDecodedTRPGCharactorData decoded;
    decoded.Assign(&c);
    std::set<std::string> seen;
    // In the order of the file; a name given twice once, with the value that
    // the message lines get for it.
    for (const std::string& line : c.Values()) {
        // Empty lines and lines whose name parses as empty are skipped.
        if (line.empty()) continue;
        const std::string name = VariableName(line);
        if (name.empty() || !seen.insert(name).second) continue;
        const int k = decoded.Values().IndexOfName(name);
        // A name missing from the decoded list is exported with an empty value.
        const std::string value = k >= 0 ? decoded.Values().Items(k)->Value() : std::string();
        out.variables.emplace_back(ToUtf8(name), ToUtf8(value));
    }
    for (const std::string& line : c.Message())
        if (!line.empty()) out.messages.push_back(ToUtf8(line));
    return out;
}

}  // namespace

std::string ExportCharactorJson(const TTRPGCharactorData& c, std::optional<std::int32_t> initiative) {
    const Exported e = Collect(c);
    Json data = Json::object();
    data["name"] = ToUtf8(c.Name());
    // Without a given initiative, one is computed from the initiative variable when it exists;
    // otherwise the field is left out.
    if (!initiative) {
        // The variable's value as a number, as a status command reads it.
        TDecodedTRPGCharactorData decoded;
        decoded.Assign(&c);
        if (decoded.Values().IndexOfName(kInitiativeVariable) >= 0)
            initiative = status::Evaluate("{" + std::string(kInitiativeVariable) + "}", decoded.Values()).value;
    }
    if (initiative) data["initiative"] = *initiative;
    Json status = Json::array();
    for (int i = 0; i < ParamCount; ++i) {
        const TTRPGParamCodes type = c.ParamType(i);
        // Parameters of type tpcNone are left out. max is written only for current-and-maximum,
        // the same rule the import uses to choose the type.
        if (type != tpcNowMax && type != tpcNow) continue;
        Json s = Json::object();
        s["label"] = ToUtf8(c.ParamName(i));
        s["value"] = c.ParamNow(i);
        if (type == tpcNowMax) s["max"] = c.ParamMax(i);
        status.push_back(std::move(s));
    }
    data["status"] = std::move(status);
    Json params = Json::array();
    for (const auto& [name, value] : e.variables) params.push_back(Json{{"label", name}, {"value", value}});
    data["params"] = std::move(params);
    std::string commands;
    for (std::size_t i = 0; i < e.messages.size(); ++i) {
        // Commands are joined with LF alone; the import accepts any line end.
        if (i) commands += '\n';
        commands += e.messages[i];
    }
    data["commands"] = std::move(commands);
    Json root = Json::object();
    root["kind"] = "character";
    root["data"] = std::move(data);
    // The output is compact, keeps non-ASCII characters as UTF-8 rather than escaping them, and
    // replaces invalid UTF-8 instead of throwing.
    return root.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

std::string ExportChatPalette(const TTRPGCharactorData& c) {
    const Exported e = Collect(c);
    std::string out;
    auto line = [&out](const std::string& s) {
        if (!out.empty()) out += "\r\n";
        out += s;
    };
    // Variables come first as "//NAME=value", then the message lines, joined by CR LF with no
    // final line end. ReadPalette reads those variable lines back as variables.
    for (const auto& [name, value] : e.variables) line("//" + name + "=" + value);
    for (const std::string& m : e.messages) line(m);
    return out;
}

}  // namespace karvelo

/*
 * Parses status-change commands, which are lines whose first character folds to ":", and evaluates
 * their integer expressions. Parse splits the rest of the line into blank-separated tokens, with
 * "@" opening an address, and cuts each token into a Change; the caller's isName decides which
 * operator ends the name. Evaluate puts each "{name}" variable's own evaluated value in its place,
 * then EvaluateUnits folds the text, refuses dice and runs the Evaluator, a recursive-descent
 * parser on 64-bit integers whose result must fit in 32 bits.
 */
#include "model/status_command.h"

#include <limits>

#include "text/search.h"
#include "text/sjis.h"

namespace karvelo::status {

namespace {

// The characters of a line, each with the ASCII character it stands for
// when it is one in either width (the search's folding: "＋" is "+", "Ａ" is
// "a"), else 0.
struct Char {
    std::size_t at = 0;    // byte offset
    std::size_t size = 1;  // 1 or 2 bytes
    char ascii = 0;
};

std::vector<Char> CharsOf(std::string_view s) {
    std::vector<Char> chars;
    for (std::size_t i = 0; i < s.size();) {
        Char c;
        c.at = i;
        // A lead byte in the last position is taken alone, so at + size never passes the end of s.
        c.size = text::IsLeadByte(s[i]) && i + 1 < s.size() ? 2 : 1;
        const std::u16string folded = text::FoldForSearch(s.substr(i, c.size));
        // Only a fold to exactly one unit in 1 to 0x7F sets ascii, which leaves 0 meaning none.
        if (folded.size() == 1 && folded[0] > 0 && folded[0] < 0x80) c.ascii = static_cast<char>(folded[0]);
        chars.push_back(c);
        i += c.size;
    }
    return chars;
}

bool IsBlank(const Char& c) { return c.ascii == ' ' || c.ascii == '\t'; }
bool IsOperator(char a) { return a == '+' || a == '-' || a == '='; }

// One change token: its name, an optional "/" before the operator, the
// operator and the expression. `split` is the index of the operator among
// the token's characters.
Change ChangeAt(std::string_view token, const std::vector<Char>& chars, std::size_t split) {
    // Example "HP/+5": the operator is character 3 and character 2 is "/", so field becomes
    // Field::Max, name is "HP", op is '+' and expression is "5". The expression is cut unfolded
    // from the raw bytes after the operator, while op is the folded ASCII character.
    Change c;
    std::size_t nameEnd = chars[split].at;
    if (split > 0 && chars[split - 1].ascii == '/') {
        c.field = Field::Max;
        nameEnd = chars[split - 1].at;
    }
    c.name = std::string(token.substr(0, nameEnd));
    c.op = chars[split].ascii;
    c.expression = std::string(token.substr(chars[split].at + chars[split].size));
    return c;
}

std::string Quoted(std::string_view s) { return "「" + std::string(s) + "」"; }

// ---------------------------------------------------------------- evaluation

class Evaluator {
public:
    explicit Evaluator(std::u16string units) : u_(std::move(units)) {}

    // Any unit left after Sum and the trailing blanks makes the text unreadable. An example is "1
    // 2": the digits stop at the blank and "2" remains.
    Value Run() {
        Skip();
        if (at_ >= u_.size()) return Fail("数がありません");
        std::optional<std::int64_t> v = Sum();
        if (!v) return Fail(error_);
        Skip();
        if (at_ < u_.size()) return Fail("式として読めません");
        if (*v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
            return Fail("数が大きすぎます");
        return Value{v, {}};
    }

private:
    static Value Fail(std::string why) { return Value{std::nullopt, std::move(why)}; }

    void Skip() {
        while (at_ < u_.size() && (u_[at_] == ' ' || u_[at_] == '\t')) ++at_;
    }
    // The unit at the cursor as an operator: "×" and "÷" count as * and /.
    char16_t Peek() {
        // Peek leaves the cursor on the unit it returns, which is why callers step past an
        // operator with a single ++at_.
        Skip();
        if (at_ >= u_.size()) return 0;
        if (u_[at_] == 0x817E) return '*';  // ×
        if (u_[at_] == 0x8180) return '/';  // ÷
        return u_[at_];
    }
    // Only the first error is kept, the innermost one found; the callers above only pass the empty
    // result up.
    std::optional<std::int64_t> Error(const char* why) {
        if (error_.empty()) error_ = why;
        return std::nullopt;
    }

    // Left-associative: "10-3-2" is (10-3)-2 = 5.
    std::optional<std::int64_t> Sum() {
        std::optional<std::int64_t> left = Product();
        while (left) {
            const char16_t op = Peek();
            if (op != '+' && op != '-') break;
            ++at_;
            std::optional<std::int64_t> right = Product();
            if (!right) return std::nullopt;
            std::int64_t r;
            if (op == '+' ? __builtin_add_overflow(*left, *right, &r) : __builtin_sub_overflow(*left, *right, &r))
                return Error("数が大きすぎます");
            left = r;
        }
        return left;
    }

    std::optional<std::int64_t> Product() {
        std::optional<std::int64_t> left = Factor();
        while (left) {
            const char16_t op = Peek();
            if (op != '*' && op != '/') break;
            ++at_;
            std::optional<std::int64_t> right = Factor();
            if (!right) return std::nullopt;
            std::int64_t r;
            if (op == '*') {
                if (__builtin_mul_overflow(*left, *right, &r)) return Error("数が大きすぎます");
            } else {
                if (*right == 0) return Error("0で割ることはできません");
                if (*left == std::numeric_limits<std::int64_t>::min() && *right == -1) return Error("数が大きすぎます");
                // Rounded down, as the dice bot rounds: -7/2 is -4.
                r = *left / *right;
                // C++ division truncates toward zero, so a nonzero remainder with operands of
                // opposite signs moves the quotient down by one: 7/-2 truncates to -3 and becomes
                // -4, while 7/2 stays 3.
                if ((*left % *right != 0) && ((*left < 0) != (*right < 0))) --r;
            }
            left = r;
        }
        return left;
    }

    std::optional<std::int64_t> Factor() {
        const char16_t c = Peek();
        // Unary signs nest through recursion, so "--5" is 5; negating the 64-bit minimum is
        // refused.
        if (c == '+' || c == '-') {
            ++at_;
            std::optional<std::int64_t> v = Factor();
            if (!v) return std::nullopt;
            if (c == '+') return v;
            if (*v == std::numeric_limits<std::int64_t>::min()) return Error("数が大きすぎます");
            return -*v;
        }
        if (c == '(') {
            ++at_;
            std::optional<std::int64_t> v = Sum();
            if (!v) return std::nullopt;
            if (Peek() != ')') return Error("かっこが閉じていません");
            ++at_;
            return v;
        }
        if (c >= '0' && c <= '9') {
            std::int64_t v = 0;
            while (at_ < u_.size() && u_[at_] >= '0' && u_[at_] <= '9') {
                if (__builtin_mul_overflow(v, 10, &v) || __builtin_add_overflow(v, u_[at_] - '0', &v))
                    return Error("数が大きすぎます");
                ++at_;
            }
            return v;
        }
        // Peek gives 0 at the end of the units, so an operator with nothing after it, as in "3+",
        // ends here.
        if (c == 0) return Error("式が途中で終わっています");
        return Error("式として読めません");
    }

    std::u16string u_;
    std::size_t at_ = 0;
    std::string error_;
};

// Whether folded units hold dice: a "d" next to a digit ("2d6", "d66",
// "1d"), or the dice bot's other dice letters behind a count ("3b6", "2r6",
// "2u6").
bool HoldsDice(const std::u16string& u) {
    // "d" needs a digit on either side ("d6", "2d"), while b, r and u need one on both sides, so
    // "3b" alone is not dice.
    auto digit = [&](std::size_t i) { return i < u.size() && u[i] >= '0' && u[i] <= '9'; };
    for (std::size_t i = 0; i < u.size(); ++i) {
        const char16_t c = u[i];
        if (c == 'd' && ((i > 0 && digit(i - 1)) || digit(i + 1))) return true;
        if ((c == 'b' || c == 'r' || c == 'u') && i > 0 && digit(i - 1) && digit(i + 1)) return true;
    }
    return false;
}

}  // namespace

bool IsCommand(std::string_view sjis) {
    if (sjis.empty()) return false;
    // The first character may be one byte or two, and only a whole character that folds to ":"
    // makes a command.
    const std::size_t size = text::IsLeadByte(sjis[0]) && sjis.size() > 1 ? 2 : 1;
    const std::u16string first = text::FoldForSearch(sjis.substr(0, size));
    return first.size() == 1 && first[0] == ':';
}

Command Parse(std::string_view sjis, const std::function<bool(std::string_view name)>& isName) {
    Command command;
    if (!IsCommand(sjis)) {
        command.error = "「:」で始まる行がステータスの変更です";
        return command;
    }
    const std::size_t start = text::IsLeadByte(sjis[0]) ? 2 : 1;
    const std::string_view line = sjis.substr(start);
    const std::vector<Char> chars = CharsOf(line);

    // Tokens separated by blanks outside parentheses and braces; "@" at the
    // start of a token begins the address, which runs to the end.
    std::vector<std::string_view> tokens;
    // depth counts open parentheses and braces, and a closer with none open is ignored. Blanks
    // inside them therefore stay in the token: "HP-(1 + 2)" is one token.
    int depth = 0;
    std::size_t tokenStart = std::string_view::npos;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const Char& c = chars[i];
        if (tokenStart == std::string_view::npos) {
            if (IsBlank(c)) continue;
            // "@" counts only where a token would start; the address is the rest of the line,
            // trimmed, and nothing after it becomes a token: ":HP-5 @X" gives one change and the
            // address "X".
            if (c.ascii == '@') {
                command.addressed = true;
                command.address = text::TrimFullWidth(line.substr(c.at + c.size));
                break;
            }
            tokenStart = c.at;
        }
        if (c.ascii == '(' || c.ascii == '{') ++depth;
        if ((c.ascii == ')' || c.ascii == '}') && depth > 0) --depth;
        if (IsBlank(c) && depth == 0) {
            tokens.push_back(line.substr(tokenStart, c.at - tokenStart));
            tokenStart = std::string_view::npos;
        }
    }
    if (tokenStart != std::string_view::npos) tokens.push_back(line.substr(tokenStart));

    for (std::string_view token : tokens) {
        const std::vector<Char> tc = CharsOf(token);
        // The places an operator may end the name: not at the start, not
        // inside braces (a variable's name may hold one).
        std::vector<std::size_t> splits;
        int braces = 0;
        for (std::size_t i = 0; i < tc.size(); ++i) {
            if (tc[i].ascii == '{') ++braces;
            if (tc[i].ascii == '}' && braces > 0) --braces;
            // Example "{a-b}+1": the "-" sits inside braces, so the only split is at "+".
            if (braces == 0 && i > 0 && IsOperator(tc[i].ascii)) splits.push_back(i);
        }
        if (splits.empty()) {
            command.error = Quoted(token) + "のあとに + - = と数を書いてください（例：HP-5）";
            return command;
        }
        // The first split whose name isName accepts wins, else the first split. For "A-B-3" with
        // only "A-B" a name, the name is "A-B" and the expression "3"; with neither a name, they
        // are "A" and "B-3".
        std::size_t split = splits.front();
        for (std::size_t s : splits) {
            if (isName && isName(ChangeAt(token, tc, s).name)) {
                split = s;
                break;
            }
        }
        Change change = ChangeAt(token, tc, split);
        // Reached when the operator follows only a "/", as in "/+5". Returning at the first bad
        // token leaves the changes of earlier tokens in command.changes.
        if (change.name.empty()) {
            command.error = Quoted(token) + "の名前がありません";
            return command;
        }
        command.changes.push_back(std::move(change));
    }
    // A line of only ":" or only an address has no change, which is an error even when the address
    // was read.
    if (command.changes.empty() && command.error.empty())
        command.error = "変えるステータスを書いてください（例：:HP-5　:MP=10　:HP/+5 は最大値）";
    return command;
}

namespace {

Value EvaluateUnits(const std::string& text) {
    const std::u16string units = text::FoldForSearch(text);
    // Dice are checked for in the folded text before evaluating, so "2d6" gets the dice message
    // rather than a syntax error.
    if (HoldsDice(units))
        return Value{std::nullopt, "ダイスは振りません。ダイスボットで振って、出た数を書いてください"};
    Value v = Evaluator(units).Run();
    if (!v.value && v.error == "式として読めません") v.error = Quoted(text) + "は式として読めません";
    return v;
}

}  // namespace

Value Evaluate(std::string_view expression, const TTRPGVariableList& values) {
    if (text::TrimFullWidth(expression).empty()) return Value{std::nullopt, "数がありません"};
    // Each reference is the variable's value as a macro decodes it, taken
    // as one number: "12-{受け流し}" with 受け流し = {盾術}+{器用} (2+4) is
    // 12-6, as the player means it, not 12-2+4.
    std::string text;
    std::size_t at = 0;
    // FindFrom's positions count from 1, with 0 for none, so open is also the 0-based index just
    // after the "{". Example "5-{A}" with A = -3: open is 3 and close is 5, the name is "A", text
    // gets "5-" and then "(-3)", at becomes 5, and "5-(-3)" evaluates to 8.
    for (std::size_t open = text::FindFrom("{", expression, 1); open != 0;
         open = text::FindFrom("{", expression, at + 1)) {
        const std::size_t close = text::FindFrom("}", expression, open + 1);
        if (close == 0) return Value{std::nullopt, "「{」が閉じていません"};
        const std::string_view name = expression.substr(open, close - open - 1);
        const int index = values.IndexOfName(name);
        if (index < 0) return Value{std::nullopt, "変数" + Quoted(name) + "がありません"};
        const std::string& value = values.Items(index)->Value();
        // Each value is evaluated on its own, dice refusal included. The first reference that
        // fails ends the whole evaluation, with the variable and its value named in the message.
        Value v = EvaluateUnits(value);
        if (!v.value) {
            v.error = "変数" + Quoted(name) + "の値" + Quoted(value) + "：" + v.error;
            return v;
        }
        text += expression.substr(at, open - 1 - at);
        text.push_back('(');
        text += std::to_string(*v.value);
        text.push_back(')');
        at = close;
    }
    text += expression.substr(at);
    return EvaluateUnits(text);
}

}  // namespace karvelo::status

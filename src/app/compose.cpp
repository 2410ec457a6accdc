#include "app/compose.h"

#include <iterator>
#include <limits>
#include <optional>

#include "model/int_math.h"
#include "text/sjis.h"

namespace karvelo {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StopsScan(char c) {
    return c == '%' || c == '*' || c == '+' || c == '-' || c == '/' || c == '^' || text::IsLeadByte(c);
}

// An optional sign and decimal digits within the signed 32-bit range.
std::optional<std::int32_t> ParseDecimal(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i == s.size()) return std::nullopt;
    const std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
    std::int64_t value = 0;
    for (; i < s.size(); ++i) {
        if (!IsDigit(s[i])) return std::nullopt;
        value = value * 10 + (s[i] - '0');
        if (value > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

// Blanks (codes 0..32) and ideographic spaces ("　") at the start of a
// macro. TakeToken would end the head at the first of them, leaving it empty
// and the dice expression behind it in the rest, where no addition reaches.
std::string_view SkipLeadingBlanks(std::string_view s) {
    for (;;) {
        if (!s.empty() && static_cast<unsigned char>(s[0]) < 33) {
            s.remove_prefix(1);
        } else if (s.size() >= 2 && s[0] == '\x81' && s[1] == '\x40') {
            s.remove_prefix(2);
        } else {
            return s;
        }
    }
}

void NotParsed(ComposeState& state) {
    state.Letters.assign(1, 'd');  // not = "d": GCC 12 warns wrongly about that assignment
    state.Parsed = false;
    state.NoLead = false;
    state.Lead = 0;
    state.Tail = 0;
}

// ---------------------------------------------------------------- the heads the bot reads its own way

// How a head takes this turn's bonus.
enum class BonusPlace {
    AfterNumber,  // after the number behind the dice letters, as signed terms: "2d6+10", "CCB<=50+10"
    AtMark,       // as signed terms where the pattern has "|": after a suffix that stays with the dice
    IntoMark,     // added into the number after the pattern's "~": a target that takes no arithmetic
    LeftOut,      // nowhere: the line goes without it, and the warning says so
};

enum class HeadKind {
    Command,  // a command; the rule says where the additions go
    Repeat,   // the whole head is the bot's repeat prefix; the command is the next token
    Secret,   // the head's first letter is the bot's secret-roll prefix; the command follows it
};

struct HeadRule {
    std::string_view pattern;
    HeadKind kind;
    bool takesDice;  // the parsed numbers take the dice; else they are left out
    BonusPlace bonus;
    std::string_view what;  // what the command is, for the warning
};

// The heads that the dice bot does not read with the additions after the
// number behind their dice letters, found by handing the bot every line
// composed from a table of heads (tests/app/dicebot_heads.tsv). The first
// pattern that matches the whole head (in half-width) is its rule; a head
// that none matches takes the additions as it always has. In a pattern,
// letters match either case, "#" a number, "*" anything to the end, a
// number written out only that whole number; "|" and "~" mark a place.
// clang-format off
constexpr HeadRule kHeadRules[] = {
    // The repeat ("x3 2d6" rolls 2d6 three times): the additions go to the
    // repeated command. With a secret prefix: "sx3 2d6".
    {"x#",        HeadKind::Repeat,  true,  BonusPlace::AfterNumber, ""},
    {"rep#",      HeadKind::Repeat,  true,  BonusPlace::AfterNumber, ""},
    {"repeat#",   HeadKind::Repeat,  true,  BonusPlace::AfterNumber, ""},
    {"sx#",       HeadKind::Repeat,  true,  BonusPlace::AfterNumber, ""},
    {"srep#",     HeadKind::Repeat,  true,  BonusPlace::AfterNumber, ""},
    {"srepeat#",  HeadKind::Repeat,  true,  BonusPlace::AfterNumber, ""},
    // A secret roll: "S2d6" would take a bonus as "S2+10d6", ten more dice.
    {"s#*",       HeadKind::Secret,  true,  BonusPlace::AfterNumber, ""},
    // Dice that count successes or faces have no total to add to.
    {"#B#*",      HeadKind::Command, true,  BonusPlace::LeftOut,     "成功数を数えるダイス"},
    {"#R#*",      HeadKind::Command, true,  BonusPlace::LeftOut,     "振り足して成功数を数えるダイス"},
    {"#TY#*",     HeadKind::Command, true,  BonusPlace::LeftOut,     "出目ごとの個数を数えるダイス"},
    {"#TZ#*",     HeadKind::Command, true,  BonusPlace::LeftOut,     "出目ごとの個数を数えるダイス"},
    // Exploding dice take a bonus after their bracket; with a target they
    // count successes.
    {"#U#[#]|",   HeadKind::Command, true,  BonusPlace::AtMark,      ""},
    {"#U#*",      HeadKind::Command, true,  BonusPlace::LeftOut,     "振り足して成功数を数えるダイス"},
    // Keeping or dropping the highest or lowest: the bonus after the suffix.
    {"#D#KH#|*",  HeadKind::Command, true,  BonusPlace::AtMark,      ""},
    {"#D#KL#|*",  HeadKind::Command, true,  BonusPlace::AtMark,      ""},
    {"#D#DH#|*",  HeadKind::Command, true,  BonusPlace::AtMark,      ""},
    {"#D#DL#|*",  HeadKind::Command, true,  BonusPlace::AtMark,      ""},
    // A roll on a table of 6 x 6: neither more dice nor a bonus.
    {"D66*",      HeadKind::Command, false, BonusPlace::LeftOut,     "表を振るダイス"},
    // Targets that take no arithmetic: the 7th edition investigators' skill
    // roll, the investigators' combined roll, Emoklore's skill roll.
    {"CC<=~#",    HeadKind::Command, true,  BonusPlace::IntoMark,    ""},
    {"CC(#)<=~#", HeadKind::Command, true,  BonusPlace::IntoMark,    ""},
    {"CBR(~#,#)", HeadKind::Command, true,  BonusPlace::IntoMark,    ""},
    {"DM<=~#",    HeadKind::Command, true,  BonusPlace::IntoMark,    ""},
    {"#DM<=~#",   HeadKind::Command, true,  BonusPlace::IntoMark,    ""},
    // A choice reads nothing after its list, and dice added to a number in
    // it would change a choice.
    {"choice[*",  HeadKind::Command, false, BonusPlace::LeftOut,     "選択肢から選ぶコマンド"},
    {"choice(*",  HeadKind::Command, false, BonusPlace::LeftOut,     "選択肢から選ぶコマンド"},
};
// clang-format on

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Where a pattern matched: the offset in the head of its mark ("|" or "~").
struct Match {
    std::size_t mark = std::string_view::npos;
};

// Whether pattern matches all of head; marks are recorded in match.
bool Matches(std::string_view pattern, std::string_view head, Match& match) {
    std::size_t h = 0;
    for (std::size_t p = 0; p < pattern.size(); ++p) {
        const char c = pattern[p];
        if (c == '*') return true;
        if (c == '|' || c == '~') {
            match.mark = h;
            continue;
        }
        if (c == '#') {
            const std::size_t start = h;
            while (h < head.size() && IsDigit(head[h])) ++h;
            if (h == start) return false;
            continue;
        }
        if (h >= head.size() || Lower(head[h]) != Lower(c)) return false;
        ++h;
        // A number written out matches only that whole number: "D66" is no "D666".
        const bool numberEnds = IsDigit(c) && (p + 1 == pattern.size() || !IsDigit(pattern[p + 1]));
        if (numberEnds && h < head.size() && IsDigit(head[h])) return false;
    }
    return h == head.size();
}

const HeadRule* RuleOf(std::string_view head, Match& match) {
    for (const HeadRule& rule : kHeadRules) {
        match = Match{};
        if (Matches(rule.pattern, head, match)) return &rule;
    }
    return nullptr;
}

// The character at i as ASCII (a full-width form as its ASCII character),
// '\0' for any other two-byte character; its length in bytes.
char AsciiAt(std::string_view s, std::size_t i, std::size_t& length) {
    if (text::IsLeadByte(s[i]) && i + 1 < s.size()) {
        length = 2;
        return text::AsciiOfFullWidth(static_cast<unsigned>(static_cast<unsigned char>(s[i])) << 8 |
                                      static_cast<unsigned char>(s[i + 1]));
    }
    length = 1;
    return s[i];
}

// The head in half-width when it is a command written in full width: every
// character ASCII or the full-width form of one, at least one of them full
// width, a digit among them ("２Ｄ６＋３", "ＣＣＢ＜＝５０"). The bot reads no
// full-width form; web session tools turn them half-width before theirs,
// so palettes brought from them carry them. Any other head is a word of
// the chat and stays as written.
std::string HalfWidthCommand(std::string_view head) {
    std::string narrow;
    bool wide = false, digit = false;
    std::size_t length = 0;
    for (std::size_t i = 0; i < head.size(); i += length) {
        const char c = AsciiAt(head, i, length);
        if (length == 2) {
            if (c == '\0') return std::string(head);
            wide = true;
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            return std::string(head);  // half-width katakana, or a lead byte cut off
        }
        digit = digit || IsDigit(c);
        narrow += c;
    }
    return wide && digit ? narrow : std::string(head);
}

bool IsBlankOrWideSpace(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]) < 33 || (s[i] == '\x81' && i + 1 < s.size() && s[i + 1] == '\x40');
}

std::size_t SkipBlanksFrom(std::string_view s, std::size_t i) {
    while (i < s.size() && IsBlankOrWideSpace(s, i)) i += s[i] == '\x81' ? 2 : 1;
    return i;
}

bool IsComparison(char c) { return c == '<' || c == '>' || c == '=' || c == '!'; }

// The warning for a command whose comparison stands after a blank: the bot
// reads a line up to its first half-width blank, so "2D6 >= 7 命中" rolls a
// bare 2D6. line is the command as it will be sent, a blank and the rest of
// the macro. Empty when the command keeps its comparison.
std::string BlankComparisonWarning(std::string_view line) {
    std::size_t blank = 0;
    while (blank < line.size() && static_cast<unsigned char>(line[blank]) >= 33) {
        blank += text::IsLeadByte(line[blank]) ? 2 : 1;
    }
    if (blank >= line.size() || blank == 0) return {};
    std::size_t i = SkipBlanksFrom(line, blank);
    std::string suggestion(line.substr(0, blank));
    std::size_t length = 0;
    const std::size_t opStart = i;
    while (i < line.size()) {
        const char c = AsciiAt(line, i, length);
        if (!IsComparison(c)) break;
        suggestion += c;
        i += length;
    }
    if (i == opStart) return {};
    i = SkipBlanksFrom(line, i);
    while (i < line.size() && !IsBlankOrWideSpace(line, i)) {
        const char c = AsciiAt(line, i, length);
        if (c == '\0') break;
        suggestion += c;
        i += length;
    }
    std::string warning = "「";
    warning += line.substr(0, i);
    warning += "」は、ダイスボットが空白の前の「";
    warning += line.substr(0, blank);
    warning += "」までしか読まないため、比較が外れます。「";
    warning += suggestion;
    warning += "」のように空白を入れずに書いてください";
    return warning;
}

}  // namespace

// (Texts are built by appending: GCC 12 warns wrongly about "..." + std::string.)
std::string SignedText(std::int32_t value) {
    if (value == 0) return {};
    std::string text;
    if (value > 0) text = "+";
    text += std::to_string(value);
    return text;
}

std::string DicePairText(std::int32_t dice, std::int32_t bonus, std::string_view letters) {
    if (dice == 0) return SignedText(bonus);
    std::string text = SignedText(dice);
    text += letters;
    text += SignedText(bonus);
    return text;
}

void ParseDiceToken(ComposeState& state) {
    const std::string& head = state.Head;
    const std::size_t size = head.size();
    std::size_t runStart = 0;  // 1-based; 0: no letter yet
    std::size_t letters = 0;
    bool inLetters = false;
    bool digitsAfter = false;
    std::size_t stop = size + 1;
    for (std::size_t p = 1; p <= size; ++p) {
        const char c = head[p - 1];
        if (p == 1 && (c == '+' || c == '-')) continue;  // a sign
        if (StopsScan(c)) {
            stop = p;
            break;
        }
        if (IsDigit(c)) {
            if (inLetters) {
                inLetters = false;
                digitsAfter = true;
            }
            continue;
        }
        // Any other single byte is a letter: "d", "B", "<", "=", "(", "$"...
        if (digitsAfter) {
            stop = p;
            break;
        }
        if (!inLetters) {
            inLetters = true;
            runStart = p;
        }
        ++letters;
    }
    if (letters == 0) {
        NotParsed(state);
        return;
    }

    std::int32_t lead = 0;
    const bool noLead = runStart == 1;
    if (!noLead) {
        const auto value = ParseDecimal(std::string_view(head).substr(0, runStart - 1));
        if (!value) {
            NotParsed(state);
            return;
        }
        lead = *value;
    }
    const std::size_t tailStart = runStart + letters;  // 1-based
    std::int32_t tail = 0;
    const bool noTail = tailStart >= stop;
    // Letters with no number on either side ("d", "SAN") have nowhere to
    // take dice: added to a count that is never written, they would vanish
    // while their note still claimed them. Such a head is no dice part; the
    // additions are then appended to it as written ("SAN+2d"), in plain view.
    if (noLead && noTail) {
        NotParsed(state);
        return;
    }
    if (!noTail) {
        const auto value = ParseDecimal(std::string_view(head).substr(tailStart - 1, stop - tailStart));
        if (!value) {
            NotParsed(state);
            return;
        }
        tail = *value;
    }
    state.Letters = head.substr(runStart - 1, letters);
    state.Lead = lead;
    state.NoLead = noLead;
    state.Tail = tail;
    state.NoTail = noTail;
    state.Head.erase(0, stop - 1);
    state.Parsed = true;
}

void AddDice(ComposeState& state, std::int32_t dice, std::int32_t bonus) {
    state.DiceSum = SaturatingAdd(state.DiceSum, dice);
    state.BonusSum = SaturatingAdd(state.BonusSum, bonus);
    state.Bonus += SignedText(bonus);
    if (!state.TakesDice) return;  // left out: DiceSum and Bonus tell what
    if (state.Parsed) {
        if (state.NoLead) {
            state.Tail = SaturatingAdd(state.Tail, dice);
        } else {
            state.Lead = SaturatingAdd(state.Lead, dice);
        }
    } else {
        state.Head += DicePairText(dice, bonus, state.Letters);
    }
}

void AddNote(ComposeState& state, std::string_view note) {
    if (note.empty()) return;
    state.Rest += '[';
    state.Rest += note;
    state.Rest += ']';
}

namespace {

// A target with the bonuses added into it. The bot reads no target below
// 0 (and no die rolls under one): such a target is written 0, and `low`
// set.
std::int32_t AddedTarget(std::int32_t target, std::int32_t bonus, bool& low) {
    const std::int32_t sum = SaturatingAdd(target, bonus);
    if (sum >= 0) return sum;
    low = true;
    return 0;
}

// The parsed head with the bonus placed by its rule (none: after the number
// behind the letters). A mark lies at an offset of the head as it was
// before ParseDiceToken, `consumed` bytes of which it took off. leftOut
// gets the bonuses that have no place; low is set when a target would have
// gone below 0.
std::string PlacedHead(const ComposeState& state, const HeadRule* rule, const Match& match, std::size_t consumed,
                       std::string& leftOut, bool& low) {
    std::int32_t tail = state.Tail;
    std::string rest = state.Head;
    std::string bonus = state.Bonus;
    const BonusPlace place = rule ? rule->bonus : BonusPlace::AfterNumber;
    const bool marked = match.mark != std::string_view::npos;
    std::size_t at = 0;  // where the bonus goes in rest
    if (place == BonusPlace::AtMark && marked && match.mark >= consumed) {
        at = match.mark - consumed;
    } else if (place == BonusPlace::IntoMark && marked) {
        if (match.mark < consumed) {
            tail = AddedTarget(tail, state.BonusSum, low);  // the number behind the letters
            bonus.clear();
        } else {
            const std::size_t start = match.mark - consumed;
            std::size_t end = start;
            while (end < rest.size() && IsDigit(rest[end])) ++end;
            // A target beyond the 32-bit range keeps the bonus after the number.
            if (const auto target = ParseDecimal(std::string_view(rest).substr(start, end - start))) {
                rest.replace(start, end - start, std::to_string(AddedTarget(*target, state.BonusSum, low)));
                bonus.clear();
            }
        }
    } else if (place == BonusPlace::LeftOut) {
        leftOut = bonus;
        bonus.clear();
    }
    std::string head;
    if (!state.NoLead) head += std::to_string(state.Lead);
    head += state.Letters;
    if (!state.NoTail) head += std::to_string(tail);
    head.append(rest, 0, at);
    head += bonus;
    head.append(rest, at);
    return head;
}

void AppendSentence(std::string& warning, const std::string& sentence) {
    if (sentence.empty()) return;
    if (!warning.empty()) warning += "。";
    warning += sentence;
}

}  // namespace

ComposeResult ComposeCommandText(const ComposeInputs& inputs) {
    std::string macro(inputs.Macro ? SkipLeadingBlanks(inputs.Macro->Text()) : std::string_view());
    std::string command = HalfWidthCommand(text::TakeToken(macro));

    // The bot's prefixes: the additions go to the command they stand before.
    std::string prefix;
    Match match;
    const HeadRule* rule = RuleOf(command, match);
    if (rule && rule->kind == HeadKind::Secret) {
        prefix = command.substr(0, 1);
        command.erase(0, 1);
        rule = RuleOf(command, match);
    } else if (rule && rule->kind == HeadKind::Repeat && !macro.empty()) {
        prefix = command + " ";
        command = HalfWidthCommand(text::TakeToken(macro));
        rule = RuleOf(command, match);
    }
    if (rule && rule->kind != HeadKind::Command) rule = nullptr;

    ComposeState state;
    state.Head = command;
    state.Rest = std::move(macro);
    const std::string blankWarning = BlankComparisonWarning(state.Head + " " + state.Rest);

    state.Bonus.clear();
    state.Parsed = false;
    state.Letters.clear();
    ParseDiceToken(state);
    const std::size_t consumed = command.size() - state.Head.size();
    state.TakesDice = !rule || rule->takesDice;
    ComposeResult result;
    result.Letters = state.Letters;

    if (inputs.FateOn && inputs.FateCount > 0) {
        AddDice(state, inputs.FateCount, 0);
        std::string note = "フェイト";
        note += std::to_string(inputs.FateCount);
        AddNote(state, note);
    }
    for (const AdHocModifier& m : inputs.AdHoc) {
        if (!m.On) continue;
        AddDice(state, m.Dice, m.Bonus);
        AddNote(state, m.Note);
    }
    if (inputs.Modifiers && inputs.Macro) {
        TTRPGBuff sum;
        inputs.Modifiers->SumMatching(inputs.Macro->Tags(), sum);
        if (sum.EffectDices() != 0 || sum.EffectVal() != 0) {
            AddDice(state, sum.EffectDices(), sum.EffectVal());
            AddNote(state, sum.Name());
        }
    }

    std::string leftOut;
    bool low = false;
    if (state.Parsed) {
        state.Head = PlacedHead(state, rule, match, consumed, leftOut, low);
    } else if (!state.TakesDice) {
        leftOut = state.Bonus;
    }
    if (rule) {
        std::string items;
        if (!state.TakesDice && state.DiceSum != 0) {
            items += "ダイス";
            items += SignedText(state.DiceSum);
            items += "個";
        }
        if (!leftOut.empty()) {
            if (!items.empty()) items += "と";
            items += "修正値";
            items += leftOut;
        }
        std::string sentence;
        if (!items.empty()) {
            sentence = "「";
            sentence += command;
            sentence += "」は";
            sentence += rule->what;
            sentence += "のため、";
            sentence += items;
            sentence += "を入れずに送ります";
        } else if (low) {
            sentence = "「";
            sentence += command;
            sentence += "」の目標値は0より下にできないため、0にして送ります";
        }
        AppendSentence(result.Warning, sentence);
    }
    if (state.Parsed) AppendSentence(result.Warning, blankWarning);
    result.Text = text::TrimBlank(prefix + state.Head + " " + state.Rest);
    return result;
}

}  // namespace karvelo

#include "app/compose.h"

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
    if (state.Parsed) {
        if (state.NoLead) {
            state.Tail = SaturatingAdd(state.Tail, dice);
        } else {
            state.Lead = SaturatingAdd(state.Lead, dice);
        }
        state.Bonus += SignedText(bonus);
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

ComposeResult ComposeCommandText(const ComposeInputs& inputs) {
    ComposeState state;
    std::string macro(inputs.Macro ? SkipLeadingBlanks(inputs.Macro->Text()) : std::string_view());
    state.Head = text::TakeToken(macro);
    state.Rest = std::move(macro);

    state.Bonus.clear();
    state.Parsed = false;
    state.Letters.clear();
    ParseDiceToken(state);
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

    if (state.Parsed) {
        std::string head;
        if (!state.NoLead) head += std::to_string(state.Lead);
        head += state.Letters;
        if (!state.NoTail) head += std::to_string(state.Tail);
        head += state.Bonus;
        head += state.Head;
        state.Head = std::move(head);
    }
    result.Text = text::TrimBlank(state.Head + " " + state.Rest);
    return result;
}

}  // namespace karvelo

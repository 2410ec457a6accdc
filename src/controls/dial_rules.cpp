/*
 * Keeps the spin edit's number rules apart from any window. ReadInt32 parses text. TDialRules
 * clamps, formats, reads back and moves values with 64-bit arithmetic that saturates instead of
 * wrapping. AcceptsChar filters typed characters, and ComposeShiftState turns raw key states into
 * flags.
 */
#include "controls/dial_rules.h"

#include <limits>

namespace karvelo {

namespace {

constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

bool Held(int16_t state) { return (static_cast<uint16_t>(state) & 0x8000u) != 0; }

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t r;
    // On overflow the sign of b tells which limit was passed: a positive b can only overflow
    // upward.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMax64 : kMin64;
    return r;
}

int64_t SaturatingSub(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? kMax64 : kMin64;
    return r;
}

int64_t SaturatingMul(int64_t a, int64_t b) {
    int64_t r;
    // An overflowing product goes to the limit of its sign; opposite signs give the minimum.
    if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? kMin64 : kMax64;
    return r;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

TShiftState ComposeShiftState(const TKeyStates& keys) {
    TShiftState s;
    if (Held(keys.Shift)) s.Bits |= ssShift;
    if (Held(keys.Ctrl)) s.Bits |= ssCtrl;
    if (Held(keys.LButton)) s.Bits |= ssLeft;
    if (Held(keys.RButton)) s.Bits |= ssRight;
    if (Held(keys.MButton)) s.Bits |= ssMiddle;
    if (Held(keys.LButton) && Held(keys.RButton)) s.Bits |= ssDouble;
    return s;
}

unsigned AlignmentStyle(TAlignment a) {
    // clang-format off
    switch (a) {
    case TAlignment::taLeftJustify: return 0x0000;   // ES_LEFT
    case TAlignment::taCenter: return 0x0001;        // ES_CENTER
    case TAlignment::taRightJustify: return 0x0002;  // ES_RIGHT
    }
    // clang-format on
    throw AssertionFailure("FAlignmentが不正です");
}

std::optional<int32_t> ReadInt32(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == text.size()) return std::nullopt;  // nothing, a sign or a prefix alone

    uint64_t magnitude = 0;
    if (hex) {
        for (; i < text.size(); ++i) {
            int d = HexDigit(text[i]);
            if (d < 0) return std::nullopt;
            magnitude = magnitude * 16 + static_cast<unsigned>(d);
            // Checked after each digit, so magnitude stays below 2^36 and the multiplication never
            // overflows.
            if (magnitude > 0xFFFFFFFFu) return std::nullopt;
        }
        uint32_t pattern = static_cast<uint32_t>(magnitude);
        // A minus negates the 32-bit pattern: "-$1" becomes FFFFFFFF, that is -1, and "-$FFFFFFFF"
        // becomes 1.
        if (negative) pattern = 0u - pattern;
        return static_cast<int32_t>(pattern);
    }
    // The negative limit is one larger, so "-2147483648" is read while "2147483648" is refused.
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
        if (magnitude > limit) return std::nullopt;
    }
    int64_t v = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return static_cast<int32_t>(v);
}

int64_t TDialRules::ClampValue(int64_t v) const {
    if (MinValue == MaxValue) return v;
    if (v > MaxValue) return MaxValue;
    if (v < MinValue) return MinValue;
    return v;
}

std::string TDialRules::ShowText(int64_t v) const {
    v = ClampValue(v);
    // Negative numbers carry their own minus; without ShowSign no sign is ever added.
    if (!ShowSign || v < 0) return std::to_string(v);
    if (v > 0) {
        std::string text(1, '+');
        text += std::to_string(v);
        return text;
    }
    return ZeroSign;
}

int64_t TDialRules::ReadValue(std::string_view text) const {
    // ZeroSign is tested first, as it need not be text the reader accepts.
    if (ShowSign && text == ZeroSign) return 0;
    if (std::optional<int32_t> v = ReadInt32(text)) return *v;
    // E.g. MinValue 5 and MaxValue 10: an unreadable text reads as 5.
    return static_cast<int32_t>(ClampValue(0));
}

int64_t TDialRules::StepTarget(int64_t value, TUDBtnType button) const {
    return ClampValue(button == TUDBtnType::btNext ? SaturatingAdd(value, Increment) : SaturatingSub(value, Increment));
}

int64_t TDialRules::DialTarget(int64_t value, int64_t dy) const {
    // Value 10, dy 3 and DialIncrement 2 give 4; dy -3 gives 16.
    return SaturatingSub(value, SaturatingMul(dy, DialIncrement));
}

bool AcceptsChar(char32_t c, bool editorEnabled, int selStart, char32_t decimalSeparator) {
    bool accepted =
        c == U'+' || c == U'-' || (c >= U'0' && c <= U'9') || c == decimalSeparator || (c < 32 && c != 13 && c != 10);
    // With the editor disabled, printable characters and backspace (8) are refused, while other
    // control characters such as 3 (Ctrl+C) still pass.
    if (!editorEnabled && accepted && (c >= 32 || c == 8)) accepted = false;
    // A period is refused even when it is the decimal separator.
    if (c == U'.') accepted = false;
    // A sign is taken only with the caret at the start.
    if ((c == U'+' || c == U'-') && selStart != 0) accepted = false;
    return accepted;
}

}  // namespace karvelo

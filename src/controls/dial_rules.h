#pragma once
// The number rules of the dial spin edit, apart from any window: how a number
// is clamped, shown and read back from the text, which typed characters the
// box takes, how an arrow or a dial step moves the number, and which keys and
// buttons are held. The Win32 control (dial_spin_edit.h) only feeds these with
// what the window holds.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace karvelo {

// Alignment of the text in the box.
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// Which arrow: btNext is the up arrow (the number grows), btPrev the down one.
enum class TUDBtnType { btNext, btPrev };

enum TShiftFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};

// The keys and mouse buttons held at one moment, a set of TShiftFlag.
struct TShiftState {
    unsigned Bits = 0;

    bool Contains(TShiftFlag f) const { return (Bits & f) != 0; }
    friend bool operator==(TShiftState, TShiftState) = default;
};

// Key states as GetKeyState reports them; a key is held when the high bit is set.
struct TKeyStates {
    int16_t Shift = 0;
    int16_t Ctrl = 0;
    int16_t LButton = 0;
    int16_t RButton = 0;
    int16_t MButton = 0;
};

// Shift, Ctrl and the three mouse buttons that are held; ssDouble as well when
// the left and the right button are both held. Alt is never reported.
TShiftState ComposeShiftState(const TKeyStates& keys);

// A programming error in the use of a control (an invalid setting). Thrown,
// never raised inside a window procedure.
class AssertionFailure : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The alignment style bits of an EDIT window for `a` (ES_LEFT 0, ES_CENTER 1,
// ES_RIGHT 2). Throws AssertionFailure("FAlignmentが不正です") for a value
// that is none of the three.
unsigned AlignmentStyle(TAlignment a);

// The platform's signed 32-bit integer reader: optional leading blanks (bytes
// 0..32), an optional "+" or "-", then decimal digits, or hexadecimal digits
// behind "$", "x", "X", "0x" or "0X". Nothing may follow. A hexadecimal number
// is a 32-bit pattern (up to FFFFFFFF, so "$FFFFFFFF" is -1); a decimal one
// must lie within the signed 32-bit range. nullopt when the text is not such a
// number.
std::optional<int32_t> ReadInt32(std::string_view text);

// The settings of one dial spin edit and what they make of its numbers. Texts
// are Shift-JIS bytes.
struct TDialRules {
    int64_t MinValue = 0;
    int64_t MaxValue = 0;  // equal to MinValue: no bounds at all
    int64_t Increment = 1;
    int64_t DialIncrement = 1;
    bool ShowSign = false;
    std::string ZeroSign = "0";

    int64_t ClampValue(int64_t v) const;

    // The text a write of Value shows: the clamped number in decimal, with
    // "+" before a positive one and ZeroSign for zero while ShowSign is set.
    std::string ShowText(int64_t v) const;

    // The number a text reads as: 0 for ZeroSign while ShowSign is set, else
    // the 32-bit reading, not clamped; ClampValue(0) cut to 32 bits when the
    // text cannot be read.
    int64_t ReadValue(std::string_view text) const;

    // ClampValue(value ± Increment). The sum saturates at the 64-bit limits
    // instead of wrapping round to the other sign.
    int64_t StepTarget(int64_t value, TUDBtnType button) const;

    // value − dy × DialIncrement for a pointer that moved dy pixels down
    // (before the write clamps it); saturating like StepTarget.
    int64_t DialTarget(int64_t value, int64_t dy) const;
};

// Whether a typed character goes into the box. `selStart` is the start of the
// selection (the caret), `decimalSeparator` the locale's. CR and LF are
// refused: the box is one line, though its window is multi-line.
bool AcceptsChar(char32_t c, bool editorEnabled, int selStart, char32_t decimalSeparator);

}  // namespace karvelo

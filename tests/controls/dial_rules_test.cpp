/*
 * Checks the rules behind the dial control, apart from any window, against tables of inputs and
 * expected results. Rules are built with Bounded and Signed, and each case is checked against one
 * member or free function: clamping, shown text, integer reading, arrow steps, dial drags,
 * typed-character filtering, shift state and alignment style. Reading and showing are also checked
 * together, to see where a shown value reads back as the same number and where it does not.
 */
#include "controls/dial_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace karvelo {
namespace {

// These limits are the edge cases for saturation: steps and drags that would pass them must stop
// at them rather than wrap.
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

// Only the bounds are set; every other field keeps its default. TDialRules{} with no changes steps
// by one, so plain rules move 0 to 1 and -1.
TDialRules Bounded(int64_t lo, int64_t hi) {
    TDialRules r;
    r.MinValue = lo;
    r.MaxValue = hi;
    return r;
}

// ZeroSign is the text shown for zero, but it only takes effect while showSign is true; the
// plainWithZero and ZeroSignOnlyWhileShowSign cases rely on that.
TDialRules Signed(int64_t lo, int64_t hi, bool showSign, std::string zeroSign) {
    TDialRules r = Bounded(lo, hi);
    r.ShowSign = showSign;
    r.ZeroSign = std::move(zeroSign);
    return r;
}

TDialRules SignedBonus() { return Signed(-99, 99, true, "+0"); }  // the modifier bonus boxes

// Equal bounds, including 0..0, turn clamping off. With inverted bounds 10..5, the input 7 is
// above 5 and becomes 5, while 3 is not above 5 and then falls below 10, becoming 10.
TEST(ClampValue, BoundsAndNoBounds) {
    struct Case {
        int64_t lo, hi, in, out;
    } cases[] = {
        {0, 0, 123456789012, 123456789012},  // equal bounds: none at all
        {0, 0, -5, -5},
        {7, 7, 3, 3},
        {-99, 99, 100, 99},
        {-99, 99, -100, -99},
        {-99, 99, 99, 99},
        {-99, 99, -99, -99},
        {1, 999, 0, 1},
        {kMin64, kMax64, kMin64, kMin64},
        // Inverted bounds: the upper one is tested first.
        {10, 5, 7, 5},
        {10, 5, 3, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bounded(c.lo, c.hi).ClampValue(c.in), c.out) << c.lo << ".." << c.hi << " " << c.in;
}

// Values are clamped before they are formatted, so the bonus rules show 1000 as "+99". A plus sign
// is added only for positive values while ShowSign is set.
TEST(ShowText, SignDisplayAndZero) {
    TDialRules plain;
    TDialRules plainWithZero = Signed(0, 0, false, "+0");
    TDialRules bonus = SignedBonus();
    TDialRules japaneseZero = Signed(-99, 99, true, "±０");
    struct Case {
        const TDialRules* rules;
        int64_t v;
        std::string text;
    } cases[] = {
        {&plain, 0, "0"},
        {&plain, 5, "5"},
        {&plain, -5, "-5"},
        {&plain, 123456789012, "123456789012"},
        {&plain, kMin64, "-9223372036854775808"},
        {&plainWithZero, 0, "0"},  // ZeroSign counts only with ShowSign
        {&bonus, 0, "+0"},
        {&bonus, 5, "+5"},
        {&bonus, -5, "-5"},
        {&bonus, 1000, "+99"},  // clamped first
        {&bonus, -1000, "-99"},
        {&japaneseZero, 0, "±０"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.rules->ShowText(c.v), c.text) << c.v;
}

// The accepted form is leading whitespace, one optional sign, then either decimal digits or a "$",
// "x" or "0x" hex prefix. Hex text is read as a 32-bit pattern, so "$FFFFFFFF" gives -1, and
// leading zeros do not count toward the eight-digit limit. Trailing whitespace, a second sign,
// separators, full-width digits and any value outside int32 all give nullopt.
TEST(ReadInt32, PlatformIntegerForms) {
    struct Case {
        const char* text;
        std::optional<int32_t> v;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"+42", 42},
        {"-42", -42},
        {"007", 7},
        {"  12", 12},
        {"\t\r\n12", 12},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"+0", 0},
        {"-0", 0},
        {"$1F", 31},
        {"$1f", 31},
        {"x10", 16},
        {"X10", 16},
        {"0x10", 16},
        {"0X10", 16},
        {"-$10", -16},
        {" +0x7FFFFFFF", 2147483647},
        {"$FFFFFFFF", -1},  // a 32-bit pattern
        {"$80000000", std::numeric_limits<int32_t>::min()},
        {"$000000001", 1},
        // Unreadable.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"12 ", std::nullopt},
        {"1 2", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"1,5", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"$100000000", std::nullopt},
        {"$G", std::nullopt},
        {"00x10", std::nullopt},
        {"１２", std::nullopt},  // full-width digits
        {"0\r\n1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadInt32(c.text), c.v) << '"' << c.text << '"';
}

// The whole length of the string is read, so "12", NUL, "3" fails instead of stopping at the NUL
// and giving 12.
TEST(ReadInt32, NulInsideIsNotTheEnd) {
    // clang-format off
    EXPECT_EQ(ReadInt32(std::string("12\0" "3", 4)), std::nullopt);
    // clang-format on
}

// Text that exactly matches ZeroSign reads as 0. Other readable text is returned without clamping.
// Unreadable text falls back to ClampValue(0) kept to 32 bits: for the wide rules, 5000000000
// becomes its low 32 bits as an int32, 705032704.
TEST(ReadValue, ZeroSignUnreadableAndNoClamp) {
    TDialRules plain;
    TDialRules bonus = SignedBonus();
    TDialRules oneTo999 = Bounded(1, 999);
    TDialRules zeroTo999 = Bounded(0, 999);
    TDialRules wide = Bounded(5000000000, 6000000000);  // ClampValue(0) beyond 32 bits
    TDialRules wordZero = Signed(-99, 99, true, "ゼロ");
    // clang-format off
    struct Case {
        const TDialRules* rules;
        const char* text;
        int64_t v;
    } cases[] = {
        {&bonus, "+0", 0},
        {&bonus, "0", 0},
        {&bonus, "+5", 5},
        {&bonus, "-5", -5},
        {&bonus, "+0 ", 0},  // not ZeroSign, read as "+0 " -> unreadable -> ClampValue(0)
        {&plain, "+0", 0},
        {&plain, "", 0},
        {&oneTo999, "", 1},
        {&oneTo999, "abc", 1},
        {&zeroTo999, "5000", 5000},  // a read number is not clamped
        {&zeroTo999, "-3", -3},
        {&plain, "2147483648", 0},  // beyond 32 bits: unreadable
        {&plain, "123456789012", 0},
        {&wide, "", static_cast<int32_t>(static_cast<uint32_t>(5000000000 & 0xFFFFFFFF))},
        {&wordZero, "ゼロ", 0},
        {&wordZero, "ゼ", 0},  // unreadable, ClampValue(0) is 0 as well
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(c.rules->ReadValue(c.text), c.v) << '"' << c.text << '"';
}

// With ShowSign off, "zero" is just unreadable text, so it falls back to ClampValue(0), which is 3
// for the range 3..9.
TEST(ReadValue, ZeroSignOnlyWhileShowSign) {
    TDialRules r = Signed(3, 9, false, "zero");
    EXPECT_EQ(r.ReadValue("zero"), 3);  // unreadable -> ClampValue(0)
    r.ShowSign = true;
    EXPECT_EQ(r.ReadValue("zero"), 0);
}

// For the bonus rules, every value from -120 to 120 reads back as its clamped value, because the
// shown text is clamped already. For the wide rules, a value beyond int32 is shown in full but
// cannot be read back, so 3000000000 returns as ClampValue(0), which is 0.
TEST(ShowThenRead, RoundTripsWithinThirtyTwoBits) {
    TDialRules bonus = SignedBonus();
    for (int64_t v = -120; v <= 120; ++v) EXPECT_EQ(bonus.ReadValue(bonus.ShowText(v)), bonus.ClampValue(v)) << v;
    TDialRules wide = Bounded(-10000000000, 10000000000);
    // Shown in full, but beyond 32 bits it reads back as ClampValue(0).
    EXPECT_EQ(wide.ShowText(3000000000), "3000000000");
    EXPECT_EQ(wide.ReadValue(wide.ShowText(3000000000)), 0);
}

// The value is clamped first and then stepped by Increment: up adds and down subtracts, and the
// result is clamped again. Results saturate at the int64 limits, and a negative Increment reverses
// the direction of the arrows.
TEST(StepTarget, ArrowStepsClampAndSaturate) {
    TDialRules plain;
    TDialRules bonus = SignedBonus();
    TDialRules byTen;
    byTen.Increment = 10;
    TDialRules huge;
    huge.Increment = kMax64;
    TDialRules hugeBounded = Bounded(-100, 100);
    hugeBounded.Increment = kMax64;
    TDialRules negativeStep;
    negativeStep.Increment = -2;
    struct Case {
        const TDialRules* rules;
        int64_t value;
        TUDBtnType button;
        int64_t result;
    } cases[] = {
        {&plain, 0, TUDBtnType::btPrev, -1},
        {&plain, -1, TUDBtnType::btPrev, -2},
        {&plain, 0, TUDBtnType::btNext, 1},
        {&bonus, 99, TUDBtnType::btNext, 99},
        {&bonus, -99, TUDBtnType::btPrev, -99},
        {&bonus, 5000, TUDBtnType::btPrev, 99},  // typed beyond the bound, then stepped
        {&byTen, 5, TUDBtnType::btNext, 15},
        {&huge, 5, TUDBtnType::btNext, kMax64},  // no wrap to a negative number
        {&huge, -5, TUDBtnType::btPrev, kMin64},
        {&hugeBounded, 5, TUDBtnType::btNext, 100},
        {&hugeBounded, 5, TUDBtnType::btPrev, -100},
        {&negativeStep, 0, TUDBtnType::btNext, -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rules->StepTarget(c.value, c.button), c.result)
            << c.value << (c.button == TUDBtnType::btNext ? " up" : " down");
}

// A negative dy means the pointer moved up, which adds DialIncrement per pixel; with five per
// pixel, 100 moved down 4 gives 80. With the huge increment, 0 moved down 2 gives -kMax64 rather
// than kMin64, while -1 moved down 1 reaches kMin64.
TEST(DialTarget, UpAddsDownSubtracts) {
    TDialRules one;
    TDialRules five;
    five.DialIncrement = 5;
    TDialRules huge;
    huge.DialIncrement = kMax64;
    // clang-format off
    struct Case {
        const TDialRules* rules;
        int64_t value, dy, result;
    } cases[] = {
        {&one, 0, -1, 1},  // one pixel up
        {&one, 0, 1, -1},
        {&one, 0, -10, 10},
        {&one, 7, 0, 7},
        {&five, 0, -3, 15},
        {&five, 100, 4, 80},
        {&huge, 0, -2, kMax64},
        {&huge, 0, 2, -kMax64},
        {&huge, -1, 1, kMin64},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(c.rules->DialTarget(c.value, c.dy), c.result) << c.value << " " << c.dy;
}

// In an enabled editor, digits and the locale's separator are accepted anywhere other than "." and
// a sign only at selStart 0; control characters pass except Enter and Ctrl+Enter. In a disabled
// editor, only control characters pass, and Backspace, Enter and Ctrl+Enter are refused.
TEST(AcceptsChar, Table) {
    struct Case {
        char32_t c;
        bool editorEnabled;
        int selStart;
        char32_t decimalSeparator;
        bool accepted;
    } cases[] = {
        {U'0', true, 3, U'.', true},
        {U'9', true, 0, U'.', true},
        {U'-', true, 0, U'.', true},
        {U'+', true, 0, U'.', true},
        {U'-', true, 1, U'.', false},  // a sign only at the start
        {U'+', true, 2, U'.', false},
        {U'.', true, 0, U'.', false},  // "." never, even as the separator
        {U'.', true, 0, U',', false},
        {U',', true, 1, U',', true},  // the locale's separator
        {U',', true, 1, U'.', false},
        {U'a', true, 0, U'.', false},
        {U' ', true, 0, U'.', false},
        {U'５', true, 0, U'.', false},
        {8, true, 1, U'.', true},    // Backspace
        {3, true, 0, U'.', true},    // Ctrl+C
        {22, true, 0, U'.', true},   // Ctrl+V
        {13, true, 0, U'.', false},  // Enter never becomes a line break
        {10, true, 0, U'.', false},  // nor Ctrl+Enter
        // EditorEnabled false: only control characters other than Backspace.
        {U'5', false, 0, U'.', false},
        {U'-', false, 0, U'.', false},
        {U',', false, 0, U',', false},
        {8, false, 1, U'.', false},
        {3, false, 0, U'.', true},
        {22, false, 0, U'.', true},
        {13, false, 0, U'.', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AcceptsChar(c.c, c.editorEnabled, c.selStart, c.decimalSeparator), c.accepted)
            << "char " << static_cast<unsigned>(c.c) << " enabled " << c.editorEnabled << " at " << c.selStart;
}

// Only the high bit of each key state counts as held, so 0x0001 adds nothing and 0xFF81 counts as
// Shift. Left and right buttons held together also add ssDouble, and ssAlt is never set here.
TEST(ComposeShiftState, HighBitMeansHeld) {
    const int16_t down = static_cast<int16_t>(0x8000);
    const int16_t toggled = 0x0001;  // low bit: toggle state only
    struct Case {
        TKeyStates keys;
        unsigned bits;
    } cases[] = {
        {{0, 0, 0, 0, 0}, 0},
        {{down, 0, 0, 0, 0}, ssShift},
        {{0, down, 0, 0, 0}, ssCtrl},
        {{0, 0, down, 0, 0}, ssLeft},
        {{0, 0, 0, down, 0}, ssRight},
        {{0, 0, 0, 0, down}, ssMiddle},
        {{0, 0, down, down, 0}, ssLeft | ssRight | ssDouble},
        {{down, down, down, down, down}, ssShift | ssCtrl | ssLeft | ssRight | ssMiddle | ssDouble},
        {{toggled, toggled, toggled, toggled, toggled}, 0},
        {{static_cast<int16_t>(0xFF81), 0, 0, 0, 0}, ssShift},
    };
    for (const Case& c : cases) EXPECT_EQ(ComposeShiftState(c.keys).Bits, c.bits);
    EXPECT_FALSE(ComposeShiftState({down, down, down, down, down}).Contains(ssAlt));
}

// The three alignments map to the edit control styles 0, 1 and 2, the values of ES_LEFT, ES_CENTER
// and ES_RIGHT.
TEST(AlignmentStyle, EditStylesAndAssertion) {
    EXPECT_EQ(AlignmentStyle(TAlignment::taLeftJustify), 0x0000u);
    EXPECT_EQ(AlignmentStyle(TAlignment::taCenter), 0x0001u);
    EXPECT_EQ(AlignmentStyle(TAlignment::taRightJustify), 0x0002u);
    // Any other alignment value must throw AssertionFailure with exactly this message; returning a
    // style without throwing fails the test.
    try {
        AlignmentStyle(static_cast<TAlignment>(7));
        FAIL() << "no assertion for an invalid alignment";
    } catch (const AssertionFailure& e) {
        EXPECT_EQ(std::string(e.what()), "FAlignmentが不正です");
    }
}

}  // namespace
}  // namespace karvelo

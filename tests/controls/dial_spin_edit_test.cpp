// The dial spin edit driven with real window messages in a real window.
#include "controls/dial_spin_edit.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "controls/dial_layout.h"
#include "controls/handler_errors.h"
#include "test_window.h"
#include "text/codepage.h"
#include "text/error.h"
#include "ui/application.h"

namespace karvelo {
namespace {

using test::Pump;
using test::TextOf;

// Converts a part rectangle given as left, top, width and height into a Win32 RECT whose right and
// bottom edges are exclusive; for example Left 10 and Width 15 give left 10 and right 25.
RECT RectOf(const TPartRect& r) { return RECT{r.Left, r.Top, r.Left + r.Width, r.Top + r.Height}; }
// Compares all four edges one by one, so two rectangles count as equal only when they have the
// same position and the same size.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Each test gets a fresh TDialSpinEdit with control ID 100 at (10,10), 120 by 24, on the shared
// parent. It also gets a plain EDIT to take the focus or the mouse capture away, a reporter that
// collects exceptions thrown by handlers, and an OnChange that counts changes.
class DialSpinEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The parent is shared between tests, so TearDown destroys only the windows that SetUp
        // created.
        parent_ = test::SharedParent();
        ASSERT_NE(parent_, nullptr);
        // Real input sent through the system's queue goes to the foreground window, so the parent
        // is brought forward before any test sends keys or clicks.
        SetForegroundWindow(parent_);
        // other_ sits to the right of the control at x 200. Giving it the focus makes the control
        // lose focus, and tests also use it to take the mouse capture from the control.
        other_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 200, 10, 80, 24,
                                 parent_, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(other_, nullptr);
        // Handlers that run inside the window procedure have their exceptions passed to this
        // reporter rather than thrown onward. Storing what() lets tests check the message, and
        // TearDown clears the reporter so this lambda, which holds this, is not called after the
        // fixture is gone.
        SetHandlerErrorReporter([this](HWND, const std::exception& e) { reported_.push_back(e.what()); });
        dse_ = std::make_unique<TDialSpinEdit>();
        // The arguments are parent, control ID, x, y, width and height; the tests later read ID
        // 100 back with GetDlgCtrlID.
        ASSERT_TRUE(dse_->Create(parent_, 100, 10, 10, 120, 24));
        // The control gets the stock GUI font the same way a form gives one; the alignment test
        // later checks that this font survives when the window is re-created.
        SendMessageW(dse_->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
        // The value is read at the moment of each change, so tests can check the order of values
        // as well as the count, such as 5, 50, 500, 5000 while digits are typed.
        dse_->OnChange = [this] {
            ++changes_;
            valuesSeen_.push_back(dse_->Value());
        };
        // Messages posted during creation are handled here, before any test looks at the control.
        Pump();
    }

    void TearDown() override {
        // The control is destroyed while the reporter is still installed, and before the shared
        // parent receives its last pump.
        dse_.reset();
        DestroyWindow(other_);
        SetHandlerErrorReporter(nullptr);
        Pump();
    }

    HWND Edit() const { return dse_->Handle(); }
    RECT UpDownRect() const { return RectOf(dse_->UpDownPart().Bounds()); }
    RECT DialRect() const { return RectOf(dse_->DialPart().Bounds()); }
    // The middle of an arrow's part inside the client area.
    POINT ArrowPoint(TArrow arrow, int quarter = 2) const {
        // The arrow rectangle is clipped to the client area because the arrows can stick out of
        // it. At 96 DPI with the 3D border they start at y -1, so an unclipped midpoint could
        // miss. The quarter argument picks the height: with a clipped rectangle from 0 to 12,
        // quarter 2 gives y 6 and quarter 1 gives y 3.
        RECT client;
        GetClientRect(Edit(), &client);
        RECT a = RectOf(dse_->UpDownPart().ArrowRect(arrow));
        IntersectRect(&a, &a, &client);
        return POINT{(a.left + a.right) / 2, a.top + (a.bottom - a.top) * quarter / 4};
    }
    // A point given in the grip's own coordinates, in the edit's.
    POINT DialPoint(int x, int y) const { return POINT{DialRect().left + x, DialRect().top + y}; }
    // Input sent through the system's queue takes screen coordinates, while the part rectangles
    // are in client coordinates.
    POINT OnScreen(POINT p) const {
        ClientToScreen(Edit(), &p);
        return p;
    }
    // The message goes straight to the window procedure and skips the queue. MAKELPARAM packs each
    // coordinate into 16 bits, so a negative x such as -30 still reads back as -30 when taken as a
    // signed word.
    void Mouse(UINT msg, WPARAM keys, POINT p) { SendMessageW(Edit(), msg, keys, MAKELPARAM(p.x, p.y)); }
    void ClickArrow(TArrow arrow) {
        const POINT p = ArrowPoint(arrow);
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, p);
        Mouse(WM_LBUTTONUP, 0, p);
    }
    std::wstring Text() const { return TextOf(Edit()); }
    void SetText(const wchar_t* s) { SetWindowTextW(Edit(), s); }
    // The lParam carries a repeat count of 1; the character goes straight to the procedure with no
    // WM_KEYDOWN before it.
    void Char(wchar_t c) { SendMessageW(Edit(), WM_CHAR, c, 1); }
    void Key(UINT vk) {
        SendMessageW(Edit(), WM_KEYDOWN, vk, 1);
        // 0xC0000001 sets the previous-state and transition bits that every key-up has, with a
        // repeat count of 1.
        SendMessageW(Edit(), WM_KEYUP, vk, 0xC0000001);
    }
    // An end of -1 in EM_SETSEL selects through to the end of the text.
    void Select(int start, int end) { SendMessageW(Edit(), EM_SETSEL, start, end); }
    std::pair<DWORD, DWORD> Selection() const {
        DWORD s = 0, e = 0;
        // EM_GETSEL writes the start and the end of the selection through the two pointers; equal
        // values mean a bare caret.
        SendMessageW(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        return {s, e};
    }
    // The minimum is set before the maximum; every test that sets bounds here gives lo below hi.
    void Bounds(int64_t lo, int64_t hi) {
        dse_->SetMinValue(lo);
        dse_->SetMaxValue(hi);
    }
    // With bounds of -99 to 99, a sign shown and "+0" for zero, values display as "+5", "-5" and
    // "+0".
    void SignedBonus() {  // the modifier bonus boxes
        Bounds(-99, 99);
        dse_->SetShowSign(true);
        dse_->SetZeroSign("+0");
    }
    // Clears what setup steps recorded, so the checks that follow count only the action under
    // test.
    void ResetCounts() {
        changes_ = 0;
        valuesSeen_.clear();
    }

    HWND parent_ = nullptr;
    HWND other_ = nullptr;
    std::unique_ptr<TDialSpinEdit> dse_;
    int changes_ = 0;
    std::vector<int64_t> valuesSeen_;
    // Messages of exceptions that the handler error reporter received, in the order they came.
    std::vector<std::string> reported_;
};

// --- creation, window style and parts ---------------------------------------

TEST_F(DialSpinEditTest, StartsAtZeroAsAMultiLineRightAlignedEditWithItsParts) {
    // A new control shows "0" and reads 0 before any value, bounds or sign is set.
    EXPECT_EQ(Text(), L"0");
    EXPECT_EQ(dse_->Value(), 0);
    const LONG_PTR style = GetWindowLongPtrW(Edit(), GWL_STYLE);
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_TRUE(style & WS_CLIPCHILDREN);
    // ES_LEFT is zero, so after the mask the result equals ES_RIGHT only when the control is right
    // aligned.
    EXPECT_EQ(style & (ES_LEFT | ES_CENTER | ES_RIGHT), ES_RIGHT);
    EXPECT_EQ(GetDlgCtrlID(Edit()), 100);

    // One window: the arrows (one above the other) and the grip are drawn in it.
    EXPECT_EQ(GetWindow(Edit(), GW_CHILD), nullptr);
    // The arrows are drawn into the edit itself rather than as child windows, so their positions
    // are checked through the part's rectangles.
    const RECT up = RectOf(dse_->UpDownPart().ArrowRect(TArrow::Up));
    const RECT down = RectOf(dse_->UpDownPart().ArrowRect(TArrow::Down));
    EXPECT_EQ(up.left, down.left);
    EXPECT_LE(up.bottom, down.top);
    EXPECT_GT(up.bottom - up.top, 0);
    EXPECT_EQ(dse_->UpDownPart().Pressed(), TArrow::None);
    EXPECT_EQ(dse_->DialPart().Host(), Edit());
    EXPECT_FALSE(dse_->DialPart().IsDown());
}

TEST_F(DialSpinEditTest, PartsSitInsideTheRightEdgeAndTheTextStopsShortOfThem) {
    // The resize to 150 by 30 makes the control lay out its parts again, and the expected numbers
    // below are based on that size.
    SetWindowPos(Edit(), nullptr, 0, 0, 150, 30, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    const int dpi = static_cast<int>(GetDpiForWindow(Edit()));
    // ScalePx turns the design widths of the grip and the arrows into pixels at the window's DPI.
    const int dialW = ScalePx(kDialWidth, dpi), upW = ScalePx(kUpDownWidth, dpi);
    RECT client;
    GetClientRect(Edit(), &client);
    const RECT dial = DialRect();
    const RECT up = UpDownRect();
    RECT outer;
    GetWindowRect(Edit(), &outer);
    const int W = outer.right - outer.left, H = outer.bottom - outer.top;
    ASSERT_EQ(H, 30);

    // The grip lies against the client's right edge and runs the full client height; the arrows
    // sit directly to its left.
    EXPECT_EQ(dial.right, client.right);
    EXPECT_EQ(dial.right - dial.left, dialW);
    EXPECT_EQ(dial.top, 0);
    EXPECT_EQ(dial.bottom, client.bottom);
    // A client edge takes 2 pixels from each side, so at 96 DPI the client right is W - 4 = 146,
    // the grip starts at 137 and the arrows at 122. The arrows run from -1 to 27, one pixel past
    // the 26-pixel client on each side.
    if (dpi == 96) {  // the sizes as given, with the 3D border
        EXPECT_EQ(up.left, W - 15 - 9 - 4);
        EXPECT_EQ(up.top, -1);
        EXPECT_EQ(up.bottom - up.top, H - 2);
    }
    EXPECT_EQ(up.right, dial.left);
    EXPECT_EQ(up.right - up.left, upW);

    // The EDIT insets the rectangle it is given by its client edge and its
    // margins, so the text ends a little before the requested right edge.
    RECT text{};
    SendMessageW(Edit(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    // At 96 DPI this is 146 - 15 - 9 - 2 = 120; the EDIT's own insets then place the text's right
    // edge between 114 and 120.
    const int requestedRight = client.right - upW - dialW - ScalePx(2, dpi);
    EXPECT_LE(text.right, requestedRight);
    EXPECT_GE(text.right, requestedRight - 6);
    EXPECT_LT(text.right, up.left);
    EXPECT_LE(text.left, 4);
}

TEST_F(DialSpinEditTest, WithoutTheThreeDBorderTheArrowsAreInset) {
    // Removing WS_EX_CLIENTEDGE changes the frame only once SWP_FRAMECHANGED is sent, so the size
    // call also recomputes the non-client area.
    SetWindowLongPtrW(Edit(), GWL_EXSTYLE, GetWindowLongPtrW(Edit(), GWL_EXSTYLE) & ~WS_EX_CLIENTEDGE);
    SetWindowPos(Edit(), nullptr, 0, 0, 140, 28, SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    Pump();
    if (GetDpiForWindow(Edit()) != 96) GTEST_SKIP() << "sizes are checked at 96 DPI";
    const RECT up = UpDownRect();
    const RECT dial = DialRect();
    // With no border the client area is the full 140 pixels, so the grip starts at 131 and the
    // arrows at 116. The arrows run from 1 to 26 inside the 28-pixel height.
    EXPECT_EQ(dial.left, 140 - 9);
    EXPECT_EQ(up.left, 140 - 15 - 9);
    EXPECT_EQ(up.top, 1);
    EXPECT_EQ(up.bottom - up.top, 28 - 3);
}

TEST_F(DialSpinEditTest, ATooSmallControlGrowsToItsMinimumHeight) {
    TDialSpinEdit tiny;
    // A height of 4 is below the minimum, so Create makes the window taller.
    ASSERT_TRUE(tiny.Create(parent_, 101, 10, 60, 100, 4));
    RECT r;
    GetWindowRect(tiny.Handle(), &r);
    EXPECT_EQ(r.bottom - r.top, tiny.MinimumHeight());
    EXPECT_GT(tiny.MinimumHeight(), 4);

    // A larger font raises the minimum; the control follows.
    HFONT big = CreateFontW(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    // Tiny first takes its minimum from its creation font, and the larger font replaces that font
    // here.
    const int before = tiny.MinimumHeight();
    // The new font raises the minimum height, and the window grows to match at once.
    SendMessageW(tiny.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
    EXPECT_GT(tiny.MinimumHeight(), before);
    GetWindowRect(tiny.Handle(), &r);
    EXPECT_EQ(r.bottom - r.top, tiny.MinimumHeight());

    // Shrinking it by hand does not stick either.
    SetWindowPos(tiny.Handle(), nullptr, 0, 0, 100, 10, SWP_NOMOVE | SWP_NOZORDER);
    // The height of 10 asked for above is raised to the minimum.
    GetWindowRect(tiny.Handle(), &r);
    EXPECT_EQ(r.bottom - r.top, tiny.MinimumHeight());
    // A taller height is kept.
    SetWindowPos(tiny.Handle(), nullptr, 0, 0, 100, tiny.MinimumHeight() + 7, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(tiny.Handle(), &r);
    EXPECT_EQ(r.bottom - r.top, tiny.MinimumHeight() + 7);
    // The window is destroyed before the font is deleted, so the window never holds a deleted
    // font.
    DestroyWindow(tiny.Handle());
    DeleteObject(big);
}

// The expected height is the font's tmHeight, plus a quarter of the smaller of that and the screen
// font's tmHeight, plus four border heights, plus 2. For example, heights of 13 and 16 with a
// border of 1 give 13 + 3 + 4 + 2 = 22.
TEST_F(DialSpinEditTest, MinimumHeightFollowsTheFormula) {
    HDC dc = GetDC(nullptr);
    TEXTMETRICW screen{}, font{};
    GetTextMetricsW(dc, &screen);
    // The old object goes back into the screen DC before the DC is released, so the stock font is
    // measured without being left selected.
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    GetTextMetricsW(dc, &font);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    const int h = font.tmHeight, m = std::min(font.tmHeight, screen.tmHeight);
    EXPECT_EQ(dse_->MinimumHeight(), h + m / 4 + 4 * GetSystemMetrics(SM_CYBORDER) + 2);
}

TEST_F(DialSpinEditTest, CreatedWithItsFontItIsMadeAsIfTheFontCameRightAfter) {
    // The window's forms give each control its font at creation; the result
    // must be the one a WM_SETFONT right after creation gives, except that
    // the height is judged by that font alone: a control that fits its own
    // font is not first grown to fit the screen's.
    HFONT gui = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // Created at height 1 with the font, the probe grows to the minimum that this font alone
    // needs; that value becomes fits.
    TDialSpinEdit probe;
    ASSERT_TRUE(probe.Create(parent_, 102, 10, 60, 100, 1, gui));
    const int fits = probe.MinimumHeight();

    // Each case gives a requested height, and may give the sign settings as well, that a control
    // created with its font must handle the same way as one that gets the font afterwards.
    struct Case {
        const char* name;
        int height;
        bool signedBonus;
    } cases[] = {
        {"the height the font needs", fits, false},
        {"taller", fits + 9, false},
        {"too short", fits - 5, false},
        {"a signed bonus", fits, true},
    };
    for (const Case& c : cases) {
        // byFont receives the font at Create. afterwards is the reference: it receives the font by
        // WM_SETFONT after creation and is then resized.
        TDialSpinEdit byFont, afterwards;
        // The bounds and sign are set before Create on both controls, so the first text shown
        // already follows them.
        for (TDialSpinEdit* e : {&byFont, &afterwards}) {
            if (c.signedBonus) {
                e->SetMinValue(-99);
                e->SetMaxValue(99);
                e->SetShowSign(true);
                e->SetZeroSign("+0");
            }
        }
        int changes = 0;
        // Creating the control with its font must not count as a change, even when the first text
        // is "+0".
        byFont.OnChange = [&changes] { ++changes; };
        ASSERT_TRUE(byFont.Create(parent_, 103, 10, 60, 120, c.height, gui)) << c.name;
        ASSERT_TRUE(afterwards.Create(parent_, 104, 10, 120, 120, c.height)) << c.name;
        // FALSE asks for no redraw; the Pump below handles whatever the message posts.
        SendMessageW(afterwards.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(gui), FALSE);
        // The reference is moved to the height byFont should end at: fits - 5 is raised to fits,
        // and fits + 9 is kept.
        SetWindowPos(afterwards.Handle(), nullptr, 0, 0, 120, std::max(c.height, fits), SWP_NOMOVE | SWP_NOZORDER);
        Pump();

        HWND h = byFont.Handle();
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)), gui) << c.name;
        EXPECT_TRUE(IsWindowVisible(h)) << c.name;
        EXPECT_EQ(TextOf(h), c.signedBonus ? L"+0" : L"0") << c.name;
        EXPECT_EQ(changes, 0) << c.name;
        RECT r;
        GetWindowRect(h, &r);
        // A requested height below fits is raised to fits; any larger one stays as it was.
        EXPECT_EQ(r.bottom - r.top, std::max(c.height, fits)) << c.name;

        // Parts and text area where the resize after a WM_SETFONT puts them.
        EXPECT_TRUE(SameRect(RectOf(byFont.UpDownPart().Bounds()), RectOf(afterwards.UpDownPart().Bounds()))) << c.name;
        EXPECT_TRUE(SameRect(RectOf(byFont.DialPart().Bounds()), RectOf(afterwards.DialPart().Bounds()))) << c.name;
        RECT a{}, b{};
        SendMessageW(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&a));
        SendMessageW(afterwards.Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&b));
        // The text rectangles must match as well, so the EDIT's formatting area is set the same
        // way in both routes.
        EXPECT_TRUE(SameRect(a, b)) << c.name;
        EXPECT_TRUE(GetWindowLongPtrW(h, GWL_STYLE) & WS_TABSTOP) << c.name;
    }
}

// --- Value, sign display and OnChange ----------------------------------------

TEST_F(DialSpinEditTest, NoBoundsStepsBelowZero) {
    // With no bounds set, a down step from 0 goes into negative numbers.
    Key(VK_DOWN);
    EXPECT_EQ(Text(), L"-1");
    Key(VK_DOWN);
    EXPECT_EQ(Text(), L"-2");
    EXPECT_EQ(dse_->Value(), -2);
    EXPECT_EQ(changes_, 2);
}

TEST_F(DialSpinEditTest, SignDisplayShowsPlusAndZeroSign) {
    SignedBonus();
    struct Case {
        int64_t v;
        const wchar_t* text;
    } cases[] = {{0, L"+0"}, {5, L"+5"}, {-5, L"-5"}, {99, L"+99"}, {150, L"+99"}, {-150, L"-99"}};
    for (const Case& c : cases) {
        dse_->SetValue(c.v);
        EXPECT_EQ(Text(), c.text) << c.v;
        // Value reads the clamped number, so 150 reads 99.
        EXPECT_EQ(dse_->Value(), dse_->ClampValue(c.v));
    }
    // "0" typed in reads 0 as well.
    SetText(L"0");
    EXPECT_EQ(dse_->Value(), 0);
}

TEST_F(DialSpinEditTest, AnUpStepAtTheTopChangesNothing) {
    SignedBonus();
    // The step at the top would give 100, which clamps back to 99; the text stays "+99", so
    // OnChange does not fire.
    dse_->SetValue(99);
    ResetCounts();
    Key(VK_UP);
    EXPECT_EQ(Text(), L"+99");
    EXPECT_EQ(changes_, 0);
}

TEST_F(DialSpinEditTest, WithoutShowSignZeroIsZeroWhateverZeroSign) {
    // The zero sign is used only while the sign is shown, so a control left without it shows "0".
    dse_->SetZeroSign("+0");
    dse_->SetValue(0);
    EXPECT_EQ(Text(), L"0");
    dse_->SetValue(7);
    EXPECT_EQ(Text(), L"7");
}

TEST_F(DialSpinEditTest, ShowSignAndZeroSignWritesReShowTheValue) {
    dse_->SetValue(5);
    ResetCounts();
    // The four changes counted are "+5", then "0", then "±0", then "0" again. Each of the four
    // writes re-shows the value and changes the text once.
    dse_->SetShowSign(true);
    EXPECT_EQ(Text(), L"+5");
    dse_->SetValue(0);
    EXPECT_EQ(Text(), L"0");  // ZeroSign is still "0"
    dse_->SetZeroSign("±0");
    EXPECT_EQ(Text(), L"±0");
    EXPECT_EQ(dse_->Value(), 0);
    dse_->SetShowSign(false);
    EXPECT_EQ(Text(), L"0");
    EXPECT_EQ(changes_, 4);
}

TEST_F(DialSpinEditTest, AJapaneseZeroSignTravelsAsShiftJis) {
    dse_->SetShowSign(true);
    // The zero sign is a narrow string; the window shows it as the same wide text, and ZeroSign
    // returns the narrow string unchanged.
    dse_->SetZeroSign("ゼロ");
    EXPECT_EQ(Text(), L"ゼロ");
    EXPECT_EQ(dse_->Value(), 0);
    EXPECT_EQ(dse_->ZeroSign(), "ゼロ");
    Key(VK_UP);
    EXPECT_EQ(Text(), L"+1");
    // Stepping down to zero brings the zero sign back, not "0".
    Key(VK_DOWN);
    EXPECT_EQ(Text(), L"ゼロ");
}

TEST_F(DialSpinEditTest, OnChangeFiresExactlyWhenTheTextChanges) {
    // Writing the value already shown leaves the text as it was, so nothing is counted.
    dse_->SetValue(0);  // already shown
    EXPECT_EQ(changes_, 0);
    dse_->SetValue(12);
    EXPECT_EQ(changes_, 1);
    dse_->SetValue(12);
    EXPECT_EQ(changes_, 1);
    // SetWindowTextW with the text already shown counts as no change, just as a SetValue of the
    // same value does.
    SetText(L"12");  // a foreign write of the same text
    EXPECT_EQ(changes_, 1);
    SetText(L"13");
    EXPECT_EQ(changes_, 2);
    EXPECT_EQ(valuesSeen_.back(), 13);
    // Replacing the selected "3" with a typed "3" leaves the text as it was.
    Select(1, 2);
    Char(L'3');
    EXPECT_EQ(Text(), L"13");
    EXPECT_EQ(changes_, 2);
}

TEST_F(DialSpinEditTest, TypingOverBoundsReadsUnclampedUntilTheFocusLeaves) {
    Bounds(0, 999);
    SetFocus(Edit());
    Select(0, -1);
    ResetCounts();
    // Each keystroke changes the text once. While the control has the focus the value reads
    // unclamped, which gives 5, 50, 500 and 5000.
    for (wchar_t c : std::wstring(L"5000")) Char(c);
    EXPECT_EQ(Text(), L"5000");
    EXPECT_EQ(valuesSeen_, (std::vector<int64_t>{5, 50, 500, 5000}));
    // Losing the focus clamps 5000 to 999 and writes it; that write is the fifth change.
    SetFocus(other_);
    EXPECT_EQ(Text(), L"999");
    EXPECT_EQ(changes_, 5);
    EXPECT_EQ(valuesSeen_.back(), 999);
}

TEST_F(DialSpinEditTest, UnreadableAndEmptyTextsAreLeftAloneOnExit) {
    Bounds(1, 999);
    SetFocus(Edit());
    SetText(L"");
    // An empty text reads as the clamp of zero, which is 1 with these bounds.
    EXPECT_EQ(dse_->Value(), 1);
    SetFocus(other_);
    // The empty text is not replaced by a number when the focus leaves; "12x" below is treated the
    // same way.
    EXPECT_EQ(Text(), L"");
    SetFocus(Edit());
    SetText(L"12x");
    EXPECT_EQ(dse_->Value(), 1);
    SetFocus(other_);
    EXPECT_EQ(Text(), L"12x");
}

TEST_F(DialSpinEditTest, ValuesBeyondThirtyTwoBitsShowInFullButReadAsClampOfZero) {
    Bounds(-10000000000, 10000000000);
    // 3000000000 is shown in full, but it does not fit in 32 bits, so Value reads the clamp of
    // zero, which is 0 because zero lies inside these bounds.
    dse_->SetValue(3000000000);
    EXPECT_EQ(Text(), L"3000000000");
    EXPECT_EQ(dse_->Value(), 0);
    dse_->SetValue(2147483647);
    EXPECT_EQ(dse_->Value(), 2147483647);
    // A leading "$" reads the rest as hexadecimal, so "$7F" reads as 127.
    SetText(L"$7F");
    EXPECT_EQ(dse_->Value(), 127);
}

TEST_F(DialSpinEditTest, AnExceptionFromOnChangeReachesTheWriterOrTheReporter) {
    // The handler runs on every change and throws each time it does.
    dse_->OnChange = [] { throw Error("変更できません"); };
    // Written in code: the exception reaches the caller.
    EXPECT_THROW(dse_->SetValue(4), Error);
    EXPECT_EQ(Text(), L"4");
    // Inside the window procedure: it is reported, the window lives on.
    Key(VK_UP);
    EXPECT_EQ(Text(), L"5");
    ASSERT_EQ(reported_.size(), 1u);
    EXPECT_EQ(reported_[0], "変更できません");
    // The typed digit changes the text once more, so a second report arrives and the window is
    // still there.
    Char(L'6');
    EXPECT_EQ(reported_.size(), 2u);
    EXPECT_TRUE(IsWindow(Edit()));
}

// --- typed characters ---------------------------------------------------------

TEST_F(DialSpinEditTest, TypedCharactersFollowTheRules) {
    SetFocus(Edit());
    SetText(L"12");
    Select(1, 1);
    // A minus sign is accepted only with the caret at position 0.
    Char(L'-');  // not at the start: refused
    EXPECT_EQ(Text(), L"12");
    Select(0, 0);
    Char(L'-');
    EXPECT_EQ(Text(), L"-12");
    Select(3, 3);
    // The letter, the point, CR, LF, Tab, space and the full-width digit are all refused.
    for (wchar_t c : std::wstring(L"a.\r\n\t ５")) Char(c);
    EXPECT_EQ(Text(), L"-12");  // Enter never became a line break
    EXPECT_EQ(SendMessageW(Edit(), EM_GETLINECOUNT, 0, 0), 1);
    Char(L'3');
    // Character 8 deletes the "3" before the caret; then "4" is added, which gives -124.
    Char(8);  // Backspace
    Char(L'4');
    EXPECT_EQ(Text(), L"-124");
    EXPECT_EQ(dse_->Value(), -124);
}

TEST_F(DialSpinEditTest, EditorDisabledRefusesDigitsAndBackspace) {
    // With the editor disabled, digits, Backspace and the minus sign are refused, but
    // SetWindowTextW and the arrow keys still change the value.
    dse_->SetEditorEnabled(false);
    SetFocus(Edit());
    SetText(L"12");
    Select(2, 2);
    Char(L'3');
    Char(8);
    Select(0, 0);
    Char(L'-');
    EXPECT_EQ(Text(), L"12");
    EXPECT_EQ(changes_, 1);  // only the SetText
    // The arrows still work.
    Key(VK_UP);
    EXPECT_EQ(Text(), L"13");
}

// --- real input through the system's queue ---------------------------------

TEST_F(DialSpinEditTest, RealKeyStrokesTypeAndStep) {
    Bounds(0, 999);
    SetFocus(Edit());
    ASSERT_EQ(GetFocus(), Edit());
    Select(0, -1);
    // The keys pass through the system's queue, so TranslateMessage makes the WM_CHAR. The five
    // changes are 4, 42, 43, 44 and 43.
    test::PressKey('4');
    test::PressKey('2');
    test::PressKey('A');  // refused
    EXPECT_EQ(Text(), L"42");
    test::PressKey(VK_UP);
    test::PressKey(VK_UP);
    test::PressKey(VK_DOWN);
    EXPECT_EQ(Text(), L"43");
    EXPECT_EQ(changes_, 5);
}

TEST_F(DialSpinEditTest, RealClicksOnTheArrowsAndARealDragOnTheDial) {
    SetFocus(other_);
    // Real clicks at the arrow middles: up, up, down leave 1. The parts do not take the focus from
    // other_.
    for (TArrow arrow : {TArrow::Up, TArrow::Up, TArrow::Down}) {
        const POINT p = OnScreen(ArrowPoint(arrow));
        test::ClickAt(p.x, p.y);
    }
    EXPECT_EQ(Text(), L"1");
    EXPECT_EQ(dse_->UpDownPart().Pressed(), TArrow::None);
    EXPECT_EQ(GetFocus(), other_);  // the arrows take no focus

    // The grip's centre, given in grip coordinates, is turned into screen coordinates for the real
    // mouse.
    const POINT centre = OnScreen(DialPoint(dse_->DialPart().Bounds().Width / 2, dse_->DialPart().Bounds().Height / 2));
    const int dx = centre.x, dy = centre.y;
    test::MouseTo(dx, dy);
    test::MouseButton(true);
    EXPECT_TRUE(dse_->DialPart().IsDown());
    // The moves go 5 and then 12 pixels up in all, and each pixel adds 1, which gives 1 + 12 = 13.
    // The 40-pixel sideways move changes nothing.
    test::MouseTo(dx, dy - 5);
    test::MouseTo(dx + 40, dy - 12);  // above and beside the control
    EXPECT_EQ(Text(), L"13");
    test::MouseButton(false);
    EXPECT_FALSE(dse_->DialPart().IsDown());
    // Once the button is up, the control no longer follows the mouse, so the text stays 13.
    test::MouseTo(dx, dy - 30);
    EXPECT_EQ(Text(), L"13");
}

TEST_F(DialSpinEditTest, ArrowStepsReportTheKeysHeld) {
    std::vector<TShiftState> states;
    dse_->OnUpDownChanging = [&](TShiftState s, TUDBtnType) { states.push_back(s); };
    // The thread's keyboard state is saved so the test can fake held keys and then restore them.
    BYTE saved[256];
    GetKeyboardState(saved);
    BYTE keys[256];
    memcpy(keys, saved, sizeof keys);
    // The high bit 0x80 marks a key or button as held in the keyboard state table.
    keys[VK_SHIFT] = 0x80;
    keys[VK_CONTROL] = 0x80;
    keys[VK_MENU] = 0x80;
    SetKeyboardState(keys);
    Key(VK_UP);
    keys[VK_SHIFT] = keys[VK_CONTROL] = keys[VK_MENU] = 0;
    keys[VK_LBUTTON] = keys[VK_RBUTTON] = 0x80;
    SetKeyboardState(keys);
    Key(VK_UP);
    SetKeyboardState(saved);
    ASSERT_EQ(states.size(), 2u);
    // Shift and Ctrl are reported, but Alt is not, even though all three are held.
    EXPECT_EQ(states[0].Bits, unsigned{ssShift | ssCtrl});  // Alt is not reported
    // With both mouse buttons held, the reported state contains Left, Right and Double.
    EXPECT_EQ(states[1].Bits, unsigned{ssLeft | ssRight | ssDouble});
}

// --- keys, arrows and OnUpDownChanging ----------------------------------------

TEST_F(DialSpinEditTest, ArrowKeysStepByIncrementAndTellOnUpDownChangingFirst) {
    std::vector<std::pair<TUDBtnType, std::wstring>> calls;
    // Each call records the text shown when the handler runs, which shows whether it runs before
    // the step or after it.
    dse_->OnUpDownChanging = [&](TShiftState, TUDBtnType b) { calls.emplace_back(b, Text()); };
    // With an increment of 5 the steps go 0, 5, 10, 5; the handler sees 0, 5 and 10, the text
    // before each step.
    dse_->SetIncrement(5);
    Key(VK_UP);
    Key(VK_UP);
    Key(VK_DOWN);
    EXPECT_EQ(Text(), L"5");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], std::make_pair(TUDBtnType::btNext, std::wstring(L"0")));  // before the change
    EXPECT_EQ(calls[1], std::make_pair(TUDBtnType::btNext, std::wstring(L"5")));
    EXPECT_EQ(calls[2], std::make_pair(TUDBtnType::btPrev, std::wstring(L"10")));
    // Other keys step nothing.
    Key(VK_PRIOR);
    Key(VK_NEXT);
    EXPECT_EQ(Text(), L"5");
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(DialSpinEditTest, OnUpDownChangingMayChangeTheIncrementOfThisStep) {
    // The handler changes the increment before the step it reports, and that step uses the new
    // increment: 0 becomes 10.
    dse_->OnUpDownChanging = [this](TShiftState, TUDBtnType) { dse_->SetIncrement(10); };
    Key(VK_UP);
    EXPECT_EQ(Text(), L"10");
}

TEST_F(DialSpinEditTest, ReadOnlyRefusesStepsTypingAndPasting) {
    int called = 0;
    dse_->OnUpDownChanging = [&](TShiftState, TUDBtnType) { ++called; };
    // SetReadOnly sets ES_READONLY on the window. Arrow keys, typing and pasting then change
    // nothing and do not call OnUpDownChanging.
    dse_->SetReadOnly(true);
    EXPECT_TRUE(GetWindowLongPtrW(Edit(), GWL_STYLE) & ES_READONLY);
    SetFocus(Edit());
    Key(VK_UP);
    Char(L'7');
    // The clipboard is opened with the parent as owner and filled with "42", which the read-only
    // control must refuse to paste.
    test::SetClipboardText(parent_, L"42");
    SendMessageW(Edit(), WM_PASTE, 0, 0);
    EXPECT_EQ(Text(), L"0");
    EXPECT_EQ(called, 0);
    EXPECT_EQ(changes_, 0);
    dse_->SetReadOnly(false);
    Key(VK_UP);
    EXPECT_EQ(Text(), L"1");
}

TEST_F(DialSpinEditTest, ClickingTheArrowsSteps) {
    std::vector<TUDBtnType> arrows;
    dse_->OnUpDownChanging = [&](TShiftState, TUDBtnType b) { arrows.push_back(b); };
    SetFocus(Edit());
    // A bare caret is placed at position 1 so the test can check afterwards that arrow clicks left
    // the selection alone.
    Select(1, 1);
    ClickArrow(TArrow::Up);
    EXPECT_EQ(Text(), L"1");
    EXPECT_EQ(dse_->UpDownPart().Pressed(), TArrow::None);
    // The click releases the capture that the press took.
    EXPECT_NE(GetCapture(), Edit());
    ClickArrow(TArrow::Up);
    ClickArrow(TArrow::Down);
    // A quick second click comes as a double-click: it steps all the same.
    const POINT down = ArrowPoint(TArrow::Down);
    Mouse(WM_LBUTTONDBLCLK, MK_LBUTTON, down);
    Mouse(WM_LBUTTONUP, 0, down);
    ClickArrow(TArrow::Down);
    EXPECT_EQ(Text(), L"-1");
    EXPECT_EQ(arrows, (std::vector<TUDBtnType>{TUDBtnType::btNext, TUDBtnType::btNext, TUDBtnType::btPrev,
                                               TUDBtnType::btPrev, TUDBtnType::btPrev}));
    EXPECT_EQ(changes_, 5);
    // The arrows never scroll the text of the multi-line EDIT away, nor
    // touch its caret: the text keeps the focus it had.
    EXPECT_EQ(SendMessageW(Edit(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_EQ(GetFocus(), Edit());
    auto sel = Selection();
    EXPECT_EQ(sel.first, sel.second);
}

TEST_F(DialSpinEditTest, HoldingAnArrowRepeats) {
    const POINT up = ArrowPoint(TArrow::Up);
    // Pressing takes the mouse capture, and the arrow shows as pressed until the button is
    // released.
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, up);
    EXPECT_EQ(dse_->UpDownPart().Pressed(), TArrow::Up);
    EXPECT_EQ(GetCapture(), Edit());
    // The wait is capped at five seconds so a control that does not repeat fails the test instead
    // of hanging it.
    const DWORD until = GetTickCount() + 5000;
    while (GetTickCount() < until && dse_->Value() < 3) {
        // With no handles, this waits up to 50 ms or until a message arrives, so the loop pumps
        // the repeat's messages without spinning.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        Pump();
    }
    Mouse(WM_LBUTTONUP, 0, up);
    EXPECT_GE(dse_->Value(), 3);
    EXPECT_EQ(dse_->UpDownPart().Pressed(), TArrow::None);
    EXPECT_NE(GetCapture(), Edit());
}

TEST_F(DialSpinEditTest, AHeldArrowShowsPressedOnlyWhileThePointerIsOnIt) {
    const POINT up = ArrowPoint(TArrow::Up);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, up);
    // The press itself steps once.
    EXPECT_EQ(Text(), L"1");
    // x -30 lies left of the client area; with the button held the arrow no longer shows as
    // pressed.
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{-30, up.y});  // off the control
    EXPECT_EQ(dse_->UpDownPart().Pressed(), TArrow::None);
    // The press belongs to the up arrow, so moving onto the down arrow does not press it.
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, ArrowPoint(TArrow::Down));  // onto the other arrow
    EXPECT_EQ(dse_->UpDownPart().Pressed(), TArrow::None);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, up);
    EXPECT_EQ(dse_->UpDownPart().Pressed(), TArrow::Up);
    // Another window taking the mouse ends the press.
    SetCapture(other_);
    EXPECT_EQ(dse_->UpDownPart().Pressed(), TArrow::None);
    ReleaseCapture();
    Mouse(WM_LBUTTONUP, 0, up);
    EXPECT_EQ(Text(), L"1");
}

// --- dial drag -------------------------------------------------------------

TEST_F(DialSpinEditTest, DraggingTheDialUpAddsPerPixelAndKeepsWorkingOutside) {
    HCURSOR sizeNS = LoadCursorW(nullptr, IDC_SIZENS);
    // Pressing on the grip captures the mouse, shows the north-south size cursor both as the
    // current cursor and as the application cursor, and stores y 9 as the last position.
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, DialPoint(4, 9));
    EXPECT_TRUE(dse_->DialPart().IsDown());
    EXPECT_EQ(GetCapture(), Edit());
    EXPECT_EQ(GetCursor(), sizeNS);
    EXPECT_EQ(ui::ApplicationCursor(), sizeNS);
    EXPECT_EQ(dse_->DialLastY(), 9);
    // Ten pixels up, one by one, the last ones above the grip.
    for (int y = 8; y >= -1; --y) Mouse(WM_MOUSEMOVE, MK_LBUTTON, DialPoint(4, y));
    EXPECT_EQ(dse_->Value(), 10);
    EXPECT_EQ(changes_, 10);
    EXPECT_TRUE(dse_->DialPart().IsDown());  // outside, still pressed
    // One jump down by four, far beside the grip.
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, DialPoint(-50, 3));
    EXPECT_EQ(dse_->Value(), 6);
    EXPECT_EQ(dse_->DialLastY(), 3);
    // Released with the pointer over the other edit: its own cursor is back at once.
    RECT o;
    GetWindowRect(other_, &o);
    // The screen cursor is placed over the other edit so that, after the release, the cursor comes
    // from the window under it.
    SetCursorPos((o.left + o.right) / 2, (o.top + o.bottom) / 2);
    Mouse(WM_LBUTTONUP, 0, DialPoint(-50, 3));
    EXPECT_FALSE(dse_->DialPart().IsDown());
    EXPECT_NE(GetCapture(), Edit());
    // Releasing clears the application cursor, and the I-beam of the EDIT under the pointer shows
    // at once.
    EXPECT_EQ(ui::ApplicationCursor(), nullptr);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_IBEAM));
    // Moves after the release change nothing.
    Mouse(WM_MOUSEMOVE, 0, DialPoint(4, -20));
    EXPECT_EQ(dse_->Value(), 6);
}

TEST_F(DialSpinEditTest, DialIncrementAndBoundsApplyToTheDrag) {
    Bounds(0, 20);
    // Each pixel of drag now counts 3: from y 10 to 8 gives 2 × 3 = 6.
    dse_->SetDialIncrement(3);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, DialPoint(4, 10));
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, DialPoint(4, 8));
    EXPECT_EQ(Text(), L"6");
    // Moving 108 more pixels up would go far past 20, so the value clamps to 20; the move down to
    // 200 clamps to 0.
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, DialPoint(4, -100));
    EXPECT_EQ(Text(), L"20");
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, DialPoint(4, 200));
    EXPECT_EQ(Text(), L"0");
    Mouse(WM_LBUTTONUP, 0, DialPoint(4, 200));
}

TEST_F(DialSpinEditTest, TheDialIgnoresOtherButtonsAndReadOnly) {
    // Only the left button starts a drag; a right-button press leaves the grip up.
    Mouse(WM_RBUTTONDOWN, MK_RBUTTON, DialPoint(4, 9));
    EXPECT_FALSE(dse_->DialPart().IsDown());
    Mouse(WM_MOUSEMOVE, MK_RBUTTON, DialPoint(4, 0));
    Mouse(WM_RBUTTONUP, 0, DialPoint(4, 0));
    // Read-only also refuses a drag: no press, no capture, and the value stays 0.
    dse_->SetReadOnly(true);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, DialPoint(4, 9));
    EXPECT_FALSE(dse_->DialPart().IsDown());
    EXPECT_NE(GetCapture(), Edit());
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, DialPoint(4, 0));
    Mouse(WM_LBUTTONUP, 0, DialPoint(4, 0));
    EXPECT_EQ(Text(), L"0");
}

TEST_F(DialSpinEditTest, LosingTheCaptureEndsTheDrag) {
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, DialPoint(4, 9));
    ASSERT_EQ(GetCapture(), Edit());
    // Taking the capture ends the drag, and the application cursor is cleared as well.
    SetCapture(other_);  // something else takes the mouse
    EXPECT_FALSE(dse_->DialPart().IsDown());
    EXPECT_EQ(ui::ApplicationCursor(), nullptr);
    ReleaseCapture();
}

// --- cursor and look --------------------------------------------------------

TEST_F(DialSpinEditTest, ThePartsShowTheArrowCursorAndTheTextTheIBeam) {
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW), ibeam = LoadCursorW(nullptr, IDC_IBEAM);
    struct Case {
        const char* name;
        POINT at;
        HCURSOR cursor;
    } cases[] = {
        {"up arrow", ArrowPoint(TArrow::Up), arrow},
        {"down arrow", ArrowPoint(TArrow::Down), arrow},
        {"grip", DialPoint(4, 9), arrow},
        {"text", POINT{4, 6}, ibeam},
    };
    for (const Case& c : cases) {
        // Each point is turned to screen coordinates and the cursor moved there, so the handler
        // can find the part under the real pointer.
        const POINT p = OnScreen(c.at);
        SetCursorPos(p.x, p.y);
        // The cursor is cleared first, so the cursor found afterwards is the one the WM_SETCURSOR
        // handler set.
        SetCursor(nullptr);
        SendMessageW(Edit(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Edit()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), c.cursor) << c.name;
    }
}

// The client area of a window in a bitmap: as the window prints itself, or
// as it shows on the screen.
class Pixels {
public:
    // Print asks the window to draw its client area into the bitmap; Screen copies what the
    // window's DC currently shows.
    enum class From { Print, Screen };
    // Captures the client area of a window into a memory bitmap the same size as that client area.
    Pixels(HWND hwnd, From from) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        // Each side is at least 1, so a zero-size client area still gets a valid bitmap.
        bmp_ = CreateCompatibleBitmap(screen, std::max<LONG>(rc.right, 1), std::max<LONG>(rc.bottom, 1));
        ReleaseDC(nullptr, screen);
        // The previous object is kept so the destructor can select it back before deleting the
        // bitmap.
        old_ = SelectObject(dc_, bmp_);
        // Filling with black first means any pixel the window does not paint reads black, not
        // whatever the bitmap held.
        FillRect(dc_, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        if (from == From::Print) {
            ok_ = PrintWindow(hwnd, dc_, PW_CLIENTONLY) != FALSE;
        } else {
            HDC dc = GetDC(hwnd);
            ok_ =
                BitBlt(dc_, 0, 0, rc.right, rc.bottom, dc, 0, 0, SRCCOPY) != FALSE && GetPixel(dc, 0, 0) != CLR_INVALID;
            ReleaseDC(hwnd, dc);
        }
    }
    ~Pixels() {
        SelectObject(dc_, old_);
        DeleteObject(bmp_);
        DeleteDC(dc_);
    }
    bool Ok() const { return ok_; }
    // Coordinates are relative to the client origin of the captured window.
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

private:
    HDC dc_ = nullptr;
    HBITMAP bmp_ = nullptr;
    HGDIOBJ old_ = nullptr;
    bool ok_ = false;
};

TEST_F(DialSpinEditTest, TheArrowsLookLikeTheSystemsUpDownControl) {
    // A real up-down control of the arrows' size, in each state the arrows
    // show: the rows of it inside the edit's client area must match.
    const TPartRect b = dse_->UpDownPart().Bounds();
    // A system up-down control of the arrows' size is made on the same parent as the one to
    // compare against.
    HWND real = CreateWindowExW(0, UPDOWN_CLASSW, nullptr, WS_CHILD | WS_VISIBLE, 10, 100, b.Width, b.Height, parent_,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(real, nullptr);
    // The up-down control may pick its own width on creation, so it is sized again to the arrows'
    // bounds.
    SetWindowPos(real, nullptr, 0, 0, b.Width, b.Height, SWP_NOMOVE | SWP_NOZORDER);  // it picks its own width
    RECT client;
    GetClientRect(Edit(), &client);
    // Presses on the real control go at the middle of its width, a quarter down for up and three
    // quarters down for down.
    const LPARAM realUp = MAKELPARAM(b.Width / 2, b.Height / 4), realDown = MAKELPARAM(b.Width / 2, b.Height * 3 / 4);
    struct Case {
        const char* name;
        // Each case brings both controls into the same state; the cases run in order, so each
        // state follows the one before it.
        std::function<void()> onOurs, onReal;
    } cases[] = {
        {"normal", [] {}, [] {}},
        {"up pressed", [&] { Mouse(WM_LBUTTONDOWN, MK_LBUTTON, ArrowPoint(TArrow::Up)); },
         [&] { SendMessageW(real, WM_LBUTTONDOWN, MK_LBUTTON, realUp); }},
        {"released", [&] { Mouse(WM_LBUTTONUP, 0, ArrowPoint(TArrow::Up)); },
         [&] { SendMessageW(real, WM_LBUTTONUP, 0, realUp); }},
        {"pointer over the down arrow", [&] { Mouse(WM_MOUSEMOVE, 0, ArrowPoint(TArrow::Down)); },
         [&] { SendMessageW(real, WM_MOUSEMOVE, 0, realDown); }},
        {"down pressed", [&] { Mouse(WM_LBUTTONDOWN, MK_LBUTTON, ArrowPoint(TArrow::Down)); },
         [&] { SendMessageW(real, WM_LBUTTONDOWN, MK_LBUTTON, realDown); }},
        {"pointer gone",
         [&] {
             Mouse(WM_LBUTTONUP, 0, ArrowPoint(TArrow::Down));
             SendMessageW(Edit(), WM_MOUSELEAVE, 0, 0);
         },
         [&] {
             SendMessageW(real, WM_LBUTTONUP, 0, realDown);
             SendMessageW(real, WM_MOUSELEAVE, 0, 0);
         }},
    };
    for (const Case& c : cases) {
        // One after the other: a press takes the mouse capture from the other.
        c.onOurs();
        // Our control is captured right after its own action, before the real control's action
        // takes the capture away.
        Pixels ours(Edit(), Pixels::From::Print);
        c.onReal();
        Pixels theirs(real, Pixels::From::Print);
        ASSERT_TRUE(ours.Ok() && theirs.Ok()) << c.name;
        int differ = 0;
        // Only the rows where the arrows lie inside the client area are compared. With a top of
        // -1, a height of 28 and a client height of 26, these are rows 0 to 25. Our pixel at x, y
        // is compared with the real control's pixel at x, y - Top.
        for (int y = std::max(0, b.Top); y < std::min<int>(client.bottom, b.Top + b.Height); ++y)
            for (int x = 0; x < b.Width; ++x)
                if (ours.At(b.Left + x, y) != theirs.At(x, y - b.Top)) ++differ;
        EXPECT_EQ(differ, 0) << c.name;
    }
    DestroyWindow(real);
}

TEST_F(DialSpinEditTest, TheScreenShowsTheGripAndTheTextClearOfTheParts) {
    // What reaches the screen, not only what the control would print.
    SetText(L"88888888888888888888");
    Select(0, 0);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, DialPoint(4, 9));  // pressed: the mark moves right and down
    // The parent and all children are repainted at once, so the screen shows the pressed grip
    // before it is captured.
    RedrawWindow(parent_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    Pixels screen(Edit(), Pixels::From::Screen);
    Pixels printed(Edit(), Pixels::From::Print);
    // The button is released before any check, so a skip or a failed check does not leave the
    // control holding the capture.
    Mouse(WM_LBUTTONUP, 0, DialPoint(4, 9));
    if (!screen.Ok()) GTEST_SKIP() << "no readable screen";
    const RECT dial = DialRect();
    // Offsets inside the grip: (7,9) lies on the pressed mark, (4,6) on the raised mark only, and
    // the corner on the lowered bevel.
    EXPECT_EQ(screen.At(dial.left + 7, dial.top + 9), GetSysColor(COLOR_WINDOWTEXT));  // on the pressed mark
    EXPECT_EQ(screen.At(dial.left + 4, dial.top + 6), GetSysColor(COLOR_BTNFACE));     // raised mark only
    EXPECT_EQ(screen.At(dial.left, dial.top), GetSysColor(COLOR_BTNSHADOW));           // lowered bevel
    // The arrows and the grip as printed are on the screen: no text runs under them.
    RECT client;
    GetClientRect(Edit(), &client);
    int differ = 0;
    // Every pixel from the arrows' left edge to the client's right edge must look the same on
    // screen as printed; text drawn there would differ.
    for (int y = 0; y < client.bottom; ++y)
        for (int x = UpDownRect().left; x < client.right; ++x)
            if (screen.At(x, y) != printed.At(x, y)) ++differ;
    EXPECT_EQ(differ, 0);
}

// --- focus -----------------------------------------------------------------

TEST_F(DialSpinEditTest, KeyboardFocusSelectsAllButAClickDoesNot) {
    SetText(L"123");
    SetFocus(other_);
    Select(1, 1);
    // Focus given by SetFocus selects the whole "123".
    SetFocus(Edit());
    EXPECT_EQ(GetFocus(), Edit());
    EXPECT_EQ(Selection(), std::make_pair(DWORD{0}, DWORD{3}));

    SetFocus(other_);
    Select(1, 1);
    RECT fmt{};
    SendMessageW(Edit(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fmt));
    // The click lands inside the formatting rectangle, just left of its right edge, so it hits the
    // text area and not the parts.
    const LPARAM at = MAKELPARAM(fmt.right - 1, (fmt.top + fmt.bottom) / 2);
    SendMessageW(Edit(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(Edit(), WM_LBUTTONUP, 0, at);
    EXPECT_EQ(GetFocus(), Edit());
    auto sel = Selection();
    EXPECT_EQ(sel.first, sel.second);  // a caret where the click was, no selection

    // With automatic selection off, gaining the keyboard focus keeps the caret as it was.
    dse_->SetAutoSelect(false);
    SetFocus(other_);
    Select(1, 1);
    SetFocus(Edit());
    sel = Selection();
    EXPECT_EQ(sel.first, sel.second);
}

TEST_F(DialSpinEditTest, TabIsNotTakenAsTextAndLeavesTheDialogManagerItsNavigation) {
    SetFocus(Edit());
    MSG tab{Edit(), WM_KEYDOWN, VK_TAB, 1, 0, {}};
    // The control does not ask for Tab, so the dialog manager can move the focus with it.
    const LRESULT code = SendMessageW(Edit(), WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&tab));
    EXPECT_FALSE(code & (DLGC_WANTALLKEYS | DLGC_WANTTAB));
    MSG enter{Edit(), WM_KEYDOWN, VK_RETURN, 1, 0, {}};
    // The control asks for all keys when Enter comes, so Enter goes to the control.
    EXPECT_TRUE(SendMessageW(Edit(), WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTALLKEYS);
    // A Tab that arrives as a character is refused, so the text stays "0".
    Char(L'\t');
    EXPECT_EQ(Text(), L"0");
}

// --- clipboard -------------------------------------------------------------

TEST_F(DialSpinEditTest, CutAndPasteOnlyWhileEditable) {
    SetFocus(Edit());
    SetText(L"77");
    Select(0, -1);
    test::SetClipboardText(parent_, L"123");

    // With the editor disabled, paste and cut do nothing and the clipboard still holds "123"; copy
    // still works.
    dse_->SetEditorEnabled(false);
    SendMessageW(Edit(), WM_PASTE, 0, 0);
    EXPECT_EQ(Text(), L"77");
    SendMessageW(Edit(), WM_CUT, 0, 0);
    EXPECT_EQ(Text(), L"77");
    EXPECT_EQ(test::ClipboardText(parent_), L"123");
    SendMessageW(Edit(), WM_COPY, 0, 0);  // copying always works
    EXPECT_EQ(test::ClipboardText(parent_), L"77");

    dse_->SetEditorEnabled(true);
    test::SetClipboardText(parent_, L"123");
    Select(0, -1);
    ResetCounts();
    // With editing on, the paste replaces the whole selection and counts as one change; the cut
    // then empties the text and puts "123" on the clipboard.
    SendMessageW(Edit(), WM_PASTE, 0, 0);
    EXPECT_EQ(Text(), L"123");
    EXPECT_EQ(changes_, 1);
    Select(0, -1);
    SendMessageW(Edit(), WM_CUT, 0, 0);
    EXPECT_EQ(Text(), L"");
    EXPECT_EQ(test::ClipboardText(parent_), L"123");
}

TEST_F(DialSpinEditTest, APastedNumberBeyondThirtyTwoBitsReadsAsUnreadable) {
    Bounds(1, 999);
    SetFocus(Edit());
    Select(0, -1);
    // Eleven digits do not fit in 32 bits. The text keeps them, but Value reads the clamp of zero,
    // which is 1 with these bounds.
    test::SetClipboardText(parent_, L"99999999999");
    SendMessageW(Edit(), WM_PASTE, 0, 0);
    EXPECT_EQ(Text(), L"99999999999");
    EXPECT_EQ(dse_->Value(), 1);
}

// --- alignment -------------------------------------------------------------

TEST_F(DialSpinEditTest, AlignmentReCreatesTheWindowKeepingItsState) {
    dse_->SetValue(42);
    dse_->SetReadOnly(true);
    SetFocus(Edit());
    ResetCounts();
    HWND before = Edit();
    RECT r0 = test::RectInParent(before);
    // The neighbours in the z-order are recorded so the test can check that the new window takes
    // the old one's place in the tab order.
    HWND prevSibling = GetWindow(before, GW_HWNDPREV), nextSibling = GetWindow(before, GW_HWNDNEXT);
    // Changing the alignment destroys the window and creates a new one. The value, read-only
    // state, focus, ID, font, position and part host carry over, and no OnChange fires.
    dse_->SetAlignment(TAlignment::taLeftJustify);
    EXPECT_EQ(GetWindow(Edit(), GW_HWNDPREV), prevSibling);  // same place in the tab order
    EXPECT_EQ(GetWindow(Edit(), GW_HWNDNEXT), nextSibling);
    EXPECT_NE(Edit(), before);
    EXPECT_FALSE(IsWindow(before));
    EXPECT_EQ(GetWindowLongPtrW(Edit(), GWL_STYLE) & (ES_CENTER | ES_RIGHT), 0);
    EXPECT_TRUE(GetWindowLongPtrW(Edit(), GWL_STYLE) & ES_READONLY);
    EXPECT_EQ(Text(), L"42");
    EXPECT_EQ(changes_, 0);
    EXPECT_EQ(GetFocus(), Edit());
    EXPECT_EQ(GetDlgCtrlID(Edit()), 100);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(Edit(), WM_GETFONT, 0, 0)), GetStockObject(DEFAULT_GUI_FONT));
    RECT r1 = test::RectInParent(Edit());
    EXPECT_TRUE(EqualRect(&r0, &r1));
    EXPECT_EQ(dse_->DialPart().Host(), Edit());
    RECT client;
    GetClientRect(Edit(), &client);
    EXPECT_EQ(DialRect().right, client.right);

    dse_->SetAlignment(TAlignment::taCenter);
    EXPECT_EQ(GetWindowLongPtrW(Edit(), GWL_STYLE) & (ES_CENTER | ES_RIGHT), ES_CENTER);
    // Still fully working: typing reports through the reflected EN_CHANGE.
    dse_->SetReadOnly(false);
    Select(0, -1);
    // Typing over the selection gives "8", one change; the arrow click then gives 9, and a 2-pixel
    // drag up gives 11.
    Char(L'8');
    EXPECT_EQ(Text(), L"8");
    EXPECT_EQ(changes_, 1);
    // The arrows and the grip work on the new window.
    ClickArrow(TArrow::Up);
    EXPECT_EQ(Text(), L"9");
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, DialPoint(4, 9));
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, DialPoint(4, 7));
    Mouse(WM_LBUTTONUP, 0, DialPoint(4, 7));
    EXPECT_EQ(Text(), L"11");
    HWND same = Edit();
    // Setting the alignment the window already has keeps the same window.
    dse_->SetAlignment(TAlignment::taCenter);
    EXPECT_EQ(Edit(), same);
}

TEST_F(DialSpinEditTest, AnInvalidAlignmentIsAnAssertionFailure) {
    HWND before = Edit();
    try {
        // 9 is not a TAlignment value; the setter throws an AssertionFailure with its message, and
        // the window and alignment stay as they were.
        dse_->SetAlignment(static_cast<TAlignment>(9));
        FAIL() << "accepted an invalid alignment";
    } catch (const AssertionFailure& e) {
        EXPECT_EQ(std::string(e.what()), "FAlignmentが不正です");
    }
    EXPECT_EQ(Edit(), before);
    EXPECT_EQ(dse_->Alignment(), TAlignment::taRightJustify);

    TDialSpinEdit unborn;
    // Without a window the setter accepts the value. Create then throws on it and leaves the
    // control with no handle.
    unborn.SetAlignment(static_cast<TAlignment>(9));
    EXPECT_THROW(unborn.Create(parent_, 102, 0, 60, 100, 24), AssertionFailure);
    EXPECT_EQ(unborn.Handle(), nullptr);
}

// --- lifetime ---------------------------------------------------------------

TEST_F(DialSpinEditTest, DestroyingTheParentFirstLeavesAnEmptyControl) {
    // The control's own parent is used here, rather than the shared one, so destroying it does not
    // affect other tests.
    test::ReflectingParent own;
    ASSERT_TRUE(own.Create(false));
    TDialSpinEdit orphan;
    ASSERT_TRUE(orphan.Create(own.Handle(), 1, 0, 0, 100, 24));
    orphan.SetValue(3);
    // Destroying the parent also destroys the control's window; the object then has no handle and
    // its grip has no host.
    DestroyWindow(own.Handle());
    EXPECT_EQ(orphan.Handle(), nullptr);
    EXPECT_EQ(orphan.DialPart().Host(), nullptr);
    // With no window, SetValue has no effect, and Value reads 0 even though 3 was set before.
    orphan.SetValue(5);  // no window: nothing happens
    EXPECT_EQ(orphan.Value(), 0);
}

}  // namespace
}  // namespace karvelo

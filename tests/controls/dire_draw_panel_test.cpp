// The dial grip: its pressed state and the pixels it paints.
#include "controls/dire_draw_panel.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace karvelo {
namespace {

// What the grip paints at its place, in a bitmap of its host's size.
class Snapshot {
public:
    explicit Snapshot(const TDireDrawPanel& panel) {
        w_ = panel.Bounds().Left + panel.Bounds().Width;
        h_ = panel.Bounds().Top + panel.Bounds().Height;
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        bmp_ = CreateCompatibleBitmap(screen, w_, h_);
        ReleaseDC(nullptr, screen);
        old_ = SelectObject(dc_, bmp_);
        RECT all{0, 0, w_, h_};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        panel.Paint(dc_);
        dx_ = panel.Bounds().Left;
        dy_ = panel.Bounds().Top;
    }
    ~Snapshot() {
        SelectObject(dc_, old_);
        DeleteObject(bmp_);
        DeleteDC(dc_);
    }
    // In the grip's own coordinates.
    COLORREF At(int x, int y) const { return GetPixel(dc_, dx_ + x, dy_ + y); }

private:
    int w_ = 0, h_ = 0, dx_ = 0, dy_ = 0;
    HDC dc_ = nullptr;
    HBITMAP bmp_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

class DireDrawPanelTest : public ::testing::Test {
protected:
    // Not at the origin, so that an offset forgotten shows.
    void SetUp() override { panel_.Place(nullptr, TPartRect{20, 20, 9, 18}); }

    TDireDrawPanel panel_;
};

struct Pixel {
    int x, y;
};

// Points on the four strokes (start included, end excluded) and points that
// no stroke of that state touches.
const std::vector<Pixel> kRaisedMark = {{4, 6}, {5, 7}, {6, 8}, {5, 9}, {4, 10}, {3, 9}, {2, 8}, {3, 7}};
const std::vector<Pixel> kPressedMark = {{5, 7}, {6, 8}, {7, 9}, {6, 10}, {5, 11}, {4, 10}, {3, 9}, {4, 8}};
const std::vector<Pixel> kRaisedOnly = {{4, 6}, {2, 8}, {3, 7}};
const std::vector<Pixel> kPressedOnly = {{7, 9}, {5, 11}, {6, 10}};
const std::vector<Pixel> kNeverDrawn = {{5, 8}, {4, 9}, {1, 7}, {4, 3}};  // inside and beside the diamond

TEST_F(DireDrawPanelTest, ANewPanelIsRaisedWithTheMarkAtTheRaisedPlace) {
    EXPECT_FALSE(panel_.IsDown());
    Snapshot s(panel_);
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (Pixel p : kRaisedMark) EXPECT_EQ(s.At(p.x, p.y), ink) << p.x << "," << p.y;
    for (Pixel p : kPressedOnly) EXPECT_EQ(s.At(p.x, p.y), face) << p.x << "," << p.y;
    // The end points of the strokes are not drawn: (7,9) is one of them.
    EXPECT_EQ(s.At(7, 9), face);
    // Raised bevel: light at the top left, shadow at the bottom right.
    EXPECT_EQ(s.At(0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(s.At(0, 10), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(s.At(8, 17), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(s.At(8, 3), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(s.At(4, 15), face);
}

TEST_F(DireDrawPanelTest, PressedMovesTheMarkOnePixelRightAndDownAndLowersTheBevel) {
    panel_.SetDown(true);
    EXPECT_TRUE(panel_.IsDown());
    {
        Snapshot s(panel_);
        const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        for (Pixel p : kPressedMark) EXPECT_EQ(s.At(p.x, p.y), ink) << p.x << "," << p.y;
        for (Pixel p : kRaisedOnly) EXPECT_EQ(s.At(p.x, p.y), face) << p.x << "," << p.y;
        EXPECT_EQ(s.At(0, 0), GetSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(s.At(8, 17), GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    panel_.SetDown(false);
    EXPECT_FALSE(panel_.IsDown());
    Snapshot s(panel_);
    for (Pixel p : kRaisedMark) EXPECT_EQ(s.At(p.x, p.y), GetSysColor(COLOR_WINDOWTEXT)) << p.x << "," << p.y;
    EXPECT_EQ(s.At(7, 9), GetSysColor(COLOR_BTNFACE));
}

TEST_F(DireDrawPanelTest, NoPixelInsideTheDiamondIsInked) {
    for (bool down : {false, true}) {
        panel_.SetDown(down);
        Snapshot s(panel_);
        for (Pixel p : kNeverDrawn) EXPECT_EQ(s.At(p.x, p.y), GetSysColor(COLOR_BTNFACE)) << p.x << "," << p.y;
    }
}

TEST_F(DireDrawPanelTest, MouseInputGoesToTheOwnersCallbacks) {
    std::vector<int> seen;
    panel_.OnMouseDown = [&](TMouseButton b, TShiftState s, int x, int y) {
        seen.insert(seen.end(), {1, static_cast<int>(b), static_cast<int>(s.Bits), x, y});
    };
    panel_.OnMouseMove = [&](TShiftState s, int x, int y) {
        seen.insert(seen.end(), {2, static_cast<int>(s.Bits), x, y});
    };
    panel_.OnMouseUp = [&](TMouseButton b, TShiftState, int x, int y) {
        seen.insert(seen.end(), {3, static_cast<int>(b), x, y});
    };
    // The host's messages, in the host's coordinates; the grip is at 20,20.
    panel_.MouseInput(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(23, 24));
    panel_.MouseInput(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(18, 13));
    panel_.MouseInput(WM_RBUTTONUP, 0, MAKELPARAM(21, 22));
    EXPECT_EQ(seen, (std::vector<int>{1, static_cast<int>(TMouseButton::mbLeft), ssLeft | ssShift, 3, 4,  //
                                      2, ssLeft, -2, -7,                                                  //
                                      3, static_cast<int>(TMouseButton::mbRight), 1, 2}));
}

}  // namespace
}  // namespace karvelo

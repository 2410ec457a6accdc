#pragma once
// Where the parts of a dial spin edit go, as pure arithmetic on sizes. All
// pixel sizes are given at 96 DPI and scaled by the window's DPI here.
#include <array>

namespace karvelo {

constexpr int kUpDownWidth = 15;
constexpr int kUpDownHeight = 17;
constexpr int kDialWidth = 9;
constexpr int kDialHeight = 18;

// A 96-DPI pixel length at `dpi`, rounded like MulDiv.
int ScalePx(int px, int dpi);

struct TPartRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TPartRect&, const TPartRect&) = default;
};

struct TEdgeRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TEdgeRect&, const TEdgeRect&) = default;
};

// The smallest outer height that shows the text whole: the control font's
// text height, a quarter of the smaller of it and the screen font's, four
// border heights and 2.
int MinimumHeight(int fontHeight, int screenFontHeight, int borderHeight);

struct TDialParts {
    TPartRect UpDown;
    TPartRect Dial;
    friend bool operator==(const TDialParts&, const TDialParts&) = default;
};

// The parts in the edit's client coordinates. The dial spans the client
// height at the right edge; the arrows sit directly left of it, overlapping
// the client area by one pixel above and below with the 3D border, inset by
// one pixel at the top without it. Each part keeps the width it has.
TDialParts LayoutParts(int clientWidth, int clientHeight, int upDownWidth, int dialWidth, bool border3d, int dpi);

// The two arrows of the up-down part, as the system's up-down control splits
// itself: each takes half the height, rounded down, from its own end; an odd
// height leaves the middle row between them.
struct TArrowRects {
    TPartRect Up;
    TPartRect Down;
    friend bool operator==(const TArrowRects&, const TArrowRects&) = default;
};
TArrowRects SplitArrows(const TPartRect& upDown);

// The EDIT formatting rectangle that keeps the text clear of both parts.
TEdgeRect FitTextArea(int clientWidth, int clientHeight, int upDownWidth, int dialWidth, int dpi);

struct TSegment {
    int X1 = 0;
    int Y1 = 0;
    int X2 = 0;  // the end point itself is not drawn
    int Y2 = 0;
    friend bool operator==(const TSegment&, const TSegment&) = default;
};

// The four strokes of the dial grip's diamond, in the panel's client
// coordinates; pressed, they move one pixel right and down.
std::array<TSegment, 4> DiamondSegments(bool down, int dpi);

}  // namespace karvelo

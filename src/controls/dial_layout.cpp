/*
 * Computes the dial spin edit's part rectangles, text area and grip strokes from client sizes,
 * passing each 96-DPI length through ScalePx.
 */
#include "controls/dial_layout.h"

#include <algorithm>
#include <cstdint>

namespace karvelo {

int ScalePx(int px, int dpi) {
    if (dpi <= 0 || dpi == 96) return px;
    int64_t n = static_cast<int64_t>(px) * dpi;
    // Adds half of 96 with the product's sign, rounding half away from zero: 1 px at 144 DPI gives
    // (144+48)/96 = 2. The 64-bit product keeps large lengths from overflowing.
    int64_t half = n < 0 ? -48 : 48;
    return static_cast<int>((n + half) / 96);
}

int MinimumHeight(int fontHeight, int screenFontHeight, int borderHeight) {
    int m = std::min(fontHeight, screenFontHeight);
    return fontHeight + m / 4 + 4 * borderHeight + 2;
}

TDialParts LayoutParts(int clientWidth, int clientHeight, int upDownWidth, int dialWidth, bool border3d, int dpi) {
    const int one = ScalePx(1, dpi);
    TDialParts p;
    p.Dial = {clientWidth - dialWidth, 0, dialWidth, clientHeight};
    const int upLeft = clientWidth - dialWidth - upDownWidth;
    // At 96 DPI with client height 20, the arrows span rows -1 to 20 (height 22) with a 3D border
    // and rows 1 to 17 (height 17) without one.
    if (border3d) p.UpDown = {upLeft, -one, upDownWidth, clientHeight + 2 * one};
    else p.UpDown = {upLeft, one, upDownWidth, clientHeight - 3 * one};
    return p;
}

TArrowRects SplitArrows(const TPartRect& upDown) {
    const int half = upDown.Height / 2;
    // For height 17, half is 8: the up arrow takes rows 0 to 7 and the down arrow rows 9 to 16,
    // counted from Top.
    return {{upDown.Left, upDown.Top, upDown.Width, half},
            {upDown.Left, upDown.Top + upDown.Height - half, upDown.Width, half}};
}

TEdgeRect FitTextArea(int clientWidth, int clientHeight, int upDownWidth, int dialWidth, int dpi) {
    return {0, 0, clientWidth - upDownWidth - dialWidth - ScalePx(2, dpi), clientHeight + ScalePx(1, dpi)};
}

std::array<TSegment, 4> DiamondSegments(bool down, int dpi) {
    static constexpr TSegment kRaised[4] = {{4, 6, 7, 9}, {6, 8, 3, 11}, {4, 10, 1, 7}, {2, 8, 5, 5}};
    const int shift = down ? 1 : 0;
    std::array<TSegment, 4> out;
    for (int i = 0; i < 4; ++i) {
        const TSegment& s = kRaised[i];
        out[static_cast<size_t>(i)] = {ScalePx(s.X1 + shift, dpi), ScalePx(s.Y1 + shift, dpi),
                                       ScalePx(s.X2 + shift, dpi), ScalePx(s.Y2 + shift, dpi)};
    }
    return out;
}

}  // namespace karvelo

#include "controls/dial_layout.h"

#include <gtest/gtest.h>

namespace karvelo {
namespace {

TEST(ScalePx, RoundsLikeMulDiv) {
    struct Case {
        int px, dpi, out;
    } cases[] = {
        {15, 96, 15},  {15, 120, 19}, {15, 144, 23}, {9, 144, 14}, {1, 144, 2}, {1, 120, 1},
        {-1, 144, -2}, {-1, 96, -1},  {17, 192, 34}, {0, 144, 0},  {9, 0, 9},  // no DPI known: 96
    };
    for (const Case& c : cases) EXPECT_EQ(ScalePx(c.px, c.dpi), c.out) << c.px << " at " << c.dpi;
}

TEST(MinimumHeight, FontScreenFontAndBorders) {
    // clang-format off
    struct Case {
        int font, screen, border, out;
    } cases[] = {
        {12, 16, 1, 12 + 3 + 4 + 2},   // m = the control's own height
        {16, 12, 1, 16 + 3 + 4 + 2},   // m = the screen font's height
        {16, 16, 1, 16 + 4 + 4 + 2},
        {15, 15, 1, 15 + 3 + 4 + 2},   // integer division
        {24, 19, 2, 24 + 4 + 8 + 2},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(MinimumHeight(c.font, c.screen, c.border), c.out);
}

// Outer W x H with the 3D border are the client size plus 4 each way; the
// outer formulas are W-15-9-4, -1, H-2 (3D) and W-15-9, 1, H-3 (none).
TEST(LayoutParts, At96Dpi) {
    struct Case {
        int clientW, clientH;
        bool border3d;
        TDialParts parts;
    } cases[] = {
        {96, 17, true, {{96 - 24, -1, 15, 19}, {87, 0, 9, 17}}},
        {121 - 4, 25 - 4, true, {{121 - 15 - 9 - 4, -1, 15, 25 - 2}, {121 - 4 - 9, 0, 9, 21}}},
        {100, 21, false, {{100 - 15 - 9, 1, 15, 21 - 3}, {91, 0, 9, 21}}},
        {20, 21, true, {{-4, -1, 15, 23}, {11, 0, 9, 21}}},  // too narrow: parts go over the left edge
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayoutParts(c.clientW, c.clientH, 15, 9, c.border3d, 96), c.parts)
            << c.clientW << "x" << c.clientH << (c.border3d ? " 3D" : "");
}

TEST(LayoutParts, KeepsThePartsOwnWidthsAndScalesOffsets) {
    // At 144 DPI the parts were created 23 and 14 wide; the one-pixel
    // overlaps become two.
    TDialParts p = LayoutParts(150, 30, 23, 14, true, 144);
    EXPECT_EQ(p.Dial, (TPartRect{136, 0, 14, 30}));
    EXPECT_EQ(p.UpDown, (TPartRect{113, -2, 23, 34}));
    TDialParts q = LayoutParts(150, 30, 23, 14, false, 144);
    EXPECT_EQ(q.UpDown, (TPartRect{113, 2, 23, 24}));
    // A part of another width moves the arrows with it.
    EXPECT_EQ(LayoutParts(100, 20, 15, 12, true, 96).UpDown.Left, 73);
}

TEST(SplitArrows, HalvesFromEachEndWithTheOddRowBetween) {
    struct Case {
        TPartRect upDown;
        TArrowRects arrows;
    } cases[] = {
        {{72, -1, 15, 19}, {{72, -1, 15, 9}, {72, 9, 15, 9}}},  // the middle row 8 belongs to neither
        {{10, -1, 15, 20}, {{10, -1, 15, 10}, {10, 9, 15, 10}}},
        {{0, 2, 23, 24}, {{0, 2, 23, 12}, {0, 14, 23, 12}}},
        {{0, 0, 15, 1}, {{0, 0, 15, 0}, {0, 1, 15, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitArrows(c.upDown), c.arrows) << c.upDown.Height;
}

TEST(FitTextArea, StopsShortOfTheParts) {
    EXPECT_EQ(FitTextArea(117, 21, 15, 9, 96), (TEdgeRect{0, 0, 117 - 15 - 9 - 2, 22}));
    EXPECT_EQ(FitTextArea(150, 30, 23, 14, 144), (TEdgeRect{0, 0, 150 - 23 - 14 - 3, 32}));
}

TEST(DiamondSegments, RaisedAndPressed) {
    auto raised = DiamondSegments(false, 96);
    TSegment expectRaised[4] = {{4, 6, 7, 9}, {6, 8, 3, 11}, {4, 10, 1, 7}, {2, 8, 5, 5}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(raised[i], expectRaised[i]) << i;
    auto down = DiamondSegments(true, 96);
    TSegment expectDown[4] = {{5, 7, 8, 10}, {7, 9, 4, 12}, {5, 11, 2, 8}, {3, 9, 6, 6}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(down[i], expectDown[i]) << i;
    EXPECT_EQ(DiamondSegments(false, 192)[0], (TSegment{8, 12, 14, 18}));
}

}  // namespace
}  // namespace karvelo

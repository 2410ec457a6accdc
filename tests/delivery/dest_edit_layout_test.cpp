/*
 * Checks the pixel layout that ComputeDestEditLayout returns for several DPI values. At 96 the
 * sizes are the base ones. At 144 and 192 each size is scaled by 1.5 and 2; for example, a client
 * width of 393 becomes 590 and 786. A DPI of 0 gives the same layout as 96.
 */
#include <gtest/gtest.h>

#include "delivery/dest_edit_layout.h"

namespace karvelo::delivery {
namespace {

TEST(DestEditLayout, PixelSizesAt96DpiAndScaledAbove) {
    struct Case {
        int dpi;
        int clientWidth, clientHeight, fontHeight;
        LayoutRect radio4, button1, button2, checkBox1;
    } cases[] = {
        {96, 393, 105, -11, {4, 56, 389, 17}, {236, 80, 75, 25}, {316, 80, 75, 25}, {4, 84, 177, 17}},
        {144, 590, 158, -16, {6, 84, 584, 26}, {354, 120, 113, 38}, {474, 120, 113, 38}, {6, 126, 266, 26}},
        {192, 786, 210, -21, {8, 112, 778, 34}, {472, 160, 150, 50}, {632, 160, 150, 50}, {8, 168, 354, 34}},
        {0, 393, 105, -11, {4, 56, 389, 17}, {236, 80, 75, 25}, {316, 80, 75, 25}, {4, 84, 177, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        DestEditLayout l = ComputeDestEditLayout(c.dpi);
        EXPECT_EQ(l.clientWidth, c.clientWidth);
        EXPECT_EQ(l.clientHeight, c.clientHeight);
        EXPECT_EQ(l.fontHeight, c.fontHeight);
        EXPECT_EQ(l.radio[3], c.radio4);
        EXPECT_EQ(l.button1, c.button1);
        EXPECT_EQ(l.button2, c.button2);
        EXPECT_EQ(l.checkBox1, c.checkBox1);
    }
    DestEditLayout l = ComputeDestEditLayout(96);
    const int tops[4] = {8, 24, 40, 56};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(l.radio[i].y, tops[i]);
    // The first radio is 385 wide while the fourth, checked above, is 389, so the radio widths
    // differ.
    EXPECT_EQ(l.radio[0].width, 385);
}

}  // namespace
}  // namespace karvelo::delivery

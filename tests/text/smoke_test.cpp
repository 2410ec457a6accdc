/*
 * Checks that narrow literals are compiled as Shift-JIS, two bytes per kanji.
 */
#include <gtest/gtest.h>
#include <string>
TEST(Smoke, ExecCharsetIsShiftJis) {
    std::string s = "攻撃";
    // Two kanji, two bytes each.
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>(s[0]), 0x8Du);
}

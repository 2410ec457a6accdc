#include "text/compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Only what the Windows locale comparison and the portable rule agree on.

namespace karvelo::text {
namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(CompareTest, IgnoreCase) {
    struct Case {
        std::string a, b;
        int sign;
    };
    const std::vector<Case> cases = {
        {"abc", "ABC", 0},
        {"Str", "sTR", 0},
        {"", "", 0},
        {"a", "b", -1},
        {"a", "B", -1},
        {"B", "a", 1},
        {"ab", "abc", -1},
        {"", "a", -1},
        {"1", "2", -1},
        {"10", "9", -1},
        {"命中", "命中", 0},
        // ア (83 41) and ヂ (83 61): their trail bytes differ only as ASCII
        // letters would, but they are different characters.
        {"ア", "ヂ", -1},
        {"ヂ", "ア", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(CompareTextIgnoreCase(c.a, c.b)), c.sign) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(CompareTextIgnoreCase(c.b, c.a)), -c.sign) << c.b << " / " << c.a;
    }
}

TEST(CompareTest, LocaleOrder) {
    struct Case {
        std::string a, b;
        int sign;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"abc", "abc", 0},
        {"a", "b", -1},
        {"A", "b", -1},
        {"abc", "ABC", -1},  // lower case first
        {"b", "A", 1},
        {"ab", "abc", -1},
        {"char1", "char2", -1},
        {"ア", "ヂ", -1},
        {"命中", "命中", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(CompareLocaleOrder(c.a, c.b)), c.sign) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(CompareLocaleOrder(c.b, c.a)), -c.sign) << c.b << " / " << c.a;
    }
}

}  // namespace
}  // namespace karvelo::text

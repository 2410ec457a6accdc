// Status commands read and evaluated: what a line typed into the search box
// says to change, and the value of each expression.
#include "model/status_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace karvelo::status {
namespace {

// Only the first character decides: a colon of either width counts, but a leading blank does not,
// and neither does a lone lead byte, the start of a two-byte character with nothing after it.
TEST(StatusCommand, ALineIsACommandWhenItStartsWithAColonOfEitherWidth) {
    struct Case {
        std::string line;
        bool command;
    } cases[] = {
        {":HP-5", true},   {"：HP-5", true}, {":", true},     {"HP-5", false},
        {" :HP-5", false}, {"", false},      {"回避", false}, {"\x81", false},  // a lead byte alone
    };
    for (const Case& c : cases) EXPECT_EQ(IsCommand(c.line), c.command) << c.line;
}

TEST(StatusCommand, ChangesAreReadWithTheirNameFieldOperatorAndExpression) {
    struct Expected {
        std::string name;
        // Now, unless the name is followed by a slash of either width, which selects Max.
        Field field;
        // Always the half-width sign, even when the line used a full-width one.
        char op;
        // Kept as typed, including full-width digits and blanks inside parentheses.
        std::string expression;
    };
    struct Case {
        const char* what;
        std::string line;
        std::vector<Expected> changes;
        // The text after @ or ＠ with its outer blanks trimmed; empty when the line names no other
        // character.
        std::string address;
    } cases[] = {
        {"one", ":HP-5", {{"HP", Field::Now, '-', "5"}}, ""},
        {"several, any blanks",
         "：HP+3  MP=10\tFP-1",
         {{"HP", Field::Now, '+', "3"}, {"MP", Field::Now, '=', "10"}, {"FP", Field::Now, '-', "1"}},
         ""},
        {"full-width operators",
         ":体力－５ 気力＝２",
         {{"体力", Field::Now, '-', "５"}, {"気力", Field::Now, '=', "２"}},
         ""},
        {"the maximum", ":HP/+5 MP／=40", {{"HP", Field::Max, '+', "5"}, {"MP", Field::Max, '=', "40"}}, ""},
        {"a set to a negative value", ":HP=-3", {{"HP", Field::Now, '=', "-3"}}, ""},
        {"parentheses keep their blanks",
         ":HP-( 12 - {装甲} ) MP-1",
         {{"HP", Field::Now, '-', "( 12 - {装甲} )"}, {"MP", Field::Now, '-', "1"}},
         ""},
        {"an operator inside braces is the variable's", ":HP-{a-b}", {{"HP", Field::Now, '-', "{a-b}"}}, ""},
        {"another character", ":HP-5 @ゴブリン", {{"HP", Field::Now, '-', "5"}}, "ゴブリン"},
        {"a name of several words", ":HP-5 ＠レオン ハルト ", {{"HP", Field::Now, '-', "5"}}, "レオン ハルト"},
        {"a trail byte \"{\" opens no braces",
         ":ボ-1 MP-1",  // ボ is 83 7B
         {{"ボ", Field::Now, '-', "1"}, {"MP", Field::Now, '-', "1"}},
         ""},
    };
    for (const Case& c : cases) {
        // An empty callable for known names means no name is matched against a character, so each
        // name ends at the first operator.
        const Command got = Parse(c.line, {});
        EXPECT_EQ(got.error, "") << c.what;
        ASSERT_EQ(got.changes.size(), c.changes.size()) << c.what;
        for (std::size_t i = 0; i < c.changes.size(); ++i) {
            EXPECT_EQ(got.changes[i].name, c.changes[i].name) << c.what;
            EXPECT_EQ(got.changes[i].field, c.changes[i].field) << c.what;
            EXPECT_EQ(got.changes[i].op, c.changes[i].op) << c.what;
            EXPECT_EQ(got.changes[i].expression, c.changes[i].expression) << c.what;
        }
        EXPECT_EQ(got.address, c.address) << c.what;
    }
}

TEST(StatusCommand, ANameHoldingAnOperatorIsTakenWhereTheCharacterKnowsIt) {
    // The callable answers whether a name exists; here only HP-A does.
    const auto known = [](std::string_view name) { return name == "HP-A"; };
    // With HP-A known, the name runs up to the second minus and the expression is 3.
    Command got = Parse(":HP-A-3", known);
    ASSERT_EQ(got.changes.size(), 1u);
    EXPECT_EQ(got.changes[0].name, "HP-A");
    EXPECT_EQ(got.changes[0].expression, "3");
    got = Parse(":HP-A-3", {});
    EXPECT_EQ(got.changes[0].name, "HP") << "unknown: the first place";
}

// Each expected text is a fragment of the message, and find checks that it appears in the error
// Parse returns.
TEST(StatusCommand, ALineThatSaysNoChangeSaysWhy) {
    struct Case {
        std::string line;
        const char* error;  // a part of it
    } cases[] = {
        {":", "変えるステータスを書いてください"},
        {":  @レオン", "変えるステータスを書いてください"},
        {":HP", "「HP」のあとに + - = と数を書いてください"},
        {":HP-5 MP", "「MP」のあとに"},
        {":-5", "「-5」のあとに"},  // an operator first is no name
        {"HP-5", "「:」で始まる"},
    };
    for (const Case& c : cases) {
        const Command got = Parse(c.line, {});
        EXPECT_NE(got.error.find(c.error), std::string::npos) << c.line << ": " << got.error;
    }
}

TEST(StatusCommand, ExpressionsAreIntegerArithmeticWithTheCharactersVariables) {
    TTRPGVariableList values;
    // SetLine splits each line into name and value; the list is sorted by name before any
    // expression reads from it.
    for (const char* line : {"装甲 = 3", "筋力 = 12", "式 = 2+1", "名前 = ロングソード", "ダイス = 2d6"})
        values.Add()->SetLine(line);
    values.SortByName();
    struct Case {
        std::string expression;
        // A 64-bit result leaves room beyond the int32 range, so both int32 limits can be checked
        // exactly.
        std::int64_t value;
    } cases[] = {
        {"5", 5},
        {"１２", 12},
        {"2+3*4", 14},
        {"(2+3)*4", 20},
        {"（２＋３）＊４", 20},
        {"12-{装甲}", 9},
        {"(12-{装甲})", 9},
        {"{筋力}/5", 2},
        {"-7/2", -4},  // rounded down
        {"7/-2", -4},
        {"-{装甲}", -3},
        {"2*{式}", 6},   // a variable's value is one number
        {"10-{式}", 7},  // not 10-2+1
        {"-{式}*2", -6},
        {"10 ÷ 3 × 2", 6},
        {"--5", 5},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},
    };
    // Operators of equal rank go left to right with each division rounded down: 10 ÷ 3 × 2 becomes
    // 3 × 2 = 6.
    for (const Case& c : cases) {
        // Evaluate returns an optional value and an error text; every case here must produce a
        // value.
        const Value v = Evaluate(c.expression, values);
        ASSERT_TRUE(v.value) << c.expression << ": " << v.error;
        EXPECT_EQ(*v.value, c.value) << c.expression;
    }
}

TEST(StatusCommand, AnExpressionWithoutAValueSaysWhy) {
    // Neither variable holds a number, and 装甲 is absent from this list, so looking it up fails.
    TTRPGVariableList values;
    for (const char* line : {"名前 = ロングソード", "ダイス = 2d6"}) values.Add()->SetLine(line);
    values.SortByName();
    struct Case {
        std::string expression;
        const char* error;  // a part of it
    } cases[] = {
        {"", "数がありません"},
        {"2d6", "ダイスは振りません"},
        {"d66", "ダイスは振りません"},
        {"２Ｄ６", "ダイスは振りません"},
        {"3b6", "ダイスは振りません"},
        {"{ダイス}", "ダイスは振りません"},
        {"1/0", "0で割ることはできません"},
        {"5/(2-2)", "0で割ることはできません"},
        {"2147483648", "数が大きすぎます"},
        {"99999999999999999999", "数が大きすぎます"},
        {"4611686018427387904*4", "数が大きすぎます"},
        {"12-", "式が途中で終わっています"},
        {"(1+2", "かっこが閉じていません"},
        {"abc", "「abc」は式として読めません"},
        {"{名前}", "「ロングソード」は式として読めません"},
        {"{装甲}", "変数「装甲」がありません"},
        {"{装甲", "「{」が閉じていません"},
        {"5 6", "は式として読めません"},
    };
    for (const Case& c : cases) {
        const Value v = Evaluate(c.expression, values);
        // Every case yields an error and no value.
        EXPECT_FALSE(v.value) << c.expression;
        EXPECT_NE(v.error.find(c.error), std::string::npos) << c.expression << ": " << v.error;
    }
}

}  // namespace
}  // namespace karvelo::status

#pragma once
// Status commands: a line typed into the macro search box that changes a
// character's resources instead of finding macros, the way web session
// tools take them from the chat line.
//
//   :HP-5               current HP 5 lower
//   :HP+3 MP-2          several changes, separated by blanks
//   :HP=10              set
//   :HP/+5  :HP/=40     the maximum (the number after the "/" of "25/30");
//                       the current value moves with it
//   :HP-(12-{装甲})     an integer expression: numbers, + - * /,
//                       parentheses, and variables as in a macro
//   :HP-5 @ゴブリン     another character in play (GM mode)
//
// The ":" and every symbol may be half or full width. Dice are never rolled
// here: a command holding dice is refused, the player rolls with the dice
// bot and types the result. This file reads the line and evaluates its
// expressions; the table of play resolves the names against a character
// and applies the changes within the limits of the number boxes.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/variable.h"

namespace karvelo::status {

// Whether a search box's line is a status command: it starts with ":" or
// "：".
bool IsCommand(std::string_view sjis);

enum class Field { Now, Max };

struct Change {
    std::string name;  // as typed, before the operator (and the "/")
    Field field = Field::Now;
    char op = '=';           // '+', '-' or '='
    std::string expression;  // as typed, after the operator
};

struct Command {
    std::vector<Change> changes;
    // The words after "@" (trimmed); empty when the line has none.
    std::string address;
    bool addressed = false;
    // Why the line cannot be read as changes; empty when it can.
    std::string error;
};

// Reads a status command's line. A change is a name, an optional "/", an
// operator and an expression, without blanks outside parentheses and
// braces. Where an operator could end the name in several places (a name
// holding "-"), the first place whose name `isName` knows is taken, else
// the first place.
Command Parse(std::string_view sjis, const std::function<bool(std::string_view name)>& isName);

// The value of an integer expression, or why it has none. References
// ({名前}) take the variable's value as a macro does (`values` sorted by
// name, as a decoded character's). Division is integer and rounds down, as
// the dice bot's; every step stays within 64 bits and the result within 32.
struct Value {
    std::optional<std::int64_t> value;
    std::string error;
};
Value Evaluate(std::string_view expression, const TTRPGVariableList& values);

}  // namespace karvelo::status

#pragma once
// The composition of the dice-bot command from a macro line and this turn's
// additions: fate dice, up to three ad-hoc modifiers and the character's
// active modifiers whose tags fit the macro. Pure text processing; the main
// window gathers the inputs from its controls.
//
//   "2d6+3 攻撃", fate 2, modifier 1 (+1 die, +2, "祝福"), active "毒" (-1)
//     -> "5d6+2-1+3 攻撃[フェイト2][祝福][毒]"
//
// The dice bot reads a command up to its first half-width blank, in
// half-width characters only. The additions go where the bot reads them:
// the head's numbers take the dice, its bonus goes after the number behind
// the dice letters, except for the heads of the table in compose.cpp (a
// repeat's or a secret roll's prefix, dice that count successes, a target
// that takes no arithmetic, a suffix that stays with the dice...). What has
// no place in a head is left out and named in the result's warning.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/buff.h"
#include "model/res_line.h"

namespace karvelo {

// One of the three ad-hoc modifiers of the turn.
struct AdHocModifier {
    bool On = false;
    std::int32_t Dice = 0;
    std::int32_t Bonus = 0;
    std::string Note;
};

struct ComposeInputs {
    const TTRPGResLine* Macro = nullptr;       // the chosen message line; none composes from an empty one
    const TTRPGBuffList* Modifiers = nullptr;  // the character's modifiers; none adds nothing
    bool FateOn = false;
    std::int32_t FateCount = 0;
    std::array<AdHocModifier, 3> AdHoc{};
};

struct ComposeResult {
    std::string Text;     // the command line
    std::string Letters;  // the dice letters of the head ("d" when it has none)
    // What the player should know before sending the line: what was left
    // out of it and why, or how to write the macro so that the dice bot
    // reads all of it. Empty when there is nothing to say.
    std::string Warning;
};

ComposeResult ComposeCommandText(const ComposeInputs& inputs);

// "" for 0, "+5" for 5, "-5" for -5.
std::string SignedText(std::int32_t value);

// SignedText(bonus) when dice is 0, else SignedText(dice) + letters +
// SignedText(bonus): "+2d+3", "+2d", "-1d-2", "-2".
std::string DicePairText(std::int32_t dice, std::int32_t bonus, std::string_view letters);

// The working values of one composition.
struct ComposeState {
    std::string Head;           // the head token; once parsed, what followed its dice part
    std::string Rest;           // the macro after the head token; notes are appended
    std::string Letters;        // the dice letters of the head, "d" when not parsed
    std::int32_t Lead = 0;      // number before the letters (dice count)
    std::int32_t Tail = 0;      // number after the letters (faces)
    std::string Bonus;          // signed bonuses collected for a parsed head
    std::int32_t DiceSum = 0;   // the dice added, summed (up to the 32-bit range)
    std::int32_t BonusSum = 0;  // the bonuses added, summed
    bool TakesDice = true;      // the parsed numbers take the dice; else they are left out
    bool Parsed = false;        // the head has dice letters with valid numbers
    bool NoLead = false;        // the letters begin the head
    bool NoTail = false;        // no digits follow the letters
};

// Splits Head into [Lead] Letters [Tail] and the rest (from the first of
// "%*+-/^" or a double-byte character on, or a letter after the tail).
// Letters need a number before or after them: "d" and "SAN" are not parsed.
void ParseDiceToken(ComposeState& state);

// Adds dice and a bonus: to the parsed numbers (unless the head takes no
// dice) and Bonus, or else as DicePairText appended to Head; and to
// DiceSum and BonusSum. Sums stop at the 32-bit range.
void AddDice(ComposeState& state, std::int32_t dice, std::int32_t bonus);

// Appends "[note]" to Rest; an empty note adds nothing.
void AddNote(ComposeState& state, std::string_view note);

}  // namespace karvelo

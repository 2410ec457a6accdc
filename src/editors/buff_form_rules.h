#pragma once
// What the modifier editor does apart from its window: which state of its
// controls a modifier shows as, what the controls give back, when "OK" may
// be pressed and how the offered tags are put in order. Portable; the dialog
// (buff_form.h) only moves these values in and out of its controls.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/buff.h"
#include "text/line_list.h"

namespace karvelo::buffform {

// The editable state of the dialog's controls.
struct Fields {
    std::string name;                        // "状態名"
    std::vector<std::string> typedTags;      // lines of the free-input box
    std::vector<std::string> tickedChoices;  // ticked tag choices, in list order
    bool permanent = false;                  // "永久"
    std::int64_t rounds = 18;                // the rounds box
    std::int64_t dice = 0;                   // "効果量"
    std::int64_t value = 0;                  // "d/r"
};

// Initial rounds of a new modifier, and the bounds of the three number boxes.
constexpr std::int32_t kNewBuffRounds = 18;
constexpr std::int64_t kMinRounds = 1, kMaxRounds = 999;
constexpr std::int64_t kMinEffect = -999, kMaxEffect = 999;

// The controls for a modifier: its name and tags, "永久" for Left <= 0, its
// rounds, dice and bonus. Nothing is ticked. The number boxes hold the
// numbers within their own bounds.
Fields FieldsOf(const TTRPGBuff& buff);

// Writes the controls into the modifier: Name; Tags := the typed lines, then
// the ticked choices, under the modifier's sorted, duplicate-free rules, and
// without an empty tag; Left := 0 when permanent, else the rounds; dice and
// bonus. Checked stays as it was. The numbers are taken as the number boxes
// hand them over (within 32 bits).
void WriteBack(const Fields& fields, TTRPGBuff& buff);

// "OK" is enabled when the free-input text holds anything besides codes
// 0..32 (an ideographic space counts as text), or when a choice is ticked.
bool OkEnabled(std::string_view typedText, bool anyChoiceTicked);

// The dialog's result: closed with "OK" and the modifier has a tag.
bool Accepted(bool closedWithOk, const TTRPGBuff& buff);

// The choices as offered: in the user locale's case-insensitive order, each
// only once under that comparison.
text::LineList SortedChoices(const text::LineList& choices);

}  // namespace karvelo::buffform

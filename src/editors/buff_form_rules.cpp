/*
 * Converts between a modifier and the dialog's Fields and holds the dialog's rules. FieldsOf
 * clamps the modifier's numbers into the number boxes' bounds. WriteBack rebuilds the tags and
 * narrows the 64-bit box values back to 32 bits. OkEnabled is checked before the modal run,
 * Accepted after it, and SortedChoices orders the offered tags.
 */
#include "editors/buff_form_rules.h"

#include <algorithm>

#include "text/sjis.h"

namespace karvelo::buffform {

namespace {
// Saturates rather than wraps: 5000000000 becomes INT32_MAX and -5000000000 becomes INT32_MIN.
std::int32_t Narrow(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}
}  // namespace

Fields FieldsOf(const TTRPGBuff& buff) {
    Fields f;
    f.name = buff.Name();
    f.typedTags = buff.Tags().Lines();
    // Left 0 or below shows as permanent, yet the rounds box still gets the clamped value, so Left
    // 0 shows 1 there.
    f.permanent = buff.Left() <= 0;
    f.rounds = std::clamp<std::int64_t>(buff.Left(), kMinRounds, kMaxRounds);
    f.dice = std::clamp<std::int64_t>(buff.EffectDices(), kMinEffect, kMaxEffect);
    f.value = std::clamp<std::int64_t>(buff.EffectVal(), kMinEffect, kMaxEffect);
    return f;
}

void WriteBack(const Fields& fields, TTRPGBuff& buff) {
    buff.SetName(fields.name);
    text::LineList tags(true);
    for (const std::string& t : fields.typedTags) tags.Add(t);
    for (const std::string& t : fields.tickedChoices) tags.Add(t);
    // The sorted list holds at most one empty line.
    if (int empty = tags.IndexOf(""); empty >= 0) tags.Delete(static_cast<std::size_t>(empty));
    buff.SetTags(tags);
    buff.SetLeft(fields.permanent ? 0 : Narrow(fields.rounds));
    buff.SetEffectDices(Narrow(fields.dice));
    buff.SetEffectVal(Narrow(fields.value));
}

bool OkEnabled(std::string_view typedText, bool anyChoiceTicked) {
    return anyChoiceTicked || !text::TrimBlank(typedText).empty();
}

bool Accepted(bool closedWithOk, const TTRPGBuff& buff) { return closedWithOk && !buff.Tags().Empty(); }

text::LineList SortedChoices(const text::LineList& choices) {
    text::LineList sorted(true);
    sorted.Assign(choices.Lines());
    return sorted;
}

}  // namespace karvelo::buffform

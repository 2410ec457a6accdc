/*
 * Converts a stored character into its decoded form and copies decoded records between themselves.
 * Assign parses the stored variable lines and sorts them so lookups by name work. It then expands
 * every variable and every message line through one detail::Expansion, whose budget is sized from
 * the stored lines. ExpandVariable later re-expands a single variable with a fresh budget of its
 * own.
 */
#include "model/decoded.h"

#include <limits>

#include "model/expansion.h"

namespace karvelo {

std::size_t DecodeSourceBytes(const text::LineList& lines) {
    std::size_t bytes = 0;
    // Each line counts one extra byte for its line end, so the lines "a=1" and "" give 4 + 1 = 5.
    for (const std::string& line : lines) bytes += line.size() + 1;
    return bytes;
}

void TDecodedTRPGCharactorData::Assign(const TSongData* source) {
    const auto* stored = dynamic_cast<const TTRPGCharactorData*>(source);
    if (!stored) {
        TSongData::Assign(source);
        return;
    }
    // Name and parameters: the stored record's AssignTo copies only the base
    // part into a decoded record.
    stored->AssignTo(this);
    // Clearing before filling means an earlier decoding leaves nothing behind in this record.
    message_.Clear();
    values_.Clear();
    buffs_.Clear();

    for (const std::string& line : stored->Values()) {
        if (!line.empty()) values_.Add()->SetLine(line);
    }
    values_.SortByName();

    // The count includes the empty lines skipped above, so 10 stored lines give a limit of 15. The
    // comparison keeps lines + 5 from overflowing int; near the top the limit stays at INT_MAX.
    const std::size_t lines = stored->Values().Count();
    recursionLimit_ = lines > static_cast<std::size_t>(std::numeric_limits<int>::max() - 5)
                          ? std::numeric_limits<int>::max()
                          : static_cast<int>(lines) + 5;
    // One budget for the whole decoding (decoded.h).
    detail::Expansion expansion(values_, recursionLimit_,
                                DecodeSourceBytes(stored->Values()) + DecodeSourceBytes(stored->Message()));
    // Variables are expanded first and the message lines after them, all drawing on this one
    // budget.
    for (int i = 0; i < values_.Count(); ++i) expansion.ExpandVariable(i);

    for (const std::string& line : stored->Message()) {
        if (!line.empty()) message_.Add()->SetText(line);
    }
    for (int i = 0; i < message_.Count(); ++i) expansion.ExpandLine(*message_.Items(i));
}

void TDecodedTRPGCharactorData::AssignTo(TSongData* target) const {
    auto* t = dynamic_cast<TDecodedTRPGCharactorData*>(target);
    if (!t) return;
    TBaceTRPGCharactorData::AssignTo(t);
    t->SetMessage(&message_);
    t->SetValues(&values_);
    t->SetBuffs(&buffs_);
}

void TDecodedTRPGCharactorData::SetMessage(const TTRPGResLineList* list) {
    if (list) {
        message_.Assign(list);
    } else {
        message_.Clear();
    }
}

void TDecodedTRPGCharactorData::SetValues(const TTRPGVariableList* list) {
    if (list) {
        values_.Assign(list);
    } else {
        values_.Clear();
    }
}

void TDecodedTRPGCharactorData::SetBuffs(const TTRPGBuffList* list) {
    if (list) {
        buffs_.Assign(list);
    } else {
        buffs_.Clear();
    }
}

std::string TDecodedTRPGCharactorData::ExpandVariable(int index) {
    std::size_t bytes = 0;
    // A fresh budget for this call alone, sized from the variables' current values rather than
    // from a source file.
    for (int i = 0; i < values_.Count(); ++i) bytes += values_.Items(i)->Value().size() + 1;
    detail::Expansion expansion(values_, recursionLimit_, bytes);
    return expansion.ExpandVariable(index);
}

}  // namespace karvelo

/*
 * Holds the pages' control-free rules: list rows from variable lines with nameless lines pruned, a
 * blank character, row visibility by type, type from a box index, and the text the insert button
 * adds.
 */
#include "editors/charactor_pages_rules.h"

namespace karvelo::charaform {

VariableRow RowOf(const TTRPGVariable& variable) {
    return VariableRow{variable.Name(), variable.TagList(), variable.Value()};
}

std::vector<VariableRow> RebuildVariableRows(std::vector<std::string>& lines, TTRPGVariable& scratch) {
    std::vector<VariableRow> rows;
    std::vector<bool> keep(lines.size(), false);
    // The walk runs from the last line down, so scratch ends holding the first line's parse and
    // the rows come out reversed.
    for (std::size_t i = lines.size(); i-- > 0;) {
        scratch.SetLine(lines[i]);
        if (scratch.Name().empty()) continue;
        keep[i] = true;
        rows.push_back(RowOf(scratch));
    }
    std::vector<std::string> kept;
    kept.reserve(rows.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (keep[i]) kept.push_back(std::move(lines[i]));
    lines = std::move(kept);
    // Reversing restores line order: with L0, L1, L2 where L1 has no name, rows are built L2, L0
    // and returned L0, L2, and lines becomes L0, L2.
    return {rows.rbegin(), rows.rend()};
}

void MakeBlankCharactor(TTRPGCharactorData& c, std::string_view name,
                        const std::array<std::string, ParamCount>& displayNames) {
    c.SetName(name);
    for (int i = 0; i < ParamCount; ++i) {
        c.SetParamName(i, displayNames[static_cast<std::size_t>(i)]);
        c.SetParamType(i, tpcNowMax);
        c.SetParamNow(i, 0);
        c.SetParamMax(i, 0);
    }
    c.Values().Clear();
    c.Message().Clear();
}

ParamRowVisibility VisibilityOf(TTRPGParamCodes type) {
    return ParamRowVisibility{type == tpcNowMax || type == tpcNow, type == tpcNowMax};
}

TTRPGParamCodes ParamTypeOfIndex(int index) {
    // An index equal to tpcNow or tpcNone selects that type; any other, -1 included, gives
    // tpcNowMax.
    switch (index) {
        case tpcNow:
            return tpcNow;
        case tpcNone:
            return tpcNone;
        default:
            return tpcNowMax;
    }
}

std::string ChoiceReference(std::string_view text) {
    std::string out;
    if (text.empty()) return out;
    out.reserve(text.size() + 2);
    out += '{';
    out.append(text);
    out += '}';
    return out;
}

}  // namespace karvelo::charaform

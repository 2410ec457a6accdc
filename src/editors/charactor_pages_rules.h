#pragma once
// What the character dialog's editing pages do apart from their controls:
// the rows of the variable list made from the variable lines, a blank
// character, which boxes a parameter row shows, and the text "↑入力↑"
// inserts. Portable; the pages (charactor_pages.h) move these values in and
// out of their controls.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/charactor.h"
#include "model/variable.h"

namespace karvelo::charaform {

// The items of the type boxes, in the order of TTRPGParamCodes.
inline constexpr std::array<std::string_view, 3> kParamTypeItems = {"最大値と現在値を定義", "現在値のみ定義",
                                                                    "定義しない"};
// The display names shown before any character was loaded.
inline constexpr std::array<std::string_view, ParamCount> kDefaultParamNames = {"HP", "MP", "FP", "FMP"};
// The number boxes of the parameter rows.
inline constexpr std::int64_t kMinParam = 0, kMaxParam = 9999;

// One row of the variable list: caption "変数名", then "タグ" and "値".
struct VariableRow {
    std::string name;
    std::string tags;
    std::string value;
    friend bool operator==(const VariableRow&, const VariableRow&) = default;
};

// FillVariableItem's texts: Name, TagList, Value.
VariableRow RowOf(const TTRPGVariable& variable);

// RebuildVariableList: parses the lines from the last to the first into
// scratch (the variable editor's variable, which keeps the last parse),
// deletes every line whose parsed name is empty from `lines`, and returns
// the rows of the others in line order, row i standing for line i.
std::vector<VariableRow> RebuildVariableRows(std::vector<std::string>& lines, TTRPGVariable& scratch);

// The character a file that does not exist yet stands for: the name, the
// display names given (those shown for the previous character), every type
// tpcNowMax, all values 0, no variable and no message lines.
void MakeBlankCharactor(TTRPGCharactorData& c, std::string_view name,
                        const std::array<std::string, ParamCount>& displayNames);

// ApplyParamType: the current box shows for tpcNowMax and tpcNow, the " / "
// and the maximum box only for tpcNowMax.
struct ParamRowVisibility {
    bool now;
    bool max;
};
ParamRowVisibility VisibilityOf(TTRPGParamCodes type);

// The type of a type box's item index; an index that is no item (no
// selection) counts as the first item.
TTRPGParamCodes ParamTypeOfIndex(int index);

// What "↑入力↑" puts into the message lines for the choice box's text:
// "{" + text + "}", nothing for an empty text.
std::string ChoiceReference(std::string_view text);

}  // namespace karvelo::charaform

#pragma once
// The data-source dialog "変数データの設定": where a variable's data would
// come from (nothing, an outside character-sheet site by number or by key,
// or another source). Created at start-up; nothing in the program opens it
// and no character keeps what it shows.
#include <windows.h>

#include "controls/dial_spin_edit.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace karvelo {

class TDataForm : public ui::Form {
public:
    // The host shown on the two site buttons: a placeholder, no real site.
    static constexpr const char* kSheetHost = "charasheet.example";

    bool Create(HWND owner);
    // Runs the dialog modally; true when closed with "OK".
    bool Execute();

    ui::GroupBox GroupBox1;        // "データ"
    ui::RadioButton RadioButton1;  // "なし", chosen at start
    ui::RadioButton RadioButton2;  // host + "   ID"
    TDialSpinEdit DialSpinEdit1;
    ui::RadioButton RadioButton3;  // host + "   MD"
    ui::Edit Edit6;
    ui::RadioButton RadioButton4;  // "その他"
    ui::Edit Edit7;
    ui::Button Button1;  // "OK", the default button
    ui::Button Button2;  // "キャンセル"
};

}  // namespace karvelo

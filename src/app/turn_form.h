#pragma once
// The dialog "手番の設定" of the 手番 menu: the variable the initiative is
// taken from for this session, and the two system-wide keys (hot_keys.h),
// each chosen by pressing it or turned off. Its rules are
// hotkeys::Refusal; OK keeps the dialog open and says why while they refuse
// what it holds. Made when first asked for, owned by the main window. The
// glossary's table of the other dialogs names its controls.
#include <windows.h>

#include "app/hot_keys.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace karvelo {

class TTurnForm : public ui::Form {
public:
    bool Create(HWND owner);
    // Shows `setup`; true with OK, and `setup` is then what the dialog held.
    bool Execute(hotkeys::TurnSetup& setup);

    // What the controls hold.
    hotkeys::TurnSetup ReadSetup() const;

    ui::Label Label1;        // "イニシアティブの変数名"
    ui::Edit Edit1;          // the name
    ui::GroupBox GroupBox1;  // "システム全体のキー（ほかのプログラムが前にあっても使えます）"
    ui::CheckBox CheckBox1;  // "Karvelo を前に出して、検索欄で打てるようにする"
    ui::HotKeyBox HotKey1;   // its key
    ui::CheckBox CheckBox2;  // "コマンド欄の文を送る（大きいボタンと同じ。送り先は前のまま）"
    ui::HotKeyBox HotKey2;  // its key
    ui::Label Label2;       // "キーは、枠をクリックしてから押して選びます。"
    ui::Button Button1;     // "OK"
    ui::Button Button2;     // "キャンセル"

private:
    void ShowSetup(const hotkeys::TurnSetup& setup);
};

}  // namespace karvelo

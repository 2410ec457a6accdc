/*
 * Builds the turn-settings dialog once, laying out its controls from 96-DPI rectangles scaled to
 * the window's DPI. It moves a hotkeys::TurnSetup in and out of those controls: ShowSetup fills
 * them, ShowModal runs the dialog and ReadSetup reads them back. OK closes the dialog only when
 * hotkeys::Refusal finds nothing to refuse, so Execute hands back only a setup that passed it.
 */
#include "app/turn_form.h"

#include <commctrl.h>

#include "ui/application.h"
#include "ui/geometry.h"

namespace karvelo {

namespace {

using ui::Rect;

// Control IDs from 101 upward in creation order; the two buttons use IDOK and IDCANCEL instead.
enum : int { idLabel1 = 101, idEdit1, idGroupBox1, idCheckBox1, idHotKey1, idCheckBox2, idHotKey2, idLabel2 };

// The dialog at 96 DPI.
constexpr int kClientWidth = 420, kClientHeight = 226;
constexpr Rect kLabel1 = Rect::FromSize(12, 15, 150, 15);
constexpr Rect kEdit1 = Rect::FromSize(164, 12, 244, 21);
constexpr Rect kGroupBox1 = Rect::FromSize(8, 44, 404, 126);
constexpr Rect kCheckBox1 = Rect::FromSize(20, 64, 384, 18);
constexpr Rect kHotKey1 = Rect::FromSize(40, 85, 200, 21);
constexpr Rect kCheckBox2 = Rect::FromSize(20, 116, 384, 18);
constexpr Rect kHotKey2 = Rect::FromSize(40, 137, 200, 21);
constexpr Rect kLabel2 = Rect::FromSize(12, 178, 396, 15);
constexpr Rect kButton1 = Rect::FromSize(252, 196, 75, 25);
constexpr Rect kButton2 = Rect::FromSize(333, 196, 75, 25);

// The key code is read even when the check box is clear, so a turned-off key keeps its choice;
// each modifier bit of the hot-key control becomes its own flag.
hotkeys::Key KeyOf(const ui::CheckBox& on, const ui::HotKeyBox& box) {
    hotkeys::Key k;
    k.on = on.Checked();
    k.vk = box.KeyCode();
    const BYTE m = box.Modifiers();
    k.ctrl = m & HOTKEYF_CONTROL;
    k.shift = m & HOTKEYF_SHIFT;
    k.alt = m & HOTKEYF_ALT;
    return k;
}

void ShowKey(const hotkeys::Key& k, ui::CheckBox& on, ui::HotKeyBox& box) {
    on.SetChecked(k.on);
    box.SetKey(k.vk, static_cast<BYTE>((k.ctrl ? HOTKEYF_CONTROL : 0) | (k.shift ? HOTKEYF_SHIFT : 0) |
                                       (k.alt ? HOTKEYF_ALT : 0)));
}

}  // namespace

bool TTurnForm::Create(HWND owner) {
    // A second call keeps the dialog already made.
    if (Handle()) return true;
    if (!ui::Form::Create(owner, "手番の設定", kClientWidth, kClientHeight, ui::FormStyle::Dialog)) return false;
    auto At = [this](const Rect& r96) { return ui::ScaleDpi(r96, Dpi()); };
    HWND h = Handle();
    // &= runs every Create even after one fails; the result is false if any of them did.
    bool ok = Label1.Create(h, idLabel1, At(kLabel1), "イニシアティブの変数名");
    ok &= Edit1.Create(h, idEdit1, At(kEdit1), "");
    ok &= GroupBox1.Create(h, idGroupBox1, At(kGroupBox1),
                           "システム全体のキー（ほかのプログラムが前にあっても使えます）");
    ok &= CheckBox1.Create(h, idCheckBox1, At(kCheckBox1), "Karvelo を前に出して、検索欄で打てるようにする");
    ok &= HotKey1.Create(h, idHotKey1, At(kHotKey1));
    ok &= CheckBox2.Create(h, idCheckBox2, At(kCheckBox2),
                           "コマンド欄の文を送る（大きいボタンと同じ。送り先は前のまま）");
    ok &= HotKey2.Create(h, idHotKey2, At(kHotKey2));
    ok &= Label2.Create(h, idLabel2, At(kLabel2), "キーは、枠をクリックしてから押して選びます。");
    ok &= Button1.Create(h, IDOK, At(kButton1), "OK");
    ok &= Button2.Create(h, IDCANCEL, At(kButton2), "キャンセル");
    if (!ok) return false;
    Button1.SetModalResult(ui::ModalResult::OK);
    Button2.SetModalResult(ui::ModalResult::Cancel);
    SetDefaultButton(&Button1);
    SetCancelButton(&Button2);
    // A hot-key box can be edited only while its check box is ticked.
    CheckBox1.onClick = [this] { HotKey1.SetEnabled(CheckBox1.Checked()); };
    CheckBox2.onClick = [this] { HotKey2.SetEnabled(CheckBox2.Checked()); };
    // OK takes what it can use, and says why it cannot.
    onCloseQuery = [this](ui::ModalResult result) {
        // Cancel and closing the window are never refused.
        if (result != ui::ModalResult::OK) return true;
        const std::string why = hotkeys::Refusal(ReadSetup());
        if (why.empty()) return true;
        ui::ShowErrorBox(Handle(), why);
        // false keeps the dialog open with what the user entered.
        return false;
    };
    return true;
}

hotkeys::TurnSetup TTurnForm::ReadSetup() const {
    hotkeys::TurnSetup s;
    s.initiativeName = Edit1.Text();
    s.front = KeyOf(CheckBox1, HotKey1);
    s.send = KeyOf(CheckBox2, HotKey2);
    return s;
}

void TTurnForm::ShowSetup(const hotkeys::TurnSetup& setup) {
    Edit1.SetText(setup.initiativeName);
    ShowKey(setup.front, CheckBox1, HotKey1);
    ShowKey(setup.send, CheckBox2, HotKey2);
    // Enables the boxes from the setup, matching what the click handlers do after a click.
    HotKey1.SetEnabled(setup.front.on);
    HotKey2.SetEnabled(setup.send.on);
}

bool TTurnForm::Execute(hotkeys::TurnSetup& setup) {
    if (!Handle() && !Create(nullptr)) return false;
    // No second run while InModalRun reports one.
    if (InModalRun()) return false;
    ShowSetup(setup);
    // On anything but OK, setup is left as it was.
    if (ShowModal() != ui::ModalResult::OK) return false;
    setup = ReadSetup();
    return true;
}

}  // namespace karvelo

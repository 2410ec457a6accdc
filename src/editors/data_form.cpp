#include "editors/data_form.h"

#include <string>

namespace karvelo {

namespace {

using ui::Rect;

enum : int { idGroupBox1 = 101, idRadioButton1, idRadioButton2, idDialSpinEdit1, idRadioButton3, idEdit6,
             idRadioButton4, idEdit7, idButton1, idButton2 };

// The dialog at 96 DPI.
constexpr int kClientWidth = 300, kClientHeight = 210;
constexpr Rect kGroupBox1 = Rect::FromSize(8, 4, 284, 164);
constexpr Rect kRadioButton1 = Rect::FromSize(16, 22, 160, 17);
constexpr Rect kRadioButton2 = Rect::FromSize(16, 46, 168, 17);
constexpr Rect kDialSpinEdit1 = Rect::FromSize(190, 44, 90, 21);
constexpr Rect kRadioButton3 = Rect::FromSize(16, 72, 168, 17);
constexpr Rect kEdit6 = Rect::FromSize(32, 92, 248, 21);
constexpr Rect kRadioButton4 = Rect::FromSize(16, 118, 160, 17);
constexpr Rect kEdit7 = Rect::FromSize(32, 138, 248, 21);
constexpr Rect kButton1 = Rect::FromSize(136, 176, 75, 25);
constexpr Rect kButton2 = Rect::FromSize(217, 176, 75, 25);

}  // namespace

bool TDataForm::Create(HWND owner) {
    if (Handle()) return true;
    if (!ui::Form::Create(owner, "変数データの設定", kClientWidth, kClientHeight, ui::FormStyle::Dialog)) return false;
    auto At = [this](const Rect& r96) { return ui::ScaleDpi(r96, Dpi()); };
    HWND h = Handle();
    const std::string host = kSheetHost;
    bool ok = GroupBox1.Create(h, idGroupBox1, At(kGroupBox1), "データ");
    ok &= RadioButton1.Create(h, idRadioButton1, At(kRadioButton1), "なし", true);
    ok &= RadioButton2.Create(h, idRadioButton2, At(kRadioButton2), host + "   ID", false);
    Rect spin = At(kDialSpinEdit1);
    ok &= DialSpinEdit1.Create(h, idDialSpinEdit1, spin.left, spin.top, spin.Width(), spin.Height());
    ok &= RadioButton3.Create(h, idRadioButton3, At(kRadioButton3), host + "   MD", false);
    ok &= Edit6.Create(h, idEdit6, At(kEdit6), "");
    ok &= RadioButton4.Create(h, idRadioButton4, At(kRadioButton4), "その他", false);
    ok &= Edit7.Create(h, idEdit7, At(kEdit7), "");
    RadioButton1.SetChecked(true);
    // A group box paints only its frame and caption, and the form clips its
    // children, so nothing would paint the inside: WS_EX_TRANSPARENT lets the
    // form's background through. At the bottom of the Z order and clipping
    // its siblings it never paints over the controls it frames.
    HWND g = GroupBox1.Handle();
    SetWindowLongPtrW(g, GWL_EXSTYLE, GetWindowLongPtrW(g, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
    SetWindowLongPtrW(g, GWL_STYLE, GetWindowLongPtrW(g, GWL_STYLE) | WS_CLIPSIBLINGS);
    SetWindowPos(g, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ok &= Button1.Create(h, idButton1, At(kButton1), "OK");
    Button1.SetModalResult(ui::ModalResult::OK);
    ok &= Button2.Create(h, idButton2, At(kButton2), "キャンセル");
    Button2.SetModalResult(ui::ModalResult::Cancel);
    SetDefaultButton(&Button1);
    SetCancelButton(&Button2);
    return ok;
}

bool TDataForm::Execute() {
    if (!Handle() && !Create(nullptr)) return false;
    return ShowModal() == ui::ModalResult::OK;
}

}  // namespace karvelo

/*
 * Runs the export dialog. Execute renders the character once as JSON and once as a chat palette
 * and keeps both strings. ShowText puts the one the radio buttons select into the read-only memo.
 * The OK button's close query copies that same text to the clipboard, so OK closes the dialog only
 * when Copy succeeds, while Cancel always closes it.
 */
#include "editors/export_form.h"

#include "model/exchange.h"
#include "text/codepage.h"
#include "ui/application.h"
#include "ui/clipboard.h"
#include "ui/geometry.h"

namespace karvelo {

namespace {

using ui::Rect;

enum : int { idGroupBox1 = 101, idRadioButton1, idRadioButton2, idLabel1, idMemo1, idLabel2, idLabel3, idLabel4 };

// The dialog at 96 DPI.
constexpr int kClientWidth = 460, kClientHeight = 360;
// Sizes are in 96-DPI units and are scaled by At in Create. For example, kButton1 ends at 236 +
// 135 = 371, which leaves a 6-unit gap before kButton2 at 377.
constexpr Rect kGroupBox1 = Rect::FromSize(8, 4, 444, 46);
constexpr Rect kRadioButton1 = Rect::FromSize(18, 22, 200, 17);
constexpr Rect kRadioButton2 = Rect::FromSize(230, 22, 200, 17);
constexpr Rect kLabel1 = Rect::FromSize(8, 58, 444, 15);
constexpr Rect kMemo1 = Rect::FromSize(8, 75, 444, 188);
constexpr Rect kLabel2 = Rect::FromSize(8, 270, 444, 15);
constexpr Rect kLabel3 = Rect::FromSize(8, 286, 444, 15);
constexpr Rect kLabel4 = Rect::FromSize(8, 302, 444, 15);
constexpr Rect kButton1 = Rect::FromSize(236, 327, 135, 25);
constexpr Rect kButton2 = Rect::FromSize(377, 327, 75, 25);

}  // namespace

bool TExportForm::Create(HWND owner) {
    if (Handle()) return true;
    if (!ui::Form::Create(owner, "キャラクターの書き出し", kClientWidth, kClientHeight, ui::FormStyle::Dialog))
        return false;
    auto At = [this](const Rect& r96) { return ui::ScaleDpi(r96, Dpi()); };
    HWND h = Handle();
    // Creation order is the tab order.
    bool ok = GroupBox1.Create(h, idGroupBox1, At(kGroupBox1), "形式");
    ok &= RadioButton1.Create(h, idRadioButton1, At(kRadioButton1), "キャラクター駒（JSON）", true);
    ok &= RadioButton2.Create(h, idRadioButton2, At(kRadioButton2), "チャットパレット", false);
    RadioButton1.SetChecked(true);
    // Both radio buttons call ShowText, so switching format only swaps the memo between the two
    // strings Execute prepared; nothing is rendered again.
    RadioButton1.onClick = [this] { ShowText(); };
    RadioButton2.onClick = [this] { ShowText(); };
    ok &= Label1.Create(h, idLabel1, At(kLabel1), "クリップボードにコピーする内容：");
    // Read-only: Enter in it is the default button's.
    ok &= Memo1.Create(h, idMemo1, At(kMemo1), "",
                       {.multiLine = true, .wantReturn = false, .vScroll = true, .readOnly = true});
    ok &= Label2.Create(h, idLabel2, At(kLabel2), "タグは書き出されません（ウェブの形式にはタグがありません）。");
    ok &= Label3.Create(h, idLabel3, At(kLabel3),
                        "変数は展開した値で書き出し、「定義しない」パラメータは書き出しません。");
    ok &= Label4.Create(h, idLabel4, At(kLabel4), "チャットパレットには名前とパラメータは入りません。");
    ok &= Button1.Create(h, IDOK, At(kButton1), "クリップボードへコピー");
    ok &= Button2.Create(h, IDCANCEL, At(kButton2), "キャンセル");
    if (!ok) return false;
    // A group box paints only its frame: the form's background shows inside,
    // and it stays below the radio buttons it frames.
    HWND g = GroupBox1.Handle();
    SetWindowLongPtrW(g, GWL_EXSTYLE, GetWindowLongPtrW(g, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
    SetWindowLongPtrW(g, GWL_STYLE, GetWindowLongPtrW(g, GWL_STYLE) | WS_CLIPSIBLINGS);
    SetWindowPos(g, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    Button1.SetModalResult(ui::ModalResult::OK);
    Button2.SetModalResult(ui::ModalResult::Cancel);
    SetDefaultButton(&Button1);
    SetCancelButton(&Button2);
    // "クリップボードへコピー" closes only once the text is on the clipboard.
    onCloseQuery = [this](ui::ModalResult r) { return r != ui::ModalResult::OK || Copy(); };
    return true;
}

const std::string& TExportForm::Text() const { return PaletteChosen() ? palette_ : json_; }

void TExportForm::ShowText() {
    // Line breaks of the palette as the edit box shows them.
    Memo1.SetWideText(text::Utf8ToWide(Text()));
}

bool TExportForm::Copy() {
    try {
        ui::SetClipboardUnicodeText(Handle(), text::Utf8ToWide(Text()));
    } catch (const Error& e) {
        ui::ShowErrorBox(Handle(), e.what());
        return false;
    }
    return true;
}

bool TExportForm::Execute(const TTRPGCharactorData& c, std::optional<std::int32_t> initiative) {
    if (!Handle() && !Create(nullptr)) return false;
    if (InModalRun()) return false;
    // The character is read only here, and both texts are kept, so c need not outlive this call.
    json_ = ExportCharactorJson(c, initiative);
    palette_ = ExportChatPalette(c);
    ShowText();
    return ShowModal() == ui::ModalResult::OK;
}

}  // namespace karvelo

#include "editors/data_form.h"

#include <optional>
#include <string>

#include "text/codepage.h"
#include "text/error.h"
#include "ui/application.h"
#include "ui/clipboard.h"
#include "ui/geometry.h"

namespace karvelo {

namespace {

using ui::Rect;

// clang-format off
enum : int { idGroupBox1 = 101, idLabel1, idEdit6, idButton3, idLabel2, idRadioButton1, idRadioButton2,
             idRadioButton3, idGroupBox2, idRadioButton4, idRadioButton5, idLabel3 };
// clang-format on

// The dialog at 96 DPI.
constexpr int kClientWidth = 460, kClientHeight = 410;
constexpr Rect kGroupBox1 = Rect::FromSize(8, 4, 444, 262);
constexpr Rect kLabel1 = Rect::FromSize(18, 22, 424, 15);
constexpr Rect kEdit6 = Rect::FromSize(18, 40, 424, 160);
constexpr Rect kButton3 = Rect::FromSize(18, 206, 170, 25);
constexpr Rect kLabel2 = Rect::FromSize(18, 241, 40, 15);
constexpr Rect kRadioButton1 = Rect::FromSize(60, 240, 80, 17);
constexpr Rect kRadioButton2 = Rect::FromSize(144, 240, 160, 17);
constexpr Rect kRadioButton3 = Rect::FromSize(308, 240, 134, 17);
constexpr Rect kGroupBox2 = Rect::FromSize(8, 272, 444, 64);
constexpr Rect kRadioButton4 = Rect::FromSize(18, 290, 424, 17);
constexpr Rect kRadioButton5 = Rect::FromSize(18, 312, 424, 17);
constexpr Rect kLabel3 = Rect::FromSize(8, 346, 444, 15);
constexpr Rect kButton1 = Rect::FromSize(296, 376, 75, 25);
constexpr Rect kButton2 = Rect::FromSize(377, 376, 75, 25);

// Posted to the dialog when a paste went beyond what Edit6 takes.
constexpr UINT kTooLargeMessage = WM_APP + 0x220;

// A group box paints only its frame and caption: the form's background shows
// inside, and it stays below the controls it frames.
void FrameOnly(HWND g) {
    SetWindowLongPtrW(g, GWL_EXSTYLE, GetWindowLongPtrW(g, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
    SetWindowLongPtrW(g, GWL_STYLE, GetWindowLongPtrW(g, GWL_STYLE) | WS_CLIPSIBLINGS);
    SetWindowPos(g, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

bool TDataForm::Create(HWND owner) {
    if (Handle()) return true;
    if (!ui::Form::Create(owner, "変数データの設定", kClientWidth, kClientHeight, ui::FormStyle::Dialog)) return false;
    auto At = [this](const Rect& r96) { return ui::ScaleDpi(r96, Dpi()); };
    HWND h = Handle();
    // Creation order is the tab order: the box comes first, ready for Ctrl+V.
    bool ok = GroupBox1.Create(h, idGroupBox1, At(kGroupBox1), "データ");
    ok &= Label1.Create(h, idLabel1, At(kLabel1), "キャラクター駒のJSONか、チャットパレットを貼り付けてください。");
    // Wrapped: a character's JSON comes as one long line, which Wine's edit
    // box does not draw at all unwrapped.
    ok &= Edit6.Create(h, idEdit6, At(kEdit6), "", {.multiLine = true, .vScroll = true});
    ok &= Button3.Create(h, idButton3, At(kButton3), "クリップボードから貼り付け");
    ok &= Label2.Create(h, idLabel2, At(kLabel2), "形式：");
    ok &= RadioButton1.Create(h, idRadioButton1, At(kRadioButton1), "自動判別", true);
    ok &= RadioButton2.Create(h, idRadioButton2, At(kRadioButton2), "キャラクター駒（JSON）", false);
    ok &= RadioButton3.Create(h, idRadioButton3, At(kRadioButton3), "チャットパレット", false);
    ok &= GroupBox2.Create(h, idGroupBox2, At(kGroupBox2), "読み込み方");
    ok &= RadioButton4.Create(h, idRadioButton4, At(kRadioButton4),
                              "置き換える（名前・パラメータ・変数・メッセージを読み込んだ内容にする）", true);
    ok &= RadioButton5.Create(h, idRadioButton5, At(kRadioButton5),
                              "追加する（変数とメッセージを後ろに加え、名前とパラメータはそのまま）", false);
    ok &= Label3.Create(h, idLabel3, At(kLabel3),
                        "読み込んだ内容はページに入るだけで、ファイルにはまだ書き込まれません。");
    ok &= Button1.Create(h, IDOK, At(kButton1), "OK");
    ok &= Button2.Create(h, IDCANCEL, At(kButton2), "キャンセル");
    if (!ok) return false;
    RadioButton1.SetChecked(true);
    RadioButton4.SetChecked(true);
    FrameOnly(GroupBox2.Handle());
    FrameOnly(GroupBox1.Handle());
    // The box takes what may be read and no more; a paste beyond that is
    // cut by the box, which the user is told.
    Edit6.SetMaxLength(static_cast<int>(kMaxImportBytes));
    // The box reports every character it leaves out (Wine: one by one); the
    // user is told once, after the paste.
    Edit6.onMaxText = [this] {
        if (tooLargeReported_) return;
        tooLargeReported_ = true;
        PostMessageW(Handle(), kTooLargeMessage, 0, 0);
    };
    Button3.onClick = [this] { Button3Click(); };
    Button1.SetModalResult(ui::ModalResult::OK);
    Button2.SetModalResult(ui::ModalResult::Cancel);
    SetDefaultButton(&Button1);
    SetCancelButton(&Button2);
    // OK closes only once the text has been read.
    onCloseQuery = [this](ui::ModalResult r) { return r != ui::ModalResult::OK || Read(); };
    return true;
}

LRESULT TDataForm::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kTooLargeMessage) {
        tooLargeReported_ = false;
        ui::ShowErrorBox(Handle(), TooLargeMessage());
        return 0;
    }
    return ui::Form::HandleMessage(msg, wParam, lParam);
}

ExchangeFormat TDataForm::Format() const {
    if (RadioButton2.Checked()) return ExchangeFormat::Json;
    if (RadioButton3.Checked()) return ExchangeFormat::ChatPalette;
    return ExchangeFormat::Auto;
}

void TDataForm::Button3Click() {
    // Beyond kMaxImportBytes UTF-16 units the text has more UTF-8 bytes than
    // may be read: it is not even copied.
    ui::ClipboardText clip = ui::GetClipboardUnicodeText(Handle(), kMaxImportBytes);
    if (clip.tooLong) throw ImportError(ImportProblem::TooLarge, TooLargeMessage());
    if (!clip.present) throw Error("クリップボードに文字列がありません");
    Edit6.SetWideText(clip.text);
    // Enter now reads it.
    Button1.Focus();
}

bool TDataForm::Read() {
    try {
        std::optional<std::string> utf8 = text::WideToUtf8(Edit6.WideText());
        if (!utf8) throw ImportError(ImportProblem::NotUtf8, NotUtf8Message());
        imported_ = ImportCharactor(*utf8, Format());
    } catch (const ImportError& e) {
        std::string message = e.what();
        if (e.Problem() == ImportProblem::Syntax && Format() == ExchangeFormat::Auto)
            message += "\r\nチャットパレットとして読み込むときは、形式で「チャットパレット」を選んでください";
        ui::ShowErrorBox(Handle(), message);
        return false;
    }
    return true;
}

bool TDataForm::Execute() {
    if (!Handle() && !Create(nullptr)) return false;
    if (InModalRun()) return false;
    imported_ = ImportedCharactor{};
    return ShowModal() == ui::ModalResult::OK;
}

}  // namespace karvelo

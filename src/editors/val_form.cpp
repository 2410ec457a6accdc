/*
 * Builds the variable editor and moves one TTRPGVariable between its controls and FData. SetData
 * copies a variable, or blanks, into FData and then calls DataToControls. Execute refreshes the
 * controls from FData, runs the dialog, and then writes the controls back with ControlsToData.
 * FData is created by Data on first use, so every path has a variable to work on.
 */
#include "editors/val_form.h"

#include "ui/geometry.h"

namespace karvelo {

namespace {

enum : int { idLabel1 = 101, idLabel2, idLabel3, idLabel4, idLabel5, idLabel6, idEdit1, idEdit2, idRichEdit1 };

// Client size and positions at 96 DPI.
constexpr int kClientWidth = 330;
constexpr int kClientHeight = 279;
constexpr ui::Rect kLabel1 = ui::Rect::FromSize(8, 8, 314, 15);
constexpr ui::Rect kEdit1 = ui::Rect::FromSize(8, 24, 314, 21);
constexpr ui::Rect kLabel2 = ui::Rect::FromSize(8, 52, 314, 15);
constexpr ui::Rect kEdit2 = ui::Rect::FromSize(8, 68, 314, 21);
constexpr ui::Rect kLabel3 = ui::Rect::FromSize(8, 93, 314, 15);
constexpr ui::Rect kLabel4 = ui::Rect::FromSize(8, 116, 314, 15);
constexpr ui::Rect kRichEdit1 = ui::Rect::FromSize(8, 132, 314, 72);
constexpr ui::Rect kLabel5 = ui::Rect::FromSize(8, 208, 314, 15);
constexpr ui::Rect kLabel6 = ui::Rect::FromSize(8, 223, 314, 15);
constexpr ui::Rect kButton1 = ui::Rect::FromSize(166, 246, 75, 25);
constexpr ui::Rect kButton2 = ui::Rect::FromSize(247, 246, 75, 25);

}  // namespace

TValForm::TValForm() = default;
TValForm::~TValForm() = default;

bool TValForm::Create(HWND owner) {
    if (Handle()) return true;
    if (!ui::Form::Create(owner, "変数の設定", kClientWidth, kClientHeight, ui::FormStyle::Dialog)) return false;
    HWND h = Handle();
    auto at = [this](const ui::Rect& r96) { return ui::ScaleDpi(r96, Dpi()); };
    // Creation order is the tab order.
    bool ok = Label1.Create(h, idLabel1, at(kLabel1), "変数名");
    ok &= Edit1.Create(h, idEdit1, at(kEdit1), "");
    ok &= Label2.Create(h, idLabel2, at(kLabel2), "値");
    ok &= Edit2.Create(h, idEdit2, at(kEdit2), "");
    ok &= Label3.Create(h, idLabel3, at(kLabel3), "他の変数を使用する場合は{}で囲んでください。");
    ok &= Label4.Create(h, idLabel4, at(kLabel4), "タグ");
    ok &= RichEdit1.Create(h, idRichEdit1, at(kRichEdit1), {.multiLine = true, .vScroll = true});
    ok &= Label5.Create(h, idLabel5, at(kLabel5), "1行に1個記述します。使用した変数の名前のタグと");
    ok &= Label6.Create(h, idLabel6, at(kLabel6), "変数名のタグは、自動的に定義されます。");
    ok &= Button1.Create(h, IDOK, at(kButton1), "OK");
    ok &= Button2.Create(h, IDCANCEL, at(kButton2), "キャンセル");
    // The &= chain does not short-circuit: every control is created even after one fails, and the
    // result is checked once, here.
    if (!ok) return false;
    Button1.SetModalResult(ui::ModalResult::OK);
    Button2.SetModalResult(ui::ModalResult::Cancel);
    SetDefaultButton(&Button1);
    SetCancelButton(&Button2);
    return true;
}

TTRPGVariable& TValForm::Data() {
    // The first call creates an empty variable; later calls return that same object.
    if (!FData) FData = std::make_unique<TTRPGVariable>();
    return *FData;
}

void TValForm::SetData(const TTRPGVariable* variable) {
    TTRPGVariable& data = Data();
    if (!variable) {
        data.SetName("");
        data.SetValue("");
        data.Tags().Clear();
    } else if (variable != &data) {
        data.Assign(variable);
    }
    DataToControls();
}

void TValForm::DataToControls() {
    const TTRPGVariable& data = Data();
    Edit1.SetText(data.Name());
    Edit2.SetText(data.Value());
    RichEdit1.SetLines(data.Tags().Lines());
}

void TValForm::ControlsToData() {
    TTRPGVariable& data = Data();
    data.SetName(Edit1.Text());
    data.SetValue(Edit2.Text());
    data.Tags().Assign(RichEdit1.Lines());
}

bool TValForm::Execute() {
    // Without its window the dialog could only hand back empty controls.
    if (!Handle() && !Create(nullptr)) return false;
    if (InModalRun()) return false;
    // Because of the self-copy guard, this only shows FData. Anything a caller wrote into Data()
    // before Execute appears in the controls.
    SetData(&Data());
    ui::ModalResult result = ShowModal();
    // This runs whatever the result was, so a cancelled edit still replaces Name, Value and Tags
    // in Data. Callers must check the return value before treating Data as accepted.
    ControlsToData();
    return result == ui::ModalResult::OK;
}

}  // namespace karvelo

#include "editors/buff_form.h"

#include "ui/geometry.h"

namespace karvelo {

namespace {

// clang-format off
enum : int {
    idLabel1 = 101, idEdit1, idGroupBox1, idCheckListBox1, idGroupBox2, idMemo1,
    idLabel2, idDSE2, idLabel3, idDSE3, idLabel4, idCheckBox1, idDSE1, idLabel5,
};
// clang-format on

// Client size and positions at 96 DPI.
constexpr int kClientWidth = 400;
constexpr int kClientHeight = 291;
constexpr ui::Rect kLabel1 = ui::Rect::FromSize(8, 8, 60, 21);
constexpr ui::Rect kEdit1 = ui::Rect::FromSize(72, 8, 320, 21);
constexpr ui::Rect kGroupBox1 = ui::Rect::FromSize(8, 36, 188, 152);
constexpr ui::Rect kCheckListBox1 = ui::Rect::FromSize(16, 54, 172, 126);
constexpr ui::Rect kGroupBox2 = ui::Rect::FromSize(204, 36, 188, 152);
constexpr ui::Rect kMemo1 = ui::Rect::FromSize(212, 54, 172, 126);
constexpr ui::Rect kLabel2 = ui::Rect::FromSize(8, 198, 84, 22);
constexpr ui::Rect kDSE2 = ui::Rect::FromSize(96, 198, 64, 22);
constexpr ui::Rect kLabel3 = ui::Rect::FromSize(164, 198, 28, 22);
constexpr ui::Rect kDSE3 = ui::Rect::FromSize(196, 198, 64, 22);
constexpr ui::Rect kLabel4 = ui::Rect::FromSize(8, 226, 84, 22);
constexpr ui::Rect kCheckBox1 = ui::Rect::FromSize(96, 228, 52, 18);
constexpr ui::Rect kDSE1 = ui::Rect::FromSize(152, 226, 64, 22);
constexpr ui::Rect kLabel5 = ui::Rect::FromSize(220, 226, 40, 22);
constexpr ui::Rect kButton1 = ui::Rect::FromSize(236, 258, 75, 25);
constexpr ui::Rect kButton2 = ui::Rect::FromSize(317, 258, 75, 25);

std::unique_ptr<TTRPGBuff> FreshBuff() {
    auto buff = std::make_unique<TTRPGBuff>();
    buff->SetLeft(buffform::kNewBuffRounds);
    return buff;
}

}  // namespace

TBuffForm::TBuffForm() : FBuff(FreshBuff()) {}
TBuffForm::~TBuffForm() = default;

bool TBuffForm::CreateSpin(TDialSpinEdit& spin, int id, const ui::Rect& r96, std::int64_t min, std::int64_t max) {
    spin.SetMinValue(min);
    spin.SetMaxValue(max);
    ui::Rect r = ui::ScaleDpi(r96, Dpi());
    if (!spin.Create(Handle(), id, r.left, r.top, r.Width(), r.Height())) return false;
    // The spin edit is no ui::Control and does not take the form's font by
    // itself; the new font lays its parts out again.
    SendMessageW(spin.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    return true;
}

bool TBuffForm::Create(HWND owner) {
    if (Handle()) return true;
    if (!ui::Form::Create(owner, "能力値修正の設定", kClientWidth, kClientHeight, ui::FormStyle::Dialog)) return false;
    HWND h = Handle();
    auto at = [this](const ui::Rect& r96) { return ui::ScaleDpi(r96, Dpi()); };
    // Creation order is the tab order.
    bool ok = Label1.Create(h, idLabel1, at(kLabel1), "状態名", ui::TextAlign::Left, true);
    ok &= Edit1.Create(h, idEdit1, at(kEdit1), "");
    ok &= GroupBox1.Create(h, idGroupBox1, at(kGroupBox1), "修正変数/タグ");
    ok &= CheckListBox1.Create(h, idCheckListBox1, at(kCheckListBox1));
    ok &= GroupBox2.Create(h, idGroupBox2, at(kGroupBox2), "修正変数/タグ(自由入力)");
    ok &= Memo1.Create(h, idMemo1, at(kMemo1), "",
                       {.multiLine = true, .wantReturn = true, .vScroll = true, .hScroll = true, .wordWrap = false});
    ok &= Label2.Create(h, idLabel2, at(kLabel2), "効果量", ui::TextAlign::Left, true);
    ok &= CreateSpin(DSE2, idDSE2, kDSE2, buffform::kMinEffect, buffform::kMaxEffect);
    ok &= Label3.Create(h, idLabel3, at(kLabel3), "d/r", ui::TextAlign::Center, true);
    DSE3.SetShowSign(true);
    DSE3.SetZeroSign("+0");
    ok &= CreateSpin(DSE3, idDSE3, kDSE3, buffform::kMinEffect, buffform::kMaxEffect);
    ok &= Label4.Create(h, idLabel4, at(kLabel4), "継続ラウンド数", ui::TextAlign::Left, true);
    ok &= CheckBox1.Create(h, idCheckBox1, at(kCheckBox1), "永久");
    ok &= CreateSpin(DSE1, idDSE1, kDSE1, buffform::kMinRounds, buffform::kMaxRounds);
    ok &= Label5.Create(h, idLabel5, at(kLabel5), "ターン", ui::TextAlign::Left, true);
    ok &= Button1.Create(h, IDOK, at(kButton1), "OK");
    ok &= Button2.Create(h, IDCANCEL, at(kButton2), "キャンセル");
    if (!ok) return false;
    // A group box paints only its frame and caption, and the form, which
    // clips its children, paints nothing beneath it: the inside would show
    // whatever the screen held. WS_EX_TRANSPARENT keeps it out of the form's
    // clipping so the form's background shows through. At the bottom of the
    // Z order and clipping its siblings it never paints over the boxes it
    // frames (a group box has no tab stop to move).
    for (ui::GroupBox* group : {&GroupBox1, &GroupBox2}) {
        HWND g = group->Handle();
        SetWindowLongPtrW(g, GWL_EXSTYLE, GetWindowLongPtrW(g, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
        SetWindowLongPtrW(g, GWL_STYLE, GetWindowLongPtrW(g, GWL_STYLE) | WS_CLIPSIBLINGS);
        SetWindowPos(g, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    DSE1.SetValue(buffform::kNewBuffRounds);
    Button1.SetModalResult(ui::ModalResult::OK);
    Button2.SetModalResult(ui::ModalResult::Cancel);
    SetDefaultButton(&Button1);
    SetCancelButton(&Button2);

    Memo1.onChange = [this] { Memo1Change(); };
    CheckListBox1.onCheckChanged = [this](int, bool) { Memo1Change(); };
    CheckBox1.onClick = [this] { CheckBox1Click(); };
    Memo1Change();
    return true;
}

void TBuffForm::SetBuff(const TTRPGBuff* buff) {
    if (!buff) {
        FBuff = FreshBuff();
    } else if (buff != FBuff.get()) {
        FBuff->Assign(buff);
    }
}

void TBuffForm::SetTagChoices(const text::LineList* choices) {
    if (choices) {
        FTagChoices.Assign(*choices);
    } else {
        FTagChoices.Clear();
    }
}

void TBuffForm::Memo1Change() { Button1.SetEnabled(buffform::OkEnabled(Memo1.Text(), AnyChoiceTicked())); }

void TBuffForm::CheckBox1Click() {
    bool rounds = !CheckBox1.Checked();
    if (DSE1.Handle()) ShowWindow(DSE1.Handle(), rounds ? SW_SHOWNA : SW_HIDE);
    Label5.SetVisible(rounds);
}

bool TBuffForm::AnyChoiceTicked() const {
    for (int i = 0, n = CheckListBox1.Count(); i < n; ++i)
        if (CheckListBox1.Checked(i)) return true;
    return false;
}

void TBuffForm::ShowFields(const buffform::Fields& fields) {
    Edit1.SetText(fields.name);
    Memo1.SetLines(fields.typedTags);
    CheckBox1.SetChecked(fields.permanent);
    DSE1.SetValue(fields.rounds);
    CheckBox1Click();
    DSE2.SetValue(fields.dice);
    DSE3.SetValue(fields.value);
}

buffform::Fields TBuffForm::ReadFields() const {
    buffform::Fields f;
    f.name = Edit1.Text();
    f.typedTags = Memo1.Lines();
    for (int i = 0, n = CheckListBox1.Count(); i < n; ++i)
        if (CheckListBox1.Checked(i)) f.tickedChoices.push_back(CheckListBox1.Item(i));
    f.permanent = CheckBox1.Checked();
    // A number typed beyond a box's bounds stands until the box loses the
    // focus; take what the box would show by then.
    f.rounds = DSE1.ClampValue(DSE1.Value());
    f.dice = DSE2.ClampValue(DSE2.Value());
    f.value = DSE3.ClampValue(DSE3.Value());
    return f;
}

void TBuffForm::FillChoices() {
    FTagChoices = buffform::SortedChoices(FTagChoices);
    CheckListBox1.Clear();
    for (const std::string& choice : FTagChoices) CheckListBox1.Add(choice);
}

bool TBuffForm::Execute() {
    // Without its window the dialog could only hand back empty controls.
    if (!Handle() && !Create(nullptr)) return false;
    if (InModalRun()) return false;
    ShowFields(buffform::FieldsOf(*FBuff));
    // The choices are refilled unticked before the "OK" rule looks at them,
    // so that ticks left from the previous opening do not count.
    FillChoices();
    Memo1Change();
    ui::ModalResult result = ShowModal();
    buffform::WriteBack(ReadFields(), *FBuff);
    return buffform::Accepted(result == ui::ModalResult::OK, *FBuff);
}

}  // namespace karvelo

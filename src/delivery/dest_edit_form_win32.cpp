#include "delivery/dest_edit_form.h"

#include "delivery/desktop_win32.h"
#include "ui/application.h"
#include "ui/callback_guard.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/geometry.h"

namespace karvelo {

namespace {

constexpr int kRadioId = 101;  // RadioButton1..5 are 101..105
constexpr int kCheckBoxId = 110;
constexpr int kListViewId = 111;
constexpr int kRadioCount = 5;

// Positions and sizes at 96 DPI. The four clients' choices keep their
// places; the other windows' choice and its list sit below them, and the
// buttons and the check box below the list.
constexpr int kClientWidth = 393, kClientHeight = 245;
constexpr ui::Rect kRadioBounds[kRadioCount] = {ui::Rect::FromSize(4, 8, 385, 17), ui::Rect::FromSize(4, 24, 385, 17),
                                                ui::Rect::FromSize(4, 40, 385, 17), ui::Rect::FromSize(4, 56, 389, 17),
                                                ui::Rect::FromSize(4, 72, 385, 17)};
constexpr ui::Rect kListView1Bounds = ui::Rect::FromSize(20, 92, 369, 116);
constexpr int kTitleColumnWidth = 240, kExeColumnWidth = 108;
constexpr ui::Rect kButton1Bounds = ui::Rect::FromSize(236, 220, 75, 25);
constexpr ui::Rect kButton2Bounds = ui::Rect::FromSize(316, 220, 75, 25);
// Up to the buttons, so that the caption (16 full-width characters) shows
// whole also in a Japanese face whose kana are all full width: some 180
// pixels beside the box.
constexpr ui::Rect kCheckBox1Bounds = ui::Rect::FromSize(4, 224, 224, 17);

// A button shows "&x" as an underlined x; a window title is shown as it is.
std::string LiteralAmpersands(const std::string& sjis) {
    // '&' is never a trail byte of Shift-JIS, so a plain byte search is safe.
    std::string out;
    for (char c : sjis) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}

void SetStyleBit(HWND hwnd, LONG_PTR bit, bool on) {
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    LONG_PTR changed = on ? (style | bit) : (style & ~bit);
    if (changed != style) SetWindowLongPtrW(hwnd, GWL_STYLE, changed);
}

}  // namespace

struct TDestEditForm::Impl final : ui::Form, delivery::DestEditView {
    explicit Impl(delivery::Desktop* given)
        : ownDesktop(given ? nullptr : std::make_unique<delivery::Win32Desktop>()),
          logic(given ? *given : *ownDesktop, *this) {}

    std::unique_ptr<delivery::Win32Desktop> ownDesktop;
    delivery::DestEditLogic logic;
    ui::RadioButton RadioButton[kRadioCount];
    ui::ListView ListView1;
    ui::Button Button1, Button2;
    ui::CheckBox CheckBox1;

    void CreateForm(HWND owner) {
        if (Handle()) return;
        if (!ui::Form::Create(owner, "対象プロセスの選択", kClientWidth, kClientHeight, ui::FormStyle::Dialog)) return;
        const char* captions[kRadioCount] = {"LimeChat2", "CHOCOA", "TakIRC", "LimeChat1",
                                             delivery::kOtherWindowCaption};
        for (int i = 0; i < kRadioCount; ++i) {
            RadioButton[i].Create(Handle(), kRadioId + i, At(kRadioBounds[i]), captions[i], i == 0);
            RadioButton[i].onClick = [this] { ChoiceChanged(); };
        }
        ui::ListViewOptions list;
        list.rowSelect = true;
        list.showSelectionAlways = true;
        list.singleSelection = true;
        ListView1.Create(Handle(), kListViewId, At(kListView1Bounds), list);
        ListView1.AddColumn("タイトル", ui::ScaleDpi(kTitleColumnWidth, Dpi()));
        ListView1.AddColumn("実行ファイル", ui::ScaleDpi(kExeColumnWidth, Dpi()));
        // Ends the radio buttons' group: the arrow keys move among them only.
        SetStyleBit(ListView1.Handle(), WS_GROUP, true);
        ListView1.onItemSelected = [this](int, bool selected) {
            if (selected && !RadioButton[kRadioCount - 1].Checked()) {
                RadioButton[kRadioCount - 1].SetChecked(true);
                ChoiceChanged();
            }
        };
        ListView1.onDoubleClick = [this] {
            if (ListView1.SelectedIndex() >= 0) SetModalResult(ui::ModalResult::OK);
        };
        Button1.Create(Handle(), IDOK, At(kButton1Bounds), "OK");
        Button1.SetModalResult(ui::ModalResult::OK);
        Button2.Create(Handle(), IDCANCEL, At(kButton2Bounds), "キャンセル");
        Button2.SetModalResult(ui::ModalResult::Cancel);
        CheckBox1.Create(Handle(), kCheckBoxId, At(kCheckBox1Bounds), "クリップボード経由で貼り付けする");
        SetDefaultButton(&Button1);
        SetCancelButton(&Button2);
    }
    ui::Rect At(const ui::Rect& r96) const { return ui::ScaleDpi(r96, Dpi()); }

    ui::RadioButton* Radio(int index) { return index >= 1 && index <= kRadioCount ? &RadioButton[index - 1] : nullptr; }
    const ui::RadioButton* Radio(int index) const {
        return index >= 1 && index <= kRadioCount ? &RadioButton[index - 1] : nullptr;
    }

    // After any change of the checked choice.
    void ChoiceChanged() {
        const bool other = RadioButton[kRadioCount - 1].Checked();
        if (other && ListView1.SelectedIndex() < 0 && ListView1.Count() > 0) {
            ui::DetachGuard quiet(ListView1.onItemSelected);
            ListView1.SetSelected(0, true);
        }
        // The clipboard choice is the four clients' only: another window
        // always gets the text through the clipboard.
        CheckBox1.SetEnabled(!other);
        // Tab enters the group at its tab stop: the checked button, as in a
        // dialog of the system; with none checked, the first one that can
        // take the focus. A disabled tab stop (LimeChat2's, when it is not
        // running) would make Tab pass the whole group by.
        int stop = 0;
        for (int i = 1; i <= kRadioCount && stop == 0; ++i)
            if (RadioButton[i - 1].Checked()) stop = i;
        for (int i = 1; i <= kRadioCount && stop == 0; ++i)
            if (RadioButton[i - 1].Enabled()) stop = i;
        for (int i = 1; i <= kRadioCount; ++i) SetStyleBit(RadioButton[i - 1].Handle(), WS_TABSTOP, i == stop);
    }

    // DestEditView
    void SetRadio(int index, bool enabled, const std::string& caption) override {
        if (ui::RadioButton* r = Radio(index)) {
            r->SetEnabled(enabled);
            r->SetText(LiteralAmpersands(caption));
        }
    }
    bool RadioEnabled(int index) const override {
        const ui::RadioButton* r = Radio(index);
        return r && r->Handle() && r->Enabled();
    }
    void CheckRadio(int index) override {
        if (ui::RadioButton* r = Radio(index)) r->SetChecked(true);
        ChoiceChanged();
    }
    bool RadioChecked(int index) const override {
        const ui::RadioButton* r = Radio(index);
        return r && r->Checked();
    }
    void SetOtherWindows(const std::vector<delivery::OtherWindow>& windows) override {
        ui::DetachGuard quiet(ListView1.onItemSelected);
        ListView1.BeginUpdate();
        ListView1.Clear();
        for (const delivery::OtherWindow& w : windows) {
            int row = ListView1.AddRow(w.title);
            ListView1.SetCell(row, 1, w.exeName);
        }
        ListView1.EndUpdate();
    }
    int SelectedOtherWindow() const override { return ListView1.SelectedIndex(); }
    void SelectOtherWindow(int row) override {
        ui::DetachGuard quiet(ListView1.onItemSelected);
        if (row < 0) ListView1.ClearSelection();
        else ListView1.SetSelected(row, true);
    }
    bool ClipboardMode() const override { return CheckBox1.Checked(); }
    void SetClipboardMode(bool checked) override { CheckBox1.SetChecked(checked); }
    bool ShowModal() override { return ui::Form::ShowModal() == ui::ModalResult::OK; }
    void ShowMessage(const std::string& text) override {
        ui::MessageBoxSjis(Handle() ? GetWindow(Handle(), GW_OWNER) : nullptr, text, MB_OK);
    }
};

TDestEditForm::TDestEditForm(delivery::Desktop* desktop) : impl_(std::make_unique<Impl>(desktop)) {}
TDestEditForm::~TDestEditForm() = default;

void TDestEditForm::Create(HWND owner) { impl_->CreateForm(owner); }

bool TDestEditForm::Execute() {
    if (!impl_->Handle()) impl_->CreateForm(nullptr);
    return impl_->logic.Execute();
}

std::string TDestEditForm::DestName() const { return impl_->logic.DestName(); }

bool TDestEditForm::SendText(const std::string& text, bool pressEnter) {
    return impl_->logic.SendText(text, pressEnter);
}

bool TDestEditForm::Resume(std::uint8_t kind, const std::string& exe, const std::string& title) {
    return impl_->logic.Resume(kind, exe, title);
}

bool TDestEditForm::ClipboardMode() const { return impl_->ClipboardMode(); }
void TDestEditForm::SetClipboardMode(bool checked) {
    if (!impl_->Handle()) impl_->CreateForm(nullptr);
    impl_->SetClipboardMode(checked);
}

HWND TDestEditForm::Handle() const { return impl_->Handle(); }
HWND TDestEditForm::RadioButton(int index) const {
    const ui::RadioButton* r = impl_->Radio(index);
    return r ? r->Handle() : nullptr;
}
HWND TDestEditForm::ListView1() const { return impl_->ListView1.Handle(); }
HWND TDestEditForm::Button1() const { return impl_->Button1.Handle(); }
HWND TDestEditForm::Button2() const { return impl_->Button2.Handle(); }
HWND TDestEditForm::CheckBox1() const { return impl_->CheckBox1.Handle(); }
const delivery::DestEditLogic& TDestEditForm::Target() const { return impl_->logic; }

}  // namespace karvelo

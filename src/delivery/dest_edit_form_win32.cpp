#include "delivery/dest_edit_form.h"

#include "delivery/desktop_win32.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/geometry.h"

namespace karvelo {

namespace {

constexpr int kRadioId = 101;  // RadioButton1..4 are 101..104
constexpr int kCheckBoxId = 110;

// Positions and sizes at 96 DPI.
constexpr ui::Rect kRadioBounds[4] = {ui::Rect::FromSize(4, 8, 385, 17), ui::Rect::FromSize(4, 24, 385, 17),
                                      ui::Rect::FromSize(4, 40, 385, 17), ui::Rect::FromSize(4, 56, 389, 17)};
constexpr ui::Rect kButton1Bounds = ui::Rect::FromSize(236, 80, 75, 25);
constexpr ui::Rect kButton2Bounds = ui::Rect::FromSize(316, 80, 75, 25);
constexpr ui::Rect kCheckBox1Bounds = ui::Rect::FromSize(4, 84, 177, 17);

}  // namespace

struct TDestEditForm::Impl final : ui::Form, delivery::DestEditView {
    explicit Impl(delivery::Desktop* given)
        : ownDesktop(given ? nullptr : std::make_unique<delivery::Win32Desktop>()),
          logic(given ? *given : *ownDesktop, *this) {}

    std::unique_ptr<delivery::Win32Desktop> ownDesktop;
    delivery::DestEditLogic logic;
    ui::RadioButton RadioButton[4];
    ui::Button Button1, Button2;
    ui::CheckBox CheckBox1;

    void CreateForm(HWND owner) {
        if (Handle()) return;
        if (!ui::Form::Create(owner, "対象プロセスの選択", 393, 105, ui::FormStyle::Dialog)) return;
        const char* captions[4] = {"LimeChat2", "CHOCOA", "TakIRC", "LimeChat1"};
        for (int i = 0; i < 4; ++i)
            RadioButton[i].Create(Handle(), kRadioId + i, At(kRadioBounds[i]), captions[i], i == 0);
        Button1.Create(Handle(), IDOK, At(kButton1Bounds), "OK");
        Button1.SetModalResult(ui::ModalResult::OK);
        Button2.Create(Handle(), IDCANCEL, At(kButton2Bounds), "キャンセル");
        Button2.SetModalResult(ui::ModalResult::Cancel);
        CheckBox1.Create(Handle(), kCheckBoxId, At(kCheckBox1Bounds), "クリップボード経由で貼り付けする");
        SetDefaultButton(&Button1);
        SetCancelButton(&Button2);
    }
    ui::Rect At(const ui::Rect& r96) const { return ui::ScaleDpi(r96, Dpi()); }

    ui::RadioButton* Radio(int index) { return index >= 1 && index <= 4 ? &RadioButton[index - 1] : nullptr; }
    const ui::RadioButton* Radio(int index) const {
        return index >= 1 && index <= 4 ? &RadioButton[index - 1] : nullptr;
    }

    // DestEditView
    void SetRadio(int index, bool enabled, const std::string& caption) override {
        if (ui::RadioButton* r = Radio(index)) {
            r->SetEnabled(enabled);
            r->SetText(caption);
        }
    }
    bool RadioEnabled(int index) const override {
        const ui::RadioButton* r = Radio(index);
        return r && r->Handle() && r->Enabled();
    }
    void CheckRadio(int index) override {
        if (ui::RadioButton* r = Radio(index)) r->SetChecked(true);
    }
    bool RadioChecked(int index) const override {
        const ui::RadioButton* r = Radio(index);
        return r && r->Checked();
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

void TDestEditForm::SendText(const std::string& text, bool pressEnter) { impl_->logic.SendText(text, pressEnter); }

HWND TDestEditForm::Handle() const { return impl_->Handle(); }
HWND TDestEditForm::RadioButton(int index) const {
    const ui::RadioButton* r = impl_->Radio(index);
    return r ? r->Handle() : nullptr;
}
HWND TDestEditForm::Button1() const { return impl_->Button1.Handle(); }
HWND TDestEditForm::Button2() const { return impl_->Button2.Handle(); }
HWND TDestEditForm::CheckBox1() const { return impl_->CheckBox1.Handle(); }
const delivery::DestEditLogic& TDestEditForm::Target() const { return impl_->logic; }

}  // namespace karvelo

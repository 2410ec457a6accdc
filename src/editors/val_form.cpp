#include "editors/val_form.h"

namespace karvelo {

TValForm::TValForm() = default;
TValForm::~TValForm() = default;

bool TValForm::Create(HWND owner) { return ui::Form::Create(owner, "変数の設定", 360, 280, ui::FormStyle::Dialog); }

bool TValForm::Execute() {
    Data();
    ShowModal();
    return false;
}

TTRPGVariable& TValForm::Data() {
    if (!FData) FData = std::make_unique<TTRPGVariable>();
    return *FData;
}

}  // namespace karvelo

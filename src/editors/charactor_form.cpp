#include "editors/charactor_form.h"

namespace karvelo {

TCharactorForm::TCharactorForm() = default;
TCharactorForm::~TCharactorForm() = default;

bool TCharactorForm::Create(HWND owner) {
    return ui::Form::Create(owner, "キャラクターの設定", 560, 400, ui::FormStyle::Dialog);
}

bool TCharactorForm::Execute(bool /*GMMode*/) {
    ShowModal();
    return false;
}

TTRPGCharactorData& TCharactorForm::Data() {
    if (!FData) FData = std::make_unique<TTRPGCharactorData>();
    return *FData;
}

}  // namespace karvelo

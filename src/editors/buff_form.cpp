#include "editors/buff_form.h"

namespace karvelo {

namespace {
constexpr std::int32_t kNewBuffRounds = 18;

std::unique_ptr<TTRPGBuff> FreshBuff() {
    auto buff = std::make_unique<TTRPGBuff>();
    buff->SetLeft(kNewBuffRounds);
    return buff;
}
}  // namespace

TBuffForm::TBuffForm() : FBuff(FreshBuff()) {}
TBuffForm::~TBuffForm() = default;

bool TBuffForm::Create(HWND owner) {
    return ui::Form::Create(owner, "能力値修正の設定", 400, 300, ui::FormStyle::Dialog);
}

void TBuffForm::SetBuff(const TTRPGBuff* buff) {
    if (buff) {
        FBuff->Assign(buff);
    } else {
        FBuff = FreshBuff();
    }
}

void TBuffForm::SetTagChoices(const text::LineList* choices) {
    if (choices) {
        FTagChoices.Assign(*choices);
    } else {
        FTagChoices.Clear();
    }
}

bool TBuffForm::Execute() {
    ShowModal();
    return false;
}

}  // namespace karvelo

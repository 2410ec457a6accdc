#include "editors/data_form.h"

namespace karvelo {

bool TDataForm::Create(HWND owner) {
    return ui::Form::Create(owner, "変数データの設定", 320, 240, ui::FormStyle::Dialog);
}

bool TDataForm::Execute() {
    ShowModal();
    return false;
}

}  // namespace karvelo

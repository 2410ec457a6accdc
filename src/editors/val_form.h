#pragma once
// The variable editor "変数の設定". For now an empty dialog with its working
// variable; its fields come later.
#include <windows.h>

#include <memory>

#include "model/variable.h"
#include "ui/form.h"

namespace karvelo {

class TValForm : public ui::Form {
public:
    TValForm();
    ~TValForm() override;

    bool Create(HWND owner);
    // Runs the dialog modally; true when closed with "OK" (never, for now).
    bool Execute();
    // The dialog's own variable, created when missing.
    TTRPGVariable& Data();

private:
    std::unique_ptr<TTRPGVariable> FData;
};

}  // namespace karvelo

#pragma once
// The data-source dialog "変数データの設定". Created at start-up; nothing opens
// it yet.
#include <windows.h>

#include "ui/form.h"

namespace karvelo {

class TDataForm : public ui::Form {
public:
    bool Create(HWND owner);
    // Runs the dialog modally; true when closed with "OK" (never, for now).
    bool Execute();
};

}  // namespace karvelo

#pragma once
// The character settings dialog "キャラクターの設定". For now an empty dialog
// with the members the main window calls; its list of character files and
// editing pages come later.
#include <windows.h>

#include <functional>
#include <memory>

#include "model/charactor.h"
#include "ui/form.h"

namespace karvelo {

class TCharactorForm : public ui::Form {
public:
    TCharactorForm();
    ~TCharactorForm() override;

    // Once at start-up; the window stays hidden until Execute.
    bool Create(HWND owner);

    // Runs the dialog modally. GMMode: whether the main window is in GM mode.
    // True only when the dialog was closed with "OK" (never, while the
    // dialog has no pages).
    bool Execute(bool GMMode);

    // The character the dialog last produced; created on first use.
    TTRPGCharactorData& Data();

    // Raised by "追加" in GM mode after Data has been filled.
    std::function<void()> OnAddCharactor;

private:
    std::unique_ptr<TTRPGCharactorData> FData;
};

}  // namespace karvelo

#pragma once
// The application object: the seven windows, created once at start-up in a
// fixed order and freed at exit, and the message loop.
#include <future>

#include "app/main_form.h"
#include "delivery/dest_edit_form.h"
#include "editors/buff_form.h"
#include "editors/charactor_form.h"
#include "editors/data_form.h"
#include "editors/export_form.h"
#include "editors/val_form.h"

namespace karvelo {

class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Creates and shows the main window (its hidden GM list made right after
    // it shows), then creates the target dialog, the character dialog, the
    // variable dialog, the modifier dialog, the variable data dialog and the
    // export dialog, all hidden. False when a window cannot be made.
    // With a session to resume, the main window shows it as it shows (its
    // characters read from rootFolder\Settings), and the target is looked
    // for once the dialogs are there; `report` tells what could not be
    // brought back. `early`, when valid, gives the characters read and
    // decoded on another thread while the main window was made.
    bool CreateForms(const session::Session* resume = nullptr, const std::wstring& rootFolder = {},
                     TMainForm::ResumeReport* report = nullptr, std::future<RestoredPlay>* early = nullptr);
    // Runs the message loop until the main window closes.
    int Run();

    // Declared in creation order; destroyed in reverse, the main window last.
    TMainForm MainForm;
    TDestEditForm DestEditForm;
    TCharactorForm CharactorForm;
    TValForm ValForm;
    TBuffForm BuffForm;
    TDataForm DataForm;
    TExportForm ExportForm;
};

}  // namespace karvelo

#include "app/application.h"

#include "ui/application.h"

namespace karvelo {

TApplication::TApplication() = default;

TApplication::~TApplication() {
    // Owned windows go with their owner; take the dialogs down first so that
    // each object destroys its own window.
    if (ExportForm.Handle()) DestroyWindow(ExportForm.Handle());
    if (DataForm.Handle()) DestroyWindow(DataForm.Handle());
    if (BuffForm.Handle()) DestroyWindow(BuffForm.Handle());
    if (ValForm.Handle()) DestroyWindow(ValForm.Handle());
    if (CharactorForm.Handle()) DestroyWindow(CharactorForm.Handle());
}

bool TApplication::CreateForms(const session::Session* resume, const std::wstring& rootFolder,
                               TMainForm::ResumeReport* report, std::future<RestoredPlay>* early) {
    TMainForm::ResumeReport resumed;
    if (resume) {
        // The window shows what was resumed from its first paint: the GM
        // list is needed at once, the dialogs only for the target.
        if (!MainForm.Create(/*deferGmList=*/false)) return false;
        resumed = early && early->valid() ? MainForm.RestoreSession(*resume, early->get())
                                          : MainForm.RestoreSession(*resume, rootFolder);
        MainForm.ShowPlaced();
    } else {
        if (!MainForm.Create(/*deferGmList=*/true)) return false;
        // The main window shows as soon as it exists; the GM list, hidden in
        // the PL mode the window starts in, and the dialogs, hidden until
        // they are needed, follow before the message loop starts, so nothing
        // can be done with the window before they are there.
        MainForm.Show();
        if (!MainForm.CreateGmList()) return false;
    }
    HWND owner = MainForm.Handle();
    DestEditForm.Create(owner);
    if (!CharactorForm.Create(owner) || !ValForm.Create(owner) || !BuffForm.Create(owner) || !DataForm.Create(owner) ||
        !ExportForm.Create(owner))
        return false;
    CharactorForm.SetValForm(&ValForm);
    CharactorForm.SetDataForm(&DataForm);
    CharactorForm.SetExportForm(&ExportForm);
    MainForm.SetDialogs(&DestEditForm, &CharactorForm, &BuffForm);
    MainForm.SetExportForm(&ExportForm);
    if (resume) MainForm.RestoreTarget(*resume, resumed);
    MainForm.StartHotKeys();
    if (report) *report = std::move(resumed);
    return true;
}

int TApplication::Run() { return ui::RunMessageLoop(); }

}  // namespace karvelo

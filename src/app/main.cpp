// karvelo.exe: program start.
#include <windows.h>

#include <exception>
#include <future>
#include <optional>

#include "app/application.h"
#include "app/session_keeper.h"
#include "app/settings_folder.h"
#include "controls/handler_errors.h"
#include "ui/application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace karvelo;
    try {
        ui::InitControls();
        // The dial spin edits report their handlers' exceptions through the
        // same error box as every other window, owned by the window the
        // edit is in.
        SetHandlerErrorReporter([](HWND edit, const std::exception& e) { ui::ShowErrorBox(edit, e.what()); });
        EnsureSettingsFolder();
        ui::SetApplicationTitle("Karvelo");
        // The session beside the executable; declared before the windows so
        // that it outlives them.
        const std::wstring folder = FolderOf(ui::ExecutablePath());
        TSessionKeeper keeper(folder);
        const std::optional<session::Session> kept = keeper.Open();
        // The characters of a session to resume are read and the current one
        // decoded on a thread of their own while the main window is made:
        // neither needs the other, and done after it they would hold the
        // window back from showing by as long again.
        std::future<RestoredPlay> early;
        if (kept && !kept->charactors.empty())
            early = std::async(std::launch::async,
                               [&kept, &folder] { return RestorePlay(*kept, TMainForm::SettingsReader(folder)); });
        TApplication app;
        TMainForm::ResumeReport report;
        if (!app.CreateForms(kept ? &*kept : nullptr, folder, &report, &early)) return 1;
        keeper.Attach(app.MainForm, report);
        return app.Run();
    } catch (...) {
        ui::ShowCurrentExceptionBox(nullptr);  // no window is left to own it
        return 1;
    }
}

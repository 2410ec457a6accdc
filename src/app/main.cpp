// karvelo.exe: program start.
#include <windows.h>

#include <exception>

#include "app/application.h"
#include "app/settings_folder.h"
#include "controls/handler_errors.h"
#include "ui/application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace karvelo;
    try {
        ui::InitControls();
        // The dial spin edits report their handlers' exceptions through the
        // same error box as every other window.
        SetHandlerErrorReporter([](HWND, const std::exception& e) { ui::ShowErrorBox(e.what()); });
        EnsureSettingsFolder();
        ui::SetApplicationTitle("Karvelo");
        TApplication app;
        if (!app.CreateForms()) return 1;
        return app.Run();
    } catch (...) {
        ui::ShowCurrentExceptionBox();
        return 1;
    }
}

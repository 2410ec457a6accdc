#include "controls/handler_errors.h"

#include <stdexcept>
#include <utility>

#include "ui/application.h"

namespace karvelo {

namespace {

THandlerErrorReporter& Reporter() {
    static THandlerErrorReporter reporter;
    return reporter;
}

}  // namespace

void SetHandlerErrorReporter(THandlerErrorReporter reporter) { Reporter() = std::move(reporter); }

void ReportHandlerError(HWND owner) noexcept {
    if (!Reporter()) {
        ui::ShowCurrentExceptionBox(owner);
        return;
    }
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            Reporter()(owner, e);
        } catch (...) {
            Reporter()(owner, std::runtime_error("Unknown exception"));
        }
    } catch (...) {
        // A reporter that throws itself has nowhere left to go.
    }
}

}  // namespace karvelo

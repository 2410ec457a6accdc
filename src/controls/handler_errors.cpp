#include "controls/handler_errors.h"

#include <stdexcept>
#include <utility>

#include "text/codepage.h"

namespace karvelo {

namespace {

THandlerErrorReporter& Reporter() {
    static THandlerErrorReporter reporter;
    return reporter;
}

void DefaultReport(HWND owner, const std::exception& error) {
    HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    std::wstring text = text::SjisToWide(error.what());
    MessageBoxW(root, text.c_str(), nullptr, MB_OK | MB_ICONERROR);
}

}  // namespace

void SetHandlerErrorReporter(THandlerErrorReporter reporter) { Reporter() = std::move(reporter); }

void ReportHandlerError(HWND owner) noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            if (Reporter())
                Reporter()(owner, e);
            else
                DefaultReport(owner, e);
        } catch (...) {
            std::runtime_error unknown("unknown error");
            if (Reporter())
                Reporter()(owner, unknown);
            else
                DefaultReport(owner, unknown);
        }
    } catch (...) {
        // A reporter that throws itself has nowhere left to go.
    }
}

}  // namespace karvelo

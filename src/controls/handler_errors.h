#pragma once
// An exception thrown by an event handler (OnChange, OnUpDownChanging...)
// while one of these controls processes a window message must not cross the
// window procedure. The control catches it and shows it in the application's
// standard error box (ui/application.h), and the program carries on.
#include <windows.h>

#include <exception>
#include <functional>

namespace karvelo {

// `owner` is the control's window (a parent for the message box).
using THandlerErrorReporter = std::function<void(HWND owner, const std::exception& error)>;

// Sends these exceptions elsewhere instead (a test that records them); an
// empty function restores the standard error box.
void SetHandlerErrorReporter(THandlerErrorReporter reporter);

// Call inside a catch block only: reports the exception being handled.
void ReportHandlerError(HWND owner) noexcept;

}  // namespace karvelo

#pragma once
// An exception thrown by an event handler (OnChange, OnUpDownChanging...)
// while one of these controls processes a window message must not cross the
// window procedure. The control catches it and hands it to the reporter set
// here; the application points this at its standard error box and carries on.
#include <windows.h>

#include <exception>
#include <functional>

namespace karvelo {

// `owner` is the control's window (a parent for the message box).
using THandlerErrorReporter = std::function<void(HWND owner, const std::exception& error)>;

// Replaces the reporter; an empty function restores the default, a plain
// error box with the message.
void SetHandlerErrorReporter(THandlerErrorReporter reporter);

// Call inside a catch block only: reports the exception being handled.
void ReportHandlerError(HWND owner) noexcept;

}  // namespace karvelo

#pragma once
// Opening a document or a folder with the program Windows gives it, as a
// double-click in Explorer does: a web page in the default browser, a folder
// in Explorer. One narrow seam, so that a test can see what was asked
// without a browser starting.
#include <windows.h>

#include <functional>
#include <string>

namespace karvelo::ui {

// Opens `path` (a file or a folder) for the user. Throws karvelo::Error
// naming it, with the system's reason, when Windows could not.
void OpenInShell(HWND owner, const std::wstring& path);

// Replaces what OpenInShell does (a test records the paths instead); an
// empty function restores Windows' own.
using ShellOpener = std::function<void(HWND owner, const std::wstring& path)>;
void SetShellOpener(ShellOpener opener);

}  // namespace karvelo::ui

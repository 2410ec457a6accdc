#include "ui/shell.h"

#include <shellapi.h>

#include <utility>

#include "text/codepage.h"
#include "text/error.h"
#include "text/file_io.h"

namespace karvelo::ui {

namespace {
ShellOpener& Opener() {
    static ShellOpener opener;
    return opener;
}
}  // namespace

void SetShellOpener(ShellOpener opener) { Opener() = std::move(opener); }

void OpenInShell(HWND owner, const std::wstring& path) {
    if (Opener()) {
        Opener()(owner, path);
        return;
    }
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // Windows' own box is not shown: the program says what failed in its
    // own, owned by the window that asked.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = L"open";
    info.lpFile = path.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info))
        throw Error("\"" + text::WideToSjis(path) + "\" を開けません (" + SystemErrorText(GetLastError()) + ")");
}

}  // namespace karvelo::ui

#include "ui/search_box.h"

#include "ui/keys.h"

namespace karvelo::ui {

namespace {
bool MovesInList(WPARAM vk) {
    switch (vk) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            return true;
        default:
            return false;
    }
}
}  // namespace

bool SearchBox::Create(HWND parent, int id, const Rect& r) { return Edit::Create(parent, id, r, ""); }

bool SearchBox::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
        case WM_GETDLGCODE: {
            // Without DLGC_WANTMESSAGE, IsDialogMessage takes Enter for the
            // default button and Esc for the cancel button.
            result = CallDefault(msg, wParam, lParam);
            const auto* m = reinterpret_cast<const MSG*>(lParam);
            if (m && (m->message == WM_KEYDOWN || m->message == WM_CHAR) &&
                (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
                result |= DLGC_WANTMESSAGE;
            return true;
        }
        case WM_KEYDOWN: {
            const bool modified = KeyDown(VK_SHIFT) || KeyDown(VK_CONTROL) || KeyDown(VK_MENU);
            if (wParam == VK_RETURN) {
                ReportEnter(onEnter, lParam);
                result = 0;
                return true;
            }
            if (wParam == VK_ESCAPE) {
                if (GetWindowTextLengthW(Handle()) > 0) {
                    SetText("");
                } else if (list_) {
                    list_->Focus();
                }
                result = 0;
                return true;
            }
            if (list_ && list_->Handle() && !modified && MovesInList(wParam)) {
                // The list moves as it does for its own keys and reports the
                // change to its parent (LBN_SELCHANGE).
                result = SendMessageW(list_->Handle(), WM_KEYDOWN, wParam, lParam);
                return true;
            }
            return false;
        }
        case WM_CHAR:
            // The characters of Enter, Ctrl+Enter and Esc: a single-line
            // edit answers them with a beep.
            if (wParam == '\r' || wParam == '\n' || wParam == 0x1B) {
                result = 0;
                return true;
            }
            return false;
        default:
            return Edit::OnMessage(msg, wParam, lParam, result);
    }
}

}  // namespace karvelo::ui

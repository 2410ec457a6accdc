#include "ui/cell_edit.h"

namespace karvelo::ui {

bool CellEdit::Begin(ListView& list, int row, int column, const std::string& text) {
    HWND lv = list.Handle();
    if (!lv || row < 0 || row >= list.Count() || column < 0 || column >= list.ColumnCount()) return false;
    if (editing_) End(true);
    RECT cell{};
    cell.top = column;
    cell.left = column == 0 ? LVIR_LABEL : LVIR_BOUNDS;
    if (!SendMessageW(lv, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell))) return false;
    if (column == 0) cell.right = cell.left + list.ColumnWidth(0);
    const Rect r{cell.left, cell.top, cell.right, cell.bottom};
    if (!Handle()) {
        // A child of the list, so that it stands over the rows; the list's
        // font.
        if (!Create(lv, 1, r, "")) return false;
        SetWindowLongPtrW(Handle(), GWL_STYLE, GetWindowLongPtrW(Handle(), GWL_STYLE) | WS_BORDER);
    } else {
        SetBounds(r);
    }
    SendMessageW(Handle(), WM_SETFONT, SendMessageW(lv, WM_GETFONT, 0, 0), FALSE);
    list_ = &list;
    row_ = row;
    column_ = column;
    SetText(text);
    SelectAll();
    editing_ = true;
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
    ::SetFocus(Handle());
    return true;
}

void CellEdit::End(bool take) {
    if (!editing_) return;
    editing_ = false;
    const std::string text = Text();
    // The keyboard back to the list before the edit hides: a hidden window
    // that keeps the focus leaves the window with none.
    if (GetFocus() == Handle() && list_ && list_->Handle()) ::SetFocus(list_->Handle());
    ShowWindow(Handle(), SW_HIDE);
    if (take && onTaken) onTaken(row_, column_, text);
}

bool CellEdit::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
        case WM_GETDLGCODE:
            // Enter, Esc and Tab are the edit's own while it edits, not the
            // window's buttons' or its keyboard navigation's.
            result = CallDefault(msg, wParam, lParam) | DLGC_WANTALLKEYS;
            return true;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN || wParam == VK_TAB) {
                End(true);
                result = 0;
                return true;
            }
            if (wParam == VK_ESCAPE) {
                End(false);
                result = 0;
                return true;
            }
            return false;
        case WM_CHAR:
            // Their characters would beep.
            if (wParam == '\r' || wParam == '\t' || wParam == 0x1B) {
                result = 0;
                return true;
            }
            return false;
        case WM_KILLFOCUS:
            result = CallDefault(msg, wParam, lParam);
            End(true);
            return true;
        default:
            return Edit::OnMessage(msg, wParam, lParam, result);
    }
}

}  // namespace karvelo::ui

#include "controls/dire_draw_panel.h"

#include <windowsx.h>

#include "controls/dial_layout.h"
#include "controls/handler_errors.h"

namespace karvelo {

namespace {

constexpr wchar_t kClassName[] = L"KarveloDireDrawPanel";

HINSTANCE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

bool RegisterPanelClass(WNDPROC proc) {
    static const bool registered = [proc] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = proc;
        wc.hInstance = ThisModule();
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

TShiftState ShiftFromKeyFlags(WPARAM keys) {
    auto held = [keys](unsigned flag) -> int16_t { return (keys & flag) ? int16_t(-0x8000) : int16_t(0); };
    TKeyStates k;
    k.Shift = held(MK_SHIFT);
    k.Ctrl = held(MK_CONTROL);
    k.LButton = held(MK_LBUTTON);
    k.RButton = held(MK_RBUTTON);
    k.MButton = held(MK_MBUTTON);
    return ComposeShiftState(k);
}

// One line of the bevel, drawn as a filled strip so that its ends are exact.
void Strip(HDC dc, int left, int top, int right, int bottom, HBRUSH brush) {
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, brush);
}

}  // namespace

TDireDrawPanel::~TDireDrawPanel() {
    if (FHandle) {
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
}

bool TDireDrawPanel::Create(HWND parent, int x, int y, int w, int h) {
    if (FHandle || !RegisterPanelClass(&WndProc)) return false;
    FDown = false;
    CreateWindowExW(0, kClassName, nullptr, WS_CHILD | WS_VISIBLE, x, y, w, h, parent, nullptr, ThisModule(), this);
    return FHandle != nullptr;
}

void TDireDrawPanel::SetDown(bool pressed) {
    if (FDown == pressed) return;
    FDown = pressed;
    if (FHandle) InvalidateRect(FHandle, nullptr, TRUE);
}

void TDireDrawPanel::Paint(HDC dc) const {
    RECT rc{};
    if (FHandle) GetClientRect(FHandle, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));

    // Raised: light above and left, shadow below and right; pressed swaps them.
    HBRUSH light = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
    HBRUSH topLeft = FDown ? shadow : light;
    HBRUSH bottomRight = FDown ? light : shadow;
    Strip(dc, rc.left, rc.top, rc.right - 1, rc.top + 1, topLeft);
    Strip(dc, rc.left, rc.top, rc.left + 1, rc.bottom - 1, topLeft);
    Strip(dc, rc.right - 1, rc.top, rc.right, rc.bottom, bottomRight);
    Strip(dc, rc.left, rc.bottom - 1, rc.right, rc.bottom, bottomRight);

    const int dpi = FHandle ? static_cast<int>(GetDpiForWindow(FHandle)) : 96;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    for (const TSegment& s : DiamondSegments(FDown, dpi)) {
        MoveToEx(dc, s.X1, s.Y1, nullptr);
        LineTo(dc, s.X2, s.Y2);
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

LRESULT CALLBACK TDireDrawPanel::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<TDireDrawPanel*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->FHandle = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TDireDrawPanel*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->FHandle = nullptr;
        self->FDown = false;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    try {
        return self->HandleMessage(msg, wParam, lParam);
    } catch (...) {
        ReportHandlerError(hwnd);
        return 0;
    }
}

LRESULT TDireDrawPanel::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT fills the whole panel; erasing first only flickers
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(FHandle, &ps);
        Paint(dc);
        EndPaint(FHandle, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (OnMouseDown) {
            TMouseButton b = msg == WM_LBUTTONDOWN   ? TMouseButton::mbLeft
                             : msg == WM_RBUTTONDOWN ? TMouseButton::mbRight
                                                     : TMouseButton::mbMiddle;
            OnMouseDown(b, ShiftFromKeyFlags(wParam), x, y);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (OnMouseMove) OnMouseMove(ShiftFromKeyFlags(wParam), x, y);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        if (OnMouseUp) {
            TMouseButton b = msg == WM_LBUTTONUP   ? TMouseButton::mbLeft
                             : msg == WM_RBUTTONUP ? TMouseButton::mbRight
                                                   : TMouseButton::mbMiddle;
            OnMouseUp(b, ShiftFromKeyFlags(wParam), x, y);
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (OnCaptureLost) OnCaptureLost();
        return 0;
    default:
        return DefWindowProcW(FHandle, msg, wParam, lParam);
    }
}

}  // namespace karvelo

#include "ui/window.h"

#include <unordered_set>

#include "text/codepage.h"
#include "ui/application.h"
#include "ui/reflect.h"

namespace karvelo::ui {

namespace {
// Marks a window's GWLP_USERDATA as holding a Window*; a standard control
// subclassed elsewhere may use its user data for something else.
constexpr wchar_t kWindowProp[] = L"KarveloWindow";

// The classes registered here also keep the Window* in their extra window
// bytes: the process reads those itself, where every GetProp is a round trip
// to the server under Wine, once for each message the window gets.
constexpr int kSelfSlot = 0;

Window* SelfOf(HWND hwnd) { return reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, kSelfSlot)); }
}  // namespace

Window::~Window() {
    if (hwnd_) {
        HWND h = hwnd_;
        // The window outlives its object only by mistake; make sure no message
        // reaches a destroyed object.
        SetWindowLongPtrW(h, kSelfSlot, 0);
        RemovePropW(h, kWindowProp);
        hwnd_ = nullptr;
        DestroyWindow(h);
    }
}

Window* Window::FromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    // A window of one of the classes registered here: its extra bytes are ours.
    if (GetClassLongPtrW(hwnd, GCLP_WNDPROC) == reinterpret_cast<ULONG_PTR>(&Window::Trampoline)) {
        if (Window* self = SelfOf(hwnd)) return self;
    }
    return static_cast<Window*>(GetPropW(hwnd, kWindowProp));
}

std::string Window::Text() const {
    if (!hwnd_) return {};
    int n = GetWindowTextLengthW(hwnd_);
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(hwnd_, w.data(), n + 1);
    w.resize(static_cast<size_t>(n > 0 ? n : 0));
    return text::WideToSjis(w);
}

void Window::SetText(std::string_view sjis) {
    if (hwnd_) SetWindowTextW(hwnd_, text::SjisToWide(sjis).c_str());
}

Rect Window::Bounds() const {
    RECT r{};
    if (!hwnd_) return {};
    GetWindowRect(hwnd_, &r);
    if (HWND parent = GetParent(hwnd_); parent && (GetWindowLongW(hwnd_, GWL_STYLE) & WS_CHILD)) {
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    }
    return Rect{r.left, r.top, r.right, r.bottom};
}

void Window::SetBounds(const Rect& r) {
    if (hwnd_)
        SetWindowPos(hwnd_, nullptr, r.left, r.top, r.Width(), r.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

Rect Window::ClientRect() const {
    RECT r{};
    if (hwnd_) GetClientRect(hwnd_, &r);
    return Rect{r.left, r.top, r.right, r.bottom};
}

bool Window::Visible() const { return hwnd_ && (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE); }

void Window::SetVisible(bool visible) {
    if (hwnd_ && Visible() != visible) ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
}

int Window::Dpi() const {
    if (!hwnd_) return kBaseDpi;
    UINT dpi = GetDpiForWindow(hwnd_);
    return dpi ? static_cast<int>(dpi) : kBaseDpi;
}

bool Window::CreateWindowOf(const wchar_t* className, UINT classStyle, HBRUSH background, DWORD exStyle,
                            std::wstring_view title, DWORD style, int x, int y, int width, int height, HWND parent,
                            HMENU menuOrId) {
    static std::unordered_set<std::wstring> registered;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!registered.contains(className)) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = classStyle;
        wc.lpfnWndProc = &Window::Trampoline;
        wc.cbWndExtra = sizeof(Window*);
        wc.hInstance = instance;
        // Under Wine every cursor or icon loaded, and the small icon made
        // from a class icon, is a few dozen server trips: the arrow is loaded
        // once, and only the classes of top-level windows (which show it in
        // their caption) get the program's icon.
        static const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
        wc.hCursor = arrow;
        wc.hbrBackground = background;
        wc.lpszClassName = className;
        if (!(style & WS_CHILD)) {
            wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
            if (!wc.hIcon) wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
        }
        if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
        registered.insert(className);
    }
    std::wstring t(title);
    HWND h =
        CreateWindowExW(exStyle, className, t.c_str(), style, x, y, width, height, parent, menuOrId, instance, this);
    return h != nullptr;
}

LRESULT Window::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return DefaultHandling(msg, wParam, lParam); }

LRESULT Window::DefaultHandling(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (ReflectToChild(msg, wParam, lParam, result)) return result;
    if (msg == WM_SETCURSOR && ApplyApplicationCursor()) return TRUE;
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

bool ReflectToChild(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_COMMAND && lParam != 0) {
        result = SendMessageW(reinterpret_cast<HWND>(lParam), kReflectedCommand, wParam, lParam);
        return true;
    }
    if (msg == WM_NOTIFY && lParam != 0) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->hwndFrom) {
            result = SendMessageW(hdr->hwndFrom, kReflectedNotify, wParam, lParam);
            return true;
        }
    }
    return false;
}

LRESULT CALLBACK Window::Trampoline(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* self = nullptr;
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        self = static_cast<Window*>(cs->lpCreateParams);
        if (self) {
            self->hwnd_ = hwnd;
            SetWindowLongPtrW(hwnd, kSelfSlot, reinterpret_cast<LONG_PTR>(self));
            SetPropW(hwnd, kWindowProp, self);
        }
    } else {
        // The property still answers for a class of the same name that was
        // registered elsewhere without the extra bytes.
        self = SelfOf(hwnd);
        if (!self) self = static_cast<Window*>(GetPropW(hwnd, kWindowProp));
    }
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);

    LRESULT result = 0;
    try {
        result = self->HandleMessage(msg, wParam, lParam);
    } catch (...) {
        ShowCurrentExceptionBox(hwnd);
        result = 0;
    }
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, kSelfSlot, 0);
        RemovePropW(hwnd, kWindowProp);
        self->hwnd_ = nullptr;
        try {
            self->OnDestroyed();
        } catch (...) {
            ShowCurrentExceptionBox(hwnd);
        }
    }
    return result;
}

}  // namespace karvelo::ui

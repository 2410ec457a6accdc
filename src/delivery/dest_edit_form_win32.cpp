#include "delivery/dest_edit_form.h"

#include <exception>

#include "delivery/desktop_win32.h"
#include "delivery/dest_edit_layout.h"
#include "text/codepage.h"

namespace karvelo {

namespace {

constexpr wchar_t kClassName[] = L"KarveloDestEditForm";
constexpr int kRadioId = 101;  // RadioButton1..4 are 101..104
constexpr int kCheckBoxId = 110;

void RegisterFormClass(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    if (GetClassInfoExW(instance, kClassName, &wc)) return;
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;  // replaced per window in Create
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
}

void ShowErrorBox(HWND owner, const char* sjisMessage) {
    std::wstring message = text::SjisToWide(sjisMessage);
    if (!message.empty() && message.back() > L'.') message += L'.';
    MessageBoxW(owner, message.c_str(), L"Karvelo", MB_OK | MB_ICONERROR);
}

}  // namespace

struct TDestEditForm::Impl final : delivery::DestEditView {
    Impl(delivery::Desktop* given)
        : ownDesktop(given ? nullptr : std::make_unique<delivery::Win32Desktop>()),
          logic(given ? *given : *ownDesktop, *this) {}
    ~Impl() override {
        if (hwnd) DestroyWindow(hwnd);
        if (font) DeleteObject(font);
    }

    std::unique_ptr<delivery::Win32Desktop> ownDesktop;
    delivery::DestEditLogic logic;
    HWND hwnd = nullptr;
    HWND radio[4] = {};
    HWND button1 = nullptr, button2 = nullptr, checkBox1 = nullptr;
    HFONT font = nullptr;
    int modalResult = 0;

    void Create(HWND owner);
    void Layout();
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    HWND Radio(int index) const { return index >= 1 && index <= 4 ? radio[index - 1] : nullptr; }

    // DestEditView
    void SetRadio(int index, bool enabled, const std::string& caption) override {
        HWND r = Radio(index);
        if (!r) return;
        EnableWindow(r, enabled);
        SetWindowTextW(r, text::SjisToWide(caption).c_str());
    }
    bool RadioEnabled(int index) const override {
        HWND r = Radio(index);
        return r && IsWindowEnabled(r);
    }
    void CheckRadio(int index) override {
        for (int i = 1; i <= 4; ++i)
            if (HWND r = Radio(i)) SendMessageW(r, BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    bool RadioChecked(int index) const override {
        HWND r = Radio(index);
        return r && SendMessageW(r, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    bool ClipboardMode() const override {
        return checkBox1 && SendMessageW(checkBox1, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    void SetClipboardMode(bool checked) override {
        if (checkBox1) SendMessageW(checkBox1, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    bool ShowModal() override;
    void ShowMessage(const std::string& text) override {
        MessageBoxW(hwnd ? GetWindow(hwnd, GW_OWNER) : nullptr, text::SjisToWide(text).c_str(), L"Karvelo", MB_OK);
    }
};

void TDestEditForm::Impl::Create(HWND owner) {
    if (hwnd) return;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterFormClass(instance);
    // Dialog frame, caption and close box only: not resizable, no min/max box.
    hwnd = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kClassName, L"対象プロセスの選択",
                           WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                           400, 150, owner, nullptr, instance, nullptr);
    if (!hwnd) return;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WndProc));

    auto make = [&](const wchar_t* caption, DWORD style, int id) {
        return CreateWindowExW(0, L"BUTTON", caption, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, hwnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    };
    const wchar_t* captions[4] = {L"LimeChat2", L"CHOCOA", L"TakIRC", L"LimeChat1"};
    for (int i = 0; i < 4; ++i)
        radio[i] = make(captions[i], BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0), kRadioId + i);
    button1 = make(L"OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, IDOK);
    button2 = make(L"キャンセル", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL);
    checkBox1 = make(L"クリップボード経由で貼り付けする", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, kCheckBoxId);
    Layout();
}

void TDestEditForm::Impl::Layout() {
    HWND owner = GetWindow(hwnd, GW_OWNER);
    UINT dpi = GetDpiForWindow(owner ? owner : hwnd);
    delivery::DestEditLayout l = delivery::ComputeDestEditLayout(dpi ? static_cast<int>(dpi) : 96);

    HFONT newFont = CreateFontW(l.fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
    auto place = [&](HWND control, const delivery::LayoutRect& r) {
        MoveWindow(control, r.x, r.y, r.width, r.height, FALSE);
        if (newFont) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(newFont), FALSE);
    };
    for (int i = 0; i < 4; ++i) place(radio[i], l.radio[i]);
    place(button1, l.button1);
    place(button2, l.button2);
    place(checkBox1, l.checkBox1);
    if (newFont) {
        if (font) DeleteObject(font);
        font = newFont;
    }

    RECT frame{0, 0, l.clientWidth, l.clientHeight};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)), dpi ? dpi : 96);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;

    // Centred over the main window (or the screen without one), kept on its monitor.
    RECT over{};
    if (!owner || !GetWindowRect(owner, &over)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &over, 0);
    int x = over.left + (over.right - over.left - width) / 2;
    int y = over.top + (over.bottom - over.top - height) / 2;
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (GetMonitorInfoW(MonitorFromRect(&over, MONITOR_DEFAULTTONEAREST), &mi)) {
        if (x + width > mi.rcWork.right) x = mi.rcWork.right - width;
        if (y + height > mi.rcWork.bottom) y = mi.rcWork.bottom - height;
        if (x < mi.rcWork.left) x = mi.rcWork.left;
        if (y < mi.rcWork.top) y = mi.rcWork.top;
    }
    SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TDestEditForm::Impl::ShowModal() {
    if (!hwnd) return false;
    HWND owner = GetWindow(hwnd, GW_OWNER);
    Layout();  // the main window may have moved or changed monitor since last time
    modalResult = 0;
    if (owner) EnableWindow(owner, FALSE);
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    HWND focus = button1;
    for (int i = 1; i <= 4; ++i)
        if (RadioChecked(i)) focus = Radio(i);
    SetFocus(focus);

    MSG msg;
    while (modalResult == 0) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // WM_QUIT belongs to the outer loop: hand it back and cancel.
            PostQuitMessage(static_cast<int>(msg.wParam));
            modalResult = IDCANCEL;
            break;
        }
        if (got == -1) {
            modalResult = IDCANCEL;
            break;
        }
        if (!IsDialogMessageW(hwnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Re-enable the owner before hiding, or Windows activates some other
    // program's window instead of it.
    if (owner) EnableWindow(owner, TRUE);
    ShowWindow(hwnd, SW_HIDE);
    if (owner) SetActiveWindow(owner);
    return modalResult == IDOK;
}

LRESULT CALLBACK TDestEditForm::Impl::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    // No C++ exception may unwind through the system's window procedure code.
    try {
        return self->HandleMessage(msg, wParam, lParam);
    } catch (const std::exception& e) {
        ShowErrorBox(hwnd, e.what());
    } catch (...) {
        ShowErrorBox(hwnd, "");
    }
    return 0;
}

LRESULT TDestEditForm::Impl::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                if (IsWindowVisible(hwnd)) modalResult = LOWORD(wParam);
                return 0;
            }
            break;
        case WM_CLOSE:  // the close box is Cancel; the window lives on
            if (IsWindowVisible(hwnd)) modalResult = IDCANCEL;
            return 0;
        case DM_GETDEFID:  // Enter outside a push button means OK (IsDialogMessage asks)
            return MAKELRESULT(IDOK, DC_HASDEFID);
        case WM_DPICHANGED:
            Layout();
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TDestEditForm::TDestEditForm(delivery::Desktop* desktop) : impl_(std::make_unique<Impl>(desktop)) {}
TDestEditForm::~TDestEditForm() = default;

void TDestEditForm::Create(HWND owner) { impl_->Create(owner); }

bool TDestEditForm::Execute() {
    if (!impl_->hwnd) impl_->Create(nullptr);
    return impl_->logic.Execute();
}

std::string TDestEditForm::DestName() const { return impl_->logic.DestName(); }

void TDestEditForm::SendText(const std::string& text, bool pressEnter) { impl_->logic.SendText(text, pressEnter); }

HWND TDestEditForm::Handle() const { return impl_->hwnd; }
HWND TDestEditForm::RadioButton(int index) const { return impl_->Radio(index); }
HWND TDestEditForm::Button1() const { return impl_->button1; }
HWND TDestEditForm::Button2() const { return impl_->button2; }
HWND TDestEditForm::CheckBox1() const { return impl_->checkBox1; }
const delivery::DestEditLogic& TDestEditForm::Target() const { return impl_->logic; }

}  // namespace karvelo

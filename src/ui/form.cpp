/*
 * Implements the top-level window: Create makes it hidden at a size guessed from the system DPI,
 * then corrects the size and builds the font for the window's real DPI, along with the menu bar's
 * two accelerator tables. ShowModal runs a nested loop through PumpOneMessage until SetModalResult
 * records something other than None or the window disappears, while a DisabledWindows guard keeps
 * the thread's other windows disabled. HandleMessage sends the close box, kSetModalResultMessage
 * and Esc through SetModalResult, so onCloseQuery can veto each of them. FocusChild and
 * WM_ACTIVATE share focusOnDeactivate_ and focusChosen_ to carry a chosen control across a
 * deactivation.
 */
#include "ui/form.h"

#include <vector>

#include "text/codepage.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/menu.h"

namespace karvelo::ui {

namespace {
constexpr wchar_t kFormClass[] = L"KarveloForm";
constexpr int kFontPoints = 8;

// Dialog style: a popup with a caption and a system menu, but no sizing frame and no minimise or
// maximise box.
DWORD StyleOf(FormStyle s) {
    return s == FormStyle::Sizeable ? (WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN)
                                    : (WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
}
// WS_EX_CONTROLPARENT lets the dialog manager's Tab and arrow navigation reach controls inside
// child panels.
DWORD ExStyleOf(FormStyle s) {
    return s == FormStyle::Sizeable ? WS_EX_CONTROLPARENT : (WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME);
}

// While a form runs modally every other window of the thread is disabled
// (not only its owner), so that a dialog opened from another dialog keeps
// both its callers out of reach; they come back enabled in any case.
class DisabledWindows {
public:
    // The constructor collects every candidate before disabling any of them. except_ is the modal
    // form, which has to stay enabled so it can take input.
    explicit DisabledWindows(HWND except) : except_(except) {
        EnumThreadWindows(GetCurrentThreadId(), &DisabledWindows::Visit, reinterpret_cast<LPARAM>(this));
        for (HWND h : windows_) EnableWindow(h, FALSE);
    }
    ~DisabledWindows() {
        // The loop only re-enables windows this guard disabled, so a window that was already
        // disabled stays disabled. IsWindow skips windows that were destroyed during the run.
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
            if (IsWindow(*it)) EnableWindow(*it, TRUE);
    }
    DisabledWindows(const DisabledWindows&) = delete;
    DisabledWindows& operator=(const DisabledWindows&) = delete;

private:
    // Windows that are hidden or already disabled are left alone. For example, during a dialog
    // opened from a dialog, the main window was already disabled by the outer run, so the inner
    // run re-enables only the outer dialog.
    static BOOL CALLBACK Visit(HWND h, LPARAM self) {
        auto* me = reinterpret_cast<DisabledWindows*>(self);
        if (h != me->except_ && IsWindowVisible(h) && IsWindowEnabled(h)) me->windows_.push_back(h);
        return TRUE;
    }
    HWND except_;
    std::vector<HWND> windows_;
};
}  // namespace

// The font and both accelerator tables are freed after DestroyWindow, once the window and its
// children are gone. The Menu is not deleted because the form does not own it.
Form::~Form() {
    if (HWND h = Handle()) {
        // Detach the menu first: the Menu object owns the HMENU and frees it.
        SetMenu(h, nullptr);
        DestroyWindow(h);
    }
    if (font_) DeleteObject(font_);
    if (accelerators_) DestroyAcceleratorTable(accelerators_);
    if (repeatingAccelerators_) DestroyAcceleratorTable(repeatingAccelerators_);
}

bool Form::Create(HWND owner, std::string_view caption, int clientWidth96, int clientHeight96, FormStyle style,
                  Menu* menuBar) {
    InitControls();
    // The form keeps only a pointer, used for WM_COMMAND dispatch. The Menu must stay alive as
    // long as the window does.
    menuBar_ = menuBar;
    // The main window takes the position Windows chooses for a new window;
    // dialogs are centred over their owner each time they are shown.
    int xy = style == FormStyle::Sizeable ? CW_USEDEFAULT : 0;
    // Made at its size for the DPI it will most likely get (the system's):
    // under Wine each resize of a top-level window is a round trip to the X
    // server besides the messages. Checked below all the same.
    const int likelyDpi = static_cast<int>(GetDpiForSystem());
    // Example: a client area of 300x200 at 96 DPI becomes 450x300 at 144. AdjustWindowRectExForDpi
    // then adds the frame, the caption and, when there is a menu bar, the bar's height.
    RECT outer{0, 0, ScaleDpi(clientWidth96, likelyDpi), ScaleDpi(clientHeight96, likelyDpi)};
    AdjustWindowRectExForDpi(&outer, StyleOf(style), menuBar != nullptr, ExStyleOf(style),
                             static_cast<UINT>(likelyDpi));
    // COLOR_BTNFACE + 1 is the Win32 way of naming a system-colour brush. The caption is converted
    // from Shift-JIS to UTF-16. The menu handle is passed at creation so the bar is already
    // present when the window is first sized.
    if (!CreateWindowOf(kFormClass, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), ExStyleOf(style),
                        text::SjisToWide(caption), StyleOf(style), xy, xy, outer.right - outer.left,
                        outer.bottom - outer.top, owner, menuBar ? menuBar->Handle() : nullptr))
        return false;
    if (menuBar) {
        menuBar->AttachTo(Handle());
        std::vector<ACCEL> keys = menuBar->Accelerators();
        // The full table includes the repeating keys too; the second table holds only those. Each
        // table stays null when the menu bar has no shortcut of that kind.
        if (!keys.empty()) accelerators_ = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
        keys = menuBar->Accelerators(true);
        if (!keys.empty()) repeatingAccelerators_ = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
    }
    // The window's own DPI can differ from the system's when it opens on another monitor. dpi_ is
    // also the base that WM_DPICHANGED rescales from.
    dpi_ = Dpi();
    MakeFont(dpi_);
    const int width = ScaleDpi(clientWidth96, dpi_), height = ScaleDpi(clientHeight96, dpi_);
    // Resizes only when the guess missed, whether from a different DPI or from a menu bar that
    // wrapped.
    if (ClientRect().Width() != width || ClientRect().Height() != height) SetClientSize(width, height);
    return true;
}

// A negative height asks GDI for the character height rather than the cell height. 8 points at 96
// DPI gives -MulDiv(8,96,72) = -11, and at 144 DPI gives -16. If creation fails, the old font is
// kept; the old one is freed only after a new one exists.
void Form::MakeFont(int dpi) {
    HFONT old = font_;
    UiFont face = ChooseUiFont();
    font_ =
        CreateFontW(-MulDiv(kFontPoints, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, face.charset,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.name);
    if (!font_) font_ = old;
    else if (old) DeleteObject(old);
}

void Form::SetClientSize(int width, int height) {
    HWND h = Handle();
    if (!h) return;
    // The form reads its actual styles, so the same code works for both FormStyle values.
    DWORD style = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE));
    DWORD ex = static_cast<DWORD>(GetWindowLongW(h, GWL_EXSTYLE));
    RECT r{0, 0, width, height};
    AdjustWindowRectExForDpi(&r, style, GetMenu(h) != nullptr, ex, static_cast<UINT>(Dpi()));
    SetWindowPos(h, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that wraps onto a second line takes its height from the
    // client area, which AdjustWindowRectEx does not foresee: correct once.
    RECT c;
    GetClientRect(h, &c);
    int dw = width - (c.right - c.left), dh = height - (c.bottom - c.top);
    // Example: if the bar wraps and takes 19 more pixels, the client area comes out 19 short, dh
    // is 19, and the window grows by exactly that.
    if (dw != 0 || dh != 0) {
        RECT w;
        GetWindowRect(h, &w);
        SetWindowPos(h, nullptr, 0, 0, (w.right - w.left) + dw, (w.bottom - w.top) + dh,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Form::Show() {
    if (!Handle()) return;
    ShowWindow(Handle(), SW_SHOW);
    // UpdateWindow paints the window at once instead of waiting for a queued WM_PAINT.
    UpdateWindow(Handle());
}

void Form::Close() {
    // Goes through WM_CLOSE, so the form behaves as if the close box were pressed: Cancel in a
    // modal run, destroyed for the main window, hidden otherwise.
    if (Handle()) SendMessageW(Handle(), WM_CLOSE, 0, 0);
}

void Form::SetModalResult(ModalResult r) {
    // Resetting to None skips onCloseQuery. After a veto, modalResult_ keeps its old value, so a
    // modal loop keeps running.
    if (r != ModalResult::None && onCloseQuery && !onCloseQuery(r)) return;
    modalResult_ = r;
}

void Form::FocusChild(HWND child) {
    HWND h = Handle();
    // Handles that are not inside this form are ignored.
    if (!h || !child || !IsChild(h, child)) return;
    if (GetActiveWindow() == h) {
        SetFocus(child);
        return;
    }
    // Picked up by the next WM_ACTIVATE that activates the form.
    focusOnDeactivate_ = child;
    focusChosen_ = true;
}

void Form::SetDefaultButton(Button* button) {
    // BM_SETSTYLE with TRUE redraws the button. The previous button loses the default border
    // before the new one gets it. DM_GETDEFID answers from defaultButton_.
    if (defaultButton_ && defaultButton_->Handle())
        SendMessageW(defaultButton_->Handle(), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    defaultButton_ = button;
    if (button && button->Handle()) SendMessageW(button->Handle(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// Used when Esc arrives as IDCANCEL in WM_COMMAND.
void Form::SetCancelButton(Button* button) { cancelButton_ = button; }

void Form::CenterOverOwner() {
    HWND h = Handle();
    HWND owner = GetWindow(h, GW_OWNER);
    RECT me, area;
    GetWindowRect(h, &me);
    HMONITOR monitor = MonitorFromWindow(owner ? owner : h, MONITOR_DEFAULTTONEAREST);
    MONITORINFO mi{sizeof mi};
    GetMonitorInfoW(monitor, &mi);
    // Centres over the owner's window when the owner is visible and not minimised; otherwise over
    // the work area of the monitor nearest the owner, or nearest this window when there is no
    // owner.
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &area);
    else area = mi.rcWork;
    int w = me.right - me.left, hgt = me.bottom - me.top;
    // Example: an owner from x=100 to 500 and a dialog 300 wide give x = 100 + (400-300)/2 = 150.
    int x = area.left + ((area.right - area.left) - w) / 2;
    int y = area.top + ((area.bottom - area.top) - hgt) / 2;
    // Keep the whole dialog on the owner's monitor.
    x = std::max(static_cast<int>(mi.rcWork.left), std::min(x, static_cast<int>(mi.rcWork.right) - w));
    y = std::max(static_cast<int>(mi.rcWork.top), std::min(y, static_cast<int>(mi.rcWork.bottom) - hgt));
    SetWindowPos(h, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

ModalResult Form::ShowModal() {
    HWND h = Handle();
    // A second call while a run is already going returns None and does nothing.
    if (!h || inModal_) return ModalResult::None;
    HWND owner = GetWindow(h, GW_OWNER);
    CenterOverOwner();
    modalResult_ = ModalResult::None;
    inModal_ = true;
    bool quit = false;
    int quitCode = 0;
    {
        DisabledWindows disabled(h);
        // With no saved control, the activation below gives the focus to the first tab stop.
        focusOnDeactivate_ = nullptr;
        ShowWindow(h, SW_SHOW);
        SetActiveWindow(h);
        // The loop ends when a result is set, when the window is destroyed, or when PumpOneMessage
        // returns false. In the last case quit and quitCode may report a WM_QUIT.
        while (modalResult_ == ModalResult::None && IsWindow(h)) {
            if (!PumpOneMessage(h, quit, quitCode)) break;
        }
        // The other windows are enabled again before this one hides, so that
        // Windows hands the activation back to the owner and not to another
        // application.
    }
    if (IsWindow(h)) ShowWindow(h, SW_HIDE);
    // Activates the owner only if it can take activation.
    if (owner && IsWindowVisible(owner) && IsWindowEnabled(owner)) SetActiveWindow(owner);
    inModal_ = false;
    // The WM_QUIT is posted again only after the guard has re-enabled the other windows.
    if (quit) PostQuitMessage(quitCode);  // leave WM_QUIT for the outer loop
    // A run that ended by destruction or WM_QUIT counts as Cancel.
    if (modalResult_ == ModalResult::None) modalResult_ = ModalResult::Cancel;
    return modalResult_;
}

LRESULT Form::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND h = Handle();
    switch (msg) {
        case WM_GETFONT:
            // Controls created on the form can ask their parent for this font.
            return reinterpret_cast<LRESULT>(font_);
        case WM_SIZE:
            // Skipped when minimised so the layout is not run at 0x0. The low and high words are
            // the new client width and height.
            if (wParam != SIZE_MINIMIZED) OnResize(LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND f = GetFocus();
                // On deactivation, remembers the focused control unless FocusChild has already
                // chosen one.
                if (f && IsChild(h, f) && !focusChosen_) focusOnDeactivate_ = f;
            } else if (!HIWORD(wParam)) {
                focusChosen_ = false;
                HWND f = focusOnDeactivate_;
                // The saved control is used only if it still exists, is inside the form, and is
                // visible and enabled; otherwise the first tab stop is used. Returning 0 stops
                // DefWindowProc from putting the focus on the form itself.
                if (!(f && IsWindow(f) && IsChild(h, f) && IsWindowVisible(f) && IsWindowEnabled(f)))
                    f = GetNextDlgTabItem(h, nullptr, FALSE);
                if (f) {
                    SetFocus(f);
                    return 0;
                }
            }
            break;
        case WM_CLOSE:
            // WM_CLOSE is not passed on, because DefWindowProc would destroy the window. Dialogs
            // that are not running are hidden so they can be shown again.
            if (inModal_) {
                SetModalResult(ModalResult::Cancel);
                return 0;
            }
            if (isMain_) {
                DestroyWindow(h);
            } else {
                ShowWindow(h, SW_HIDE);
            }
            return 0;
        case WM_DESTROY:
            // Only the main window ends the application's message loop.
            if (isMain_) PostQuitMessage(0);
            break;
        case DM_GETDEFID:
            // IsDialogMessage asks for this on Enter. The reply carries DC_HASDEFID and the
            // button's id, which the dialog manager then clicks. A reply of 0 leads to IDOK
            // instead.
            if (defaultButton_ && defaultButton_->Handle())
                return MAKELRESULT(GetDlgCtrlID(defaultButton_->Handle()), DC_HASDEFID);
            return 0;
        case kSetModalResultMessage:
            SetModalResult(static_cast<ModalResult>(wParam));
            return 0;
        case WM_COMMAND:
            // lParam 0 means the command did not come from a control's notification: it came from
            // a menu, an accelerator, or the dialog manager's IDOK or IDCANCEL.
            if (lParam == 0) {
                WORD id = LOWORD(wParam);
                if (id == IDCANCEL) {
                    // Esc (IsDialogMessage) with no control of that id.
                    if (cancelButton_ && cancelButton_->Handle() && IsWindowEnabled(cancelButton_->Handle()))
                        cancelButton_->PerformClick();
                    else if (inModal_) SetModalResult(ModalResult::Cancel);
                    return 0;
                }
                if (id == IDOK) return 0;  // Enter with no default button
                // A menu item chosen (0) or its shortcut pressed (1).
                if (HIWORD(wParam) <= 1 && menuBar_ && menuBar_->Dispatch(id)) return 0;
                return 0;
            }
            break;
        case WM_DPICHANGED: {
            int oldDpi = dpi_;
            int newDpi = HIWORD(wParam);
            dpi_ = newDpi;
            // The font is made first so that ctx carries the new font.
            MakeFont(newDpi);
            // Rescale the controls placed on this form and its panels; the
            // children of standard controls are placed by their parents.
            struct Ctx {
                int from, to;
                HFONT font;
            } ctx{oldDpi, newDpi, font_};
            // EnumChildWindows visits every descendant, not only direct children.
            EnumChildWindows(
                h,
                [](HWND child, LPARAM p) -> BOOL {
                    auto* c = reinterpret_cast<Ctx*>(p);
                    HWND parent = GetParent(child);
                    // Only children whose parent is one of the program's Window objects (the form
                    // or a panel) are moved.
                    if (!Window::FromHandle(parent)) return TRUE;
                    RECT r;
                    GetWindowRect(child, &r);
                    // Converts both corners to the parent's client coordinates. Example: moving
                    // from 144 to 96 DPI, a left edge at 150 becomes 100.
                    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
                    SetWindowPos(child, nullptr, RescaleDpi(r.left, c->from, c->to), RescaleDpi(r.top, c->from, c->to),
                                 RescaleDpi(r.right - r.left, c->from, c->to),
                                 RescaleDpi(r.bottom - r.top, c->from, c->to), SWP_NOZORDER | SWP_NOACTIVATE);
                    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(c->font), TRUE);
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&ctx));
            // lParam points at the window rectangle that Windows suggests for the new DPI.
            auto* suggested = reinterpret_cast<RECT*>(lParam);
            SetWindowPos(h, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            // Runs last, after the children and the window have their new sizes.
            OnDpiChanged(oldDpi, newDpi);
            return 0;
        }
        default:
            break;
    }
    return DefaultHandling(msg, wParam, lParam);
}

}  // namespace karvelo::ui

#pragma once
// A top-level window: the main window or a dialog created once and shown
// modally when needed. 8-point Tahoma at the window's DPI, handed to every
// control created on it; sizes are given for 96 DPI and scaled.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ui/window.h"

namespace karvelo::ui {

class Button;
class Menu;

enum class ModalResult { None, OK, Cancel };

enum class FormStyle {
    Sizeable,  // main window: sizeable frame, minimise and maximise boxes
    Dialog,    // fixed dialog frame, no minimise or maximise box
};

class Form : public Window {
public:
    Form() = default;
    ~Form() override;

    // Creates the window hidden. clientWidth96 x clientHeight96 is the client
    // area at 96 DPI (the menu bar, when given, is not part of it). owner:
    // null for the main window, the main window for a dialog.
    bool Create(HWND owner, std::string_view caption, int clientWidth96, int clientHeight96, FormStyle style,
                Menu* menuBar = nullptr);

    void Show();
    // Closes the form: a modal run ends with Cancel; the main window is
    // destroyed, which ends the message loop.
    void Close();

    // Runs the form modally: the owner is disabled while it runs, the form is
    // centred over its owner, Enter presses the default button, Esc and the
    // close box give Cancel (through the cancel button when there is one).
    // The form is hidden afterwards and keeps its controls and contents.
    ModalResult ShowModal();
    bool InModalRun() const { return inModal_; }
    ModalResult Result() const { return modalResult_; }
    void SetModalResult(ModalResult r);

    void SetDefaultButton(Button* button);
    void SetCancelButton(Button* button);

    // The main window ends the message loop when it is destroyed.
    void SetMainWindow(bool isMain) { isMain_ = isMain; }

    HFONT Font() const { return font_; }
    Menu* MenuBar() const { return menuBar_; }
    // The menu bar's shortcuts (MenuItem::SetShortcut), made when the form
    // is created; the message loop gives them the keys of the form's
    // controls first. Null without any.
    HACCEL Accelerators() const { return accelerators_; }
    // Those of them that act again while their key is held (Shortcut::
    // repeats). Null without any.
    HACCEL RepeatingAccelerators() const { return repeatingAccelerators_; }

    // Gives the keyboard focus to a control of the form: at once while the
    // form is the active window of its thread; otherwise the control takes
    // it when the form is next activated. (Taking the focus back while
    // another program is in front would activate the form behind the user's
    // back and take the keyboard from that program.)
    void FocusChild(HWND child);

    // Resizes the window so that its client area becomes width x height
    // device pixels, keeping its top-left corner.
    void SetClientSize(int width, int height);

    // Called when a modal run is about to end with OK or Cancel (also by
    // the close box); returning false keeps the form open.
    std::function<bool(ModalResult)> onCloseQuery;

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The client area changed size (device pixels).
    virtual void OnResize(int /*width*/, int /*height*/) {}
    // The window moved to a monitor with another DPI; the form has already
    // rescaled its children's positions and set the new font on them.
    virtual void OnDpiChanged(int /*oldDpi*/, int /*newDpi*/) {}

private:
    void MakeFont(int dpi);
    void CenterOverOwner();

    HFONT font_ = nullptr;
    Menu* menuBar_ = nullptr;
    HACCEL accelerators_ = nullptr;
    HACCEL repeatingAccelerators_ = nullptr;
    Button* defaultButton_ = nullptr;
    Button* cancelButton_ = nullptr;
    HWND focusOnDeactivate_ = nullptr;
    // focusOnDeactivate_ was chosen by FocusChild: the deactivation does
    // not replace it with the control that had the focus then.
    bool focusChosen_ = false;
    ModalResult modalResult_ = ModalResult::None;
    bool inModal_ = false;
    bool isMain_ = false;
    int dpi_ = kBaseDpi;
};

// Sent to a form (wParam: ModalResult) by a button with a modal result.
constexpr UINT kSetModalResultMessage = WM_APP + 0x100;

}  // namespace karvelo::ui

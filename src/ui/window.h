#pragma once
// The base of every window the program registers itself (forms, panels,
// splitters): one window-procedure trampoline that stores `this` at
// WM_NCCREATE and forwards to the member HandleMessage. No exception ever
// leaves a window procedure: the trampoline catches it, shows the standard
// error box and the program carries on.
//
// A window built on this class reflects WM_COMMAND and WM_NOTIFY from its
// child controls back to the child (ui/reflect.h), so each control's wrapper
// raises its own typed callbacks and the parent's procedure stays small.
#include <windows.h>

#include <string>
#include <string_view>

#include "ui/geometry.h"

namespace karvelo::ui {

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND Handle() const { return hwnd_; }

    // The Window object behind a handle created by this class, or null.
    static Window* FromHandle(HWND hwnd);

    // Shift-JIS text of the window (caption of a form).
    std::string Text() const;
    void SetText(std::string_view sjis);

    // Position and size in the parent's client coordinates (screen
    // coordinates for a top-level window).
    Rect Bounds() const;
    void SetBounds(const Rect& r);
    Rect ClientRect() const;

    // The WS_VISIBLE flag of the window itself (not whether its parents show).
    bool Visible() const;
    void SetVisible(bool visible);

    // The window's DPI (96 before it is created).
    int Dpi() const;
    int Scale(int px96) const { return ScaleDpi(px96, Dpi()); }

protected:
    // Creates the window with the given registered class (RegisterClass is
    // done once per name by this function).
    bool CreateWindowOf(const wchar_t* className, UINT classStyle, HBRUSH background, DWORD exStyle,
                        std::wstring_view title, DWORD style, int x, int y, int width, int height, HWND parent,
                        HMENU menuOrId);

    // Everything not handled ends here: reflection to child controls, the
    // application-wide cursor, then DefWindowProc.
    virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandling(UINT msg, WPARAM wParam, LPARAM lParam);

    // Called once the window is gone (WM_NCDESTROY), Handle() already null.
    virtual void OnDestroyed() {}

private:
    static LRESULT CALLBACK Trampoline(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
};

// Reflects a WM_COMMAND / WM_NOTIFY from a child control to the child;
// returns true and sets result when the message was one of them.
bool ReflectToChild(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

}  // namespace karvelo::ui

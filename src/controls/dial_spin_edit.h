#pragma once
// The numeric box used for every number in the program's windows: a one-line
// edit showing a signed integer, with an up-down arrow pair and a dial grip
// inside its right edge. The number lives only in the text: Value reads the
// text, SetValue rewrites it.
//
// The window is a multi-line EDIT (only a multi-line EDIT lets its formatting
// rectangle be narrowed so the text stays clear of the parts), subclassed
// through ui/subclass.h. The arrows and the grip are drawn in it and take the
// mouse over their areas; neither is a window of its own. Its parent must reflect WM_COMMAND back to it as
// ui::kReflectedCommand (src/ui/reflect.h): typing raises OnChange through
// the reflected EN_CHANGE.
//
// A handler's exception thrown while the control handles a window message
// (typing, arrows, dial, focus) goes to the standard error box
// (handler_errors.h); one thrown inside SetValue, SetShowSign or SetZeroSign
// reaches their caller.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "controls/dial_rules.h"
#include "controls/dire_draw_panel.h"
#include "controls/up_down_part.h"

namespace karvelo {

class TDialSpinEdit {
public:
    TDialSpinEdit() = default;
    virtual ~TDialSpinEdit();
    TDialSpinEdit(const TDialSpinEdit&) = delete;
    TDialSpinEdit& operator=(const TDialSpinEdit&) = delete;

    // Creates the control as a child of `parent` (position and size in the
    // parent's client coordinates; a height below MinimumHeight grows to it).
    // `font` is the control's font from the start, the same as a WM_SETFONT
    // right after creation but without laying out twice; without one the
    // control takes its parent's (WM_GETFONT), as the other controls do.
    // Throws AssertionFailure for an invalid Alignment set beforehand.
    bool Create(HWND parent, int id, int x, int y, int w, int h, HFONT font = nullptr);
    // Changes when SetAlignment re-creates the window.
    HWND Handle() const { return FHandle; }

    int64_t Value() const;
    // Clamps and shows the number; fires OnChange when the text changes.
    void SetValue(int64_t value);

    // Plain settings: a new bound does not re-clamp the number on display.
    int64_t MinValue() const { return FRules.MinValue; }
    void SetMinValue(int64_t v) { FRules.MinValue = v; }
    int64_t MaxValue() const { return FRules.MaxValue; }
    void SetMaxValue(int64_t v) { FRules.MaxValue = v; }
    int64_t Increment() const { return FRules.Increment; }
    void SetIncrement(int64_t v) { FRules.Increment = v; }
    int64_t DialIncrement() const { return FRules.DialIncrement; }
    void SetDialIncrement(int64_t v) { FRules.DialIncrement = v; }
    int64_t ClampValue(int64_t v) const { return FRules.ClampValue(v); }

    // Both re-show the current value under the new setting.
    bool ShowSign() const { return FRules.ShowSign; }
    void SetShowSign(bool show);
    const std::string& ZeroSign() const { return FRules.ZeroSign; }  // Shift-JIS
    void SetZeroSign(const std::string& sjis);

    // Whether characters may be typed, cut and pasted.
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool enabled) { FEditorEnabled = enabled; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);
    // Select the whole text when the focus arrives other than by a left click.
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool autoSelect) { FAutoSelect = autoSelect; }

    TAlignment Alignment() const { return FAlignment; }
    // Re-creates the window when the value differs (Handle changes; text,
    // font, position and settings stay). Throws AssertionFailure for a value
    // that is none of the three, leaving the control as it was.
    void SetAlignment(TAlignment alignment);

    // The smallest outer height that shows the text of the current font.
    int MinimumHeight() const;
    // Narrows the formatting rectangle so the text never runs under the parts.
    void FitTextArea();

    // Pointer y of the previous dial step, in the dial's coordinates.
    int32_t DialLastY() const { return FDialLastY; }

    // Whether a typed character goes into the box.
    virtual bool AcceptsChar(wchar_t c) const;
    // One arrow step; the default beep instead while ReadOnly.
    virtual void StepValue(TUDBtnType button);
    // Shift, Ctrl and mouse buttons held right now.
    static TShiftState CurrentShiftState();

    // Both in the window's client coordinates.
    TDireDrawPanel& DialPart() { return FDialPart; }
    const TUpDownPart& UpDownPart() const { return FUpDownPart; }

    // Fires each time the text on display changes, whatever the cause.
    std::function<void()> OnChange;
    // Called before each arrow step, with the keys held and the arrow.
    std::function<void(TShiftState, TUDBtnType)> OnUpDownChanging;

private:
    static LRESULT SubclassProc(void* owner, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam);

    // The edit at its final height with its font, and both parts at their
    // final places, so that nothing is moved or laid out again afterwards.
    bool CreateWindowAndParts(HWND parent, int id, int x, int y, int w, int h, const std::wstring& text, DWORD exStyle,
                              DWORD keepStyle, HFONT font);
    void Detach();
    std::wstring Text() const;
    void ReplaceText(const std::wstring& text);
    void FireChange();
    void LayoutParts();
    // Where the arrows and the grip go for the current client size.
    void PlaceParts();
    // FitTextArea, redrawn or not (a hidden window has nothing to redraw).
    void SetTextArea(bool redraw);

    // The parts' area within the client area, and its drawing.
    RECT PartsRect() const;
    void PaintParts(HDC dc);
    LRESULT Paint(WPARAM wParam, LPARAM lParam);
    // The EDIT's painting into a given DC, then the parts'.
    LRESULT PaintInto(HDC dc, UINT msg, WPARAM wParam, LPARAM lParam);
    // Mouse messages over the parts, or while one of them holds the mouse;
    // true when the EDIT must not see the message.
    bool PartsMouse(UINT msg, WPARAM wParam, LPARAM lParam);
    bool PartsCursor();

    void ArrowDown(TArrow arrow);
    void ArrowMove(int x, int y);
    void ArrowRepeat();
    void ArrowUp();
    void EndArrowPress();
    void ArrowStep();

    void DialMouseDown(TMouseButton button, int y);
    void DialMouseMove(TShiftState shift, int y);
    void DialMouseUp(TMouseButton button);
    void EndDialDrag();

    HWND FHandle = nullptr;
    TUpDownPart FUpDownPart;
    TDireDrawPanel FDialPart;
    TDialRules FRules;
    bool FEditorEnabled = true;
    bool FReadOnly = false;
    bool FAutoSelect = true;
    TAlignment FAlignment = TAlignment::taRightJustify;
    int32_t FDialLastY = 0;

    std::wstring FLastText;       // the text OnChange last reported
    bool FApiSetText = false;     // the text is being written through SetValue
    bool FInSetText = false;      // inside the EDIT's own WM_SETTEXT handling
    bool FChangePending = false;  // that write changed the text
    bool FLeftPress = false;      // inside the EDIT's own left-button press
    bool FDialDragging = false;
    TArrow FHeldArrow = TArrow::None;  // the arrow the left button went down on
    bool FOverHeldArrow = false;       // and whether the pointer is on it now
    bool FTrackingLeave = false;       // a WM_MOUSELEAVE is asked for
    bool FCreating = false;            // the parts are being made at their places
};

}  // namespace karvelo

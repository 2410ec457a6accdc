#pragma once
// The target dialog's logic, portable: finding the running IRC clients and
// their input boxes, choosing one, and typing a line into it. The dialog's
// window (TDestEditForm, Windows only) supplies the DestEditView; the desktop
// is reached only through Desktop.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "delivery/desktop.h"

namespace karvelo::delivery {

// Target kinds as stored in DestKind.
inline constexpr std::uint8_t kKindNone = 0;
inline constexpr std::uint8_t kKindLimeChat2 = 1;
inline constexpr std::uint8_t kKindCHOCOA = 2;
inline constexpr std::uint8_t kKindTakIRC = 3;
inline constexpr std::uint8_t kKindLimeChat1 = 4;

// The name DestName gives for a kind ("プロセス設定なし" for 0 or unknown).
std::string KindName(std::uint8_t kind);

// The dialog's controls as the logic sees them. Radio buttons are numbered
// 1..4 as RadioButton1..RadioButton4 (LimeChat2, CHOCOA, TakIRC, LimeChat1).
class DestEditView {
public:
    virtual ~DestEditView() = default;
    virtual void SetRadio(int index, bool enabled, const std::string& caption) = 0;
    virtual bool RadioEnabled(int index) const = 0;
    // Checks one radio button and unchecks the other three (one group).
    virtual void CheckRadio(int index) = 0;
    virtual bool RadioChecked(int index) const = 0;
    // CheckBox1, "クリップボード経由で貼り付けする".
    virtual bool ClipboardMode() const = 0;
    virtual void SetClipboardMode(bool checked) = 0;
    // Shows the dialog modally; true when it was closed with OK.
    virtual bool ShowModal() = 0;
    // A plain message box with an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
};

class DestEditLogic {
public:
    // Both must outlive this object.
    DestEditLogic(Desktop& desktop, DestEditView& view) : desktop_(desktop), view_(view) {}

    // Refreshes the clients, shows the dialog and stores the choice; true when
    // a target was stored. With no supported client running, shows
    // kNoTargetMessage, resets the target to none and returns false.
    bool Execute();
    std::string DestName() const { return KindName(DestKind); }
    // Puts text into the chosen client; may throw karvelo::ClipboardError.
    void SendText(const std::string& text, bool pressEnter);

    // Internal steps of Execute, public for tests.
    void RefreshTargets();
    void MatchTarget(WindowHandle window, std::string_view baseName);
    std::string TargetCaption(std::string_view name, WindowHandle window);

    static constexpr const char* kNoTargetMessage =
        "対応しているプロセスがありません。先にIRCツールを起動してください。";
    // WM_GETTEXT's buffer of 4096 bytes holds at most 4095 and the NUL.
    static constexpr std::size_t kMaxOldText = 4095;
    // GetWindowText with a count of 256.
    static constexpr std::size_t kMaxTitle = 255;

    // Found by the last refresh.
    WindowHandle LimeChat1Wnd = kNoWindow;
    WindowHandle LimeChat2Wnd = kNoWindow;
    WindowHandle CHOCOAWnd = kNoWindow;
    WindowHandle TakIRCWnd = kNoWindow;
    // The chosen target; changed only by Execute.
    WindowHandle DestInput = kNoWindow;
    WindowHandle DestWnd = kNoWindow;
    std::uint8_t DestKind = kKindNone;
    // Input controls found; meaningful only while the matching *Wnd is set.
    WindowHandle LimeChat1Input = kNoWindow;
    WindowHandle LimeChat2Input = kNoWindow;
    WindowHandle CHOCOAInput = kNoWindow;
    WindowHandle TakIRCInput = kNoWindow;

private:
    void Keys(std::initializer_list<std::pair<std::uint8_t, bool>> events);

    Desktop& desktop_;
    DestEditView& view_;
};

// The longest prefix of a Shift-JIS text that has at most maxBytes bytes and
// does not end in the lead byte of a split two-byte character.
std::string_view CutShiftJis(std::string_view text, std::size_t maxBytes);

}  // namespace karvelo::delivery

#pragma once
// The target dialog's logic, portable: finding the running IRC clients and
// their input boxes, or any other program's window, choosing one, and typing
// a line into it. The dialog's window (TDestEditForm, Windows only) supplies
// the DestEditView; the desktop is reached only through Desktop.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "delivery/desktop.h"
#include "text/error.h"

namespace karvelo::delivery {

// Target kinds as stored in DestKind.
inline constexpr std::uint8_t kKindNone = 0;
inline constexpr std::uint8_t kKindLimeChat2 = 1;
inline constexpr std::uint8_t kKindCHOCOA = 2;
inline constexpr std::uint8_t kKindTakIRC = 3;
inline constexpr std::uint8_t kKindLimeChat1 = 4;
// Any other program's window, picked from a list: the text always goes
// through the clipboard and Ctrl+V.
inline constexpr std::uint8_t kKindOtherWindow = 5;

// The name DestName gives for one of the four clients ("プロセス設定なし" for
// 0, kKindOtherWindow or unknown: that kind is named by its executable).
std::string KindName(std::uint8_t kind);

// The target does not answer (it has stopped processing its messages):
// "<name> が応答しません".
class NotAnsweringError : public Error {
public:
    explicit NotAnsweringError(const std::string& name) : Error(name + kSuffix) {}
    static constexpr const char* kSuffix = " が応答しません";
};

// A window of another program offered under "その他のウィンドウ".
struct OtherWindow {
    WindowHandle window = kNoWindow;
    ProcessId process = 0;
    std::string exeName;   // "notepad.exe"
    std::string baseName;  // "notepad": the name the target goes by
    std::string title;     // at most 255 bytes
};

// The radio button of the other windows, and its caption.
inline constexpr int kOtherWindowRadio = 5;
inline constexpr const char* kOtherWindowCaption = "その他のウィンドウ";

// The dialog's controls as the logic sees them. Radio buttons are numbered
// 1..4 as RadioButton1..RadioButton4 (LimeChat2, CHOCOA, TakIRC, LimeChat1)
// and 5 for RadioButton5 ("その他のウィンドウ"), which goes with the list of
// other windows.
class DestEditView {
public:
    virtual ~DestEditView() = default;
    virtual void SetRadio(int index, bool enabled, const std::string& caption) = 0;
    virtual bool RadioEnabled(int index) const = 0;
    // Checks one radio button and unchecks the others (one group).
    virtual void CheckRadio(int index) = 0;
    virtual bool RadioChecked(int index) const = 0;
    // The list of other windows: one row each, in this order.
    virtual void SetOtherWindows(const std::vector<OtherWindow>& windows) = 0;
    // The selected row, -1 when none.
    virtual int SelectedOtherWindow() const = 0;
    virtual void SelectOtherWindow(int row) = 0;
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

    // Refreshes the clients and other windows, shows the dialog and stores
    // the choice; true when a target was stored. With neither a supported
    // client nor another window, shows kNoTargetMessage, resets the target to
    // none and returns false.
    bool Execute();
    // KindName of the kind; for kKindOtherWindow the executable's base name.
    std::string DestName() const;
    // Puts text into the chosen target. A target that has gone (its window
    // destroyed, or the handle now another process's: the client was
    // restarted) is looked for once more (Refind) and, found, takes the
    // text; a wanted target (Resume) is looked for the same way. Nothing is
    // ever typed into another window. False when a target is chosen or
    // wanted but no window of it was found: nothing was typed. Throws
    // karvelo::ClipboardError, or NotAnsweringError naming the target when it
    // does not answer (nothing is typed then).
    bool SendText(const std::string& text, bool pressEnter);

    // Looks among the running windows for the target of this kind (for
    // kKindOtherWindow, of this executable, its name in any case) whose
    // title is `title`, or, when none has that title, the only one of its
    // kind or executable, and chooses it (DestTitle its title now). False,
    // with nothing changed, when there is none or several with other titles.
    bool Refind(std::uint8_t kind, std::string_view exe, std::string_view title);
    // A target kept from an earlier run: Refind, and when no window of it
    // runs, the target stays none (DestName "プロセス設定なし") and the
    // target is wanted: a send looks for it again. Choosing in the dialog,
    // or the dialog finding nothing at all, forgets it.
    bool Resume(std::uint8_t kind, std::string_view exe, std::string_view title);

    // Internal steps of Execute, public for tests.
    void RefreshTargets();
    void MatchTarget(WindowHandle window, std::string_view baseName);
    // The client name, ":" and the window's title as read now (at most 255
    // bytes); the name alone for no window.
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
    // The process that owned DestWnd when it was chosen: a handle found
    // owned by another later has been reused after the target went away.
    ProcessId DestProcess = 0;
    // kKindOtherWindow: the executable's base name ("notepad").
    std::string DestExeName;
    // The chosen window's title when it was chosen or found again.
    std::string DestTitle;
    // A target looked for at each send until a window of it is found
    // (Resume); kind kKindNone when there is none.
    struct Wanted {
        std::uint8_t kind = kKindNone;
        std::string exe;
        std::string title;
    };
    Wanted Pending;
    // Input controls found; meaningful only while the matching *Wnd is set.
    WindowHandle LimeChat1Input = kNoWindow;
    WindowHandle LimeChat2Input = kNoWindow;
    WindowHandle CHOCOAInput = kNoWindow;
    WindowHandle TakIRCInput = kNoWindow;
    // Other programs' windows found by the last refresh, the topmost first.
    std::vector<OtherWindow> OtherWindows;

private:
    // A client's kind (kKindNone when the window is none) and input control.
    struct Found {
        std::uint8_t kind = kKindNone;
        WindowHandle input = kNoWindow;
    };
    Found FindClient(WindowHandle window, std::string_view baseName);
    void Keep(const Found& found, WindowHandle window);
    void Keys(std::initializer_list<std::pair<std::uint8_t, bool>> events);
    // Lets go of the Shift and Ctrl keys the user still holds from the keys
    // that asked for the send (Shift+Enter, Ctrl+Enter): the target would
    // take the keys typed for it with them (Shift+Enter as a line break,
    // Ctrl+Home for Home).
    void ReleaseHeldModifiers();
    // As TargetCaption, with the title that the last refresh read.
    std::string CaptionOf(std::string_view name, WindowHandle window) const;
    void Store(WindowHandle input, WindowHandle window, std::uint8_t kind);
    void Forget();

    // Titles read by the last refresh.
    std::map<WindowHandle, std::string> titles_;

    Desktop& desktop_;
    DestEditView& view_;
};

// The longest prefix of a Shift-JIS text that has at most maxBytes bytes and
// does not end in the lead byte of a split two-byte character.
std::string_view CutShiftJis(std::string_view text, std::size_t maxBytes);

}  // namespace karvelo::delivery

#pragma once
// The target dialog "対象プロセスの選択": chooses the IRC client, or any
// other program's window, that commands are typed into, and the delivery
// mode for the clients (CheckBox1, clipboard). Created once at start-up and
// kept hidden; Execute shows it modally.
// The names of its controls and their captions: ARCHITECTURE.md's glossary
// (§4), the table "The other dialogs" (the target dialog).
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "delivery/desktop.h"
#include "delivery/dest_edit_logic.h"

namespace karvelo {

class TDestEditForm {
public:
    // Without a desktop the dialog uses the real one (Win32Desktop). A given
    // desktop must outlive the dialog.
    explicit TDestEditForm(delivery::Desktop* desktop = nullptr);
    ~TDestEditForm();
    TDestEditForm(const TDestEditForm&) = delete;
    TDestEditForm& operator=(const TDestEditForm&) = delete;

    // Once at start-up; the window stays hidden until Execute.
    void Create(HWND owner);
    // Refreshes the running clients and the other windows and runs the
    // dialog modally; true when a target was stored.
    bool Execute();
    // "プロセス設定なし", "LimeChat2", "CHOCOA", "TakIRC", "LimeChat1", or the
    // executable's base name of another window ("notepad"); Shift-JIS.
    std::string DestName() const;
    // Types text into the chosen target; a silent no-op without a target. A
    // target that has gone is looked for once more; false when it was not
    // found (nothing typed). Throws ClipboardError when the clipboard cannot
    // be opened, delivery::NotAnsweringError when the target does not answer.
    bool SendText(const std::string& text, bool pressEnter);
    // A target kept from an earlier run, looked for among the running
    // windows (DestEditLogic::Resume); true when found and chosen.
    bool Resume(std::uint8_t kind, const std::string& exe, const std::string& title);
    // "クリップボード経由で貼り付けする".
    bool ClipboardMode() const;
    void SetClipboardMode(bool checked);

    HWND Handle() const;
    // 1..5 for RadioButton1..RadioButton5 ("その他のウィンドウ").
    HWND RadioButton(int index) const;
    // The other windows: title and executable file name, one row each.
    HWND ListView1() const;
    HWND Button1() const;    // "OK"
    HWND Button2() const;    // "キャンセル"
    HWND CheckBox1() const;  // "クリップボード経由で貼り付けする"
    // DestWnd, DestInput, DestKind and the clients found by the last refresh.
    const delivery::DestEditLogic& Target() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace karvelo

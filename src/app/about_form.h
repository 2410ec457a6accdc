#pragma once
// The About box "バージョン情報" of the Help menu: the program's version (from
// its version information), the licence in one line, where the character
// files and the session are kept, and a button that opens the Settings
// folder. Made when first asked for, owned by the main window, run modally.
// Its texts and paths come from about.h.
#include <windows.h>

#include <string>

#include "ui/controls.h"
#include "ui/form.h"

namespace karvelo {

class TAboutForm : public ui::Form {
public:
    bool Create(HWND owner);
    // Shows the box for the program in that folder (ending in "\"), the
    // session kept in sessionPath; returns when it is closed.
    void Execute(const std::wstring& programFolder, const std::wstring& sessionPath);

    // The program's version as its version information gives it
    // ("1.1.0"); empty without one.
    static std::string ProgramVersion();

    // The controls, for the program's own use and its tests.
    ui::Label Label1;    // "Karvelo バージョン …"
    ui::Label Label2;    // the licence
    ui::Label Label3;    // "キャラクターのファイル（Settings フォルダー）："
    ui::Edit Edit1;      // the Settings folder's path (read-only)
    ui::Button Button2;  // "フォルダーを開く(&O)"
    ui::Label Label4;    // "遊んでいる途中の状態（セッション）："
    ui::Edit Edit2;      // session.json's path (read-only)
    ui::Button Button1;  // "OK"

private:
    std::wstring settings_;
};

}  // namespace karvelo

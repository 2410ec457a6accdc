#pragma once
// The character settings dialog "キャラクターの設定": the character files of
// the Settings folder beside the executable listed on the left (add, rename,
// delete), the character chosen there edited on the pages at the right, and
// written back to its file when another one is chosen or the dialog closes,
// however it closes. Created once at start-up, hidden, and run modally by
// Execute; the controls keep their contents between openings.
//
// The decisions live in charaform::CharactorListLogic (portable, tested
// natively); this class is its window.
// The names of its controls and menu items and their captions:
// ARCHITECTURE.md's glossary (§4), the table of the character dialog and
// its pages.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editors/charactor_files_win32.h"
#include "editors/charactor_list.h"
#include "editors/charactor_pages.h"
#include "model/charactor.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/menu.h"

namespace karvelo {

class TDataForm;
class TExportForm;
class TValForm;

class TCharactorForm : public ui::Form, private charaform::CharactorListView {
public:
    TCharactorForm();
    ~TCharactorForm() override;

    // Once at start-up; the window stays hidden until Execute.
    bool Create(HWND owner);

    // Runs the dialog modally. GMMode: whether the main window is in GM
    // mode; there "追加" hands the character shown to OnAddCharactor without
    // closing and "閉じる" closes. True only when closed with "OK" (PL mode).
    // Afterwards Data and OpenName hold the character shown last when closed
    // in GM mode or with OK. The character being edited is written back as
    // the dialog closes, and only when it differs from its file; when that
    // fails the error box says so and the dialog stays open with what was
    // typed. Throws karvelo::FileError only when the run ended without a
    // close (the program ending) and the character could not be written.
    bool Execute(bool GMMode);

    // The character the dialog last produced; created on first use.
    TTRPGCharactorData& Data() { return logic_.Data(); }

    // Raised by "追加" in GM mode after Data has been filled.
    std::function<void()> OnAddCharactor;
    // Raised when "名前の変更(&N)" renamed an entry's file (from, to).
    void SetOnEntryRenamed(std::function<void(const std::string& from, const std::string& to)> handler) {
        logic_.OnRenamed = std::move(handler);
    }

    // The variable editor the pages open. Without one given, the program's
    // variable editor is looked up among this thread's windows when needed.
    void SetValForm(TValForm* valForm) { FValForm = valForm; }
    // The data dialog and the export dialog of the pages' "データ" row; as
    // for the variable editor, the program's own are found when none is
    // given.
    void SetDataForm(TDataForm* dataForm) { FDataForm = dataForm; }
    void SetExportForm(TExportForm* exportForm) { FExportForm = exportForm; }

    // The entry pre-selected at the next opening.
    const std::string& OpenName() const { return logic_.OpenName; }
    // The entry the character of OpenName was read from: OpenName, or the
    // entry it was saved from with "別名で保存".
    const std::string& OpenOrigin() const { return logic_.OpenOrigin; }
    void SetOpenName(std::string name) { logic_.OpenName = std::move(name); }
    // Sub-folder below Settings that holds the files (empty: Settings).
    const std::string& System() const { return logic_.System; }
    void SetSystem(std::string folder) { logic_.System = std::move(folder); }
    // The folder holding the Settings folder, ending in "\"; the
    // executable's folder unless set.
    void SetRootFolder(std::wstring folder) { files_.SetRoot(std::move(folder)); }
    // The Settings folder (with System), relative to that folder.
    std::string SettingsFolder() const { return logic_.SettingsFolder(); }
    // The entry whose character the pages show; empty when none is open.
    const std::string& CurrentName() const { return logic_.CurrentName(); }

    // The controls, for the program's own use and its tests.
    ui::ListView ListView2;
    ui::Menu PopupMenu2;
    ui::MenuItem* N2 = nullptr;  // "名前の変更(&N)"
    ui::MenuItem* A2 = nullptr;  // "追加(&A)"
    ui::MenuItem* S2 = nullptr;  // "別名で保存(&S)"
    ui::MenuItem* C1 = nullptr;  // "削除(&C)"
    TCharactorPages Pages;       // PageControl1 and its pages
    ui::Button Button4;          // "変更の差し戻し"
    ui::Label Label3;            // "キャンセルしても項目の変更は保存されます"
    ui::Button Button1;          // "OK" / "追加"
    ui::Button Button2;          // "キャンセル" / "閉じる"

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    TValForm* ValForm() const;
    TDataForm* DataForm() const;
    TExportForm* ExportForm() const;
    void FitListColumn();

    // charaform::CharactorListView
    void ClearEntries() override;
    int EntryCount() const override;
    std::string EntryCaption(int row) const override;
    int AddEntry(const std::string& caption) override;
    void SetEntryCaption(int row, const std::string& caption) override;
    void RemoveEntry(int row) override;
    void DropEntry(int row) override;
    void SelectEntry(int row, bool selected) override;
    int SelectedEntry() const override;
    void RestoreSelection(const std::string& caption) override;
    bool EditEntryCaption(int row) override;
    void LoadPages(const std::string& fileName, const std::string& blankName) override;
    void ShowPages(const TTRPGCharactorData& data) override;
    void PagesToData(TTRPGCharactorData& data) override;
    void SetPagesEnabled(bool enabled) override;
    bool PagesEnabled() const override;
    void SetMode(bool gmMode) override;
    bool RunModal() override;
    bool Confirm(const std::string& text) override;
    void ReportError(const std::string& message) override;

    charaform::Win32CharactorFiles files_;
    charaform::CharactorListLogic logic_;
    TValForm* FValForm = nullptr;
    TDataForm* FDataForm = nullptr;
    TExportForm* FExportForm = nullptr;
    // What ReportError has still to show.
    std::vector<std::string> errors_;
};

}  // namespace karvelo

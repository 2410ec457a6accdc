#pragma once
// The character dialog's logic, portable: the list of character files,
// which character the pages show and under which name they are saved, add,
// rename, delete, revert, and what Execute hands back. The dialog's window
// (TCharactorForm, Windows only) supplies the CharactorListView; the files
// are reached only through CharactorFileSystem. Paths are Shift-JIS and
// relative to the folder that holds the Settings folder (the executable's):
// the file system knows that folder, whose name Shift-JIS may not be able
// to hold.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/charactor.h"

namespace karvelo::charaform {

class CharactorFileSystem {
public:
    virtual ~CharactorFileSystem() = default;
    // A file (not a folder) of that path exists.
    virtual bool Exists(const std::string& path) = 0;
    // Renames a file; never replaces one. Throws karvelo::FileError, saying
    // why, when it did not happen.
    virtual void Rename(const std::string& from, const std::string& to) = 0;
    // False when the file could not be deleted.
    virtual bool Remove(const std::string& path) = 0;
    // Names (without folder) of the entries matching the pattern and the
    // attribute mask, in the order the file system gives them.
    virtual std::vector<std::string> Find(const std::string& pattern, std::uint32_t attributeMask) = 0;
    // Creates or replaces the file with the bytes in one step: when it
    // fails (karvelo::FileError) the old file is left whole.
    virtual void Write(const std::string& path, std::string_view bytes) = 0;
    // Removes from the folder what saves of character files ended half-way
    // left behind (file_io.h, RemoveLeftoverTemporaryFiles); nothing else.
    virtual void RemoveLeftovers(const std::string& folder) = 0;
};

// ListView2, the editing pages, the two buttons and the modal run, as the
// logic sees them. Entries are addressed by row; the list keeps its rows
// sorted by caption.
class CharactorListView {
public:
    virtual ~CharactorListView() = default;

    // Removes every entry without running the selection handler.
    virtual void ClearEntries() = 0;
    virtual int EntryCount() const = 0;
    virtual std::string EntryCaption(int row) const = 0;
    // Inserts an entry at its sorted place; returns its row.
    virtual int AddEntry(const std::string& caption) = 0;
    // Gives the entry a caption and moves it to its sorted place.
    virtual void SetEntryCaption(int row, const std::string& caption) = 0;
    // Removes the entry now, without running the selection handler.
    virtual void RemoveEntry(int row) = 0;
    // Removes the entry once the list has finished the change it is
    // reporting (used from inside the list's own notifications).
    virtual void DropEntry(int row) = 0;
    // Selects or deselects the entry as a click would: the list reports the
    // change to the selection handler (SelectItem). Single selection.
    virtual void SelectEntry(int row, bool selected) = 0;
    virtual int SelectedEntry() const = 0;  // -1 when none
    // Selects the entry of that caption, or none for the empty caption,
    // without running the selection handler: the list as it was before a
    // selection that was refused.
    virtual void RestoreSelection(const std::string& caption) = 0;
    // Starts in-place editing of the caption; false when it cannot start.
    // Like LVM_EDITLABEL, it selects the entry (the selection handler runs).
    virtual bool EditEntryCaption(int row) = 0;

    // The page operations: LoadPages shows the character file, or a blank
    // character named blankName when the file does not exist; ShowPages
    // shows a character held in memory; PagesToData copies the pages into a
    // record (a number the boxes cannot hold, left alone by the user, as it
    // was shown). A file that cannot be read throws karvelo::FileError (a
    // file too large to be a character karvelo::FileTooLargeError), and a
    // load that throws leaves the pages as they were.
    virtual void LoadPages(const std::string& fileName, const std::string& blankName) = 0;
    virtual void ShowPages(const TTRPGCharactorData& data) = 0;
    virtual void PagesToData(TTRPGCharactorData& data) = 0;
    virtual void SetPagesEnabled(bool enabled) = 0;
    virtual bool PagesEnabled() const = 0;

    // Button1 and Button2 for the mode: "追加" without a modal result and
    // "閉じる" in GM mode, "OK" (modal result OK) and "キャンセル" in PL mode.
    virtual void SetMode(bool gmMode) = 0;
    // Runs the dialog modally; true when it was closed with OK.
    virtual bool RunModal() = 0;
    // The delete question: no icon, the application title, Yes and No.
    virtual bool Confirm(const std::string& text) = 0;
    // The standard error box, once the list has finished the change it is
    // reporting (used from inside the list's own notifications).
    virtual void ReportError(const std::string& message) = 0;
};

class CharactorListLogic {
public:
    // Both must outlive this object.
    CharactorListLogic(CharactorFileSystem& files, CharactorListView& view) : files_(files), view_(view) {}

    // Sub-folder below Settings that holds the files; empty: Settings itself.
    std::string System;
    // The entry to pre-select at the next opening; set when the dialog closes.
    std::string OpenName;
    // Set with OpenName: the entry whose file the character was read from,
    // followed through "別名で保存" (OpenName is then the entry saved to).
    std::string OpenOrigin;
    // Raised when an entry's file was renamed (from, to): what names the
    // entry elsewhere (the characters in play) follows it. OpenName does.
    std::function<void(const std::string& from, const std::string& to)> OnRenamed;

    // "Settings\", then System + "\" when System is set.
    std::string SettingsFolder() const;
    // SettingsFolder + name + ".txt".
    std::string FileOf(const std::string& name) const;

    // The entry whose character the pages show and under whose name they
    // are saved; empty when no character is open.
    const std::string& CurrentName() const { return current_; }

    // The character the dialog last produced; created on first use.
    TTRPGCharactorData& Data();
    bool HasData() const { return data_ != nullptr; }

    // Lists the files, pre-selects OpenName, runs the dialog in the mode,
    // fills Data and OpenName when closed in GM mode or with OK, and closes
    // the character being edited. True when closed with OK. The dialog
    // always opens with no character open and nothing saved before it
    // shows. The character is saved as the dialog closes (Closing); should
    // the run end without that (the program ending), it is saved here and
    // closed even when that fails (karvelo::FileError then).
    bool Execute(bool GMMode);

    // The dialog is about to close, by any button or the close box: the
    // character being edited is saved. When that fails the error
    // (karvelo::FileError, its message saying what to do) must keep the
    // dialog open, the character still open with what was typed: the user
    // may remove the cause and close again, save it under another entry
    // (SaveAs), or give the edit up (Revert).
    void Closing();

    // ListView2SelectItem: row -1 is "no entry" (selected: closes the
    // character being edited after saving it). A file too large to be a
    // character is refused (karvelo::FileTooLargeError, for the error box):
    // the character shown before stays open and selected, its pages as they
    // were. So does the character being edited when it cannot be saved
    // (karvelo::FileError, saying what to do).
    void SelectItem(int row, bool selected);
    // A2Click: a new entry without caption, in caption editing at once.
    void Add();
    // ListView2DblClick: Add when no entry is selected.
    void DoubleClick();
    // N2Click: caption editing of the selected entry.
    void Rename();
    // ListView2Edited: the user typed text as the entry's new caption. The
    // logic gives the entry its caption (or removes a refused new entry);
    // the list view must leave the row alone afterwards. A new entry that
    // gets a name while it is selected is opened (a blank character). A
    // name that is refused is reported (ReportError): a file of that name
    // exists, or it cannot name a file. So is a rename of the file that
    // fails (the entry keeps its name).
    void Edited(int row, const std::string& text);
    // The caption editing ended with Esc: nothing changes, except that a
    // "別名で保存" is abandoned (its new entry goes).
    void EditAbandoned(int row);
    // S2Click "別名で保存": a new entry in caption editing, and once it is
    // named, the pages as they stand are written to its file and it becomes
    // the open character; the entry that was open keeps its file as it was
    // last saved. The way out when the open character cannot be saved.
    void SaveAs();
    // C1Click: deletes the selected entry's file after asking.
    void Delete();
    // Button4Click: shows the open character's file again, dropping every
    // change since it was last read or saved; when the file cannot be read
    // now, the character as it was then.
    void Revert();
    // Button1Click: in GM mode (the button has no modal result), with the
    // pages enabled and a handler given, fills Data and raises it.
    void AddToMainWindow(bool buttonHasModalResult, const std::function<void()>& onAddCharactor);

    // Added to the message of a save that failed.
    static constexpr const char* kUnsavedHint =
        "入力した内容は画面に残っています。原因を取り除いてからもう一度保存するか"
        "（閉じるか、別のキャラクターを選ぶ）、一覧の右クリックから「別名で保存」で別の名前で"
        "保存してください。変更を捨てるときは「変更の差し戻し」を押してください";
    static constexpr const char* kDeleteQuestion = "を本当に削除しますか？";

private:
    // Writes the open character when the pages differ from what was last
    // read or saved, or its file is not there; refuses a character too
    // large to be read again. Throws karvelo::FileError with kUnsavedHint.
    void SaveCurrent();
    // Writes the pages' bytes to the entry's file (refusing a character too
    // large to be read again); they become what the pages are compared
    // with. Throws karvelo::FileError with kUnsavedHint.
    void WritePages(const std::string& name, const TTRPGCharactorData& pages, std::string bytes);
    // What the pages hold now becomes what they are compared with.
    void RememberShown();
    // No character open, pages disabled; nothing saved.
    void CloseCurrent();
    // Ends "別名で保存" with the open character still the one it was.
    void EndSaveAs();
    // The reason a typed caption may not name an entry; empty when it may.
    std::string RefusalOf(const std::string& name) const;

    CharactorFileSystem& files_;
    CharactorListView& view_;
    std::string current_;
    // The entry the open character was read from (see OpenOrigin).
    std::string origin_;
    // The open character as last read or saved, and its file's bytes as
    // they would be written: pages that give the same bytes are not written.
    TTRPGCharactorData shown_;
    std::string shownBytes_;
    // A "別名で保存" is waiting for its new entry's name.
    bool savingAs_ = false;
    std::unique_ptr<TTRPGCharactorData> data_;
};

}  // namespace karvelo::charaform

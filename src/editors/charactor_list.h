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
#include <vector>

#include "model/charactor.h"

namespace karvelo::charaform {

class CharactorFileSystem {
public:
    virtual ~CharactorFileSystem() = default;
    // A file (not a folder) of that path exists.
    virtual bool Exists(const std::string& path) = 0;
    // Renames a file; never replaces one. False when it did not happen.
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    // False when the file could not be deleted.
    virtual bool Remove(const std::string& path) = 0;
    // Names (without folder) of the entries matching the pattern and the
    // attribute mask, in the order the file system gives them.
    virtual std::vector<std::string> Find(const std::string& pattern, std::uint32_t attributeMask) = 0;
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
    // character named blankName when the file does not exist; SavePages
    // writes the pages to the file whole; PagesToData copies them into a
    // record. Files that cannot be read or written throw karvelo::FileError
    // (a file too large to be a character karvelo::FileTooLargeError), and
    // a load that throws leaves the pages as they were.
    virtual void LoadPages(const std::string& fileName, const std::string& blankName) = 0;
    virtual void SavePages(const std::string& fileName) = 0;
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
};

class CharactorListLogic {
public:
    // Both must outlive this object.
    CharactorListLogic(CharactorFileSystem& files, CharactorListView& view) : files_(files), view_(view) {}

    // Sub-folder below Settings that holds the files; empty: Settings itself.
    std::string System;
    // The entry to pre-select at the next opening; set when the dialog closes.
    std::string OpenName;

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
    // fills Data and OpenName when closed in GM mode or with OK, saves the
    // character being edited and closes it. True when closed with OK.
    bool Execute(bool GMMode);

    // ListView2SelectItem: row -1 is "no entry" (selected: closes the
    // character being edited after saving it). A file too large to be a
    // character is refused (karvelo::FileTooLargeError, for the error box):
    // the character shown before stays open and selected, its pages as they
    // were.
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
    // gets a name while it is selected is opened (a blank character).
    void Edited(int row, const std::string& text);
    // C1Click: deletes the selected entry's file after asking.
    void Delete();
    // Button4Click: reloads the open character from its file.
    void Revert();
    // Button1Click: in GM mode (the button has no modal result), with the
    // pages enabled and a handler given, fills Data and raises it.
    void AddToMainWindow(bool buttonHasModalResult, const std::function<void()>& onAddCharactor);

    static constexpr const char* kDeleteQuestion = "を本当に削除しますか？";

private:
    CharactorFileSystem& files_;
    CharactorListView& view_;
    std::string current_;
    std::unique_ptr<TTRPGCharactorData> data_;
};

}  // namespace karvelo::charaform

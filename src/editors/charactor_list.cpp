#include "editors/charactor_list.h"

#include "editors/charactor_files.h"
#include "text/error.h"

namespace karvelo::charaform {

std::string CharactorListLogic::SettingsFolder() const {
    std::string folder = "Settings\\";
    if (!System.empty()) folder += System + "\\";
    return folder;
}

std::string CharactorListLogic::FileOf(const std::string& name) const {
    return SettingsFolder() + name + std::string(kFileExtension);
}

TTRPGCharactorData& CharactorListLogic::Data() {
    if (!data_) data_ = std::make_unique<TTRPGCharactorData>();
    return *data_;
}

bool CharactorListLogic::Execute(bool GMMode) {
    view_.ClearEntries();
    for (const std::string& name : files_.Find(SettingsFolder() + std::string(kFilePattern), kAttrAnyFile)) {
        if (!HasFileExtension(name)) continue;
        std::string caption = CaptionOfFileName(name);
        int row = view_.AddEntry(caption);
        // Selecting runs the selection handler, so the remembered character
        // is loaded before the dialog shows.
        if (caption == OpenName) view_.SelectEntry(row, true);
    }
    view_.SetMode(GMMode);
    bool ok = view_.RunModal();
    if (GMMode || ok) {
        OpenName = current_;
        view_.PagesToData(Data());
    }
    SelectItem(-1, true);
    return ok;
}

void CharactorListLogic::SelectItem(int row, bool selected) {
    std::string caption = row >= 0 ? view_.EntryCaption(row) : std::string();
    if (!selected) {
        // The character stays open (CurrentName) and is saved at the next
        // selection or at the close.
        if (!caption.empty()) view_.SetPagesEnabled(false);
        else if (row >= 0) view_.DropEntry(row);
        return;
    }
    if (!current_.empty()) view_.SavePages(FileOf(current_));
    // Until the new character is in the pages no name may stand for them: a
    // load that fails would otherwise leave the previous character's pages
    // to be saved over the file that could not be read.
    const std::string previous = current_;
    current_.clear();
    if (caption.empty()) {
        view_.SetPagesEnabled(false);
        return;
    }
    try {
        view_.LoadPages(FileOf(caption), caption);
    } catch (const FileTooLargeError&) {
        // Refused before anything reached the pages: they still show the
        // previous character, which stays open under its own name (and was
        // saved to its own file, as at any selection).
        current_ = previous;
        view_.RestoreSelection(previous);
        view_.SetPagesEnabled(!previous.empty());
        throw;
    } catch (...) {
        view_.SetPagesEnabled(false);
        throw;
    }
    current_ = caption;
    view_.SetPagesEnabled(true);
}

void CharactorListLogic::Add() {
    int row = view_.AddEntry("");
    if (!view_.EditEntryCaption(row)) view_.RemoveEntry(row);
}

void CharactorListLogic::DoubleClick() {
    if (view_.SelectedEntry() < 0) Add();
}

void CharactorListLogic::Rename() {
    int row = view_.SelectedEntry();
    if (row >= 0) view_.EditEntryCaption(row);
}

void CharactorListLogic::Edited(int row, const std::string& text) {
    const std::string old = view_.EntryCaption(row);
    std::string name = text;
    // A typed name becomes part of a path: one that is no plain file name in
    // the Settings folder is refused like a name whose file exists.
    bool refused = (!name.empty() && !IsValidEntryName(name)) || files_.Exists(FileOf(name));
    if (refused) {
        if (old.empty()) {
            view_.DropEntry(row);
            return;
        }
        name = old;
    } else {
        if (name.empty()) name = old;
        bool moveFailed = false;
        // A new entry (no caption) has no file of its own: a stray ".txt"
        // file is not moved under its name.
        if (!old.empty() && name != old && files_.Exists(FileOf(old))) {
            moveFailed = !files_.Rename(FileOf(old), FileOf(name));
            if (moveFailed) name = old;
        }
        // The open character follows its entry also before its file exists,
        // so that it is saved under the new name and not the old one.
        if (!old.empty() && old == current_ && !moveFailed) current_ = name;
    }
    view_.SetPagesEnabled(true);
    view_.SetEntryCaption(row, name);
    // Caption editing selects the entry it edits (LVM_EDITLABEL does), so a
    // new entry was selected while it had no name, and nothing was opened.
    // Now that it has one, open it like any selected entry: otherwise the
    // enabled pages would still show the previous character under no name,
    // and whatever the user typed there would be saved nowhere.
    if (old.empty() && !name.empty() && current_.empty()) {
        int selected = view_.SelectedEntry();
        if (selected >= 0 && view_.EntryCaption(selected) == name) SelectItem(selected, true);
    }
}

void CharactorListLogic::Delete() {
    int row = view_.SelectedEntry();
    if (row < 0) return;
    const std::string caption = view_.EntryCaption(row);
    const std::string file = FileOf(caption);
    if (!files_.Exists(file)) return;
    if (!view_.Confirm(caption + kDeleteQuestion)) return;
    current_.clear();
    view_.RemoveEntry(row);
    files_.Remove(file);  // a failure is ignored: the entry comes back at the next opening
}

void CharactorListLogic::Revert() {
    if (current_.empty()) return;
    view_.LoadPages(FileOf(current_), current_);
    view_.SetPagesEnabled(true);
}

void CharactorListLogic::AddToMainWindow(bool buttonHasModalResult, const std::function<void()>& onAddCharactor) {
    if (buttonHasModalResult || !view_.PagesEnabled() || !onAddCharactor) return;
    view_.PagesToData(Data());
    onAddCharactor();
}

}  // namespace karvelo::charaform

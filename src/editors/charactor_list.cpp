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
    // Nothing from an earlier opening is saved now: each closing closed its
    // character, whether or not it could be saved.
    current_.clear();
    savingAs_ = false;
    files_.RemoveLeftovers(SettingsFolder());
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
        OpenOrigin = current_.empty() ? std::string() : origin_;
        view_.PagesToData(Data());
    }
    // Closing saved the character; a run that ended without closing (the
    // program ending) saves it now. Either way it is closed, so that a save
    // that failed is never tried again at the next opening.
    try {
        SaveCurrent();
    } catch (...) {
        CloseCurrent();
        throw;
    }
    CloseCurrent();
    return ok;
}

void CharactorListLogic::CloseCurrent() {
    current_.clear();
    view_.SetPagesEnabled(false);
}

void CharactorListLogic::Closing() { SaveCurrent(); }

void CharactorListLogic::SelectItem(int row, bool selected) {
    std::string caption = row >= 0 ? view_.EntryCaption(row) : std::string();
    if (!selected) {
        // The character stays open (CurrentName) and is saved at the next
        // selection or at the close.
        if (!caption.empty()) view_.SetPagesEnabled(false);
        else if (row >= 0 && !savingAs_) view_.DropEntry(row);
        return;
    }
    // "別名で保存" edits the caption of its new entry, which selects it: the
    // open character stays as it is until the entry has a name.
    if (savingAs_ && row >= 0 && caption.empty()) return;
    const std::string previous = current_;
    try {
        SaveCurrent();
    } catch (...) {
        // Not saved: the character stays open and selected with what was
        // typed, for the user to save it again, elsewhere, or revert.
        view_.RestoreSelection(previous);
        view_.SetPagesEnabled(!previous.empty());
        throw;
    }
    // Until the new character is in the pages no name may stand for them: a
    // load that fails would otherwise leave the previous character's pages
    // to be saved over the file that could not be read.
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
    origin_ = caption;
    RememberShown();
    view_.SetPagesEnabled(true);
}

void CharactorListLogic::SaveCurrent() {
    if (current_.empty()) return;
    TTRPGCharactorData pages;
    view_.PagesToData(pages);
    std::string bytes = pages.SaveToText();
    const std::string file = FileOf(current_);
    // Only looked at: nothing is written, so a character whose file is
    // read-only or held open by another program is used as it is, and a
    // file written by hand keeps its bytes.
    if (bytes == shownBytes_ && files_.Exists(file)) return;
    WritePages(current_, pages, std::move(bytes));
}

void CharactorListLogic::WritePages(const std::string& name, const TTRPGCharactorData& pages, std::string bytes) {
    const std::string file = FileOf(name);
    try {
        CheckCharactorFileSize(bytes, file);
        files_.RemoveLeftovers(SettingsFolder());
        files_.Write(file, bytes);
    } catch (const FileError& e) {
        throw FileError(std::string(e.what()) + "\r\n" + kUnsavedHint);
    }
    shown_.Assign(&pages);
    shownBytes_ = std::move(bytes);
}

void CharactorListLogic::RememberShown() {
    view_.PagesToData(shown_);
    shownBytes_ = shown_.SaveToText();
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

std::string CharactorListLogic::RefusalOf(const std::string& name) const {
    // A typed name becomes part of a path: one that is no plain file name in
    // the Settings folder is refused like a name whose file exists.
    const EntryNameProblem problem = CheckEntryName(name);
    if (problem != EntryNameProblem::None) return EntryNameMessage(problem, name);
    if (files_.Exists(FileOf(name))) return EntryNameMessage(EntryNameProblem::None, name);
    return {};
}

void CharactorListLogic::Edited(int row, const std::string& text) {
    const std::string old = view_.EntryCaption(row);
    if (savingAs_ && old.empty()) {
        // "別名で保存": the pages go to the new entry's file, which must not
        // exist yet; the entry that was open keeps its own as it was.
        std::string refusal = text.empty() ? std::string() : RefusalOf(text);
        if (text.empty() || !refusal.empty()) {
            view_.DropEntry(row);
            EndSaveAs();
            if (!refusal.empty()) view_.ReportError(refusal);
            return;
        }
        try {
            TTRPGCharactorData pages;
            view_.PagesToData(pages);
            WritePages(text, pages, pages.SaveToText());
        } catch (const FileError& e) {
            view_.DropEntry(row);
            EndSaveAs();
            view_.ReportError(e.what());
            return;
        }
        current_ = text;
        view_.SetEntryCaption(row, text);
        EndSaveAs();
        return;
    }
    std::string name = text;
    // The same name again is no rename; an empty one keeps the caption.
    std::string refusal = (name.empty() || name == old) ? std::string() : RefusalOf(name);
    if (!refusal.empty()) {
        view_.ReportError(refusal);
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
            try {
                files_.Rename(FileOf(old), FileOf(name));
            } catch (const FileError& e) {
                // Another program holds the file open, or the folder takes
                // no writing: the entry keeps its name, and the user is told.
                moveFailed = true;
                view_.ReportError(e.what());
            }
            if (moveFailed) {
                name = old;
            } else {
                if (OpenName == old) OpenName = name;
                if (origin_ == old) origin_ = name;
                if (OnRenamed) OnRenamed(old, name);
            }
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

void CharactorListLogic::EditAbandoned(int row) {
    if (!savingAs_ || !view_.EntryCaption(row).empty()) return;
    view_.DropEntry(row);
    EndSaveAs();
}

void CharactorListLogic::SaveAs() {
    if (current_.empty() || savingAs_) return;
    savingAs_ = true;
    int row = view_.AddEntry("");
    if (!view_.EditEntryCaption(row)) {
        view_.RemoveEntry(row);
        EndSaveAs();
    }
}

void CharactorListLogic::EndSaveAs() {
    savingAs_ = false;
    view_.RestoreSelection(current_);
    view_.SetPagesEnabled(!current_.empty());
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
    try {
        view_.LoadPages(FileOf(current_), current_);
    } catch (const FileError&) {
        // The file cannot be read now (another program holds it, or it has
        // grown too large): the character as it was last read or saved, so
        // that an edit that cannot be saved can always be given up.
        view_.ShowPages(shown_);
    }
    RememberShown();
    view_.SetPagesEnabled(true);
}

void CharactorListLogic::AddToMainWindow(bool buttonHasModalResult, const std::function<void()>& onAddCharactor) {
    if (buttonHasModalResult || !view_.PagesEnabled() || !onAddCharactor) return;
    view_.PagesToData(Data());
    onAddCharactor();
}

}  // namespace karvelo::charaform

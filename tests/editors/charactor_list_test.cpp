// The character dialog's logic against an in-memory folder and a list that
// behaves like the dialog's: which file is listed, loaded, saved, renamed and
// deleted when, and what Execute hands back.
#include "editors/charactor_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editors/charactor_files.h"
#include "editors/charactor_pages_rules.h"
#include "text/compare.h"
#include "text/error.h"

namespace karvelo::charaform {
namespace {

using Names = std::vector<std::string>;

// Paths are relative to the folder holding Settings.
const std::string kFolder = "Settings\\";

// A folder in memory; enumeration in creation order, as a file system may
// give it.
class FakeFiles : public CharactorFileSystem {
public:
    // Files are kept in creation order rather than sorted, so Find returns names unsorted and any
    // order the list shows comes from the view and the logic, not from the fake.
    std::vector<std::pair<std::string, std::string>> files;  // path, bytes
    // FakeFiles itself ignores this set; FakeView::LoadPages throws FileError for these paths,
    // while Read still returns their bytes so a test can check they stayed unchanged.
    std::set<std::string> unreadable;
    // Only FakeView::LoadPages consults this set, throwing FileTooLargeError with
    // kMaxCharactorFileBytes; Read and Write behave as for any other file.
    std::set<std::string> tooLarge;
    // Matched as whole paths, e.g. kFolder + "Carol.txt"; Write throws for them before recording
    // or storing anything.
    std::set<std::string> unwritable;  // read-only, or held open by another program
    // When set, every Rename throws; Rename also throws without it when the source is missing or
    // the target already exists.
    bool failRename = false;
    // When set, Remove reports failure and leaves the file in place.
    bool failRemove = false;
    // Every pattern Find was called with, in call order, so a test can count the searches an
    // opening makes.
    std::vector<std::string> patterns;
    // Only successful writes land here, because the unwritable check throws before push_back; a
    // refused save leaves this unchanged.
    Names written;  // the paths written, in order
    Names cleaned;  // the folders whose leftovers were removed

    // An exact, case-sensitive comparison: with "Carol.txt" stored, "carol.txt" does not exist.
    bool Exists(const std::string& path) override { return Find(path) != files.end(); }
    // The target must not exist, so a rename here never replaces another file; the thrown message
    // names the source path, which one test expects word for word from ReportError.
    void Rename(const std::string& from, const std::string& to) override {
        auto it = Find(from);
        if (failRename || it == files.end() || Exists(to))
            throw FileError("ファイル \"" + from + "\" の名前を変更できません (使用中です)");
        // Renaming changes only the path, so the file keeps its place in creation order and its
        // bytes.
        it->first = to;
    }
    // Returns false, changing nothing, for a missing path or when failRemove is set.
    bool Remove(const std::string& path) override {
        auto it = Find(path);
        if (failRemove || it == files.end()) return false;
        files.erase(it);
        return true;
    }
    // Answers a folder search from the in-memory list and records the pattern it was given.
    std::vector<std::string> Find(const std::string& pattern, std::uint32_t mask) override {
        patterns.push_back(pattern);
        // The logic is expected to ask with exactly 63; any other value fails the test, but the
        // search is still answered.
        EXPECT_EQ(mask, 63u);
        std::vector<std::string> names;
        // The pattern's folder; like a real search for "*.txt" it also
        // returns names whose short form ends in .TXT, and the logic sorts
        // them out.
        std::string folder = pattern.substr(0, pattern.rfind('\\') + 1);
        // Returned names are relative to the folder, e.g. "Carol.txt" for "Settings\\Carol.txt".
        for (auto& [path, bytes] : files)
            if (path.starts_with(folder) && path.find('\\', folder.size()) == std::string::npos)
                names.push_back(path.substr(folder.size()));
        return names;
    }

    void Write(const std::string& path, std::string_view bytes) override {
        // Checked first, so a refused write leaves the old bytes and written untouched.
        if (unwritable.count(path))
            throw FileError("ファイル \"" + path + "\" に書き込めません (アクセスが拒否されました。)");
        // Recorded before Store, in the order the logic saved.
        written.push_back(path);
        Store(path, bytes);
    }
    // Only notes which folder was named; no file is touched.
    void RemoveLeftovers(const std::string& folder) override { cleaned.push_back(folder); }

    // Stores a character built by Fill under kFolder + name, bypassing written and unwritable.
    void Put(const std::string& name, const std::string& charName, int hp);
    // A file as another program (or the user) leaves it.
    void Store(const std::string& path, std::string_view bytes) {
        // Replacing keeps the file's place in creation order; a new path goes at the end.
        auto it = Find(path);
        if (it == files.end()) files.emplace_back(path, std::string(bytes));
        else it->second = std::string(bytes);
    }
    // Returns an empty string for a missing path and does not consult unreadable.
    std::string Read(const std::string& path) {
        auto it = Find(path);
        return it == files.end() ? std::string() : it->second;
    }
    // Strips kFolder and sorts by byte value, unlike the view's locale order: "Carol.txt" comes
    // before "bob.txt", and the multibyte names come last.
    Names Listing() const {
        Names out;
        for (auto& f : files) out.push_back(f.first.substr(kFolder.size()));
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    // Linear search for the first exact match; Store never adds a second entry for an existing
    // path, so that first match is the only one.
    std::vector<std::pair<std::string, std::string>>::iterator Find(const std::string& path) {
        return std::find_if(files.begin(), files.end(), [&](auto& f) { return f.first == path; });
    }
};

// The list and the pages as the dialog has them. The pages are a record the
// test edits as the user would edit the controls.
class FakeView : public CharactorListView {
public:
    // Keeps a reference to the fixture's FakeFiles so LoadPages reads the same in-memory folder
    // the logic writes to.
    explicit FakeView(FakeFiles& files) : files_(files) {}
    // Must be set before any selection or RunModal, since both call back into it; the fixture's
    // SetUp does this.
    CharactorListLogic* logic = nullptr;

    // Captions, kept in locale order by AddEntry.
    Names rows;
    // The selected row, or -1 for none.
    int selected = -1;
    // The row handed to the last successful EditEntryCaption; nothing resets it, so tests read it
    // right after Add, Rename or SaveAs.
    int editing = -1;
    // When false, EditEntryCaption refuses without selecting anything.
    bool canEdit = true;
    // The tests change this record directly, as the user would change the page controls.
    TTRPGCharactorData pages;
    bool pagesEnabled = false;
    bool gmMode = false;
    // Separate from gmMode, whose default false would otherwise not show whether SetMode was
    // called.
    bool modeSet = false;
    std::function<bool()> user;  // what the user does while the dialog shows
    // Returned by every Confirm until a test changes it.
    bool answer = true;
    Names questions;
    // Incremented before the unreadable and too-large checks, so loads that throw are counted too.
    int loads = 0;
    Names errors;  // what ReportError was given

    // Drops the selection without telling the logic, as clearing the whole list does.
    void ClearEntries() override {
        rows.clear();
        selected = -1;
    }
    int EntryCount() const override { return static_cast<int>(rows.size()); }
    std::string EntryCaption(int row) const override { return rows.at(static_cast<size_t>(row)); }
    // upper_bound puts a caption after any equal ones; inserting at or above the selected row
    // moves the selection down, e.g. selected row 1 and a caption inserted at row 0 leaves row 2
    // selected.
    int AddEntry(const std::string& caption) override {
        auto at = std::upper_bound(rows.begin(), rows.end(), caption, [](const std::string& a, const std::string& b) {
            return text::CompareLocaleOrder(a, b) < 0;
        });
        int row = static_cast<int>(at - rows.begin());
        rows.insert(at, caption);
        if (selected >= row) ++selected;
        return row;
    }
    // Re-sorting is done by remove and re-add; whether the row was selected must be read first,
    // because RemoveEntry clears the selection of the row it removes.
    void SetEntryCaption(int row, const std::string& caption) override {
        bool wasSelected = selected == row;
        RemoveEntry(row);
        int now = AddEntry(caption);
        if (wasSelected) selected = now;
    }
    // Removing the selected row clears the selection without calling SelectItem; rows below the
    // removed one move up.
    void RemoveEntry(int row) override {
        rows.erase(rows.begin() + row);
        if (selected == row) selected = -1;
        else if (selected > row) --selected;
    }
    // Here dropping an entry is the same as removing it.
    void DropEntry(int row) override { RemoveEntry(row); }
    // Mimics a list control's notifications: the old selection is deselected first, with the logic
    // told, then the new row is selected and the logic told.
    void SelectEntry(int row, bool select) override {
        if (select) {
            // Reselecting the current row sends no notification at all.
            if (selected == row) return;
            if (selected >= 0) {
                int old = selected;
                size_t before = rows.size();
                // Cleared before the logic hears of the deselect, so during SelectItem(old, false)
                // it sees no selection.
                selected = -1;
                logic->SelectItem(old, false);
                // If the logic removed the old row, rows below it moved up by one: with the
                // captionless row 0 dropped, a click on row 2 lands on what is now row 1.
                if (rows.size() < before && row > old) --row;  // the old entry was dropped
            }
            // Set before the notification, so the logic sees the new row as selected while it
            // handles SelectItem.
            selected = row;
            logic->SelectItem(row, true);
        } else if (selected == row) {
            selected = -1;
            logic->SelectItem(row, false);
        }
    }
    int SelectedEntry() const override { return selected; }
    // Selects silently, with no SelectItem call; an empty or unknown caption leaves nothing
    // selected, since Row returns -1.
    void RestoreSelection(const std::string& caption) override { selected = caption.empty() ? -1 : Row(caption); }
    // Like LVM_EDITLABEL: the edited entry becomes the selected one.
    bool EditEntryCaption(int row) override {
        // A refused edit selects nothing and leaves editing as it was.
        if (!canEdit) return false;
        // Selecting goes through SelectEntry, so the logic gets the usual deselect and select
        // notifications, and the row may shift if the old entry was dropped.
        SelectEntry(row, true);
        // Read after the selection, so editing is the row as it ends up.
        editing = selected;
        return true;
    }
    // Loads a file into the pages, or for a missing file builds a blank character named blankName.
    void LoadPages(const std::string& fileName, const std::string& blankName) override {
        ++loads;
        if (files_.unreadable.count(fileName)) throw FileError("unreadable " + fileName);
        if (files_.tooLarge.count(fileName)) throw FileTooLargeError(fileName, kMaxCharactorFileBytes);
        TTRPGCharactorData c;
        if (files_.Exists(fileName)) {
            c.LoadFromText(files_.Read(fileName));
        } else {
            // The parameter names come from the pages as they stand, so names typed before a new
            // entry opens carry into its blank character; they are taken before Assign replaces
            // the pages.
            std::array<std::string, ParamCount> names;
            for (int i = 0; i < ParamCount; ++i) names[static_cast<size_t>(i)] = pages.ParamName(i);
            MakeBlankCharactor(c, blankName, names);
        }
        // Assigned only after every check and the load succeed, so a throw leaves the pages
        // exactly as they were.
        pages.Assign(&c);
    }
    void ShowPages(const TTRPGCharactorData& c) override { pages.Assign(&c); }
    // Copies the pages, with any edits the test made, into the logic's record.
    void PagesToData(TTRPGCharactorData& data) override { data.Assign(&pages); }
    void SetPagesEnabled(bool enabled) override { pagesEnabled = enabled; }
    bool PagesEnabled() const override { return pagesEnabled; }
    void SetMode(bool gm) override {
        gmMode = gm;
        modeSet = true;
    }
    // The user acts; then the dialog closes, which saves the character
    // being edited (its close query). With `endsWithoutClose` the run ends
    // as when the program ends, with no close.
    bool endsWithoutClose = false;
    // Runs the test's callback as the user, then closes unless endsWithoutClose; an exception from
    // Closing leaves through Execute, and with no callback the dialog counts as cancelled.
    bool RunModal() override {
        bool ok = user ? user() : false;
        if (!endsWithoutClose) logic->Closing();
        return ok;
    }
    // Records each question and answers with the current answer.
    bool Confirm(const std::string& text) override {
        questions.push_back(text);
        return answer;
    }
    // Each call appends, so a test sees every message in order.
    void ReportError(const std::string& message) override { errors.push_back(message); }

    // The first row whose caption matches exactly, or -1.
    int Row(const std::string& caption) const {
        auto it = std::find(rows.begin(), rows.end(), caption);
        return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
    }
    // The user clicks an entry.
    void Click(const std::string& caption) { SelectEntry(Row(caption), true); }

private:
    // The shared folder, read by LoadPages for its contents and its unreadable and tooLarge sets.
    FakeFiles& files_;
};

// Builds a character with one value line and one message that refers to it, current and maximum HP
// both set to hp, and the default parameter names.
void Fill(TTRPGCharactorData& c, const std::string& name, int hp) {
    c.SetName(name);
    // The names come from kDefaultParamNames, so a stored character and blank pages built from
    // default names agree.
    for (int i = 0; i < ParamCount; ++i) c.SetParamName(i, std::string(kDefaultParamNames[static_cast<size_t>(i)]));
    c.SetHP_Now(hp);
    c.SetHP_Max(hp);
    c.Values().Add("命中 = 2");
    c.Message().Add("2d6+{命中} 攻撃");
}

// Saved through Store, so setting up a file never counts as a write and ignores unwritable.
void FakeFiles::Put(const std::string& name, const std::string& charName, int hp) {
    TTRPGCharactorData c;
    Fill(c, charName, hp);
    Store(kFolder + name, c.SaveToText());
}

// Parses the stored bytes and returns the current HP, the value the tests edit.
int StoredHp(FakeFiles& files, const std::string& name) {
    TTRPGCharactorData c;
    c.LoadFromText(files.Read(kFolder + name));
    return c.HP_Now();
}

// Members are constructed in declaration order, so files and view exist before logic is given
// references to both.
struct CharactorListTest : ::testing::Test {
    FakeFiles files;
    FakeView view{files};
    CharactorListLogic logic{files, view};

    // Three files in creation order; listed in locale order they become bob, Carol, アリス.
    void SetUp() override {
        view.logic = &logic;
        // The view needs the logic for its SelectItem and Closing calls.
        files.Put("アリス.txt", "アリス", 10);
        files.Put("bob.txt", "Bob", 20);
        files.Put("Carol.txt", "Carol", 30);
    }
    // Runs Execute; `user` acts while the dialog shows and returns whether
    // it closed the dialog with OK.
    bool Execute(bool gm, std::function<bool()> user) {
        view.user = std::move(user);
        // Returns Execute's result; with OK the logic hands the character back through Data.
        return logic.Execute(gm);
    }
};

// Only names from the one "*.txt" search that end in ".txt" are listed, with the extension removed
// once: "a.b.txt" shows as "a.b", while "notes.txt1" and the subfolder file do not appear.
TEST_F(CharactorListTest, ListsTheTxtFilesSortedAndPreselectsTheRememberedOne) {
    files.Put("a.b.txt", "AB", 1);
    files.Store(kFolder + "notes.txt1", "short name NOTES~1.TXT");
    files.Store(kFolder + "sub\\deep.txt", "not in the folder");
    logic.OpenName = "Carol";
    Names shown;
    bool enabledWhileShown = false;
    std::string current, pagesName;
    Execute(false, [&] {
        shown = view.rows;
        enabledWhileShown = view.pagesEnabled;
        // Read while the dialog shows, before the close saves and closes the character.
        current = logic.CurrentName();
        pagesName = view.pages.Name();
        return false;
    });
    // Exactly one search, and no other folder is searched.
    EXPECT_EQ(files.patterns, Names{kFolder + "*.txt"});
    // lstrcmpA order: case-insensitive first, and before the kana.
    EXPECT_EQ(shown, (Names{"a.b", "bob", "Carol", "アリス"}));
    EXPECT_TRUE(enabledWhileShown);
    // OpenName matched a caption, so that entry is open before the user acts.
    EXPECT_EQ(current, "Carol");
    EXPECT_EQ(pagesName, "Carol");
    EXPECT_TRUE(view.modeSet);
    EXPECT_FALSE(view.gmMode);
    // Closed: the character is saved and closed.
    EXPECT_EQ(logic.CurrentName(), "");
    EXPECT_FALSE(view.pagesEnabled);
}

// No entry matches "carol" (the caption is "Carol"), "Dave" or the empty name, so nothing is
// selected, loaded or enabled.
TEST_F(CharactorListTest, OpenNameIsComparedCaseSensitivelyAndMayNameNoFile) {
    for (const char* open : {"carol", "Dave", ""}) {
        SCOPED_TRACE(open);
        logic.OpenName = open;
        int selected = 0;
        bool enabled = true;
        Execute(false, [&] {
            selected = view.selected;
            enabled = view.pagesEnabled;
            return false;
        });
        EXPECT_EQ(selected, -1);
        EXPECT_FALSE(enabled);
        EXPECT_EQ(view.loads, 0);
        // A cancelled run leaves OpenName as it was, including one that named no file.
        EXPECT_EQ(logic.OpenName, open) << "cancel leaves it";
    }
}

// Cancel hands nothing back, yet the close query still saves the edited character.
TEST_F(CharactorListTest, CancelStillSavesTheEditsAndHandsNothingBack) {
    logic.OpenName = "bob";
    logic.Data().SetName("earlier");
    bool ok = Execute(false, [&] {
        view.pages.SetHP_Now(7);  // the user edits the pages
        return false;             // and presses キャンセル or the close box
    });
    EXPECT_FALSE(ok);
    // The pages' HP was written to bob's file at the close.
    EXPECT_EQ(StoredHp(files, "bob.txt"), 7);
    // Data keeps what it held before Execute.
    EXPECT_EQ(logic.Data().Name(), "earlier");
    EXPECT_EQ(logic.OpenName, "bob");
}

// The first click opens bob, the second saves him unchanged and opens Carol, whose edit is handed
// back and saved.
TEST_F(CharactorListTest, OkHandsBackTheCharacterShownLastAndRemembersIt) {
    bool ok = Execute(false, [&] {
        view.Click("bob");
        view.Click("Carol");
        view.pages.SetHP_Now(33);
        return true;
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(logic.OpenName, "Carol");
    EXPECT_EQ(logic.Data().Name(), "Carol");
    EXPECT_EQ(logic.Data().HP_Now(), 33);
    EXPECT_EQ(StoredHp(files, "Carol.txt"), 33);
    // Bob was only looked at, so his file keeps the stored value.
    EXPECT_EQ(StoredHp(files, "bob.txt"), 20);
}

// With no entry open, OK copies the pages into Data as they stand and clears OpenName, since no
// entry is open to remember.
TEST_F(CharactorListTest, OkWithNothingOpenTakesThePagesAsTheyStand) {
    Fill(view.pages, "前回", 5);
    logic.OpenName = "old";
    EXPECT_TRUE(Execute(false, [] { return true; }));
    EXPECT_EQ(logic.OpenName, "");
    EXPECT_EQ(logic.Data().Name(), "前回");
    // With nothing open, there is no file to write.
    EXPECT_TRUE(files.written.empty());
}

// In GM mode each add with an enabled page fills Data from the pages and calls the handler, and
// the pages stay open.
TEST_F(CharactorListTest, GmModeAddsEachTimeAndClosingStillFillsData) {
    std::vector<std::string> added;
    auto onAdd = [&] { added.push_back(logic.Data().Name() + ":" + std::to_string(logic.Data().HP_Now())); };
    bool ok = Execute(true, [&] {
        logic.AddToMainWindow(false, onAdd);  // pages disabled: nothing
        view.Click("アリス");
        logic.AddToMainWindow(false, onAdd);
        view.pages.SetHP_Now(11);
        logic.AddToMainWindow(false, onAdd);
        view.Click("bob");
        logic.AddToMainWindow(false, onAdd);
        logic.AddToMainWindow(false, {});    // no handler: nothing
        logic.AddToMainWindow(true, onAdd);  // PL mode's OK: not this handler's business
        return false;                        // 閉じる
    });
    EXPECT_TRUE(view.gmMode);
    EXPECT_FALSE(ok);
    // Traced: the first add with the pages disabled does nothing; after the click 10, after the
    // edit 11, after the switch Bob 20; the empty handler and the call with true add nothing.
    EXPECT_EQ(added, (Names{"アリス:10", "アリス:11", "Bob:20"}));
    // Cancelled in GM mode, the last open entry is still remembered.
    EXPECT_EQ(logic.OpenName, "bob");
    EXPECT_EQ(logic.Data().Name(), "Bob");
    // "追加" writes no file; the switch to bob did.
    EXPECT_EQ(StoredHp(files, "アリス.txt"), 11);
}

// A new entry has no file while it is named, nor while it is selected; the file appears when
// another entry is selected.
TEST_F(CharactorListTest, NewEntryGetsItsFileOnlyWhenLeftAfterBeingSelected) {
    Execute(false, [&] {
        view.Click("bob");
        view.pages.SetHP_Name("体力");
        view.pages.SetHP_Now(5);
        logic.Add();
        // The new, captionless entry is the one being edited.
        EXPECT_EQ(view.editing, view.Row(""));
        EXPECT_EQ(StoredHp(files, "bob.txt"), 5) << "editing the new entry selected it";
        EXPECT_EQ(logic.CurrentName(), "");
        EXPECT_FALSE(view.pagesEnabled);
        // Naming the entry re-sorts it into place.
        logic.Edited(view.editing, "Dave");
        EXPECT_EQ(view.rows, (Names{"bob", "Carol", "Dave", "アリス"}));
        // Naming alone writes nothing.
        EXPECT_FALSE(files.Exists(kFolder + "Dave.txt"));
        // Named, the selected new entry is open.
        EXPECT_EQ(logic.CurrentName(), "Dave");
        EXPECT_TRUE(view.pagesEnabled);
        // Clicking the already selected entry changes nothing, so the pages still show the loaded
        // blank character.
        view.Click("Dave");
        // A blank character named after the entry, with the names shown before.
        EXPECT_EQ(view.pages.Name(), "Dave");
        EXPECT_EQ(view.pages.HP_Name(), "体力");
        // A blank character does not keep the HP value shown before.
        EXPECT_EQ(view.pages.HP_Now(), 0);
        EXPECT_TRUE(view.pages.Values().Empty());
        EXPECT_FALSE(files.Exists(kFolder + "Dave.txt"));
        view.Click("Carol");
        // Leaving the new entry wrote its first file.
        EXPECT_TRUE(files.Exists(kFolder + "Dave.txt"));
        return false;
    });
}

// The close query saves a new entry still open, as leaving it would.
TEST_F(CharactorListTest, NewEntryClosedAtTheEndIsSavedToo) {
    Execute(false, [&] {
        logic.Add();
        logic.Edited(view.editing, "Eve");
        view.Click("Eve");
        return false;
    });
    EXPECT_TRUE(files.Exists(kFolder + "Eve.txt"));
}

// An entry the view cannot put into editing is removed again.
TEST_F(CharactorListTest, AddThatCannotEditRemovesTheEntryAgain) {
    view.canEdit = false;
    Execute(false, [&] {
        logic.Add();
        return false;
    });
    EXPECT_EQ(view.rows, (Names{"bob", "Carol", "アリス"}));
}

// DoubleClick adds only when nothing is selected; the new captionless entry sorts first, at row 0.
TEST_F(CharactorListTest, DoubleClickAddsOnlyWithoutSelection) {
    Execute(false, [&] {
        view.Click("bob");
        logic.DoubleClick();
        EXPECT_EQ(view.editing, -1);
        // Deselects through the view, so the logic is told.
        view.SelectEntry(view.selected, false);
        logic.DoubleClick();
        EXPECT_EQ(view.rows.front(), "");
        EXPECT_EQ(view.editing, 0);
        return false;
    });
}

// The rename moves bob's file; the later switch saves the edit into Robert.txt, so only one file
// for the character remains.
TEST_F(CharactorListTest, RenamingTheOpenCharacterThenSelectingAnotherLeavesOneFileWithTheEdits) {
    Execute(false, [&] {
        view.Click("bob");
        view.pages.SetHP_Now(21);
        logic.Rename();
        // Rename edits the selected entry's caption.
        EXPECT_EQ(view.editing, view.Row("bob"));
        logic.Edited(view.editing, "Robert");
        EXPECT_EQ(logic.CurrentName(), "Robert");
        // SetEntryCaption kept the renamed row selected at its new place.
        EXPECT_EQ(view.selected, view.Row("Robert"));
        view.Click("Carol");
        return false;
    });
    // Byte order from Listing: "Robert.txt" sorts before the multibyte name.
    EXPECT_EQ(files.Listing(), (Names{"Carol.txt", "Robert.txt", "アリス.txt"}));
    EXPECT_EQ(StoredHp(files, "Robert.txt"), 21);
}

// With no file yet, the rename only changes the caption; the close then writes the character under
// the new name, leaving no "Dave.txt".
TEST_F(CharactorListTest, RenamingTheOpenCharacterBeforeItHasAFileSavesItUnderTheNewName) {
    Execute(false, [&] {
        logic.Add();
        logic.Edited(view.editing, "Dave");
        view.Click("Dave");
        logic.Rename();
        logic.Edited(view.editing, "David");
        return false;
    });
    EXPECT_EQ(files.Listing(), (Names{"Carol.txt", "David.txt", "bob.txt", "アリス.txt"}));
}

// The messages a refused name gets (literal, as the error box shows them).
const std::string kExistsCarol = "「Carol」はすでにあります。ほかの名前を付けてください";
// The message for any name with a character that a file name cannot hold.
const std::string kBadCharacters = "名前に \\ / : * ? \" < > | と制御文字は使えません";
const std::string kBlank = "空白だけの名前は付けられません";

// Each refused name leaves the caption, the open entry and the files as they were, re-enables the
// pages and reports exactly one message.
TEST_F(CharactorListTest, RenameOntoAnExistingOrAnImpossibleNameKeepsTheOldOneAndSaysWhy) {
    const struct {
        const char* name;
        std::string message;
    } cases[] = {
        {"Carol", kExistsCarol},
        {"..\\bob", kBadCharacters},
        {"a/b", kBadCharacters},
        {"C:x", kBadCharacters},
        {"a?", kBadCharacters},
        {"CON", "「CON」は Windows が使う名前のため、名前にできません"},
        {"con.txt", "「con.txt」は Windows が使う名前のため、名前にできません"},
        {"..", "「..」は Windows が使う名前のため、名前にできません"},
        {" ", kBlank},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.errors.clear();
        Execute(false, [&] {
            view.Click("bob");
            // Disabling the pages first shows that the refusal enables them again.
            view.SetPagesEnabled(false);
            logic.Rename();
            logic.Edited(view.editing, c.name);
            EXPECT_EQ(view.rows, (Names{"bob", "Carol", "アリス"}));
            EXPECT_EQ(logic.CurrentName(), "bob");
            EXPECT_TRUE(view.pagesEnabled);
            return false;
        });
        // Exactly one message per case, the one given.
        EXPECT_EQ(view.errors, Names{c.message});
        // No file was moved or written, since bob was only looked at.
        EXPECT_EQ(files.Listing(), (Names{"Carol.txt", "bob.txt", "アリス.txt"}));
    }
}

// A refused name for a new entry removes the entry and reports why.
TEST_F(CharactorListTest, NewEntryNamedAfterAnExistingOrImpossibleNameDisappearsAndSaysWhy) {
    const struct {
        const char* name;
        std::string message;
    } cases[] = {
        {"Carol", kExistsCarol},
        {"x\\y", kBadCharacters},
        {"NUL", "「NUL」は Windows が使う名前のため、名前にできません"},
        {"tab\there", kBadCharacters},
        {" ", kBlank},
        {"\x81\x40", kBlank},
    };
    // Each case runs its own Execute; errors is cleared per case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.errors.clear();
        Execute(false, [&] {
            logic.Add();
            logic.Edited(view.editing, c.name);
            EXPECT_EQ(view.rows, (Names{"bob", "Carol", "アリス"}));
            return false;
        });
        EXPECT_EQ(view.errors, Names{c.message});
    }
}

// Giving back the same name, or an empty one, neither renames nor reports anything.
TEST_F(CharactorListTest, TheSameNameAgainOrNoNameIsNoRenameAndNoError) {
    Execute(false, [&] {
        view.Click("bob");
        logic.Rename();
        logic.Edited(view.editing, "bob");
        logic.Rename();
        logic.Edited(view.editing, "");
        EXPECT_EQ(view.rows, (Names{"bob", "Carol", "アリス"}));
        EXPECT_EQ(logic.CurrentName(), "bob");
        return false;
    });
    EXPECT_TRUE(view.errors.empty());
}

// An empty name keeps the caption silently; a failed move also keeps it, but reports the file
// system's message.
TEST_F(CharactorListTest, EmptyNameOrFailedMoveKeepsTheCaptionAndAFailedMoveSaysWhy) {
    Execute(false, [&] {
        view.Click("bob");
        logic.Rename();
        logic.Edited(view.editing, "");
        EXPECT_EQ(view.rows, (Names{"bob", "Carol", "アリス"}));
        EXPECT_TRUE(view.errors.empty());
        // Another program holds the file open.
        files.failRename = true;
        logic.Rename();
        logic.Edited(view.editing, "Robert");
        EXPECT_EQ(view.rows, (Names{"bob", "Carol", "アリス"}));
        EXPECT_EQ(logic.CurrentName(), "bob");
        return false;
    });
    // FakeFiles::Rename's message reaches ReportError unchanged.
    EXPECT_EQ(view.errors, Names{"ファイル \"Settings\\bob.txt\" の名前を変更できません (使用中です)"});
    EXPECT_TRUE(files.Exists(kFolder + "bob.txt"));
    EXPECT_FALSE(files.Exists(kFolder + "Robert.txt"));
}

// OnRenamed fires only when a file actually moved, and OpenName follows the move even on cancel.
TEST_F(CharactorListTest, OnlyARenamedFileIsToldAndTheEntryToOpenNextFollowsIt) {
    std::vector<std::pair<std::string, std::string>> told;
    logic.OnRenamed = [&](const std::string& from, const std::string& to) { told.emplace_back(from, to); };
    logic.OpenName = "bob";
    Execute(false, [&] {
        logic.Add();
        logic.Edited(view.editing, "Dave");  // a new entry: no file moved
        view.Click("bob");
        for (const char* name : {"bob", "", "Carol"}) {  // the same, none, refused
            logic.Rename();
            logic.Edited(view.editing, name);
        }
        files.failRename = true;
        logic.Rename();
        logic.Edited(view.editing, "Bobby");
        files.failRename = false;
        logic.Rename();
        logic.Edited(view.editing, "Robert");
        return false;
    });
    // Traced: naming the new entry moves no file, the same name, an empty name and the existing
    // Carol move nothing, and the failing move to Bobby is not told, so only bob to Robert
    // remains.
    EXPECT_EQ(told, (std::vector<std::pair<std::string, std::string>>{{"bob", "Robert"}}));
    EXPECT_EQ(logic.OpenName, "Robert") << "closed with Cancel, the renamed entry is still the one to open next";
}

// A file named ".txt" lists with an empty caption, but a new captionless entry is a separate
// entry, not that file.
TEST_F(CharactorListTest, NewEntryDoesNotAdoptAStrayTxtFile) {
    files.Store(kFolder + ".txt", "stray");
    Execute(false, [&] {
        // ".txt" is listed with an empty caption; the new entry is another one.
        logic.Add();
        logic.Edited(view.editing, "Dave");
        return false;
    });
    // The stray file was neither read into nor overwritten.
    EXPECT_EQ(files.Read(kFolder + ".txt"), "stray");
    TTRPGCharactorData dave;
    dave.LoadFromText(files.Read(kFolder + "Dave.txt"));
    EXPECT_EQ(dave.Name(), "Dave") << "a blank character of its own";
}

// A "no" answer keeps the entry and the file; "yes" removes both and closes the character.
TEST_F(CharactorListTest, DeleteAsksAndOnYesForgetsTheCharacter) {
    Execute(false, [&] {
        view.Click("bob");
        view.answer = false;
        logic.Delete();
        EXPECT_EQ(view.rows, (Names{"bob", "Carol", "アリス"}));
        EXPECT_TRUE(files.Exists(kFolder + "bob.txt"));
        view.answer = true;
        logic.Delete();
        EXPECT_EQ(view.rows, (Names{"Carol", "アリス"}));
        EXPECT_EQ(logic.CurrentName(), "");
        return false;
    });
    // The same question is asked for each Delete.
    EXPECT_EQ(view.questions, (Names{"bobを本当に削除しますか？", "bobを本当に削除しますか？"}));
    // Closing did not write the deleted character back.
    EXPECT_EQ(files.Listing(), (Names{"Carol.txt", "アリス.txt"}));
}

// Delete with nothing selected, or on an entry without a file, does nothing and asks nothing.
TEST_F(CharactorListTest, DeleteNeedsASelectedEntryWithAFile) {
    Execute(false, [&] {
        logic.Delete();
        logic.Add();
        logic.Edited(view.editing, "Dave");
        view.Click("Dave");
        logic.Delete();
        // The fileless entry is still listed.
        EXPECT_NE(view.Row("Dave"), -1);
        return false;
    });
    EXPECT_TRUE(view.questions.empty());
}

// Even when the file cannot be removed, the entry leaves the list.
TEST_F(CharactorListTest, FailedDeleteOnlyDropsTheEntry) {
    files.failRemove = true;
    Execute(false, [&] {
        view.Click("Carol");
        logic.Delete();
        EXPECT_EQ(view.rows, (Names{"bob", "アリス"}));
        return false;
    });
    EXPECT_TRUE(files.Exists(kFolder + "Carol.txt"));
}

// Revert with nothing open does nothing; with an entry open it reloads the file and re-enables the
// pages.
TEST_F(CharactorListTest, RevertDropsTheEditsSinceTheLastSave) {
    Execute(false, [&] {
        logic.Revert();  // nothing open: nothing
        EXPECT_EQ(view.loads, 0);
        view.Click("Carol");
        view.pages.SetHP_Now(1);
        view.SetPagesEnabled(false);
        logic.Revert();
        // The stored HP replaces the edit.
        EXPECT_EQ(view.pages.HP_Now(), 30);
        EXPECT_TRUE(view.pagesEnabled);
        return false;
    });
    // Reverted pages match the file, so the close writes nothing new.
    EXPECT_EQ(StoredHp(files, "Carol.txt"), 30);
}

// Deselecting a named entry disables the pages but keeps it open; deselecting the captionless new
// entry removes it.
TEST_F(CharactorListTest, DeselectingDisablesThePagesOrDropsACaptionlessEntry) {
    Execute(false, [&] {
        view.Click("bob");
        view.SelectEntry(view.selected, false);
        EXPECT_FALSE(view.pagesEnabled);
        EXPECT_EQ(logic.CurrentName(), "bob");
        logic.Add();  // left without a name (Esc)
        // Selecting the captionless entry closes bob and opens nothing.
        view.SelectEntry(view.Row(""), true);
        EXPECT_EQ(logic.CurrentName(), "");
        EXPECT_FALSE(view.pagesEnabled);
        view.SelectEntry(view.Row(""), false);
        EXPECT_EQ(view.rows, (Names{"bob", "Carol", "アリス"}));
        return false;
    });
}

// When Carol cannot be read, nothing stays open, so no later save can write another character over
// her file.
TEST_F(CharactorListTest, AFileThatCannotBeReadIsNeverOverwrittenWithAnotherCharacter) {
    files.unreadable.insert(kFolder + "Carol.txt");
    const std::string before = files.Read(kFolder + "Carol.txt");
    Execute(false, [&] {
        view.Click("bob");
        // bob is saved and closed before the load throws.
        EXPECT_THROW(view.Click("Carol"), FileError);
        EXPECT_EQ(logic.CurrentName(), "");
        EXPECT_FALSE(view.pagesEnabled);
        return false;
    });
    EXPECT_EQ(files.Read(kFolder + "Carol.txt"), before);
}

// A too-large file is refused with the open character kept as it was; at an opening it is refused
// before anything is selected.
TEST_F(CharactorListTest, AFileTooLargeIsRefusedAndTheOpenCharacterStaysAsItWas) {
    files.tooLarge.insert(kFolder + "Carol.txt");
    const std::string carol = files.Read(kFolder + "Carol.txt");
    Execute(false, [&] {
        view.Click("bob");
        view.pages.SetHP_Now(77);  // an edit not yet saved
        const size_t saves = files.written.size();
        EXPECT_THROW(view.Click("Carol"), FileTooLargeError);
        EXPECT_EQ(logic.CurrentName(), "bob");
        // The logic put the selection back on bob after the failed click.
        EXPECT_EQ(view.selected, view.Row("bob"));
        EXPECT_TRUE(view.pagesEnabled);
        EXPECT_EQ(view.pages.Name(), "Bob");
        EXPECT_EQ(view.pages.HP_Now(), 77);
        EXPECT_EQ(files.written.size(), saves + 1);  // Bob to his own file, as at any selection
        EXPECT_EQ(StoredHp(files, "bob.txt"), 77);
        // Then on as if the click had not happened: another entry opens
        // after Bob is saved, and OK hands that one over.
        view.pages.SetHP_Now(78);
        view.Click("アリス");
        EXPECT_EQ(StoredHp(files, "bob.txt"), 78);
        EXPECT_EQ(logic.CurrentName(), "アリス");
        return true;
    });
    EXPECT_EQ(logic.Data().Name(), "アリス");
    EXPECT_EQ(files.Read(kFolder + "Carol.txt"), carol);

    // Remembered but too large: nothing opens, nothing is selected. (The
    // error reaches the dialog's window procedure, which shows it and goes
    // on; this list has none, so it leaves Execute here.)
    logic.OpenName = "Carol";
    // With no window procedure to catch it, the error leaves Execute.
    EXPECT_THROW(logic.Execute(false), FileTooLargeError);
    EXPECT_EQ(logic.CurrentName(), "");
    EXPECT_EQ(view.selected, -1);
    EXPECT_FALSE(view.pagesEnabled);
    EXPECT_EQ(files.Read(kFolder + "Carol.txt"), carol);
}

// ---------------------------------------------------------------- saving

TEST_F(CharactorListTest, ACharacterOnlyLookedAtIsNotWrittenHoweverTheDialogCloses) {
    // Carol's file as written by hand: the writer would put it otherwise.
    const std::string handWritten = "Carol\n[Params]\nHP = 30/30\n\n[Values]\n[Messages]\n2d6\n";
    // Stored directly, so it is not in written; being unwritable, any attempt to write it would
    // throw and fail the NO_THROW check.
    files.Store(kFolder + "Carol.txt", handWritten);
    files.unwritable.insert(kFolder + "Carol.txt");
    // One way out of the dialog; gm chooses the mode, act plays the user and returns OK or cancel.
    struct Way {
        const char* name;
        bool gm;
        std::function<bool(CharactorListTest&)> act;
    } ways[] = {
        {"OK", false, [](CharactorListTest&) { return true; }},
        {"キャンセル", false, [](CharactorListTest&) { return false; }},
        {"another entry chosen", false,
         [](CharactorListTest& t) {
             t.view.Click("bob");
             return false;
         }},
        {"GM 追加, then 閉じる", true,
         [](CharactorListTest& t) {
             t.logic.AddToMainWindow(false, [] {});
             return false;
         }},
        {"an edit typed back as it was", false,
         [](CharactorListTest& t) {
             // Two edits that end on the stored value, 30, leave nothing to save.
             t.view.pages.SetHP_Now(29);
             t.view.pages.SetHP_Now(30);
             return true;
         }},
        {"変更の差し戻し", false,
         [](CharactorListTest& t) {
             t.view.pages.SetHP_Now(29);
             t.logic.Revert();
             return true;
         }},
    };
    // Each way reopens Carol; written must stay empty after every way.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        logic.OpenName = "Carol";
        EXPECT_NO_THROW(Execute(way.gm, [&] { return way.act(*this); }));
        EXPECT_TRUE(files.written.empty()) << files.written.front();
        EXPECT_EQ(files.Read(kFolder + "Carol.txt"), handWritten);
    }
    // The last way ended with OK after a revert, so Carol as stored is handed back.
    EXPECT_EQ(logic.Data().Name(), "Carol");
    EXPECT_EQ(logic.Data().HP_Now(), 30);
}

// A character only looked at is still written at the close if its file vanished meanwhile.
TEST_F(CharactorListTest, ACharacterLookedAtIsWrittenWhenItsFileWentMeanwhile) {
    logic.OpenName = "Carol";
    Execute(false, [&] {
        // Removed directly through the fake, as another program would.
        files.Remove(kFolder + "Carol.txt");  // by another program
        return true;
    });
    // Exactly one write, to the vanished path.
    EXPECT_EQ(files.written, Names{kFolder + "Carol.txt"});
    EXPECT_EQ(StoredHp(files, "Carol.txt"), 30);
}

// What stays open while a save fails: the entry, its edit, the file as it
// was.
struct StillOpen {
    // A snapshot taken just after a refused close.
    std::string current, selected;
    bool enabled = false;
    int hp = 0;
};

// A refused save at the close keeps the entry open with its edit, and each way out clears the
// block so the final close succeeds.
TEST_F(CharactorListTest, AFailedSaveAtTheCloseKeepsTheEditAndEachWayOutWorks) {
    struct WayOut {
        const char* name;
        std::function<void(CharactorListTest&)> take;
        const char* open;  // the entry open afterwards
        int carolHp;       // in Carol.txt afterwards
        int handedHp;      // what OK hands over
    } ways[] = {
        {"the cause removed, closed again", [](CharactorListTest& t) { t.files.unwritable.clear(); }, "Carol", 7, 7},
        {"saved under another entry",
         [](CharactorListTest& t) {
             t.logic.SaveAs();
             t.logic.Edited(t.view.editing, "Carol2");
         },
         "Carol2", 30, 7},
        {"the edit given up", [](CharactorListTest& t) { t.logic.Revert(); }, "Carol", 30, 30},
    };
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        // Each pass restores Carol.txt at 30 and removes Carol2.txt (Remove just returns false if
        // it is absent).
        files.Put("Carol.txt", "Carol", 30);
        files.Remove(kFolder + "Carol2.txt");
        files.unwritable = {kFolder + "Carol.txt"};
        files.written.clear();
        logic.OpenName = "Carol";
        std::string message;
        StillOpen after;
        bool ok = Execute(false, [&] {
            view.pages.SetHP_Now(7);
            try {
                // Called by the test as OK's close query; RunModal calls Closing again after take,
                // which then must succeed.
                logic.Closing();  // OK pressed: the dialog's close query
                ADD_FAILURE() << "the close was not refused";
            } catch (const FileError& e) {
                message = e.what();
            }
            // Recorded before take changes anything.
            after = {logic.CurrentName(), view.selected >= 0 ? view.rows[static_cast<size_t>(view.selected)] : "",
                     view.pagesEnabled, view.pages.HP_Now()};
            way.take(*this);
            return true;
        });
        EXPECT_NE(message.find("Carol.txt"), std::string::npos) << message;
        // The error names the file and adds the unsaved hint.
        EXPECT_NE(message.find(CharactorListLogic::kUnsavedHint), std::string::npos) << message;
        EXPECT_EQ(after.current, "Carol");
        EXPECT_EQ(after.selected, "Carol");
        EXPECT_TRUE(after.enabled);
        EXPECT_EQ(after.hp, 7) << "what was typed stays";
        EXPECT_TRUE(ok);
        EXPECT_EQ(logic.OpenName, way.open);
        EXPECT_EQ(logic.Data().HP_Now(), way.handedHp);
        EXPECT_EQ(StoredHp(files, "Carol.txt"), way.carolHp);
        // Carol2 was written once, when named, and not again at the close.
        if (std::string(way.open) == "Carol2") {
            EXPECT_EQ(StoredHp(files, "Carol2.txt"), 7);
            EXPECT_EQ(files.written, Names{kFolder + "Carol2.txt"}) << "written once, when it was named";
        }
        // The next opening shows every entry at once and saves nothing first.
        files.written.clear();
        // The next run must open normally, with nothing left over from the failure.
        Names shown;
        bool opened = false;
        logic.OpenName = way.open;
        Execute(false, [&] {
            opened = true;
            shown = view.rows;
            return false;
        });
        EXPECT_TRUE(opened);
        // Carol2 adds a fourth entry.
        EXPECT_EQ(shown.size(), std::string(way.open) == "Carol2" ? 4u : 3u);
        EXPECT_TRUE(files.written.empty());
    }
}

// A refused save when another entry is clicked keeps the character open and selected, and the
// other entry is not loaded.
TEST_F(CharactorListTest, AFailedSaveAtAnotherChoiceKeepsTheCharacterOpenAndSelected) {
    files.unwritable.insert(kFolder + "Carol.txt");
    Execute(false, [&] {
        view.Click("Carol");
        view.pages.SetHP_Now(7);
        EXPECT_THROW(view.Click("bob"), FileError);
        EXPECT_EQ(logic.CurrentName(), "Carol");
        EXPECT_EQ(view.selected, view.Row("Carol"));
        EXPECT_TRUE(view.pagesEnabled);
        EXPECT_EQ(view.pages.Name(), "Carol");
        EXPECT_EQ(view.pages.HP_Now(), 7);
        // The one load was Carol's; bob's load never happened.
        EXPECT_EQ(view.loads, 1) << "bob was not opened";
        // Reverting lets the close write nothing, so the run ends without an error.
        logic.Revert();
        return false;
    });
    EXPECT_EQ(StoredHp(files, "Carol.txt"), 30);
}

// A run ending with no close query closes the character anyway, and later openings do not retry
// the failed save.
TEST_F(CharactorListTest, ARunEndingWithoutACloseClosesTheCharacterAndTheNextOpeningSavesNothing) {
    // The lock-out: a save that failed at the close was tried again before
    // every later opening, which it kept from showing.
    files.unwritable.insert(kFolder + "Carol.txt");
    logic.OpenName = "Carol";
    view.endsWithoutClose = true;
    // The FileError from this run comes out of Execute.
    EXPECT_THROW(Execute(false,
                         [&] {
                             view.pages.SetHP_Now(7);
                             return true;
                         }),
                 FileError);
    EXPECT_EQ(logic.CurrentName(), "");
    EXPECT_FALSE(view.pagesEnabled);
    view.endsWithoutClose = false;
    // Two further openings: neither throws nor writes, and both list all three entries.
    for (int opening = 0; opening < 2; ++opening) {
        bool opened = false;
        Names shown;
        EXPECT_NO_THROW(Execute(false, [&] {
            opened = true;
            shown = view.rows;
            return false;
        }));
        EXPECT_TRUE(opened);
        EXPECT_EQ(shown, (Names{"bob", "Carol", "アリス"}));
    }
    EXPECT_TRUE(files.written.empty());
    EXPECT_EQ(StoredHp(files, "Carol.txt"), 30);
}

// A file of exactly kMaxCharactorFileBytes is saved; one byte more is refused without writing.
TEST_F(CharactorListTest, ACharacterTooLargeToBeOpenedAgainIsNotSaved) {
    // Pages whose file comes to the limit exactly, then one byte more: a
    // message line of as many bytes as are left besides its CR LF.
    logic.OpenName = "bob";
    std::string atLimit;
    std::size_t room = 0;
    Execute(false, [&] {
        view.pages.Message().Clear();
        // Room is the limit minus the text without messages minus 2 for CR LF: if that text were
        // 100 bytes, a line of limit minus 102 bytes fills the file exactly.
        room = kMaxCharactorFileBytes - view.pages.SaveToText().size() - 2;
        view.pages.Message().Add(std::string(room, 'x'));
        atLimit = view.pages.SaveToText();
        return true;
    });
    // Stops here if adding a line of that length did not land exactly on the limit.
    ASSERT_EQ(atLimit.size(), kMaxCharactorFileBytes);
    EXPECT_EQ(files.Read(kFolder + "bob.txt"), atLimit);
    files.written.clear();
    std::string message;
    Execute(false, [&] {
        view.pages.Message().Clear();
        // One byte more than fits.
        view.pages.Message().Add(std::string(room + 1, 'x'));
        try {
            logic.Closing();
        } catch (const FileError& e) {
            message = e.what();
        }
        // Reverting lets the final close write nothing, so the run ends without an error.
        logic.Revert();
        return false;
    });
    EXPECT_TRUE(files.written.empty());
    EXPECT_EQ(files.Read(kFolder + "bob.txt"), atLimit);
    // The refusal names the file and the limit.
    EXPECT_NE(message.find("bob.txt\" に書き込めません (ファイルが大きすぎます。書き込めるのは 2 MB までです)"),
              std::string::npos)
        << message;
}

// SaveAs writes the pages to a new entry's file; the old file keeps its stored values.
TEST_F(CharactorListTest, SaveAsWritesThePagesToANewEntryAndLeavesTheOldFileAsItWas) {
    Execute(false, [&] {
        logic.SaveAs();  // nothing open: nothing
        EXPECT_EQ(view.rows, (Names{"bob", "Carol", "アリス"}));
        view.Click("Carol");
        view.pages.SetHP_Now(7);
        logic.SaveAs();
        EXPECT_EQ(view.editing, view.Row(""));
        // The old entry stays open until the new name is accepted.
        EXPECT_EQ(logic.CurrentName(), "Carol") << "still open while the new entry is named";
        logic.Edited(view.editing, "Carol2");
        EXPECT_EQ(view.rows, (Names{"bob", "Carol", "Carol2", "アリス"}));
        EXPECT_EQ(logic.CurrentName(), "Carol2");
        EXPECT_EQ(view.selected, view.Row("Carol2"));
        EXPECT_TRUE(view.pagesEnabled);
        return false;
    });
    EXPECT_EQ(StoredHp(files, "Carol.txt"), 30);
    EXPECT_EQ(StoredHp(files, "Carol2.txt"), 7);
    // Only the new file was written.
    EXPECT_EQ(files.written, Names{kFolder + "Carol2.txt"});
}

// OpenOrigin follows renames but not saves under another entry; picking another entry resets both
// names.
TEST_F(CharactorListTest, TheEntryACharacterWasReadFromFollowsSavesUnderAnotherEntryAndRenames) {
    const struct {
        const char* name;
        std::function<void(CharactorListTest&)> act;
        bool ok;
        const char* openName;
        const char* origin;
    } cases[] = {
        {"picked", [](CharactorListTest& t) { t.view.Click("Carol"); }, true, "Carol", "Carol"},
        {"saved under another entry twice",
         [](CharactorListTest& t) {
             t.view.Click("Carol");
             for (const char* name : {"Carol2", "Carol3"}) {
                 t.logic.SaveAs();
                 t.logic.Edited(t.view.editing, name);
             }
         },
         true, "Carol3", "Carol"},
        {"picked and renamed",
         [](CharactorListTest& t) {
             t.view.Click("Carol");
             t.logic.Rename();
             t.logic.Edited(t.view.editing, "Caroline");
         },
         true, "Caroline", "Caroline"},
        {"saved under another entry, that one renamed",
         [](CharactorListTest& t) {
             t.view.Click("Carol");
             t.logic.SaveAs();
             t.logic.Edited(t.view.editing, "Carol2");
             t.logic.Rename();
             t.logic.Edited(t.view.editing, "Carol3");
         },
         true, "Carol3", "Carol"},
        {"saved under another entry, then another picked",
         [](CharactorListTest& t) {
             t.view.Click("Carol");
             t.logic.SaveAs();
             t.logic.Edited(t.view.editing, "Carol2");
             t.view.Click("bob");
         },
         true, "bob", "bob"},
        {"closed with nothing open", [](CharactorListTest&) {}, true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the three files only.
        for (const char* name : {"Carol2.txt", "Carol3.txt", "Caroline.txt"}) files.Remove(kFolder + name);
        // Put only if missing, as no case removes Carol.txt.
        if (!files.Exists(kFolder + "Carol.txt")) files.Put("Carol.txt", "Carol", 30);
        logic.OpenName.clear();
        Execute(false, [&] {
            c.act(*this);
            return c.ok;
        });
        EXPECT_EQ(logic.OpenName, c.openName);
        EXPECT_EQ(logic.OpenOrigin, c.origin);
    }
}

// A refused, abandoned or failing save under a new name leaves the list as it was and the
// character open, selected and edited.
TEST_F(CharactorListTest, SaveAsRefusedAbandonedOrFailingLeavesTheCharacterOpenAsItWas) {
    struct Case {
        const char* name;
        std::function<void(CharactorListTest&)> finish;
        Names errors;
    } cases[] = {
        {"an existing name",
         [](CharactorListTest& t) { t.logic.Edited(t.view.editing, "bob"); },
         {"「bob」はすでにあります。ほかの名前を付けてください"}},
        {"an impossible name", [](CharactorListTest& t) { t.logic.Edited(t.view.editing, "a|b"); }, {kBadCharacters}},
        {"a blank name", [](CharactorListTest& t) { t.logic.Edited(t.view.editing, "  "); }, {kBlank}},
        {"no name", [](CharactorListTest& t) { t.logic.Edited(t.view.editing, ""); }, {}},
        {"Esc", [](CharactorListTest& t) { t.logic.EditAbandoned(t.view.editing); }, {}},
        {"a folder that takes no file",
         [](CharactorListTest& t) {
             // The new entry's file cannot be written.
             t.files.unwritable.insert(kFolder + "Dave.txt");
             t.logic.Edited(t.view.editing, "Dave");
         },
         {std::string("ファイル \"") + kFolder + "Dave.txt\" に書き込めません (アクセスが拒否されました。)\r\n" +
          CharactorListLogic::kUnsavedHint}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.errors.clear();
        Execute(false, [&] {
            view.Click("Carol");
            view.pages.SetHP_Now(7);
            logic.SaveAs();
            c.finish(*this);
            EXPECT_EQ(view.rows, (Names{"bob", "Carol", "アリス"}));
            EXPECT_EQ(logic.CurrentName(), "Carol");
            EXPECT_EQ(view.selected, view.Row("Carol"));
            EXPECT_TRUE(view.pagesEnabled);
            EXPECT_EQ(view.pages.HP_Now(), 7);
            // Reverting lets the close write nothing.
            logic.Revert();
            return false;
        });
        // Only the refusals and the failed write report; no name and Esc report nothing.
        EXPECT_EQ(view.errors, c.errors);
        EXPECT_EQ(files.Listing(), (Names{"Carol.txt", "bob.txt", "アリス.txt"}));
    }
}

// With the file now unreadable, Revert goes back to what was read when the entry opened.
TEST_F(CharactorListTest, RevertGoesBackToWhatWasReadWhenTheFileCannotBeReadNow) {
    Execute(false, [&] {
        view.Click("Carol");
        view.pages.SetHP_Now(7);
        files.unreadable.insert(kFolder + "Carol.txt");  // another program holds it now
        files.unwritable.insert(kFolder + "Carol.txt");
        logic.Revert();
        EXPECT_EQ(view.pages.HP_Now(), 30);
        EXPECT_TRUE(view.pagesEnabled);
        return false;  // and closes without a save to fail
    });
    // The close found nothing to save, so the unwritable file was never tried.
    EXPECT_TRUE(files.written.empty());
}

// RemoveLeftovers runs once as the dialog opens and once before the save that the switch to bob
// causes.
TEST_F(CharactorListTest, LeftoversOfInterruptedSavesAreRemovedAtEachOpeningAndBeforeEachSave) {
    Execute(false, [&] {
        EXPECT_EQ(files.cleaned, Names{kFolder});
        view.Click("Carol");
        view.pages.SetHP_Now(7);
        view.Click("bob");
        EXPECT_EQ(files.cleaned, (Names{kFolder, kFolder}));
        // The switch saved Carol, the only write.
        EXPECT_EQ(files.written, Names{kFolder + "Carol.txt"});
        return false;
    });
}

// System puts files in a subfolder below Settings; when System is cleared they sit in Settings
// itself, and FileOf appends ".txt" to the name as given.
TEST_F(CharactorListTest, SystemFolderGoesBelowSettings) {
    logic.System = "sys";
    EXPECT_EQ(logic.SettingsFolder(), kFolder + "sys\\");
    EXPECT_EQ(logic.FileOf("a"), kFolder + "sys\\a.txt");
    logic.System.clear();
    EXPECT_EQ(logic.FileOf("a.b"), kFolder + "a.b.txt");
}

}  // namespace
}  // namespace karvelo::charaform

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
    std::vector<std::pair<std::string, std::string>> files;  // path, bytes
    std::set<std::string> unreadable;
    std::set<std::string> tooLarge;
    bool failRename = false;
    bool failRemove = false;
    std::vector<std::string> patterns;

    bool Exists(const std::string& path) override { return Find(path) != files.end(); }
    bool Rename(const std::string& from, const std::string& to) override {
        auto it = Find(from);
        if (failRename || it == files.end() || Exists(to)) return false;
        it->first = to;
        return true;
    }
    bool Remove(const std::string& path) override {
        auto it = Find(path);
        if (failRemove || it == files.end()) return false;
        files.erase(it);
        return true;
    }
    std::vector<std::string> Find(const std::string& pattern, std::uint32_t mask) override {
        patterns.push_back(pattern);
        EXPECT_EQ(mask, 63u);
        std::vector<std::string> names;
        // The pattern's folder; like a real search for "*.txt" it also
        // returns names whose short form ends in .TXT, and the logic sorts
        // them out.
        std::string folder = pattern.substr(0, pattern.rfind('\\') + 1);
        for (auto& [path, bytes] : files)
            if (path.starts_with(folder) && path.find('\\', folder.size()) == std::string::npos)
                names.push_back(path.substr(folder.size()));
        return names;
    }

    void Put(const std::string& name, const std::string& charName, int hp);
    void Write(const std::string& path, const std::string& bytes) {
        auto it = Find(path);
        if (it == files.end())
            files.emplace_back(path, bytes);
        else
            it->second = bytes;
    }
    std::string Read(const std::string& path) {
        auto it = Find(path);
        return it == files.end() ? std::string() : it->second;
    }
    Names Listing() const {
        Names out;
        for (auto& f : files) out.push_back(f.first.substr(kFolder.size()));
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::vector<std::pair<std::string, std::string>>::iterator Find(const std::string& path) {
        return std::find_if(files.begin(), files.end(), [&](auto& f) { return f.first == path; });
    }
};

// The list and the pages as the dialog has them. The pages are a record the
// test edits as the user would edit the controls.
class FakeView : public CharactorListView {
public:
    explicit FakeView(FakeFiles& files) : files_(files) {}
    CharactorListLogic* logic = nullptr;

    Names rows;
    int selected = -1;
    int editing = -1;
    bool canEdit = true;
    TTRPGCharactorData pages;
    bool pagesEnabled = false;
    bool gmMode = false;
    bool modeSet = false;
    std::function<bool()> user;  // what the user does while the dialog shows
    bool answer = true;
    Names questions;
    int loads = 0, saves = 0;

    void ClearEntries() override {
        rows.clear();
        selected = -1;
    }
    int EntryCount() const override { return static_cast<int>(rows.size()); }
    std::string EntryCaption(int row) const override { return rows.at(static_cast<size_t>(row)); }
    int AddEntry(const std::string& caption) override {
        auto at = std::upper_bound(rows.begin(), rows.end(), caption, [](const std::string& a, const std::string& b) {
            return text::CompareLocaleOrder(a, b) < 0;
        });
        int row = static_cast<int>(at - rows.begin());
        rows.insert(at, caption);
        if (selected >= row) ++selected;
        return row;
    }
    void SetEntryCaption(int row, const std::string& caption) override {
        bool wasSelected = selected == row;
        RemoveEntry(row);
        int now = AddEntry(caption);
        if (wasSelected) selected = now;
    }
    void RemoveEntry(int row) override {
        rows.erase(rows.begin() + row);
        if (selected == row) selected = -1;
        else if (selected > row) --selected;
    }
    void DropEntry(int row) override { RemoveEntry(row); }
    void SelectEntry(int row, bool select) override {
        if (select) {
            if (selected == row) return;
            if (selected >= 0) {
                int old = selected;
                size_t before = rows.size();
                selected = -1;
                logic->SelectItem(old, false);
                if (rows.size() < before && row > old) --row;  // the old entry was dropped
            }
            selected = row;
            logic->SelectItem(row, true);
        } else if (selected == row) {
            selected = -1;
            logic->SelectItem(row, false);
        }
    }
    int SelectedEntry() const override { return selected; }
    void RestoreSelection(const std::string& caption) override { selected = caption.empty() ? -1 : Row(caption); }
    // Like LVM_EDITLABEL: the edited entry becomes the selected one.
    bool EditEntryCaption(int row) override {
        if (!canEdit) return false;
        SelectEntry(row, true);
        editing = selected;
        return true;
    }
    void LoadPages(const std::string& fileName, const std::string& blankName) override {
        ++loads;
        if (files_.unreadable.count(fileName)) throw FileError("unreadable " + fileName);
        if (files_.tooLarge.count(fileName)) throw FileTooLargeError(fileName, kMaxCharactorFileBytes);
        TTRPGCharactorData c;
        if (files_.Exists(fileName)) {
            c.LoadFromText(files_.Read(fileName));
        } else {
            std::array<std::string, ParamCount> names;
            for (int i = 0; i < ParamCount; ++i) names[static_cast<size_t>(i)] = pages.ParamName(i);
            MakeBlankCharactor(c, blankName, names);
        }
        pages.Assign(&c);
    }
    void SavePages(const std::string& fileName) override {
        ++saves;
        files_.Write(fileName, pages.SaveToText());
    }
    void PagesToData(TTRPGCharactorData& data) override { data.Assign(&pages); }
    void SetPagesEnabled(bool enabled) override { pagesEnabled = enabled; }
    bool PagesEnabled() const override { return pagesEnabled; }
    void SetMode(bool gm) override {
        gmMode = gm;
        modeSet = true;
    }
    bool RunModal() override { return user ? user() : false; }
    bool Confirm(const std::string& text) override {
        questions.push_back(text);
        return answer;
    }

    int Row(const std::string& caption) const {
        auto it = std::find(rows.begin(), rows.end(), caption);
        return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
    }
    // The user clicks an entry.
    void Click(const std::string& caption) { SelectEntry(Row(caption), true); }

private:
    FakeFiles& files_;
};

void Fill(TTRPGCharactorData& c, const std::string& name, int hp) {
    c.SetName(name);
    for (int i = 0; i < ParamCount; ++i) c.SetParamName(i, std::string(kDefaultParamNames[static_cast<size_t>(i)]));
    c.SetHP_Now(hp);
    c.SetHP_Max(hp);
    c.Values().Add("命中 = 2");
    c.Message().Add("2d6+{命中} 攻撃");
}

void FakeFiles::Put(const std::string& name, const std::string& charName, int hp) {
    TTRPGCharactorData c;
    Fill(c, charName, hp);
    Write(kFolder + name, c.SaveToText());
}

int StoredHp(FakeFiles& files, const std::string& name) {
    TTRPGCharactorData c;
    c.LoadFromText(files.Read(kFolder + name));
    return c.HP_Now();
}

struct CharactorListTest : ::testing::Test {
    FakeFiles files;
    FakeView view{files};
    CharactorListLogic logic{files, view};

    void SetUp() override {
        view.logic = &logic;
        files.Put("アリス.txt", "アリス", 10);
        files.Put("bob.txt", "Bob", 20);
        files.Put("Carol.txt", "Carol", 30);
    }
    // Runs Execute; `user` acts while the dialog shows and returns whether
    // it closed the dialog with OK.
    bool Execute(bool gm, std::function<bool()> user) {
        view.user = std::move(user);
        return logic.Execute(gm);
    }
};

TEST_F(CharactorListTest, ListsTheTxtFilesSortedAndPreselectsTheRememberedOne) {
    files.Put("a.b.txt", "AB", 1);
    files.Write(kFolder + "notes.txt1", "short name NOTES~1.TXT");
    files.Write(kFolder + "sub\\deep.txt", "not in the folder");
    logic.OpenName = "Carol";
    Names shown;
    bool enabledWhileShown = false;
    std::string current, pagesName;
    Execute(false, [&] {
        shown = view.rows;
        enabledWhileShown = view.pagesEnabled;
        current = logic.CurrentName();
        pagesName = view.pages.Name();
        return false;
    });
    EXPECT_EQ(files.patterns, Names{kFolder + "*.txt"});
    // lstrcmpA order: case-insensitive first, and before the kana.
    EXPECT_EQ(shown, (Names{"a.b", "bob", "Carol", "アリス"}));
    EXPECT_TRUE(enabledWhileShown);
    EXPECT_EQ(current, "Carol");
    EXPECT_EQ(pagesName, "Carol");
    EXPECT_TRUE(view.modeSet);
    EXPECT_FALSE(view.gmMode);
    // Closed: the character is saved and closed.
    EXPECT_EQ(logic.CurrentName(), "");
    EXPECT_FALSE(view.pagesEnabled);
}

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
        EXPECT_EQ(logic.OpenName, open) << "cancel leaves it";
    }
}

TEST_F(CharactorListTest, CancelStillSavesTheEditsAndHandsNothingBack) {
    logic.OpenName = "bob";
    logic.Data().SetName("earlier");
    bool ok = Execute(false, [&] {
        view.pages.SetHP_Now(7);  // the user edits the pages
        return false;             // and presses キャンセル or the close box
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(StoredHp(files, "bob.txt"), 7);
    EXPECT_EQ(logic.Data().Name(), "earlier");
    EXPECT_EQ(logic.OpenName, "bob");
}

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
    EXPECT_EQ(StoredHp(files, "bob.txt"), 20);
}

TEST_F(CharactorListTest, OkWithNothingOpenTakesThePagesAsTheyStand) {
    Fill(view.pages, "前回", 5);
    logic.OpenName = "old";
    EXPECT_TRUE(Execute(false, [] { return true; }));
    EXPECT_EQ(logic.OpenName, "");
    EXPECT_EQ(logic.Data().Name(), "前回");
    EXPECT_EQ(view.saves, 0);
}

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
    EXPECT_EQ(added, (Names{"アリス:10", "アリス:11", "Bob:20"}));
    EXPECT_EQ(logic.OpenName, "bob");
    EXPECT_EQ(logic.Data().Name(), "Bob");
    // "追加" writes no file; the switch to bob did.
    EXPECT_EQ(StoredHp(files, "アリス.txt"), 11);
}

TEST_F(CharactorListTest, NewEntryGetsItsFileOnlyWhenLeftAfterBeingSelected) {
    Execute(false, [&] {
        view.Click("bob");
        view.pages.SetHP_Name("体力");
        view.pages.SetHP_Now(5);
        logic.Add();
        EXPECT_EQ(view.editing, view.Row(""));
        EXPECT_EQ(StoredHp(files, "bob.txt"), 5) << "editing the new entry selected it";
        EXPECT_EQ(logic.CurrentName(), "");
        EXPECT_FALSE(view.pagesEnabled);
        logic.Edited(view.editing, "Dave");
        EXPECT_EQ(view.rows, (Names{"bob", "Carol", "Dave", "アリス"}));
        EXPECT_FALSE(files.Exists(kFolder + "Dave.txt"));
        // Named, the selected new entry is open.
        EXPECT_EQ(logic.CurrentName(), "Dave");
        EXPECT_TRUE(view.pagesEnabled);
        view.Click("Dave");
        // A blank character named after the entry, with the names shown before.
        EXPECT_EQ(view.pages.Name(), "Dave");
        EXPECT_EQ(view.pages.HP_Name(), "体力");
        EXPECT_EQ(view.pages.HP_Now(), 0);
        EXPECT_TRUE(view.pages.Values().Empty());
        EXPECT_FALSE(files.Exists(kFolder + "Dave.txt"));
        view.Click("Carol");
        EXPECT_TRUE(files.Exists(kFolder + "Dave.txt"));
        return false;
    });
}

TEST_F(CharactorListTest, NewEntryClosedAtTheEndIsSavedToo) {
    Execute(false, [&] {
        logic.Add();
        logic.Edited(view.editing, "Eve");
        view.Click("Eve");
        return false;
    });
    EXPECT_TRUE(files.Exists(kFolder + "Eve.txt"));
}

TEST_F(CharactorListTest, AddThatCannotEditRemovesTheEntryAgain) {
    view.canEdit = false;
    Execute(false, [&] {
        logic.Add();
        return false;
    });
    EXPECT_EQ(view.rows, (Names{"bob", "Carol", "アリス"}));
}

TEST_F(CharactorListTest, DoubleClickAddsOnlyWithoutSelection) {
    Execute(false, [&] {
        view.Click("bob");
        logic.DoubleClick();
        EXPECT_EQ(view.editing, -1);
        view.SelectEntry(view.selected, false);
        logic.DoubleClick();
        EXPECT_EQ(view.rows.front(), "");
        EXPECT_EQ(view.editing, 0);
        return false;
    });
}

TEST_F(CharactorListTest, RenamingTheOpenCharacterThenSelectingAnotherLeavesOneFileWithTheEdits) {
    Execute(false, [&] {
        view.Click("bob");
        view.pages.SetHP_Now(21);
        logic.Rename();
        EXPECT_EQ(view.editing, view.Row("bob"));
        logic.Edited(view.editing, "Robert");
        EXPECT_EQ(logic.CurrentName(), "Robert");
        EXPECT_EQ(view.selected, view.Row("Robert"));
        view.Click("Carol");
        return false;
    });
    EXPECT_EQ(files.Listing(), (Names{"Carol.txt", "Robert.txt", "アリス.txt"}));
    EXPECT_EQ(StoredHp(files, "Robert.txt"), 21);
}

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

TEST_F(CharactorListTest, RenameOntoAnExistingOrAnImpossibleNameKeepsTheOldOne) {
    for (const char* name : {"Carol", "..\\bob", "a/b", "C:x", "CON", "a?", "con.txt"}) {
        SCOPED_TRACE(name);
        Execute(false, [&] {
            view.Click("bob");
            view.SetPagesEnabled(false);
            logic.Rename();
            logic.Edited(view.editing, name);
            EXPECT_EQ(view.rows, (Names{"bob", "Carol", "アリス"}));
            EXPECT_EQ(logic.CurrentName(), "bob");
            EXPECT_TRUE(view.pagesEnabled);
            return false;
        });
        EXPECT_EQ(files.Listing(), (Names{"Carol.txt", "bob.txt", "アリス.txt"}));
    }
}

TEST_F(CharactorListTest, NewEntryNamedAfterAnExistingOrImpossibleNameDisappears) {
    for (const char* name : {"Carol", "x\\y", "NUL"}) {
        SCOPED_TRACE(name);
        Execute(false, [&] {
            logic.Add();
            logic.Edited(view.editing, name);
            EXPECT_EQ(view.rows, (Names{"bob", "Carol", "アリス"}));
            return false;
        });
    }
}

TEST_F(CharactorListTest, EmptyNameOrFailedMoveKeepsTheCaption) {
    Execute(false, [&] {
        view.Click("bob");
        logic.Rename();
        logic.Edited(view.editing, "");
        EXPECT_EQ(view.rows, (Names{"bob", "Carol", "アリス"}));
        files.failRename = true;
        logic.Rename();
        logic.Edited(view.editing, "Robert");
        EXPECT_EQ(view.rows, (Names{"bob", "Carol", "アリス"}));
        EXPECT_EQ(logic.CurrentName(), "bob");
        return false;
    });
    EXPECT_TRUE(files.Exists(kFolder + "bob.txt"));
    EXPECT_FALSE(files.Exists(kFolder + "Robert.txt"));
}

TEST_F(CharactorListTest, NewEntryDoesNotAdoptAStrayTxtFile) {
    files.Write(kFolder + ".txt", "stray");
    Execute(false, [&] {
        // ".txt" is listed with an empty caption; the new entry is another one.
        logic.Add();
        logic.Edited(view.editing, "Dave");
        return false;
    });
    EXPECT_EQ(files.Read(kFolder + ".txt"), "stray");
    TTRPGCharactorData dave;
    dave.LoadFromText(files.Read(kFolder + "Dave.txt"));
    EXPECT_EQ(dave.Name(), "Dave") << "a blank character of its own";
}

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
    EXPECT_EQ(view.questions, (Names{"bobを本当に削除しますか？", "bobを本当に削除しますか？"}));
    // Closing did not write the deleted character back.
    EXPECT_EQ(files.Listing(), (Names{"Carol.txt", "アリス.txt"}));
}

TEST_F(CharactorListTest, DeleteNeedsASelectedEntryWithAFile) {
    Execute(false, [&] {
        logic.Delete();
        logic.Add();
        logic.Edited(view.editing, "Dave");
        view.Click("Dave");
        logic.Delete();
        EXPECT_NE(view.Row("Dave"), -1);
        return false;
    });
    EXPECT_TRUE(view.questions.empty());
}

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

TEST_F(CharactorListTest, RevertDropsTheEditsSinceTheLastSave) {
    Execute(false, [&] {
        logic.Revert();  // nothing open: nothing
        EXPECT_EQ(view.loads, 0);
        view.Click("Carol");
        view.pages.SetHP_Now(1);
        view.SetPagesEnabled(false);
        logic.Revert();
        EXPECT_EQ(view.pages.HP_Now(), 30);
        EXPECT_TRUE(view.pagesEnabled);
        return false;
    });
    EXPECT_EQ(StoredHp(files, "Carol.txt"), 30);
}

TEST_F(CharactorListTest, DeselectingDisablesThePagesOrDropsACaptionlessEntry) {
    Execute(false, [&] {
        view.Click("bob");
        view.SelectEntry(view.selected, false);
        EXPECT_FALSE(view.pagesEnabled);
        EXPECT_EQ(logic.CurrentName(), "bob");
        logic.Add();  // left without a name (Esc)
        view.SelectEntry(view.Row(""), true);
        EXPECT_EQ(logic.CurrentName(), "");
        EXPECT_FALSE(view.pagesEnabled);
        view.SelectEntry(view.Row(""), false);
        EXPECT_EQ(view.rows, (Names{"bob", "Carol", "アリス"}));
        return false;
    });
}

TEST_F(CharactorListTest, AFileThatCannotBeReadIsNeverOverwrittenWithAnotherCharacter) {
    files.unreadable.insert(kFolder + "Carol.txt");
    const std::string before = files.Read(kFolder + "Carol.txt");
    Execute(false, [&] {
        view.Click("bob");
        EXPECT_THROW(view.Click("Carol"), FileError);
        EXPECT_EQ(logic.CurrentName(), "");
        EXPECT_FALSE(view.pagesEnabled);
        return false;
    });
    EXPECT_EQ(files.Read(kFolder + "Carol.txt"), before);
}

TEST_F(CharactorListTest, AFileTooLargeIsRefusedAndTheOpenCharacterStaysAsItWas) {
    files.tooLarge.insert(kFolder + "Carol.txt");
    const std::string carol = files.Read(kFolder + "Carol.txt");
    Execute(false, [&] {
        view.Click("bob");
        view.pages.SetHP_Now(77);  // an edit not yet saved
        const int saves = view.saves;
        EXPECT_THROW(view.Click("Carol"), FileTooLargeError);
        EXPECT_EQ(logic.CurrentName(), "bob");
        EXPECT_EQ(view.selected, view.Row("bob"));
        EXPECT_TRUE(view.pagesEnabled);
        EXPECT_EQ(view.pages.Name(), "Bob");
        EXPECT_EQ(view.pages.HP_Now(), 77);
        EXPECT_EQ(view.saves, saves + 1);  // Bob to his own file, as at any selection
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
    EXPECT_THROW(logic.Execute(false), FileTooLargeError);
    EXPECT_EQ(logic.CurrentName(), "");
    EXPECT_EQ(view.selected, -1);
    EXPECT_FALSE(view.pagesEnabled);
    EXPECT_EQ(files.Read(kFolder + "Carol.txt"), carol);
}

TEST_F(CharactorListTest, SystemFolderGoesBelowSettings) {
    logic.System = "sys";
    EXPECT_EQ(logic.SettingsFolder(), kFolder + "sys\\");
    EXPECT_EQ(logic.FileOf("a"), kFolder + "sys\\a.txt");
    logic.System.clear();
    EXPECT_EQ(logic.FileOf("a.b"), kFolder + "a.b.txt");
}

}  // namespace
}  // namespace karvelo::charaform

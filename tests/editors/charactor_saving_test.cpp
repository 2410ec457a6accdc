// Saving in the character dialog as the user meets it: a character only
// looked at is never written, so a file that cannot be written is no
// obstacle to playing it; an edit that cannot be saved keeps the dialog open
// with what was typed and a way out, and the dialog opens again every time;
// numbers the boxes cannot hold stay as they are unless the user changes
// them; a character the dialog saves is one it can open again.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "charactor_dialog_fixture.h"
#include "editors/data_form.h"
#include "model/charactor.h"
#include "text/file_io.h"

namespace karvelo {
namespace {

using namespace charatest;

// Why Carol's file cannot be written while the dialog shows her: the user's
// read-only mark, or another program that holds the file open without
// sharing it (which keeps it from being read as well).
enum class Cause { ReadOnly, HeldOpen };

const char* NameOf(Cause c) { return c == Cause::ReadOnly ? "read-only" : "held open by another program"; }

struct CharactorSavingTest : CharactorDialogTest {
    HANDLE held = INVALID_HANDLE_VALUE;

    void TearDown() override {
        Remove();
        CharactorDialogTest::TearDown();
    }
    void Apply(Cause cause) {
        const std::wstring carol = settings + L"Carol.txt";
        if (cause == Cause::ReadOnly) {
            EXPECT_TRUE(SetFileAttributesW(carol.c_str(), FILE_ATTRIBUTE_READONLY));
        } else {
            held = CreateFileW(carol.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            EXPECT_NE(held, INVALID_HANDLE_VALUE);
        }
    }
    // The cause removed, as the user would (or the other program closed).
    void Remove() {
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        held = INVALID_HANDLE_VALUE;
        SetFileAttributesW((settings + L"Carol.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    bool ReadOnly(const std::wstring& name) {
        const DWORD a = GetFileAttributesW((settings + name).c_str());
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
    }

    // A button that closes the dialog, clicked as the user does, from the
    // helper thread. Either the dialog closes, or the error box shows
    // instead: then its text, once answered and gone.
    struct Outcome {
        bool closed = false;
        std::wstring box;
    };
    Outcome CloseWith(HWND button) {
        Close(button);
        Outcome out;
        bool boxShown = false;
        if (!karvelo::testing::WaitUntil([&] {
                out.closed = !IsWindowVisible(form.Handle());
                boxShown = !out.closed && FindMessageBox(thread, 0);
                return out.closed || boxShown;
            })) {
            out.box = L"(neither closed nor a box)";
            return out;
        }
        if (boxShown) {
            MessageBoxSeen seen = AnswerMessageBox(thread, IDOK);
            out.box = seen.title + L"|" + seen.text;
            Settle();
        }
        return out;
    }
    // What a control shows, read on the dialog's thread.
    std::wstring TextShown(HWND h) {
        std::wstring text;
        ui.Run([&] { text = TextOf(h); });
        return text;
    }
};

// HP's current value in a character file's bytes.
int StoredHp(const std::string& bytes) {
    TTRPGCharactorData c;
    c.LoadFromText(bytes);
    return c.HP_Now();
}

TEST_F(CharactorSavingTest, ACharacterOnlyLookedAtIsUsedWithoutABoxWhateverKeepsItsFileFromBeingWritten) {
    for (Cause cause : {Cause::ReadOnly, Cause::HeldOpen}) {
        SCOPED_TRACE(NameOf(cause));
        form.SetOpenName("Carol");
        form.Data().SetName("earlier");
        Outcome choosing, closing;
        std::wstring hp;
        const bool ok = Execute(false, [&] {
            hp = TextShown(form.Pages.DSE1.Handle());
            // Another entry chosen and Carol again; then the file cannot be
            // written, and OK.
            Select("bob");
            Select("Carol");
            Apply(cause);
            closing = CloseWith(form.Button1.Handle());
            if (!closing.closed) {
                Remove();
                CloseWith(form.Button1.Handle());
            }
        });
        Remove();
        EXPECT_EQ(hp, L"30");
        EXPECT_TRUE(closing.closed) << ::testing::PrintToString(closing.box);
        EXPECT_TRUE(ok);
        EXPECT_EQ(form.Data().Name(), "Carol");
        EXPECT_EQ(form.Data().HP_Now(), 30);
        EXPECT_EQ(File(L"Carol.txt"), kCarol);
        EXPECT_EQ(File(L"bob.txt"), kBob) << "bob, looked at, is not written either";
        EXPECT_EQ(Listing(), threeFiles);
    }
}

TEST_F(CharactorSavingTest, AnEditThatCannotBeSavedKeepsTheDialogOpenAndEachWayOutWorks) {
    struct WayOut {
        const char* name;
        std::function<void(CharactorSavingTest&)> take;
        const char* open;  // the entry open at the end
        int carolHp;       // in Carol.txt at the end
        int handedHp;      // what OK hands to the main window
    } ways[] = {
        {"the cause removed and OK again", [](CharactorSavingTest& t) { t.Remove(); }, "Carol", 7, 7},
        {"別名で保存",
         [](CharactorSavingTest& t) {
             t.ui.Run([&] { t.form.S2->Click(); });
             EXPECT_TRUE(t.TypeCaption(L"Carol2"));
         },
         "Carol2", 30, 7},
        {"変更の差し戻し", [](CharactorSavingTest& t) { SendMessageW(t.form.Button4.Handle(), BM_CLICK, 0, 0); },
         "Carol", 30, 30},
    };
    for (Cause cause : {Cause::ReadOnly, Cause::HeldOpen}) {
        for (const WayOut& way : ways) {
            SCOPED_TRACE(std::string(NameOf(cause)) + ", " + way.name);
            Put(L"Carol.txt", kCarol);
            DeleteFileW((settings + L"Carol2.txt").c_str());
            form.SetOpenName("Carol");
            Outcome refused, closed;
            std::wstring typedAfter, carolAfterBox;
            std::string current, selected;
            bool shownAfter = false;
            const bool ok = Execute(false, [&] {
                if (cause == Cause::ReadOnly) Apply(cause);
                Retype(form.Pages.DSE1.Handle(), L"7");
                if (cause == Cause::HeldOpen) Apply(cause);
                refused = CloseWith(form.Button1.Handle());
                shownAfter = IsWindowVisible(form.Handle()) != FALSE;
                typedAfter = TextShown(form.Pages.DSE1.Handle());
                ui.Run([&] {
                    current = form.CurrentName();
                    const int row = form.ListView2.SelectedIndex();
                    selected = row >= 0 ? form.ListView2.Cell(row, 0) : "(none)";
                });
                way.take(*this);
                closed = CloseWith(form.Button1.Handle());
                if (!closed.closed) {  // so that the test ends, and fails
                    Remove();
                    CloseWith(form.Button1.Handle());
                }
            });
            const bool stillReadOnly = ReadOnly(L"Carol.txt");
            Remove();
            // The box: the file, why, and the ways out.
            EXPECT_FALSE(refused.closed);
            EXPECT_NE(refused.box.find(L"Karvelo|"), std::wstring::npos) << ::testing::PrintToString(refused.box);
            EXPECT_NE(refused.box.find(L"Carol.txt\" に書き込めません"), std::wstring::npos)
                << ::testing::PrintToString(refused.box);
            EXPECT_NE(refused.box.find(SjisToWide(charaform::CharactorListLogic::kUnsavedHint)), std::wstring::npos)
                << ::testing::PrintToString(refused.box);
            // The dialog stayed open on Carol with what was typed.
            EXPECT_TRUE(shownAfter);
            EXPECT_EQ(typedAfter, L"7");
            EXPECT_EQ(current, "Carol");
            EXPECT_EQ(selected, "Carol");
            // The way out closed it.
            EXPECT_TRUE(closed.closed) << ::testing::PrintToString(closed.box);
            EXPECT_TRUE(ok);
            EXPECT_EQ(form.OpenName(), way.open);
            EXPECT_EQ(form.Data().HP_Now(), way.handedHp);
            EXPECT_EQ(StoredHp(File(L"Carol.txt")), way.carolHp);
            if (cause == Cause::ReadOnly && way.carolHp == 30) {
                EXPECT_TRUE(stillReadOnly);
            }
            if (std::string(way.open) == "Carol2") {
                EXPECT_EQ(StoredHp(File(L"Carol2.txt")), 7);
            }

            // The dialog opens again at once and lists every entry; nothing
            // is saved before it shows.
            const std::string carolBefore = File(L"Carol.txt");
            if (cause == Cause::ReadOnly) Apply(cause);
            std::vector<std::string> rows;
            bool shown = false;
            Execute(
                false,
                [&] {
                    rows = Rows();
                    Close(form.Button2.Handle());
                },
                &shown);
            Remove();
            EXPECT_TRUE(shown);
            Lines expected = threeRows;
            if (std::string(way.open) == "Carol2")
                expected.insert(std::find(expected.begin(), expected.end(), "Carol") + 1, "Carol2");
            EXPECT_EQ(rows, expected);
            EXPECT_EQ(File(L"Carol.txt"), carolBefore);
        }
    }
}

TEST_F(CharactorSavingTest, ChoosingAnotherEntryWhileTheEditCannotBeSavedKeepsItOpen) {
    Apply(Cause::ReadOnly);
    Outcome box, closing;
    std::string current, selected;
    std::wstring typed;
    Execute(false, [&] {
        Select("Carol");
        Retype(form.Pages.DSE1.Handle(), L"9");
        const int bob = RowOf("bob");
        ui.Post([&, bob] { form.ListView2.SetSelected(bob, true); });
        MessageBoxSeen seen = AnswerMessageBox(thread, IDOK);
        box.box = seen.text;
        Settle();
        ui.Run([&] {
            current = form.CurrentName();
            const int row = form.ListView2.SelectedIndex();
            selected = row >= 0 ? form.ListView2.Cell(row, 0) : "(none)";
            typed = TextOf(form.Pages.DSE1.Handle());
        });
        SendMessageW(form.Button4.Handle(), BM_CLICK, 0, 0);
        closing = CloseWith(form.Button2.Handle());
    });
    EXPECT_TRUE(closing.closed) << "the edit given up, then Cancel: " << ::testing::PrintToString(closing.box);
    EXPECT_NE(box.box.find(L"Carol.txt\" に書き込めません"), std::wstring::npos) << ::testing::PrintToString(box.box);
    EXPECT_NE(box.box.find(L"別名で保存"), std::wstring::npos);
    EXPECT_EQ(current, "Carol");
    EXPECT_EQ(selected, "Carol");
    EXPECT_EQ(typed, L"9");
    EXPECT_EQ(File(L"Carol.txt"), kCarol);
    EXPECT_EQ(File(L"bob.txt"), kBob);
}

TEST_F(CharactorSavingTest, ASaveUnderAnotherEntryAbandonedOrRefusedLeavesTheCharacterOpenAsItWas) {
    struct Case {
        const char* name;
        std::function<void(CharactorSavingTest&)> name_it;
        std::wstring box;
    } cases[] = {
        {"Esc",
         [](CharactorSavingTest& t) {
             HWND edit = nullptr;
             EXPECT_TRUE(karvelo::testing::WaitUntil([&] {
                 return (edit = reinterpret_cast<HWND>(
                             SendMessageW(t.form.ListView2.Handle(), LVM_GETEDITCONTROL, 0, 0))) != nullptr;
             })) << "the new entry's caption is not being edited";
             if (edit) PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 1);
             t.Settle();
         },
         L""},
        {"an existing name", [](CharactorSavingTest& t) { EXPECT_TRUE(t.TypeCaption(L"bob")); },
         L"「bob」はすでにあります。ほかの名前を付けてください."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxSeen box;
        std::vector<std::string> rows;
        std::string current, selected;
        std::wstring typed;
        bool enabled = false;
        Outcome closing;
        Execute(false, [&] {
            Select("Carol");
            Retype(form.Pages.DSE1.Handle(), L"7");
            ui.Run([&] { form.S2->Click(); });
            c.name_it(*this);
            // A box that ending the caption causes is made before the
            // dialog's thread takes a message posted after it (it shows only
            // once its own loop first finds the queue empty): a look then
            // finds it, shown or not, whether one is expected or not.
            Settle();
            if (AnyMessageBox(thread)) box = AnswerMessageBox(thread, IDOK);
            Settle();
            rows = Rows();
            ui.Run([&] {
                current = form.CurrentName();
                const int row = form.ListView2.SelectedIndex();
                selected = row >= 0 ? form.ListView2.Cell(row, 0) : "(none)";
                enabled = form.Pages.Enabled();
                typed = TextOf(form.Pages.DSE1.Handle());
            });
            SendMessageW(form.Button4.Handle(), BM_CLICK, 0, 0);
            closing = CloseWith(form.Button2.Handle());
        });
        EXPECT_TRUE(closing.closed) << ::testing::PrintToString(closing.box);
        EXPECT_EQ(box.found, !c.box.empty());
        EXPECT_EQ(box.text, c.box);
        EXPECT_EQ(rows, threeRows);
        EXPECT_EQ(current, "Carol");
        EXPECT_EQ(selected, "Carol");
        EXPECT_TRUE(enabled);
        EXPECT_EQ(typed, L"7");
        EXPECT_EQ(Listing(), threeFiles);
    }
}

// A character written by hand with resources outside what the boxes hold
// (0..9999), and a blank line the writer would not put there.
const char kDana[] =
    "Dana\r\n[Params]\r\nHP=-5/20\r\nMP=12000\r\nFP=\r\nFMP=-1/99999\r\n\r\n[Values]\r\n[Messages]\r\n";

TEST_F(CharactorSavingTest, ResourcesTheBoxesCannotHoldStayAsTheyAreUnlessTheUserChangesThem) {
    struct Case {
        const char* name;
        std::function<void(CharactorSavingTest&)> edit;
        HWND closeWith;
        std::string file;  // Dana.txt afterwards
    } cases[] = {
        {"looked at, キャンセル", [](CharactorSavingTest&) {}, form.Button2.Handle(), kDana},
        {"looked at, OK", [](CharactorSavingTest&) {}, form.Button1.Handle(), kDana},
        {"the name changed", [](CharactorSavingTest& t) { t.Retype(t.form.Pages.Edit1.Handle(), L"Dana2"); },
         form.Button1.Handle(),
         "Dana2\r\n[Params]\r\nHP=-5/20\r\nMP=12000\r\nFP=\r\nFMP=-1/99999\r\n[Values]\r\n[Messages]\r\n"},
        {"HP's current value changed", [](CharactorSavingTest& t) { t.Retype(t.form.Pages.DSE1.Handle(), L"7"); },
         form.Button2.Handle(),
         "Dana\r\n[Params]\r\nHP=7/20\r\nMP=12000\r\nFP=\r\nFMP=-1/99999\r\n[Values]\r\n[Messages]\r\n"},
        {"FMP's maximum changed, which its current value follows",
         [](CharactorSavingTest& t) { t.Retype(t.form.Pages.DSE8.Handle(), L"40"); }, form.Button2.Handle(),
         "Dana\r\n[Params]\r\nHP=-5/20\r\nMP=12000\r\nFP=\r\nFMP=40/40\r\n[Values]\r\n[Messages]\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(L"Dana.txt", kDana);
        form.SetOpenName("Dana");
        form.Data().LoadFromText(kBob);  // what an earlier opening handed over
        std::wstring hpNow, mpNow, fmpMax;
        Outcome closing;
        Execute(false, [&] {
            hpNow = TextShown(form.Pages.DSE1.Handle());
            mpNow = TextShown(form.Pages.DSE2.Handle());
            fmpMax = TextShown(form.Pages.DSE8.Handle());
            c.edit(*this);
            closing = CloseWith(c.closeWith);
        });
        EXPECT_TRUE(closing.closed) << ::testing::PrintToString(closing.box);
        // Shown held within the boxes' range.
        EXPECT_EQ(hpNow, L"0");
        EXPECT_EQ(mpNow, L"9999");
        EXPECT_EQ(fmpMax, L"9999");
        EXPECT_EQ(File(L"Dana.txt"), c.file);
        if (c.closeWith == form.Button1.Handle()) {
            // OK hands the values over as the file has them.
            EXPECT_EQ(form.Data().HP_Now(), -5);
            EXPECT_EQ(form.Data().HP_Max(), 20);
            EXPECT_EQ(form.Data().MP_Now(), 12000);
            EXPECT_EQ(form.Data().FMP_Now(), -1);
            EXPECT_EQ(form.Data().FMP_Max(), 99999);
        } else {
            EXPECT_EQ(form.Data().Name(), "Bob") << "Cancel hands nothing over";
        }
    }
}

TEST_F(CharactorSavingTest, AnImportIsTakenUpToTheSizeACharacterFileMayHaveAndSavedAndOpenedAgain) {
    TDataForm dataForm;
    ASSERT_TRUE(dataForm.Create(owner));
    form.SetDataForm(&dataForm);
    // bob with message lines that leave 100 bytes to the limit; a chat
    // palette of one line is added to them ("追加する"), which takes the
    // line and its CR LF.
    std::string big = kBob;
    while (big.size() + 1002 < kMaxCharactorFileBytes - 100) big += std::string(1000, 'x') + "\r\n";
    big += std::string(kMaxCharactorFileBytes - 100 - big.size() - 2, 'x') + "\r\n";
    ASSERT_EQ(big.size(), kMaxCharactorFileBytes - 100);
    Put(L"bob.txt", big);
    const std::wstring atLimit(98, L'y'), over(99, L'y');
    // The user pastes the palette into the data dialog, chooses to add it
    // and presses OK.
    auto import = [&](const std::wstring& palette) {
        Close(form.Pages.Button5.Handle());
        karvelo::testing::WaitUntil([&] { return IsWindowVisible(dataForm.Handle()) != FALSE; });
        SetWindowTextW(dataForm.Edit6.Handle(), palette.c_str());
        dialogtest::Click(dataForm.RadioButton5.Handle());
        Close(dataForm.Button1.Handle());
        karvelo::testing::WaitUntil([&] { return !IsWindowVisible(dataForm.Handle()); });
    };

    // One byte more: refused with the standard message, the pages as they
    // were, nothing written.
    MessageBoxSeen refused;
    Outcome closing;
    form.SetOpenName("bob");
    Execute(false, [&] {
        import(over);
        refused = AnswerMessageBox(thread, IDOK);
        Settle();
        closing = CloseWith(form.Button1.Handle());
    });
    EXPECT_EQ(refused.title, L"Karvelo");
    EXPECT_EQ(refused.text, L"読み込むとキャラクターが大きすぎます（キャラクターファイルは2MBまで）.");
    EXPECT_TRUE(refused.icon);
    EXPECT_TRUE(closing.closed) << "the pages were not changed: nothing to save";
    EXPECT_TRUE(File(L"bob.txt") == big);

    // At the limit: taken, saved at the close, and opened again.
    Execute(false, [&] {
        import(atLimit);
        closing = CloseWith(form.Button1.Handle());
    });
    EXPECT_TRUE(closing.closed) << ::testing::PrintToString(closing.box);
    const std::string saved = File(L"bob.txt");
    EXPECT_EQ(saved.size(), kMaxCharactorFileBytes);
    EXPECT_TRUE(saved == big + std::string(98, 'y') + "\r\n");
    std::string current, lastLine;
    Execute(false, [&] {
        ui.Run([&] {
            current = form.CurrentName();
            const Lines messages = form.Pages.Memo1.Lines();
            lastLine = messages.empty() ? "" : messages.back();
        });
        CloseWith(form.Button2.Handle());
    });
    EXPECT_EQ(current, "bob");
    EXPECT_EQ(lastLine, std::string(98, 'y'));
    EXPECT_TRUE(File(L"bob.txt") == saved);
}

TEST_F(CharactorSavingTest, LeftoversOfInterruptedSavesGoWhenTheDialogOpensAndNothingElseDoes) {
    // Left by an earlier save of this process's that was ended half-way,
    // and files of the user's that only look alike.
    const std::string suffix = TemporaryFileSuffix(GetCurrentProcessId(), 7);
    const std::wstring leftover = L"Carol.txt" + SjisToWide(suffix);
    const std::vector<std::wstring> users = {L"Carol.txt.tmp", L"notes" + SjisToWide(suffix), L"Carol.txt.~x-1.tmp"};
    Put(leftover, "");
    for (const std::wstring& name : users) Put(name, "the user's");
    bool goneAtOpening = false;
    std::vector<std::string> rows;
    Execute(false, [&] {
        goneAtOpening = !Exists(leftover);
        rows = Rows();
        Close(form.Button2.Handle());
    });
    EXPECT_TRUE(goneAtOpening);
    EXPECT_EQ(rows, threeRows);
    for (const std::wstring& name : users) EXPECT_EQ(File(name), "the user's");
}

}  // namespace
}  // namespace karvelo

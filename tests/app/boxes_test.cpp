// karvelo.exe's boxes belong to the window the user is in, driven from this
// process with the mouse as a user drives it (real clicks through the
// display, which reach the window the display shows under the pointer):
// while the error box of a save that failed shows, no click reaches the
// character dialog behind it; once it is answered the dialog is in front
// and takes clicks again; and the dialog, given up and opened again, opens
// in front of the main window.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "../controls/test_window.h"
#include "app/main_form.h"
#include "karvelo_process.h"
#include "text/file_io.h"

namespace karvelo {
namespace {

using namespace karvelo::testing;

const char* const kAlice =
    "アリス\r\n[Params]\r\nHP=20/30\r\nMP=5/8\r\nFP=\r\nFMP=\r\n[Values]\r\n[Messages]\r\n2d6 攻撃\r\n";
const char* const kBob = "ボブ\r\n[Params]\r\nHP=12/12\r\nMP=3\r\nFP=\r\nFMP=\r\n[Values]\r\n[Messages]\r\n";

// "キャラクターの設定(&C)"'s command: karvelo.exe numbers its menu items in
// the order it makes them, its main window's first, so a main window made
// here before any other menu numbers them alike (another process's menus
// are out of reach under Wine).
UINT CharactersCommand() {
    static const UINT id = [] {
        UINT c = 0;
        {
            TMainForm form;
            if (form.Create()) c = form.C1->Id();
        }
        // The main window ends the message loop as it goes.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        return c;
    }();
    return id;
}

POINT CenterOf(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A click of the left button at a point of the screen.
void ClickAt(POINT at) {
    INPUT in[3] = {test::MouseInputAt(at, 0), test::MouseInputAt(at, MOUSEEVENTF_LEFTDOWN),
                   test::MouseInputAt(at, MOUSEEVENTF_LEFTUP)};
    SendInput(3, in, sizeof(INPUT));
}

// The message boxes the process shows.
std::vector<HWND> Boxes(DWORD pid) {
    return WindowsOf(pid, [](HWND h) { return ClassOf(h) == L"#32770"; });
}

// Waits until the process has handled everything it was sent so far:
// input included, which it takes before a message sent after it.
void Settle(HWND window) { SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, kPatienceMs, nullptr); }

class BoxesTest : public ::testing::Test {
protected:
    BoxesTest() : fresh_(L"boxes"), folder(fresh_.Path()) {}
    void SetUp() override {
        ASSERT_NE(CharactersCommand(), 0u);
        ASSERT_TRUE(CopyFileW(BuiltExecutable().c_str(), (folder + L"karvelo.exe").c_str(), FALSE));
        CreateFolderWithParents(folder + L"Settings\\");
        WriteWholeFile(folder + L"Settings\\alice.txt", kAlice);
        WriteWholeFile(folder + L"Settings\\bob.txt", kBob);
    }
    void TearDown() override { SetFileAttributesW(AliceFile().c_str(), FILE_ATTRIBUTE_NORMAL); }
    std::wstring AliceFile() const { return folder + L"Settings\\alice.txt"; }

    // "キャラクターの設定(&C)" chosen: the dialog once it shows, with its list
    // filled.
    HWND OpenCharacters(const Karvelo& k) {
        PostCommand(k.main, CharactersCommand());
        HWND dialog = nullptr;
        WaitUntil([&] { return (dialog = TopLevelOf(k.pid, L"KarveloForm", L"キャラクターの設定")) != nullptr; });
        if (dialog) WaitUntil([&] { return RowCount(List(dialog)) == 2; });
        return dialog;
    }
    static HWND List(HWND dialog) {
        auto lists = Children(dialog).Of(L"SysListView32");
        return lists.empty() ? nullptr : lists.front();
    }
    // The edit that shows the character's name.
    static HWND NameBox(HWND dialog) {
        for (HWND h : Children(dialog).Of(L"Edit"))
            if (TextOf(h) == L"アリス" || TextOf(h) == L"アリシア") return h;
        return nullptr;
    }
    // Alice picked, her file made read-only and her name changed, then "OK"
    // clicked: the save fails and its error box shows. The box, or null.
    HWND FailSavingAlice(const Karvelo& k, HWND dialog) {
        SelectRow(List(dialog), 0);
        HWND name = nullptr;
        WaitUntil([&] { return (name = NameBox(dialog)) != nullptr; });
        if (!name) return nullptr;
        SetFileAttributesW(AliceFile().c_str(), FILE_ATTRIBUTE_READONLY);
        SetText(name, L"アリシア");
        ClickAt(CenterOf(Children(dialog).Button(L"OK")));
        HWND box = nullptr;
        WaitUntil([&] {
            auto boxes = Boxes(k.pid);
            return (box = boxes.empty() ? nullptr : boxes.front()) != nullptr;
        });
        return box;
    }

private:
    FreshFolder fresh_;

protected:
    std::wstring folder;
};

TEST_F(BoxesTest, NoClickReachesTheDialogWhileItsErrorBoxShowsAndTheDialogTakesThemAgainOnceItIsAnswered) {
    Karvelo k(folder);
    ASSERT_TRUE(k.Started());
    HWND dialog = OpenCharacters(k);
    ASSERT_NE(dialog, nullptr);
    HWND box = FailSavingAlice(k, dialog);
    ASSERT_NE(box, nullptr) << "the save did not fail with an error box";
    EXPECT_EQ(GetWindow(box, GW_OWNER), dialog) << "the box belongs to the dialog";

    // OK clicked again while the box shows: a second save would fail with a
    // second box.
    ClickAt(CenterOf(Children(dialog).Button(L"OK")));
    // The box answered with a click on its own OK: the click before it has
    // been taken by then.
    ClickAt(CenterOf(GetDlgItem(box, IDOK)));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); })) << "the box is not in front";
    Settle(dialog);
    EXPECT_TRUE(Boxes(k.pid).empty()) << "a click reached the dialog behind its box";
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog stays open with what was typed";

    // The dialog is in front again: "変更の差し戻し" clicked gives the edit up.
    ClickAt(CenterOf(Children(dialog).Button(L"変更の差し戻し")));
    EXPECT_TRUE(WaitUntil([&] { return NameBox(dialog) && TextOf(NameBox(dialog)) == L"アリス"; }))
        << "the click did not reach the dialog";
    ClickAt(CenterOf(Children(dialog).Button(L"キャンセル")));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(dialog); }));
    EXPECT_EQ(k.Close(), 0u);
}

TEST_F(BoxesTest, TheCharacterDialogOpensInFrontOfTheMainWindowAfterASaveThatFailedWasGivenUp) {
    Karvelo k(folder);
    ASSERT_TRUE(k.Started());
    HWND dialog = OpenCharacters(k);
    ASSERT_NE(dialog, nullptr);
    HWND box = FailSavingAlice(k, dialog);
    ASSERT_NE(box, nullptr) << "the save did not fail with an error box";
    ClickAt(CenterOf(GetDlgItem(box, IDOK)));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
    ClickAt(CenterOf(Children(dialog).Button(L"変更の差し戻し")));
    ASSERT_TRUE(WaitUntil([&] { return NameBox(dialog) && TextOf(NameBox(dialog)) == L"アリス"; }));
    ClickAt(CenterOf(Children(dialog).Button(L"キャンセル")));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(dialog); }));
    SetFileAttributesW(AliceFile().c_str(), FILE_ATTRIBUTE_NORMAL);

    // Opened again: a click on Bob's entry picks him.
    dialog = OpenCharacters(k);
    ASSERT_NE(dialog, nullptr);
    HWND list = List(dialog);
    RECT row{};
    row.left = LVIR_LABEL;
    RemoteMemory m(list, sizeof row);
    m.Write(0, &row, sizeof row);
    SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(m.At(0)));
    m.Read(0, &row, sizeof row);
    POINT at{row.left + 4, (row.top + row.bottom) / 2};
    ClientToScreen(list, &at);
    ClickAt(at);
    EXPECT_TRUE(WaitUntil([&] { return SelectedRow(list) == 1; })) << "the click did not reach the dialog";
    Settle(dialog);
    EXPECT_TRUE(IsWindowVisible(dialog));
    ClickAt(CenterOf(Children(dialog).Button(L"キャンセル")));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(dialog); }));
    EXPECT_EQ(k.Close(), 0u);
}

}  // namespace
}  // namespace karvelo

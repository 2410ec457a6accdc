// The ui layer against real windows under Wine: the standard error box, the
// modal-dialog runner and the control wrappers' typed callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

#include "../wait_until.h"
#include "box_watcher.h"
#include "text/codepage.h"
#include "text/error.h"
#include "ui/application.h"
#include "ui/callback_guard.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/menu.h"

namespace karvelo::ui {
namespace {

using karvelo::testing::BoxWatcher;
using karvelo::testing::PumpMessages;

// Wine on a bare X server takes two seconds to hide or destroy a shown
// top-level window (it waits for a window manager that never answers), so
// the tests share one shown owner, never destroyed, and create the rest of
// their windows without showing them.
Form& SharedOwner() {
    // The static's initializer runs only on the first call, so InitControls is called once, before
    // any window exists, and every later call returns the same Form; nothing ever deletes it.
    static Form* owner = [] {
        InitControls();
        auto* f = new Form;
        f->Create(nullptr, "owner", 300, 200, FormStyle::Sizeable);
        f->Show();
        return f;
    }();
    return *owner;
}

// Every test built on this fixture shares the one shown owner and parents its own windows to it,
// so the fixture is where per-test title setup and leftover cleanup happen.
class UiTest : public ::testing::Test {
protected:
    // The title is set before each test because the error boxes the tests wait for are looked up
    // by that title string; the ASSERT stops a test at once if the shared owner could not be
    // created.
    void SetUp() override {
        SetApplicationTitle("Karvelo");
        ASSERT_NE(owner.Handle(), nullptr);
    }
    void TearDown() override {
        // Children created by a test go with their wrappers; anything left
        // behind is taken down here so the next test starts clean.
        while (HWND child = GetWindow(owner.Handle(), GW_CHILD)) DestroyWindow(child);
    }
    // A reference, bound when the fixture is constructed: the test reaches the shared Form through
    // it but neither owns nor destroys it.
    Form& owner = SharedOwner();
};

// ---------------------------------------------------------------- error box

TEST_F(UiTest, ErrorBoxShowsMessageWithPeriodTitleIconAndOk) {
    // Each case pairs the UTF-8 message handed to ShowErrorBox with the wide text the box must
    // show: the first gains a trailing period, the second already ends in one and keeps a single
    // period, and the third, ending in a hyphen, is shown unchanged.
    struct Case {
        std::string message;
        std::wstring shown;
    } cases[] = {
        {"代入することはできません", L"代入することはできません."},
        {"File not found.", L"File not found."},
        {"abc-", L"abc-"},
    };
    for (const auto& c : cases) {
        // The watcher is armed before the call because ShowErrorBox does not return until its box
        // is closed; the watcher's Result then reports the box's texts, icon and buttons.
        BoxWatcher watcher(L"Karvelo");
        ShowErrorBox(nullptr, c.message);
        auto seen = watcher.Result();
        ASSERT_TRUE(seen.found) << c.message;
        ASSERT_EQ(seen.texts.size(), 1u);
        EXPECT_EQ(seen.texts[0], c.shown);
        // The system error icon loaded with a null instance is a shared handle, so comparing
        // handles is enough to prove the box uses the stock error icon.
        EXPECT_EQ(seen.icon, LoadIconW(nullptr, IDI_ERROR));
        ASSERT_EQ(seen.buttons.size(), 1u);
        EXPECT_EQ(seen.buttons[0], L"OK");
    }
}

TEST_F(UiTest, ExceptionsFromHandlersShowTheErrorBoxAndTheProgramCarriesOn) {
    // Thrown from a control's callback (reflected through the form) and from
    // a menu item run by the form's own procedure.
    Button button;
    ASSERT_TRUE(button.Create(owner.Handle(), 100, Rect::FromSize(5, 5, 80, 24), "throw"));
    // The counter rises before the throw, so it counts throwing runs too; the final 3 is two
    // failing clicks plus one after the handler is replaced.
    int clicks = 0;
    button.onClick = [&] {
        ++clicks;
        // The message reaches the box with a period appended, as checked after the second click.
        throw karvelo::FileError("ファイルを開けません");
    };
    // Each box belongs to the window that handled the message, which it
    // keeps out of reach while it shows.
    struct Owned {
        // Written by the watcher's callback from its own thread and read only after that watcher
        // has gone out of scope.
        HWND owner = nullptr;
        // Starts true so that a box that was never seen, or had no owner, fails the check that the
        // owner was disabled.
        bool ownerEnabled = true;
    };
    // Builds a watcher that, for a standard dialog-class window with the application title,
    // records its owner and whether that owner was enabled while the box was up, then posts IDOK
    // to dismiss it.
    auto ownedBox = [](Owned& owned) {
        return BoxWatcher(L"Karvelo", L"#32770", [&owned](HWND box) {
            owned.owner = GetWindow(box, GW_OWNER);
            // Read inside the callback, while the box is still showing; once it is answered the
            // owner is enabled again, which the third check after the click confirms.
            owned.ownerEnabled = owned.owner && IsWindowEnabled(owned.owner);
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
    };
    Owned byControl;
    {
        // The watcher lives only across the click; the Owned fields it filled are read after the
        // braces close.
        BoxWatcher fromControl = ownedBox(byControl);
        // BM_CLICK is sent, not posted, so the handler runs, throws and raises its box inside this
        // call.
        SendMessageW(button.Handle(), BM_CLICK, 0, 0);
    }
    EXPECT_EQ(byControl.owner, owner.Handle()) << "the box belongs to the control's window";
    EXPECT_FALSE(byControl.ownerEnabled) << "the window takes no click while its box shows";
    EXPECT_TRUE(IsWindowEnabled(owner.Handle())) << "and takes them again once it is answered";
    // A second throwing click, now with a plain watcher, to read the box's text rather than its
    // owner; the counter becomes 2.
    BoxWatcher fromControl(L"Karvelo");
    SendMessageW(button.Handle(), BM_CLICK, 0, 0);
    auto seen = fromControl.Result();
    ASSERT_TRUE(seen.found);
    ASSERT_FALSE(seen.texts.empty());
    EXPECT_EQ(seen.texts[0], L"ファイルを開けません.");

    // The menu is built before the form because the form takes it at Create; its only item throws
    // a standard-library exception, which is shown with its what() text plus a period.
    Menu bar(Menu::Kind::Bar);
    MenuItem& file = bar.AddSubmenu("ファイル(&F)");
    file.Submenu()->AddItem("壊れる", [] { throw std::runtime_error("broken"); });
    Form withMenu;
    ASSERT_TRUE(withMenu.Create(nullptr, "menu", 200, 100, FormStyle::Sizeable, &bar));
    // Shown, while another window of the program is the active one.
    withMenu.Show();
    // The owner is made the active window so that the expectation below can tell the menu's window
    // apart from the active one.
    SetActiveWindow(owner.Handle());
    ASSERT_EQ(GetActiveWindow(), owner.Handle());
    Owned byMenu;
    {
        BoxWatcher fromMenu = ownedBox(byMenu);
        // The item's id alone in wParam (high word zero) is how a menu command arrives; the form's
        // own procedure maps it to the item and runs its lambda.
        SendMessageW(withMenu.Handle(), WM_COMMAND, file.Submenu()->Items()[0]->Id(), 0);
    }
    EXPECT_EQ(byMenu.owner, withMenu.Handle()) << "the box belongs to the menu's window, not the active one";
    BoxWatcher fromMenu(L"Karvelo");
    SendMessageW(withMenu.Handle(), WM_COMMAND, file.Submenu()->Items()[0]->Id(), 0);
    seen = fromMenu.Result();
    ASSERT_TRUE(seen.found);
    ASSERT_FALSE(seen.texts.empty());
    EXPECT_EQ(seen.texts[0], L"broken.");

    // Both windows still work.
    button.onClick = [&] { ++clicks; };
    SendMessageW(button.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 3);
    EXPECT_TRUE(IsWindow(withMenu.Handle()));
}

// ---------------------------------------------------------------- modal runner

class ModalTest : public UiTest {
protected:
    // Each test gets a fresh dialog-style form owned by the shared owner, with an edit to receive
    // keys and OK and Cancel buttons tied to modal results.
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(dialog.Create(owner.Handle(), "ダイアログ", 200, 100, FormStyle::Dialog));
        ASSERT_TRUE(edit.Create(dialog.Handle(), 100, Rect::FromSize(8, 8, 100, 21), ""));
        ASSERT_TRUE(ok.Create(dialog.Handle(), 101, Rect::FromSize(8, 60, 75, 25), "OK"));
        ASSERT_TRUE(cancel.Create(dialog.Handle(), 102, Rect::FromSize(90, 60, 75, 25), "キャンセル"));
        // A button with a modal result runs its onClick and then ends ShowModal with that result;
        // the Enter and Esc tests check both the count and the returned value.
        ok.SetModalResult(ModalResult::OK);
        cancel.SetModalResult(ModalResult::Cancel);
        ok.onClick = [this] { ++okClicks; };
        cancel.onClick = [this] { ++cancelClicks; };
        // Called when the running dialog is asked to close, so it records the owner's state during
        // the run; returning true lets every close go ahead.
        dialog.onCloseQuery = [this](ModalResult) {
            ownerEnabledWhileRunning = IsWindowEnabled(owner.Handle());
            return true;
        };
    }
    // Posted, not sent, so the key pair waits in the queue until ShowModal's own loop reads it;
    // the key-up lParam has the previous-state and transition bits set with a repeat count of one,
    // as a real release carries.
    void PostKey(HWND target, WPARAM vk) {
        PostMessageW(target, WM_KEYDOWN, vk, 1);
        PostMessageW(target, WM_KEYUP, vk, 0xC0000001);
    }
    Form dialog;
    Edit edit;
    Button ok, cancel;
    int okClicks = 0, cancelClicks = 0;
    // Starts true so that a run that never reaches onCloseQuery fails the checks that the owner
    // was disabled.
    bool ownerEnabledWhileRunning = true;
};

TEST_F(ModalTest, ABoxForTheWindowBehindARunningDialogBelongsToTheDialog) {
    // A message the owner handles while the dialog runs in front of it (a
    // timer, a message posted earlier) and that fails: the box goes to the
    // dialog, the window the user is in, and the owner stays disabled.
    Button behind;
    // A button on the owner, behind the dialog, whose click always throws.
    ASSERT_TRUE(behind.Create(owner.Handle(), 100, Rect::FromSize(5, 5, 80, 24), "behind"));
    behind.onClick = [] { throw std::runtime_error("behind"); };
    // Atomic because the box watcher writes it on one thread while the closer polls it on another.
    std::atomic<HWND> boxOwner{nullptr};
    BoxWatcher box(L"Karvelo", L"#32770", [&](HWND b) {
        boxOwner = GetWindow(b, GW_OWNER);
        PostMessageW(b, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    // Posted rather than sent, so the click is handled only once ShowModal's loop runs, with the
    // dialog in front and the owner disabled.
    PostMessageW(behind.Handle(), BM_CLICK, 0, 0);
    // The dialog closed once the box has been seen.
    BoxWatcher closer(L"ダイアログ", L"KarveloForm", [&](HWND d) {
        karvelo::testing::WaitUntil([&] { return boxOwner.load() != nullptr; });
        PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    // A WM_COMMAND carrying IDCANCEL ends the run with Cancel even though no Cancel button was
    // clicked (cancelClicks is not touched here).
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
    box.Result();
    closer.Result();
    EXPECT_EQ(boxOwner, dialog.Handle());
    // Although the box was raised while the owner was disabled, the owner is enabled again once
    // ShowModal returns.
    EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
}

TEST_F(ModalTest, EnterPressesTheDefaultButton) {
    // Enter in the edit goes to the default button: it is clicked, onClick counts, and the run
    // ends with OK.
    dialog.SetDefaultButton(&ok);
    dialog.SetCancelButton(&cancel);
    PostKey(edit.Handle(), VK_RETURN);
    EXPECT_EQ(dialog.ShowModal(), ModalResult::OK);
    EXPECT_EQ(okClicks, 1);
    // The owner was disabled while the dialog ran and is enabled again after it; the dialog is
    // hidden, not destroyed.
    EXPECT_FALSE(ownerEnabledWhileRunning);
    EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
    EXPECT_FALSE(IsWindowVisible(dialog.Handle()));
}

TEST_F(ModalTest, EscPressesTheCancelButton) {
    dialog.SetDefaultButton(&ok);
    dialog.SetCancelButton(&cancel);
    PostKey(edit.Handle(), VK_ESCAPE);
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
    EXPECT_EQ(cancelClicks, 1);
    EXPECT_EQ(okClicks, 0);
    EXPECT_FALSE(ownerEnabledWhileRunning);
    EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
}

// With no cancel button, Esc still ends the run with Cancel; the same dialog then runs a second
// time, ended by the window's close command.
TEST_F(ModalTest, EscWithoutCancelButtonAndCloseBoxGiveCancel) {
    PostKey(edit.Handle(), VK_ESCAPE);
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
    // Posted after the first run has returned, so it waits in the queue for the second run's loop.
    PostMessageW(dialog.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
    EXPECT_EQ(cancelClicks, 0);
    // Each run hides the dialog rather than destroying it, which is what allows the second
    // ShowModal on the same form.
    EXPECT_TRUE(IsWindow(dialog.Handle()));  // kept for the next run
    EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
}

TEST_F(ModalTest, EnterWithoutDefaultButtonKeepsTheDialogOpen) {
    // Enter with no default button closes nothing; the run ends only when the queued close
    // arrives, and no OK click is counted.
    PostKey(edit.Handle(), VK_RETURN);
    PostMessageW(dialog.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
    EXPECT_EQ(okClicks, 0);
}

TEST_F(ModalTest, CloseQueryCanRefuseAndContentsSurviveTheRun) {
    int asked = 0;
    // Cancel is always allowed; OK is refused the first time (asked becomes 1, and 1 > 1 is false)
    // and allowed the second (asked becomes 2). Both Enters click OK, so okClicks is 2 although
    // only the second ended the run.
    dialog.onCloseQuery = [&](ModalResult r) { return r == ModalResult::Cancel || ++asked > 1; };
    dialog.SetDefaultButton(&ok);
    // Set before the run and read after it: the text survives, so a run neither clears nor
    // recreates the dialog's controls.
    edit.SetText("残る");
    PostKey(edit.Handle(), VK_RETURN);  // refused once
    PostKey(edit.Handle(), VK_RETURN);  // accepted
    EXPECT_EQ(dialog.ShowModal(), ModalResult::OK);
    EXPECT_EQ(okClicks, 2);
    EXPECT_EQ(edit.Text(), "残る");
}

// ---------------------------------------------------------------- wrappers

TEST_F(UiTest, ListViewReportsChecksAsRowCheckedAndTheGuardDetaches) {
    ListView list;
    // The designated initializer sets only checkBoxes; every other option keeps its default.
    ASSERT_TRUE(list.Create(owner.Handle(), 100, Rect::FromSize(0, 0, 250, 150), {.checkBoxes = true}));
    list.AddColumn("名前", 100);
    list.AddColumn("値", 70, TextAlign::Center);
    std::vector<std::pair<int, bool>> seen;
    list.onItemChecked = [&](int row, bool checked) { seen.emplace_back(row, checked); };

    // AddRow returns the new row's index, and a new row's box raises no onItemChecked.
    EXPECT_EQ(list.AddRow("一"), 0);
    EXPECT_EQ(list.AddRow("二"), 1);
    EXPECT_TRUE(seen.empty()) << "a new row's initial box is no user tick";

    // Checking from code is reported, unlike a new row's initial box; inside the guard's scope it
    // is not, and after the scope it is reported again, as the space-bar tick below shows.
    list.SetChecked(1, true);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(1, true));
    {
        DetachGuard guard(list.onItemChecked);
        list.SetChecked(1, false);
        list.SetChecked(0, true);
    }
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(list.Checked(0));
    EXPECT_FALSE(list.Checked(1));

    // The space bar ticks the focused row, as a user would.
    list.SetSelected(1, true);
    SendMessageW(list.Handle(), WM_KEYDOWN, VK_SPACE, 0);
    SendMessageW(list.Handle(), WM_KEYUP, VK_SPACE, 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::make_pair(1, true));

    list.SetCell(0, 1, "+1d");
    EXPECT_EQ(list.Cell(0, 1), "+1d");
    EXPECT_EQ(list.ColumnCaption(1), "値");
    // ClearSubItems empties the columns after the first and leaves the first column's text alone.
    list.ClearSubItems(0);
    EXPECT_EQ(list.Cell(0, 1), "");
    EXPECT_EQ(list.Cell(0, 0), "一");
}

TEST_F(UiTest, ContextMenuRunsTheChosenItem) {
    ListView list;
    ASSERT_TRUE(list.Create(owner.Handle(), 100, Rect::FromSize(0, 0, 250, 150)));
    list.AddColumn("修正名", 100);
    Menu popup(Menu::Kind::Popup);
    std::vector<std::string> chosen;
    popup.AddItem("編集(&E)", [&] { chosen.push_back("edit"); });
    popup.AddItem("削除(&D)", [&] { chosen.push_back("delete"); });
    // With a popup set, WM_CONTEXTMENU on the list opens that menu and runs the chosen item's
    // lambda.
    list.SetPopupMenu(&popup);
    // The menu runs its own loop; a second thread picks the second item by
    // its access key once the thread is in that loop. The pointer is put
    // where the menu cannot be, so that it points at no item.
    BoxWatcher picker(L"", L"#32768", [](HWND menu) {
        // The menu window belongs to the thread running the menu loop; waiting for GUI_INMENUMODE
        // on that thread means the key is posted only once that loop is reading input.
        const DWORD thread = GetWindowThreadProcessId(menu, nullptr);
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        karvelo::testing::WaitUntil([&] { return GetGUIThreadInfo(thread, &info) && (info.flags & GUI_INMENUMODE); });
        // 'd' matches the second item's access key, marked with & in its caption.
        PostMessageW(menu, WM_CHAR, L'd', 0);
    });
    // The list's screen rectangle is taken because WM_CONTEXTMENU's lParam carries screen
    // coordinates; the menu opens 10 pixels inside its top-left corner.
    RECT r;
    GetWindowRect(list.Handle(), &r);
    // The bottom-right screen pixel, away from where the menu opens.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    // A menu ends when its owner loses the activation: the owner is made
    // the active window, and what that and the tests before posted is
    // handled, before the menu opens.
    SetForegroundWindow(owner.Handle());
    // Messages are pumped until the owner is active, then once more, so activation changes already
    // queued are handled before the menu opens.
    karvelo::testing::PumpUntil([&] { return GetActiveWindow() == owner.Handle(); });
    karvelo::testing::PumpMessages();
    SendMessageW(list.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.Handle()),
                 MAKELPARAM(r.left + 10, r.top + 10));
    EXPECT_TRUE(picker.Result().found);
    // On failure the message shows whether the owner was still active, the condition the menu
    // needs to stay open.
    EXPECT_EQ(chosen, (std::vector<std::string>{"delete"})) << "active: " << (GetActiveWindow() == owner.Handle());
}

TEST_F(UiTest, ListViewSelectionAndSorting) {
    ListView list;
    ASSERT_TRUE(list.Create(owner.Handle(), 100, Rect::FromSize(0, 0, 250, 150)));
    list.AddColumn("名前", 100);
    std::vector<std::pair<int, bool>> seen;
    list.onItemSelected = [&](int row, bool selected) { seen.emplace_back(row, selected); };
    list.AddRow("c");
    list.AddRow("a");
    list.AddRow("b");
    // -1 means no row is selected.
    EXPECT_EQ(list.SelectedIndex(), -1);
    list.SetSelected(2, true);
    EXPECT_EQ(list.SelectedIndex(), 2);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::make_pair(2, true));
    // The comparator returns an int in the manner of strcmp (negative, zero or positive), as
    // std::string::compare does.
    list.SortByCaption([](const std::string& a, const std::string& b) { return a.compare(b); });
    EXPECT_EQ(list.Cell(0, 0), "a");
    EXPECT_EQ(list.Cell(1, 0), "b");
    EXPECT_EQ(list.Cell(2, 0), "c");
    // Row 2 held "b" before the sort; after it "b" is row 1, and the selection follows it there.
    EXPECT_EQ(list.SelectedIndex(), 1) << "the selection moves with its row";
    list.ClearSelection();
    EXPECT_EQ(list.SelectedIndex(), -1);
}

TEST_F(UiTest, LabelDoubleClickAndPanelReflection) {
    // The label sits on a panel: the panel reflects the notification to it.
    Panel panel;
    ASSERT_TRUE(panel.Create(owner.Handle(), 100, Rect::FromSize(0, 0, 200, 100), Bevel::Raised));
    Label label;
    ASSERT_TRUE(label.Create(panel.Handle(), 101, Rect::FromSize(5, 5, 60, 16), "HP"));
    int doubleClicks = 0;
    label.onDoubleClick = [&] { ++doubleClicks; };
    // Down, up, double-click, up is the order a real double click arrives in; only the
    // double-click message counts, giving 1.
    SendMessageW(label.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageW(label.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    SendMessageW(label.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageW(label.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(label.Text(), "HP");
    // The label uses the owner form's font although its parent is the panel.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(label.Handle(), WM_GETFONT, 0, 0)), owner.Font());
}

TEST_F(UiTest, EditsReportChangesAndAMemoMayRefuseLineBreaks) {
    Edit line;
    ASSERT_TRUE(line.Create(owner.Handle(), 100, Rect::FromSize(0, 0, 100, 21), ""));
    int lineChanges = 0;
    line.onChange = [&] { ++lineChanges; };
    // Text set from code raises onChange once for a single-line edit.
    line.SetText("限界突破");
    EXPECT_EQ(lineChanges, 1);
    EXPECT_EQ(line.Text(), "限界突破");

    Edit memo;
    ASSERT_TRUE(
        memo.Create(owner.Handle(), 101, Rect::FromSize(0, 30, 200, 41), "", {.multiLine = true, .wantReturn = false}));
    int memoChanges = 0;
    memo.onChange = [&] { ++memoChanges; };
    memo.SetText("2d6 攻撃");
    EXPECT_EQ(memoChanges, 1) << "text set in code is reported for a memo too";
    // An empty selection at 3 puts the caret after "2d6"; the '\r' and '\n' are dropped and 'x'
    // lands there, giving "2d6x 攻撃".
    memo.SetSelection(3, 3);
    SendMessageW(memo.Handle(), WM_CHAR, '\r', 0);
    SendMessageW(memo.Handle(), WM_CHAR, '\n', 0);
    SendMessageW(memo.Handle(), WM_CHAR, 'x', 0);
    EXPECT_EQ(memo.Text(), "2d6x 攻撃");

    Edit lines;
    ASSERT_TRUE(lines.Create(owner.Handle(), 102, Rect::FromSize(0, 80, 200, 60), "", {.multiLine = true}));
    // The empty middle line survives the round trip through SetLines and Lines.
    lines.SetLines({"a", "", "ｂ"});
    EXPECT_EQ(lines.Lines(), (std::vector<std::string>{"a", "", "ｂ"}));
    lines.SetSelection(1, 1);
    // With wantReturn at its default, a carriage return at offset 1 splits "a" in two, so three
    // lines become four.
    SendMessageW(lines.Handle(), WM_CHAR, '\r', 0);
    EXPECT_EQ(lines.Lines().size(), 4u);
}

TEST_F(UiTest, RichEditPlainTextLines) {
    RichEdit rich;
    ASSERT_TRUE(
        rich.Create(owner.Handle(), 100, Rect::FromSize(0, 0, 200, 100), {.multiLine = true, .wordWrap = false}));
    int changes = 0;
    rich.onChange = [&] { ++changes; };
    rich.SetLines({"HP=10{体力}", "命中 = {器用}+2"});
    EXPECT_EQ(rich.Lines(), (std::vector<std::string>{"HP=10{体力}", "命中 = {器用}+2"}));
    // At least one change is required; how many notifications SetLines raises on a rich edit is
    // not pinned down.
    EXPECT_GE(changes, 1);
}

// A box on a page not on show keeps the text it is given until it is
// drawn or used; then it shows and holds exactly what a box filled at once
// shows and holds.
TEST_F(UiTest, ABoxFilledWhileHiddenShowsItsTextOnceOnShow) {
    std::vector<std::string> lines;
    // 300 lines, far more than a 90-pixel-high box can show, so the comparison includes scroll
    // bars and wrapping being off.
    for (int i = 0; i < 300; ++i) lines.push_back("変数" + std::to_string(i) + " = 2d6+{命中}　{武器}");
    const std::vector<std::string> later{"命中 = 2", "回避 = 3"};
    const Rect place = Rect::FromSize(4, 4, 200, 90);
    // The whole check runs once with plain edits and once with rich edits.
    for (bool rich : {false, true}) {
        SCOPED_TRACE(rich ? "rich edit" : "edit");
        PageControl pages;
        ASSERT_TRUE(pages.Create(owner.Handle(), 100, Rect::FromSize(0, 0, 220, 130)));
        pages.AddPage("基本設定");
        // The second page starts hidden because page 0 is the active one.
        Panel& hiddenPage = pages.AddPage("変数");
        Panel& shownPage = pages.Page(0);
        const EditOptions options{.multiLine = true, .vScroll = true, .hScroll = true, .wordWrap = false};
        Edit edit, editAtOnce;
        RichEdit richEdit, richAtOnce;
        // Only the wrapper of the kind under test is created; the other pair of wrappers stays
        // uncreated.
        auto make = [&](Panel& page, Edit& e, RichEdit& r) {
            return rich ? r.Create(page.Handle(), 101, place, options)
                        : e.Create(page.Handle(), 101, place, "", options);
        };
        ASSERT_TRUE(make(hiddenPage, edit, richEdit));
        ASSERT_TRUE(make(shownPage, editAtOnce, richAtOnce));
        // box is the deferring control on the hidden page, atOnce its twin on the shown page
        // filled directly.
        Control& box = rich ? static_cast<Control&>(richEdit) : edit;
        Control& atOnce = rich ? static_cast<Control&>(richAtOnce) : editAtOnce;
        auto setLines = [&](Control& c, const std::vector<std::string>& l) {
            rich ? static_cast<RichEdit&>(c).SetLines(l) : static_cast<Edit&>(c).SetLines(l);
        };
        auto linesOf = [&](Control& c) {
            return rich ? static_cast<RichEdit&>(c).Lines() : static_cast<Edit&>(c).Lines();
        };
        int changes = 0;
        edit.onChange = [&] { ++changes; };
        richEdit.onChange = [&] { ++changes; };
        // Deferral is switched on only for the box on the hidden page.
        rich ? richEdit.SetDeferWhileHidden(true) : edit.SetDeferWhileHidden(true);

        setLines(box, lines);
        setLines(atOnce, lines);
        // Lines returns the kept text even before it has reached the control.
        EXPECT_EQ(linesOf(box), lines) << "read while hidden";
        const int changesAfterSet = changes;
        // A plain edit reports one change at set time; a rich edit reports none here, and neither
        // reports again when the text goes in on show.
        EXPECT_EQ(changesAfterSet, rich ? 0 : 1) << "an edit reports the change when it is made";

        // On show: the same pixels as the box filled at once shows in the
        // same place on the other page (shown first, and captured).
        auto capture = [](HWND h) {
            // The control two parents up (the one holding the pages) is redrawn with all its
            // children and messages are pumped, so the box is painted before the screen is read.
            RedrawWindow(GetParent(GetParent(h)), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            PumpMessages();
            std::vector<COLORREF> pixels;
            RECT r{};
            GetWindowRect(h, &r);
            const int w = r.right - r.left, hgt = r.bottom - r.top;
            HDC screen = GetDC(nullptr);
            HDC mem = CreateCompatibleDC(screen);
            HBITMAP bitmap = CreateCompatibleBitmap(screen, w, hgt);
            HGDIOBJ old = SelectObject(mem, bitmap);
            // The pixels are copied from the screen at the box's screen rectangle, so the box must
            // be on view; both boxes share the same place, which lets their captures be compared
            // pixel for pixel.
            if (BitBlt(mem, 0, 0, w, hgt, screen, r.left, r.top, SRCCOPY)) {
                for (int y = 0; y < hgt; ++y)
                    for (int x = 0; x < w; ++x) pixels.push_back(GetPixel(mem, x, y));
            }
            SelectObject(mem, old);
            DeleteObject(bitmap);
            DeleteDC(mem);
            ReleaseDC(nullptr, screen);
            return pixels;
        };
        const std::vector<COLORREF> filledAtOnce = capture(atOnce.Handle());
        pages.SetActivePage(1);
        // Switching to page 1 is the show that puts the kept text into the box.
        const std::vector<COLORREF> filledOnShow = capture(box.Handle());
        EXPECT_EQ(changes, changesAfterSet) << "putting the kept text in is no new change";
        ASSERT_FALSE(filledAtOnce.empty());
        // Not every pixel equals the first one, so the reference capture is not a blank box that
        // any empty control would match.
        EXPECT_NE(std::count(filledAtOnce.begin(), filledAtOnce.end(), filledAtOnce.front()),
                  static_cast<long>(filledAtOnce.size()))
            << "the box filled at once shows something";
        EXPECT_TRUE(filledOnShow == filledAtOnce);

        // The box holds the text itself now: its own line count, and typing.
        EXPECT_EQ(SendMessageW(box.Handle(), EM_GETLINECOUNT, 0, 0), static_cast<LRESULT>(lines.size()));
        // An empty selection at 0 puts the caret at the very start, so the typed 'x' prefixes the
        // first line.
        SendMessageW(box.Handle(), EM_SETSEL, 0, 0);
        SendMessageW(box.Handle(), WM_CHAR, 'x', 0);
        EXPECT_EQ(linesOf(box).front(), "x" + lines.front());

        // Hidden again: the next text waits again, and a use puts it in.
        pages.SetActivePage(0);
        setLines(box, later);
        EXPECT_EQ(linesOf(box), later);
        // Asking the control for its line count is a use, which puts the kept two lines in; Lines
        // still reads them afterwards.
        EXPECT_EQ(SendMessageW(box.Handle(), EM_GETLINECOUNT, 0, 0), 2);
        EXPECT_EQ(linesOf(box), later);
        // On show, text goes in at once.
        pages.SetActivePage(1);
        // While the box is shown, SetLines goes straight into the control.
        setLines(box, lines);
        EXPECT_EQ(SendMessageW(box.Handle(), EM_GETLINECOUNT, 0, 0), static_cast<LRESULT>(lines.size()));
    }
}

TEST_F(UiTest, ComboAndListBoxAndCheckList) {
    ComboBox combo;
    ASSERT_TRUE(combo.Create(owner.Handle(), 100, Rect::FromSize(0, 0, 150, 120), ComboStyle::DropDownList));
    combo.Add("最大値と現在値を定義");
    combo.Add("現在値のみ定義");
    // Setting the index from code; the combo has no change callback in this test.
    combo.SetSelectedIndex(1);
    EXPECT_EQ(combo.SelectedIndex(), 1);
    EXPECT_EQ(combo.Item(1), "現在値のみ定義");
    EXPECT_EQ(combo.Count(), 2);

    ListBox list;
    ASSERT_TRUE(list.Create(owner.Handle(), 101, Rect::FromSize(0, 30, 150, 80)));
    int selections = 0, doubleClicks = 0;
    list.onSelectionChanged = [&] { ++selections; };
    list.onDoubleClick = [&] { ++doubleClicks; };
    list.Add("2d6+3 攻撃");
    list.Add("3B6 射撃");
    EXPECT_EQ(list.SelectedIndex(), -1);
    // A click at (5,3) hits the first row: row 0 is selected and the click raises
    // onSelectionChanged once.
    SendMessageW(list.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 3));
    SendMessageW(list.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 3));
    EXPECT_EQ(list.SelectedIndex(), 0);
    EXPECT_EQ(selections, 1);
    SendMessageW(list.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 3));
    SendMessageW(list.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 3));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(list.Item(1), "3B6 射撃");

    CheckListBox checks;
    ASSERT_TRUE(checks.Create(owner.Handle(), 102, Rect::FromSize(0, 120, 150, 60)));
    std::vector<std::pair<int, bool>> seen;
    checks.onCheckChanged = [&](int i, bool c) { seen.emplace_back(i, c); };
    checks.Add("命中");
    checks.Add("回避");
    EXPECT_TRUE(seen.empty());
    // Add raises no onCheckChanged, while checking from code raises one, giving the single (1,
    // true).
    checks.SetChecked(1, true);
    EXPECT_TRUE(checks.Checked(1));
    EXPECT_FALSE(checks.Checked(0));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(1, true));
    EXPECT_EQ(checks.Item(0), "命中");
}

// The list as a view of some items: the rows read with LB_GETTEXT, as other
// programs read them, are the items' texts in the order given; the rows of
// items that stay are the same rows (a mark put on them survives); the
// selected item stays selected while shown; no callback is raised.
TEST_F(UiTest, ListBoxShowsTheItemsGivenAndKeepsTheRowsThatStay) {
    ListBox list;
    ASSERT_TRUE(list.Create(owner.Handle(), 101, Rect::FromSize(0, 0, 150, 80)));
    int selections = 0;
    list.onSelectionChanged = [&] { ++selections; };
    const std::vector<std::string> texts = {"2d6+3 パンチ", "2d6+2 キック", "1d6 ﾊﾟﾝﾁ",
                                            "2d6 回避",     "2d6 回避",     "3B6 ソード表"};
    auto rows = [&] {
        std::vector<std::string> shown;
        for (int r = 0; r < list.Count(); ++r) shown.push_back(list.Item(r));
        return shown;
    };
    auto textsOf = [&](const std::vector<int>& items) {
        std::vector<std::string> shown;
        for (int i : items) shown.push_back(texts[static_cast<size_t>(i)]);
        return shown;
    };
    // Stores 1000 plus the item in each row's item data; the mark survives ShowItems only if that
    // row is kept rather than deleted and added anew.
    auto mark = [&] {
        for (int r = 0; r < list.Count(); ++r)
            SendMessageW(list.Handle(), LB_SETITEMDATA, static_cast<WPARAM>(r), 1000 + list.ItemAt(r));
    };
    auto markOf = [&](int row) { return SendMessageW(list.Handle(), LB_GETITEMDATA, static_cast<WPARAM>(row), 0); };

    // ReplaceItems builds every row afresh and leaves nothing selected.
    list.ReplaceItems({0, 1, 2, 3, 4, 5}, texts);
    EXPECT_EQ(rows(), texts);
    EXPECT_EQ(list.SelectedIndex(), -1);
    // Selects item 2, at row 2; this is done from code and raises no onSelectionChanged, which the
    // final count of 0 confirms.
    list.SetSelectedIndex(2);

    struct Step {
        std::vector<int> items;
        int selectedRow;  // the row of item 2, or -1
        bool keepsRows;   // in the order of the texts before and after
    } steps[] = {
        {{0, 1, 2, 3, 5}, 2, true},  // one goes
        {{0, 2, 3, 5}, 1, true},
        {{0, 1, 2, 3, 4, 5}, 2, true},  // two come back
        {{2}, 0, true},                 // most go
        {{0, 1, 2, 3, 4, 5}, 2, true},
        {{1, 2, 4}, 1, true},
        {{0, 2, 3, 5}, 1, true},  // some go, others come
        {{5, 3, 1}, -1, false},   // another order; item 2 not shown
        {{1, 3}, -1, false},      // from rows in another order: anew
        {{}, -1, true},
        {{0, 1, 2, 3, 4, 5}, -1, true},
    };
    for (const Step& step : steps) {
        // stay collects the items shown now that the step keeps. Example: going from {0,1,2,3,5}
        // to {0,2,3,5}, stay is 0,2,3,5, the row of item 1 goes, and item 2 moves from row 2 to
        // row 1, its expected selectedRow.
        std::vector<int> stay;
        for (int r = 0; r < list.Count(); ++r)
            if (std::find(step.items.begin(), step.items.end(), list.ItemAt(r)) != step.items.end())
                stay.push_back(list.ItemAt(r));
        mark();
        list.ShowItems(step.items, texts);
        ASSERT_EQ(rows(), textsOf(step.items)) << ::testing::PrintToString(step.items);
        EXPECT_EQ(list.SelectedIndex(), step.selectedRow) << ::testing::PrintToString(step.items);
        for (size_t r = 0; r < step.items.size(); ++r) {
            EXPECT_EQ(list.ItemAt(static_cast<int>(r)), step.items[r]);
            EXPECT_EQ(list.RowOf(step.items[r]), static_cast<int>(r));
        }
        if (step.keepsRows) {
            for (int item : stay) EXPECT_EQ(markOf(list.RowOf(item)), 1000 + item) << "item " << item;
        }
    }
    // Item 6 was never given, so it has no row and no row has it.
    EXPECT_EQ(list.ItemAt(6), -1);
    EXPECT_EQ(list.RowOf(6), -1);
    EXPECT_EQ(selections, 0);

    // Rows added one by one are no item's; showing items replaces them.
    list.Clear();
    list.Add("手で足した行");
    EXPECT_EQ(list.ItemAt(0), -1);
    list.ShowItems({3}, texts);
    EXPECT_EQ(rows(), (std::vector<std::string>{"2d6 回避"}));
    // A new collection of texts: every row anew, none selected.
    list.SetSelectedIndex(0);
    const std::vector<std::string> other = {"1d6 別のキャラ", "2d6 回避"};
    // A new collection of texts rebuilds every row and clears the selection made just before.
    list.ReplaceItems({0, 1}, other);
    EXPECT_EQ(rows(), other);
    EXPECT_EQ(list.SelectedIndex(), -1);

    // More rows than the list shows: the scroll bar follows the rows, and
    // the selected row stays in view.
    std::vector<std::string> many;
    std::vector<int> all, evens;
    for (int i = 0; i < 60; ++i) {
        many.push_back("1d6+" + std::to_string(i));
        all.push_back(i);
        if (i % 2 == 0) evens.push_back(i);
    }
    auto scrollMax = [&] {
        // Only the range is asked for; a list box's vertical range runs to the row count minus
        // one, so 60 rows give 59.
        SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
        GetScrollInfo(list.Handle(), SB_VERT, &info);
        return info.nMax;
    };
    auto inView = [&](int row) {
        RECT client{}, item{};
        GetClientRect(list.Handle(), &client);
        SendMessageW(list.Handle(), LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return item.top >= client.top && item.bottom <= client.bottom;
    };
    list.ReplaceItems(all, many);
    EXPECT_EQ(scrollMax(), 59);
    // Item 58 is selected; among the even items it sits at row 29 (58 / 2), and ShowItems scrolls
    // it into view.
    list.SetSelectedIndex(58);
    list.ShowItems(evens, many);
    EXPECT_EQ(scrollMax(), 29);
    EXPECT_EQ(list.SelectedIndex(), 29);
    EXPECT_TRUE(inView(29));
    // Showing all items again puts item 58 back at row 58, still selected and still in view.
    list.ShowItems(all, many);
    EXPECT_EQ(scrollMax(), 59);
    EXPECT_EQ(list.SelectedIndex(), 58);
    EXPECT_TRUE(inView(58));
}

TEST_F(UiTest, RadioButtonsFormOneGroup) {
    RadioButton a, b, c;
    // Only the first button is created with the last argument true; checking c then clears a, so
    // the three behave as one group.
    ASSERT_TRUE(a.Create(owner.Handle(), 100, Rect::FromSize(0, 0, 100, 17), "LimeChat2", true));
    ASSERT_TRUE(b.Create(owner.Handle(), 101, Rect::FromSize(0, 20, 100, 17), "CHOCOA", false));
    ASSERT_TRUE(c.Create(owner.Handle(), 102, Rect::FromSize(0, 40, 100, 17), "TakIRC", false));
    a.SetChecked(true);
    c.SetChecked(true);
    EXPECT_FALSE(a.Checked());
    EXPECT_FALSE(b.Checked());
    EXPECT_TRUE(c.Checked());
}

TEST_F(UiTest, MenusWithRadioItems) {
    Menu bar(Menu::Kind::Bar);
    MenuItem& mode = bar.AddSubmenu("モード(&M)");
    int plClicks = 0;
    MenuItem& pl = mode.Submenu()->AddItem("PL用 １キャラ管理モード(&P)", [&] { ++plClicks; });
    MenuItem& gm = mode.Submenu()->AddItem("GM用 複数キャラ管理モード(&G)");
    // A "-" caption makes a separator rather than a command.
    MenuItem& sep = mode.Submenu()->AddItem("-");
    // Both items get the same radio group number, so checking one clears the other.
    pl.SetRadioItem(1);
    gm.SetRadioItem(1);
    pl.SetChecked(true);
    Form form;
    ASSERT_TRUE(form.Create(nullptr, "m", 200, 100, FormStyle::Sizeable, &bar));

    EXPECT_TRUE(sep.IsSeparator());
    wchar_t buf[128];
    // Position 0 of the bar is the submenu's caption, read back with its & marker intact.
    GetMenuStringW(GetMenu(form.Handle()), 0, buf, 128, MF_BYPOSITION);
    EXPECT_STREQ(buf, L"モード(&M)");
    HMENU sub = GetSubMenu(GetMenu(form.Handle()), 0);
    GetMenuStringW(sub, gm.Id(), buf, 128, MF_BYCOMMAND);
    EXPECT_STREQ(buf, L"GM用 複数キャラ管理モード(&G)");
    MENUITEMINFOW mii{sizeof mii};
    mii.fMask = MIIM_FTYPE | MIIM_STATE;
    // gm is drawn as a radio item but not checked, since pl was checked in the same group.
    GetMenuItemInfoW(sub, gm.Id(), FALSE, &mii);
    EXPECT_TRUE(mii.fType & MFT_RADIOCHECK);
    EXPECT_FALSE(mii.fState & MFS_CHECKED);

    gm.SetChecked(true);
    EXPECT_FALSE(pl.Checked());
    EXPECT_TRUE(gm.Checked());

    // The command with pl's id runs its lambda through the form's procedure.
    SendMessageW(form.Handle(), WM_COMMAND, pl.Id(), 0);
    EXPECT_EQ(plClicks, 1);
}

TEST_F(UiTest, PageControlShowsTheChosenPage) {
    PageControl pages;
    ASSERT_TRUE(pages.Create(owner.Handle(), 100, Rect::FromSize(0, 0, 280, 180)));
    Panel& first = pages.AddPage("基本設定");
    Panel& second = pages.AddPage("変数");
    Button onSecond;
    ASSERT_TRUE(onSecond.Create(second.Handle(), 101, Rect::FromSize(5, 5, 60, 20), "↑入力↑"));
    int clicks = 0;
    onSecond.onClick = [&] { ++clicks; };
    // Page 0 is active on creation: its panel is visible and the second page's is not.
    EXPECT_EQ(pages.ActivePage(), 0);
    EXPECT_TRUE(first.Visible());
    EXPECT_FALSE(second.Visible());
    pages.SetActivePage(1);
    EXPECT_FALSE(first.Visible());
    EXPECT_TRUE(second.Visible());
    EXPECT_EQ(pages.Tabs().TabCaption(1), "変数");
    // The button sits on a page panel, which passes its click notification on so onClick still
    // runs.
    SendMessageW(onSecond.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, SplitterReportsWhereItIsDragged) {
    Splitter splitter;
    ASSERT_TRUE(splitter.Create(owner.Handle(), 100, Rect::FromSize(100, 0, 3, 200), Splitter::Orientation::Vertical));
    std::vector<int> moves;
    splitter.onMoved = [&](int pos) { moves.push_back(pos); };
    // The splitter's left edge is at x 100 and it is grabbed at x 1 within it, so dragging starts.
    SendMessageW(splitter.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 50));
    EXPECT_TRUE(splitter.Dragging());
    SendMessageW(splitter.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(31, 50));
    SendMessageW(splitter.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(31, 50));
    EXPECT_FALSE(splitter.Dragging());
    ASSERT_EQ(moves.size(), 1u);
    // Only the release reports, once: 100 + 31 - 1 = 130, the left edge after moving 30 pixels
    // right.
    EXPECT_EQ(moves[0], 130);  // grabbed one pixel in, moved 30 to the right
}

TEST_F(UiTest, ApplicationCursorOverridesEveryWindow) {
    Edit edit;
    ASSERT_TRUE(edit.Create(owner.Handle(), 100, Rect::FromSize(0, 0, 100, 21), ""));
    SetApplicationCursor(IDC_SIZENS);
    EXPECT_EQ(ApplicationCursor(), LoadCursorW(nullptr, IDC_SIZENS));
    // TRUE means the set-cursor request was handled: even over an edit, the application cursor is
    // the one set.
    EXPECT_TRUE(SendMessageW(edit.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(edit.Handle()),
                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZENS));
    ResetApplicationCursor();
    // After the reset no application cursor is set, and the query returns nullptr.
    EXPECT_EQ(ApplicationCursor(), nullptr);
}

TEST_F(UiTest, FormClientSizeIsScaledFromNinetySixDpi) {
    Form form;
    ASSERT_TRUE(form.Create(nullptr, "size", 538, 491, FormStyle::Sizeable));
    RECT c;
    GetClientRect(form.Handle(), &c);
    // Scale converts sizes given at 96 dpi to the form's dpi: at 96 dpi 538 stays 538, at 144 dpi
    // it becomes 807 (538 × 144 / 96).
    EXPECT_EQ(c.right, form.Scale(538));
    EXPECT_EQ(c.bottom, form.Scale(491));
    EXPECT_EQ(form.Text(), "size");
    LOGFONTW lf{};
    GetObjectW(form.Font(), sizeof lf, &lf);
    EXPECT_STREQ(lf.lfFaceName, ChooseUiFont().name);
    // The fixed face name is checked only off Wine; under Wine only the face ChooseUiFont picks is
    // required.
    if (!RunningUnderWine()) {
        EXPECT_STREQ(lf.lfFaceName, L"Tahoma");
    }
    // A negative height asks for character height: 8 points at 96 dpi gives MulDiv(8, 96, 72),
    // 10.67 rounded to 11, so -11.
    EXPECT_EQ(lf.lfHeight, -MulDiv(8, form.Dpi(), 72));
}

}  // namespace
}  // namespace karvelo::ui

// The target dialog as the user meets it: real modal runs closed by posted
// clicks and keys from a helper thread, with stand-in clients running.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "../editors/shown_controls.h"
#include "../ui/posted_messages.h"
#include "../wait_until.h"
#include "delivery/dest_edit_form.h"
#include "standin.h"
#include "text/codepage.h"
#include "ui/application.h"

namespace karvelo {
namespace {

using delivery::WindowHandle;
using delivery::testing::PumpFor;
using delivery::testing::StandIn;
using karvelo::testing::WaitUntil;

std::wstring TextOf(HWND h) {
    wchar_t buf[512] = {};
    GetWindowTextW(h, buf, 512);
    return buf;
}

bool Checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

WindowHandle H(HWND h) { return reinterpret_cast<WindowHandle>(h); }

struct FormTest : ::testing::Test {
    HWND mainWindow = nullptr;
    TDestEditForm form;

    void SetUp() override {
        mainWindow = CreateWindowExW(0, L"STATIC", L"Karvelo : プロセス設定なし", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                                     80, 560, 540, nullptr, nullptr, nullptr, nullptr);
        form.Create(mainWindow);
    }
    void TearDown() override { DestroyWindow(mainWindow); }

    // Runs Execute; `user` runs on another thread once the dialog shows and
    // acts as the user would (reading the dialog, posting clicks and keys).
    bool ExecuteWith(const std::function<void()>& user, bool* dialogShown = nullptr) {
        std::atomic<bool> done{false}, shown{false};
        std::thread helper([&] {
            if (WaitUntil([&] { return done || IsWindowVisible(form.Handle()); }) && !done) {
                shown = true;
                user();
            }
        });
        bool result = form.Execute();
        done = true;
        helper.join();
        if (dialogShown) *dialogShown = shown;
        return result;
    }
    void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }
    void Key(UINT vk) {
        // To the control that has the focus in the dialog, as a key press would be.
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        GetGUIThreadInfo(GetWindowThreadProcessId(form.Handle(), nullptr), &info);
        PostMessageW(info.hwndFocus ? info.hwndFocus : form.Handle(), WM_KEYDOWN, vk, 0);
    }
};

TEST_F(FormTest, IsCreatedHiddenWithTheControlsOfTheDialog) {
    HWND dlg = form.Handle();
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(IsWindowVisible(dlg));
    EXPECT_EQ(TextOf(dlg), L"対象プロセスの選択");
    EXPECT_EQ(GetWindow(dlg, GW_OWNER), mainWindow);
    LONG_PTR style = GetWindowLongPtrW(dlg, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(GetWindowLongPtrW(dlg, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
    dialogtest::ExpectEveryControlUsesTheDialogFont(dlg);

    ASSERT_EQ(GetDpiForWindow(dlg), 96u) << "sizes below are at 96 DPI";
    RECT client{};
    GetClientRect(dlg, &client);
    EXPECT_EQ(client.right, 393);
    EXPECT_EQ(client.bottom, 245);

    struct Control {
        HWND hwnd;
        const wchar_t* caption;
        RECT bounds;  // left, top, right, bottom in the dialog's client area
    } controls[] = {
        {form.RadioButton(1), L"LimeChat2", {4, 8, 389, 25}},
        {form.RadioButton(2), L"CHOCOA", {4, 24, 389, 41}},
        {form.RadioButton(3), L"TakIRC", {4, 40, 389, 57}},
        {form.RadioButton(4), L"LimeChat1", {4, 56, 393, 73}},
        {form.RadioButton(5), L"その他のウィンドウ", {4, 72, 389, 89}},
        {form.ListView1(), L"", {20, 92, 389, 208}},
        {form.Button1(), L"OK", {236, 220, 311, 245}},
        {form.Button2(), L"キャンセル", {316, 220, 391, 245}},
        {form.CheckBox1(), L"クリップボード経由で貼り付けする", {4, 224, 228, 241}},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.caption)));
        ASSERT_NE(c.hwnd, nullptr);
        EXPECT_EQ(TextOf(c.hwnd), c.caption);
        RECT r{};
        GetWindowRect(c.hwnd, &r);
        MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, c.bounds.left);
        EXPECT_EQ(r.top, c.bounds.top);
        EXPECT_EQ(r.right, c.bounds.right);
        EXPECT_EQ(r.bottom, c.bounds.bottom);
        // The forms' 8-point face at 96 DPI (Tahoma on Windows).
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(c.hwnd, WM_GETFONT, 0, 0));
        LOGFONTW lf{};
        ASSERT_TRUE(font && GetObjectW(font, sizeof(lf), &lf));
        EXPECT_STREQ(lf.lfFaceName, ui::ChooseUiFont().name);
        EXPECT_EQ(lf.lfHeight, -11);
    }
    // The check box's caption is drawn whole beside its box in that font.
    HDC dc = GetDC(form.CheckBox1());
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(form.CheckBox1(), WM_GETFONT, 0, 0)));
    const std::wstring caption = TextOf(form.CheckBox1());
    SIZE text{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
    SelectObject(dc, old);
    ReleaseDC(form.CheckBox1(), dc);
    RECT box{};
    GetClientRect(form.CheckBox1(), &box);
    EXPECT_LE(GetSystemMetrics(SM_CXMENUCHECK) + 4 + text.cx, box.right) << "text " << text.cx << " px";
    EXPECT_EQ(GetWindowLongPtrW(form.Button1(), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_FALSE(Checked(form.CheckBox1()));
    EXPECT_EQ(form.DestName(), "プロセス設定なし");
}

TEST_F(FormTest, NoClientRunningShowsTheMessageInsteadOfTheDialog) {
    std::wstring message;
    std::atomic<bool> dialogSeen{false};
    DWORD thread = GetCurrentThreadId();
    std::thread helper([&] {
        WaitUntil([&] {
            if (IsWindowVisible(form.Handle())) dialogSeen = true;
            EnumThreadWindows(
                thread,
                [](HWND w, LPARAM lp) -> BOOL {
                    wchar_t cls[16] = {};
                    GetClassNameW(w, cls, 16);
                    if (std::wstring(cls) != L"#32770" || !IsWindowVisible(w)) return TRUE;
                    HWND text = GetDlgItem(w, 0xFFFF);  // a message box's text
                    *reinterpret_cast<std::wstring*>(lp) = text ? TextOf(text) : L"?";
                    PostMessageW(w, WM_COMMAND, IDOK, 0);
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&message));
            return !message.empty();
        });
    });
    EXPECT_FALSE(form.Execute());
    helper.join();
    EXPECT_EQ(message, L"対応しているプロセスがありません。先にIRCツールを起動してください。");
    EXPECT_FALSE(dialogSeen);
    EXPECT_EQ(form.Target().DestKind, delivery::kKindNone);
    EXPECT_EQ(form.Target().DestWnd, delivery::kNoWindow);
    EXPECT_EQ(form.DestName(), "プロセス設定なし");
}

TEST_F(FormTest, OffersTheRunningClientsWithTheirTitlesAndStoresTheChoice) {
    StandIn takirc(L"clients\\TakIRC.exe", L"#卓 - TakIRC");
    StandIn chocoa(L"clients\\CHOCOA.exe", L"");
    ASSERT_TRUE(takirc.Started() && chocoa.Started());

    struct Radio {
        bool enabled, checked;
        std::wstring caption;
    } seen[4];
    bool ownerDisabled = false;
    bool shown = false;
    bool ok = ExecuteWith(
        [&] {
            for (int i = 0; i < 4; ++i) {
                HWND r = form.RadioButton(i + 1);
                seen[i] = {IsWindowEnabled(r) != FALSE, Checked(r), TextOf(r)};
            }
            ownerDisabled = !IsWindowEnabled(mainWindow);
            // The user picks TakIRC and confirms.
            Click(form.RadioButton(3));
            karvelo::testing::WaitForPostedMessages(form.Handle());
            Click(form.Button1());
        },
        &shown);
    ASSERT_TRUE(shown);
    const Radio expected[4] = {{false, false, L"LimeChat2"},
                               {true, true, L"CHOCOA:"},
                               {true, false, L"TakIRC:#卓 - TakIRC"},
                               {false, false, L"LimeChat1"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(seen[i].enabled, expected[i].enabled);
        EXPECT_EQ(seen[i].checked, expected[i].checked);
        EXPECT_EQ(seen[i].caption, expected[i].caption);
    }
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(IsWindowEnabled(mainWindow));
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    EXPECT_EQ(form.Target().DestKind, delivery::kKindTakIRC);
    EXPECT_EQ(form.Target().DestWnd, H(takirc.top));
    EXPECT_EQ(form.Target().DestInput, H(takirc.input));
    EXPECT_EQ(form.DestName(), "TakIRC");

    // And the text reaches the chosen client through the form.
    takirc.SetInputText(L"");
    form.SendText("2d6+3 攻撃[祝福]", true);
    EXPECT_TRUE(takirc.WaitFor(L"sent 2d6+3 攻撃[祝福]"));
}

TEST_F(FormTest, TheChosenClientStaysCheckedWhileItRuns) {
    StandIn lime2(L"clients\\LimeChat2.exe", L"two");
    auto chocoa = std::make_unique<StandIn>(L"clients\\CHOCOA.exe", L"three");
    ASSERT_TRUE(lime2.Started() && chocoa->Started());
    ASSERT_TRUE(ExecuteWith([&] {
        Click(form.RadioButton(2));
        karvelo::testing::WaitForPostedMessages(form.Handle());
        Click(form.Button1());
    }));
    ASSERT_EQ(form.DestName(), "CHOCOA");

    bool first = true, chosen = false;
    EXPECT_TRUE(ExecuteWith([&] {
        first = Checked(form.RadioButton(1));
        chosen = Checked(form.RadioButton(2));
        Key(VK_RETURN);  // Enter is OK
    }));
    EXPECT_FALSE(first);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(form.DestName(), "CHOCOA");
    EXPECT_EQ(form.Target().DestWnd, H(chocoa->top));

    // Once it has ended, the first running client is checked.
    chocoa->Stop();
    EXPECT_TRUE(ExecuteWith([&] {
        first = Checked(form.RadioButton(1));
        Key(VK_RETURN);
    }));
    EXPECT_TRUE(first);
    EXPECT_EQ(form.DestName(), "LimeChat2");
    EXPECT_EQ(form.Target().DestWnd, H(lime2.top));
}

TEST_F(FormTest, CancelEscAndTheCloseBoxRestoreTheCheckBoxAndKeepTheTarget) {
    StandIn lime1(L"clients\\LimeChat.exe", L"one");
    ASSERT_TRUE(lime1.Started());
    // Chosen with the check box ticked: clipboard mode.
    ASSERT_TRUE(ExecuteWith([&] {
        Click(form.CheckBox1());
        karvelo::testing::WaitForPostedMessages(form.Handle());
        Click(form.Button1());
    }));
    ASSERT_EQ(form.DestName(), "LimeChat1");
    ASSERT_TRUE(Checked(form.CheckBox1()));

    struct Way {
        const char* name;
        std::function<void()> close;
    } ways[] = {
        {"Cancel button", [&] { Click(form.Button2()); }},
        {"Esc", [&] { Key(VK_ESCAPE); }},
        {"close box", [&] { PostMessageW(form.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        bool untickedWhileOpen = false;
        EXPECT_FALSE(ExecuteWith([&] {
            Click(form.CheckBox1());
            // The click is posted: the dialog takes it in its own time.
            untickedWhileOpen = WaitUntil([&] { return !Checked(form.CheckBox1()); });
            way.close();
        }));
        EXPECT_TRUE(untickedWhileOpen);
        EXPECT_TRUE(Checked(form.CheckBox1()));
        EXPECT_FALSE(IsWindowVisible(form.Handle()));
        EXPECT_TRUE(IsWindowEnabled(mainWindow));
        EXPECT_EQ(form.DestName(), "LimeChat1");
        EXPECT_EQ(form.Target().DestWnd, H(lime1.top));
    }
}

TEST_F(FormTest, IsCentredOverTheMainWindow) {
    StandIn client(L"clients\\TakIRC.exe", L"x");
    ASSERT_TRUE(client.Started());
    SetWindowPos(mainWindow, nullptr, 200, 150, 600, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT dlg{};
    ExecuteWith([&] {
        GetWindowRect(form.Handle(), &dlg);
        Click(form.Button2());
    });
    RECT owner{};
    GetWindowRect(mainWindow, &owner);
    EXPECT_NEAR((dlg.left + dlg.right) / 2, (owner.left + owner.right) / 2, 1);
    EXPECT_NEAR((dlg.top + dlg.bottom) / 2, (owner.top + owner.bottom) / 2, 1);
}

// ---------------------------------------------------------------- other windows

std::wstring Cell(HWND list, int row, int column) {
    wchar_t buf[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buf;
    item.cchTextMax = 512;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buf;
}
int Rows(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }
int SelectedRow(HWND list) {
    return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}
int RowWithTitle(HWND list, const std::wstring& title) {
    for (int row = 0; row < Rows(list); ++row)
        if (Cell(list, row, 0) == title) return row;
    return -1;
}
std::wstring ColumnCaption(HWND list, int column) {
    wchar_t buf[64] = {};
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT;
    c.pszText = buf;
    c.cchTextMax = 64;
    SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c));
    return buf;
}
// A click on a row of the list, as the mouse makes it.
void ClickRow(HWND list, int row) {
    RECT r{};
    r.left = LVIR_LABEL;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(list, WM_LBUTTONUP, 0, at);
}

// Wine's own notepad.exe: a program that nobody here wrote, standing in for
// a chat window.
class Notepad {
public:
    Notepad() {
        wchar_t dir[MAX_PATH] = {};
        GetSystemDirectoryW(dir, MAX_PATH);
        std::wstring exe = std::wstring(dir) + L"\\notepad.exe";
        std::wstring cmd = L"\"" + exe + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
        process_ = pi.hProcess;
        pid_ = pi.dwProcessId;
        CloseHandle(pi.hThread);
        karvelo::testing::PumpUntil([this] {
            EnumWindows(
                [](HWND w, LPARAM p) -> BOOL {
                    auto* self = reinterpret_cast<Notepad*>(p);
                    DWORD pid = 0;
                    GetWindowThreadProcessId(w, &pid);
                    if (pid != self->pid_ || !IsWindowVisible(w) || GetWindow(w, GW_OWNER)) return TRUE;
                    self->top = w;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(this));
            if (top) edit = FindWindowExW(top, nullptr, L"Edit", nullptr);
            return edit != nullptr;
        });
        // It activates itself as it shows; a test that moved the focus
        // elsewhere before that is through would have it taken back.
        if (edit) karvelo::testing::PumpUntil([this] { return delivery::testing::InFrontWithFocus(top, edit); });
    }
    ~Notepad() { Stop(); }
    Notepad(const Notepad&) = delete;
    Notepad& operator=(const Notepad&) = delete;

    bool Started() const { return edit != nullptr; }
    void Stop() {
        if (!process_) return;
        TerminateProcess(process_, 0);
        WaitForSingleObject(process_, karvelo::testing::kPatienceMs);
        CloseHandle(process_);
        process_ = nullptr;
    }
    std::wstring Title() const {
        wchar_t buf[256] = {};
        GetWindowTextW(top, buf, 256);
        return buf;
    }
    std::wstring Text() const {
        std::wstring buf(4096, L'\0');
        DWORD_PTR n = 0;
        if (!SendMessageTimeoutW(edit, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()), SMTO_ABORTIFHUNG,
                                 karvelo::testing::kPatienceMs, &n))
            return L"<no answer>";
        buf.resize(n);
        return buf;
    }
    // Waits until the edit holds text.
    bool WaitForText(const std::wstring& text) const {
        return karvelo::testing::PumpUntil([&] { return Text() == text; });
    }

    HWND top = nullptr, edit = nullptr;

private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
};

TEST_F(FormTest, NotepadPickedInTheListGetsBothSendsIntact) {
    Notepad notepad;
    ASSERT_TRUE(notepad.Started());
    // A client above it in Z order: preselected, and the first row of the list.
    StandIn chocoa(L"clients\\CHOCOA.exe", L"#trpg");
    ASSERT_TRUE(chocoa.Started());
    const std::wstring title = notepad.Title();
    ASSERT_FALSE(title.empty());

    HWND list = form.ListView1();
    bool otherEnabled = false, otherChecked = true, otherCheckedAfterClick = false, checkBoxEnabled = false;
    int row = -1, selectedAfterClick = -2;
    std::wstring exeCell, radioCaption, headers;
    ASSERT_TRUE(ExecuteWith([&] {
        otherEnabled = IsWindowEnabled(form.RadioButton(5)) != FALSE;
        otherChecked = Checked(form.RadioButton(5));
        radioCaption = TextOf(form.RadioButton(5));
        headers = ColumnCaption(list, 0) + L"|" + ColumnCaption(list, 1);
        row = RowWithTitle(list, title);
        if (row < 0) return Click(form.Button2());
        exeCell = Cell(list, row, 1);
        // The user clicks notepad's row and confirms. The click is posted:
        // the dialog takes it in its own time.
        ClickRow(list, row);
        WaitUntil([&] { return Checked(form.RadioButton(5)) && SelectedRow(list) == row; });
        otherCheckedAfterClick = Checked(form.RadioButton(5));
        selectedAfterClick = SelectedRow(list);
        checkBoxEnabled = IsWindowEnabled(form.CheckBox1()) != FALSE;
        Click(form.Button1());
    }));
    EXPECT_TRUE(otherEnabled);
    EXPECT_FALSE(otherChecked) << "a running client is preselected";
    EXPECT_EQ(radioCaption, L"その他のウィンドウ");
    EXPECT_EQ(headers, L"タイトル|実行ファイル");
    ASSERT_GT(row, 0) << "notepad's row, below the client's";
    EXPECT_EQ(exeCell, L"notepad.exe");
    EXPECT_TRUE(otherCheckedAfterClick);
    EXPECT_EQ(selectedAfterClick, row);
    EXPECT_FALSE(checkBoxEnabled) << "another window always gets the clipboard";

    EXPECT_EQ(form.Target().DestKind, delivery::kKindOtherWindow);
    EXPECT_EQ(form.Target().DestWnd, H(notepad.top));
    EXPECT_EQ(form.DestName(), "notepad");

    // "貼りつけ" pastes at the caret; "直接発言" pastes and presses Enter.
    const std::wstring line = L"2d6+3 攻撃[フェイト1]";
    form.SendText("2d6+3 攻撃[フェイト1]", false);
    EXPECT_TRUE(notepad.WaitForText(line)) << ::testing::PrintToString(notepad.Text());
    form.SendText("2d6+3 攻撃[フェイト1]", true);
    EXPECT_TRUE(notepad.WaitForText(line + line + L"\r\n")) << ::testing::PrintToString(notepad.Text());
    EXPECT_TRUE(chocoa.LinesStarting(L"text ").empty()) << "the client got nothing";

    // While it exists it stays preselected, with its row, over the client.
    bool checkedAgain = false;
    int selectedAgain = -1;
    EXPECT_FALSE(ExecuteWith([&] {
        checkedAgain = Checked(form.RadioButton(5));
        selectedAgain = SelectedRow(list);
        Click(form.Button2());
    }));
    EXPECT_TRUE(checkedAgain);
    EXPECT_EQ(selectedAgain, RowWithTitle(list, title));

    // Once it has gone, it gets nothing and the clients' rule holds again.
    // The client is in front, where stray keys would land; the sentinel
    // comes after whatever was typed.
    notepad.Stop();
    ASSERT_TRUE(chocoa.BringToFront());
    form.SendText("2d6", true);
    ASSERT_TRUE(chocoa.SentinelArrives());
    EXPECT_TRUE(chocoa.LinesStarting(L"text ").empty());
    EXPECT_TRUE(chocoa.LinesStarting(L"sent ").empty());
    bool clientChecked = false;
    EXPECT_FALSE(ExecuteWith([&] {
        clientChecked = Checked(form.RadioButton(2));
        Click(form.Button2());
    }));
    EXPECT_TRUE(clientChecked);
    EXPECT_EQ(form.DestName(), "notepad") << "Cancel keeps the target";
}

TEST_F(FormTest, AnAmpersandInATitleShowsAsItself) {
    StandIn takirc(L"clients\\TakIRC.exe", L"Tom & Jerry");
    ASSERT_TRUE(takirc.Started());
    std::wstring radio, cell;
    ExecuteWith([&] {
        radio = TextOf(form.RadioButton(3));
        int row = RowWithTitle(form.ListView1(), L"Tom & Jerry");
        cell = row >= 0 ? Cell(form.ListView1(), row, 0) : L"<no row>";
        Click(form.Button2());
    });
    // A button draws "&&" as one "&" and underlines the letter after a lone
    // one; a list shows its texts as they are.
    EXPECT_EQ(radio, L"TakIRC:Tom && Jerry");
    EXPECT_EQ(cell, L"Tom & Jerry");
}

// The control that has the keyboard focus in the dialog.
HWND FocusIn(HWND dialog) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    return info.hwndFocus;
}

bool IsRadioButton(HWND h) {
    wchar_t cls[16] = {};
    GetClassNameW(h, cls, 16);
    return _wcsicmp(cls, L"Button") == 0 && (GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

// A key pressed and released on the keyboard (the system's input queue).
// Returns the focus once it has moved and, on a radio button, once that
// button is checked (the dialog checks it as the focus gets there); or
// after a while when nothing moves.
HWND Press(HWND dialog, UINT vk) {
    HWND before = FocusIn(dialog);
    keybd_event(static_cast<BYTE>(vk), 0, 0, 0);
    keybd_event(static_cast<BYTE>(vk), 0, KEYEVENTF_KEYUP, 0);
    auto settled = [&] {
        HWND now = FocusIn(dialog);
        return now != before && (!IsRadioButton(now) || Checked(now));
    };
    WaitUntil(settled);
    return FocusIn(dialog);
}

TEST_F(FormTest, TabAndArrowKeysReachTheEnabledChoicesWhenTheFirstIsDisabled) {
    StandIn chocoa(L"clients\\CHOCOA.exe", L"three");
    StandIn takirc(L"clients\\TakIRC.exe", L"four");
    ASSERT_TRUE(chocoa.Started() && takirc.Started());
    HWND dlg = nullptr;
    std::vector<HWND> tabbed;
    struct Arrow {
        UINT vk;
        int expected;  // radio button focused and checked afterwards
    } arrows[] = {{VK_DOWN, 3}, {VK_DOWN, 5}, {VK_DOWN, 2}, {VK_UP, 5}, {VK_UP, 3}};
    std::vector<std::pair<HWND, int>> arrived;  // focus, checked radio
    bool foreground = false;
    ExecuteWith([&] {
        dlg = form.Handle();
        SetForegroundWindow(dlg);
        // The switch is recorded at once; the dialog's thread takes the
        // activation, which may move the focus, in its own time. A key
        // pressed before would find the focus moving without it.
        foreground = WaitUntil([&] { return GetForegroundWindow() == dlg && IsChild(dlg, FocusIn(dlg)); }) &&
                     karvelo::testing::WaitForPostedMessages(dlg);
        if (!foreground) return Click(form.Button2());
        // A whole round of Tab, from wherever the focus starts.
        for (int i = 0; i < 6; ++i) tabbed.push_back(Press(dlg, VK_TAB));
        // Then from the group's choice, the arrows.
        for (int i = 0; i < 6 && FocusIn(dlg) != form.RadioButton(2); ++i) Press(dlg, VK_TAB);
        for (const Arrow& a : arrows) {
            HWND focus = Press(dlg, a.vk);
            int checked = 0;
            for (int r = 1; r <= 5; ++r)
                if (Checked(form.RadioButton(r))) checked = r;
            arrived.emplace_back(focus, checked);
        }
        Press(dlg, VK_ESCAPE);
        if (IsWindowVisible(dlg)) Click(form.Button2());
    });
    ASSERT_TRUE(foreground);
    ASSERT_FALSE(IsWindowEnabled(form.RadioButton(1)));
    ASSERT_FALSE(IsWindowEnabled(form.RadioButton(4)));
    // Tab stops at the group's checked choice (CHOCOA, preselected), and at
    // the list and the buttons; never at a disabled choice.
    auto visited = [&](HWND h) { return std::find(tabbed.begin(), tabbed.end(), h) != tabbed.end(); };
    EXPECT_TRUE(visited(form.RadioButton(2)));
    for (HWND h : {form.ListView1(), form.Button1(), form.Button2(), form.CheckBox1()}) EXPECT_TRUE(visited(h));
    for (int r : {1, 3, 4, 5}) EXPECT_FALSE(visited(form.RadioButton(r))) << r;
    // The arrows move among the enabled choices, checking each.
    ASSERT_EQ(arrived.size(), std::size(arrows));
    for (std::size_t i = 0; i < arrived.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(arrived[i].first, form.RadioButton(arrows[i].expected));
        EXPECT_EQ(arrived[i].second, arrows[i].expected);
    }
    EXPECT_EQ(form.DestName(), "プロセス設定なし") << "Esc chose nothing";
}

}  // namespace
}  // namespace karvelo

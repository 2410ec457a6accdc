// The target dialog as the user meets it: real modal runs closed by posted
// clicks and keys from a helper thread, with stand-in clients running.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "delivery/dest_edit_form.h"
#include "standin.h"
#include "text/codepage.h"
#include "ui/application.h"

namespace karvelo {
namespace {

using delivery::WindowHandle;
using delivery::testing::PumpFor;
using delivery::testing::StandIn;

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
        mainWindow = CreateWindowExW(0, L"STATIC", L"Karvelo : プロセス設定なし", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                     100, 80, 560, 540, nullptr, nullptr, nullptr, nullptr);
        form.Create(mainWindow);
    }
    void TearDown() override { DestroyWindow(mainWindow); }

    // Runs Execute; `user` runs on another thread once the dialog shows and
    // acts as the user would (reading the dialog, posting clicks and keys).
    bool ExecuteWith(const std::function<void()>& user, bool* dialogShown = nullptr) {
        std::atomic<bool> done{false}, shown{false};
        std::thread helper([&] {
            for (int i = 0; i < 500 && !done; ++i) {
                if (IsWindowVisible(form.Handle())) {
                    shown = true;
                    user();
                    return;
                }
                Sleep(20);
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

    ASSERT_EQ(GetDpiForWindow(dlg), 96u) << "sizes below are at 96 DPI";
    RECT client{};
    GetClientRect(dlg, &client);
    EXPECT_EQ(client.right, 393);
    EXPECT_EQ(client.bottom, 105);

    struct Control {
        HWND hwnd;
        const wchar_t* caption;
        RECT bounds;  // left, top, right, bottom in the dialog's client area
    } controls[] = {
        {form.RadioButton(1), L"LimeChat2", {4, 8, 389, 25}},
        {form.RadioButton(2), L"CHOCOA", {4, 24, 389, 41}},
        {form.RadioButton(3), L"TakIRC", {4, 40, 389, 57}},
        {form.RadioButton(4), L"LimeChat1", {4, 56, 393, 73}},
        {form.Button1(), L"OK", {236, 80, 311, 105}},
        {form.Button2(), L"キャンセル", {316, 80, 391, 105}},
        {form.CheckBox1(), L"クリップボード経由で貼り付けする", {4, 84, 181, 101}},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.caption)));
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
    EXPECT_EQ(GetWindowLongPtrW(form.Button1(), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_FALSE(Checked(form.CheckBox1()));
    EXPECT_EQ(form.DestName(), "プロセス設定なし");
}

TEST_F(FormTest, NoClientRunningShowsTheMessageInsteadOfTheDialog) {
    std::wstring message;
    std::atomic<bool> dialogSeen{false};
    DWORD thread = GetCurrentThreadId();
    std::thread helper([&] {
        for (int i = 0; i < 500 && message.empty(); ++i) {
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
            Sleep(20);
        }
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
            Sleep(100);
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

TEST_F(FormTest, PreselectsLimeChat2AgainWhateverWasChosenBefore) {
    StandIn lime2(L"clients\\LimeChat2.exe", L"two");
    StandIn chocoa(L"clients\\CHOCOA.exe", L"three");
    ASSERT_TRUE(lime2.Started() && chocoa.Started());
    ASSERT_TRUE(ExecuteWith([&] {
        Click(form.RadioButton(2));
        Sleep(100);
        Click(form.Button1());
    }));
    ASSERT_EQ(form.DestName(), "CHOCOA");

    bool preselected = false, other = true;
    EXPECT_TRUE(ExecuteWith([&] {
        preselected = Checked(form.RadioButton(1));
        other = Checked(form.RadioButton(2));
        Key(VK_RETURN);  // Enter is OK
    }));
    EXPECT_TRUE(preselected);
    EXPECT_FALSE(other);
    EXPECT_EQ(form.DestName(), "LimeChat2");
    EXPECT_EQ(form.Target().DestWnd, H(lime2.top));
}

TEST_F(FormTest, CancelEscAndTheCloseBoxRestoreTheCheckBoxAndKeepTheTarget) {
    StandIn lime1(L"clients\\LimeChat.exe", L"one");
    ASSERT_TRUE(lime1.Started());
    // Chosen with the check box ticked: clipboard mode.
    ASSERT_TRUE(ExecuteWith([&] {
        Click(form.CheckBox1());
        Sleep(100);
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
            for (int i = 0; i < 500 && !untickedWhileOpen; ++i) {
                untickedWhileOpen = !Checked(form.CheckBox1());
                if (!untickedWhileOpen) Sleep(20);
            }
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

}  // namespace
}  // namespace karvelo

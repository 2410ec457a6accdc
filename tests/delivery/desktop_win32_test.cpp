// The real desktop adapter against stand-in clients running as separate
// processes: executable names, the walks through their window trees, titles,
// the input box's text and the clipboard, with Japanese under any code page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

#include "delivery/desktop_win32.h"
#include "delivery/dest_edit_logic.h"
#include "fake_desktop.h"
#include "standin.h"
#include "text/codepage.h"
#include "text/error.h"

namespace karvelo::delivery {
namespace {

using testing::BoundedCall;
using testing::ClipboardAnsi;
using testing::ClipboardUnicode;
using testing::FakeView;
using testing::kPatienceMs;
using testing::StandIn;

WindowHandle H(HWND h) { return reinterpret_cast<WindowHandle>(h); }

struct ShapeCase {
    const char* name;
    const wchar_t* exe;
    const wchar_t* args;
    std::uint8_t kind;  // 0: not recognised
    bool withInput;
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

// Only the slot whose kind equals `c.kind` may hold the client's top window, and every other slot
// must stay kNoWindow. With kind 0 no slot matches, so all four must be empty.
TEST_P(Shapes, TheWalkEndsInTheClientsInputBox) {
    const ShapeCase& c = GetParam();
    StandIn client(c.exe, L"#trpg", c.args);
    ASSERT_TRUE(client.Started());
    Win32Desktop desktop;
    FakeView view;
    DestEditLogic logic(desktop, view);
    logic.RefreshTargets();
    // Pairs each kind with the logic's window and input fields, so that one loop checks all four
    // slots.
    struct Found {
        std::uint8_t kind;
        WindowHandle wnd, input;
    } found[] = {{kKindLimeChat1, logic.LimeChat1Wnd, logic.LimeChat1Input},
                 {kKindLimeChat2, logic.LimeChat2Wnd, logic.LimeChat2Input},
                 {kKindCHOCOA, logic.CHOCOAWnd, logic.CHOCOAInput},
                 {kKindTakIRC, logic.TakIRCWnd, logic.TakIRCInput}};
    for (const Found& f : found) {
        if (f.kind == c.kind) {
            EXPECT_EQ(f.wnd, H(client.top));
            // A top window found without an input box still fills the window slot, but the input
            // slot stays kNoWindow.
            EXPECT_EQ(f.input, c.withInput ? H(client.input) : kNoWindow);
        } else {
            EXPECT_EQ(f.wnd, kNoWindow) << int(f.kind);
        }
    }
}

// Recognition keeps the base name's case but ignores the extension's: caps\CHOCOA.EXE is
// recognised, while lower\limechat.exe gives 0. The right executable with a window tree of another
// shape (--shape lc1) also gives 0.
const ShapeCase kShapes[] = {
    {"LimeChat1", L"clients\\LimeChat.exe", L"", kKindLimeChat1, true},
    {"LimeChat2Long", L"clients\\LimeChat2.exe", L"", kKindLimeChat2, true},
    {"LimeChat2Short", L"clients\\LimeChat2.exe", L"--shape lc2short", kKindLimeChat2, true},
    {"CHOCOA", L"clients\\CHOCOA.exe", L"", kKindCHOCOA, true},
    {"TakIRC", L"clients\\TakIRC.exe", L"", kKindTakIRC, true},
    {"ExtensionInCapitals", L"caps\\CHOCOA.EXE", L"", kKindCHOCOA, true},
    {"BaseNameInOtherCase", L"lower\\limechat.exe", L"", 0, false},
    {"TakIRCWithoutInput", L"clients\\TakIRC.exe", L"--no-input", kKindTakIRC, false},
    {"CHOCOAWithoutInput", L"clients\\CHOCOA.exe", L"--no-input", kKindCHOCOA, false},
    {"WrongShape", L"clients\\TakIRC.exe", L"--shape lc1", 0, false},
};
// Each instantiation is named after its case, so a failure names the layout that broke.
INSTANTIATE_TEST_SUITE_P(StandIns, Shapes, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// The same binary runs under both locales; make sure they really differ.
TEST(Win32Desktop, RunsUnderTheCodePageAskedFor) {
    // The test runner sets KARVELO_LANG. "C" expects code page 1252, and any other value expects
    // 932.
    const char* lang = std::getenv("KARVELO_LANG");
    if (!lang) GTEST_SKIP() << "not run by ctest";
    EXPECT_EQ(GetACP(), std::string(lang) == "C" ? 1252u : 932u);
}

TEST(Win32Desktop, ExecutableNameKeepsItsCase) {
    StandIn lower(L"lower\\limechat.exe", L"x");
    StandIn caps(L"caps\\CHOCOA.EXE", L"y");
    ASSERT_TRUE(lower.Started() && caps.Started());
    Win32Desktop desktop;
    EXPECT_EQ(desktop.ExeBaseName(H(lower.top)), "limechat.exe");
    EXPECT_EQ(desktop.ExeBaseName(H(caps.top)), "CHOCOA.EXE");
    EXPECT_EQ(desktop.ExeBaseName(H(caps.input)), "CHOCOA.EXE");
    // No window gives an empty name rather than an error.
    EXPECT_EQ(desktop.ExeBaseName(kNoWindow), "");
}

// Two instances of one kind. Each in turn is raised, and the stored one must then be the other,
// the one further back.
TEST(Win32Desktop, TheInstanceLowestInZOrderIsStored) {
    StandIn first(L"clients\\TakIRC.exe", L"first");
    StandIn second(L"clients\\TakIRC.exe", L"second");
    ASSERT_TRUE(first.Started() && second.Started());
    Win32Desktop desktop;
    FakeView view;
    DestEditLogic logic(desktop, view);
    for (HWND front : {first.top, second.top}) {
        const HWND back = front == first.top ? second.top : first.top;
        SetWindowPos(front, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        std::vector<WindowHandle> order;
        // This is the index in the enumeration. A handle not yet listed gives order.size(), which
        // counts as the lowest.
        auto at = [&](HWND h) { return std::find(order.begin(), order.end(), H(h)) - order.begin(); };
        // The other program's window moves in that program's own time.
        karvelo::testing::PumpUntil([&] {
            order = desktop.TopLevelWindows();
            return at(front) < at(back);
        });
        // A larger index in TopLevelWindows means lower in z-order, so this picks the instance
        // behind the one just raised.
        const StandIn& lower = at(first.top) > at(second.top) ? first : second;
        logic.RefreshTargets();
        EXPECT_EQ(logic.TakIRCWnd, H(lower.top));
        EXPECT_EQ(logic.TakIRCInput, H(lower.input));
        EXPECT_NE(lower.top, front);
    }
}

// Titles and texts cross the adapter as narrow strings in the program's encoding and must come
// back unchanged whatever the process's code page.
TEST(Win32Desktop, TitlesAndTextsKeepTheirJapanese) {
    StandIn client(L"clients\\TakIRC.exe", L"#卓ゲ部屋 - TakIRC");
    ASSERT_TRUE(client.Started());
    Win32Desktop desktop;
    EXPECT_EQ(desktop.WindowTitle(H(client.top)), "#卓ゲ部屋 - TakIRC");

    desktop.SetControlText(H(client.input), "2d6+3 攻撃[祝福]");
    EXPECT_EQ(client.InputText(), L"2d6+3 攻撃[祝福]");
    EXPECT_EQ(desktop.ControlText(H(client.input), 4095), "2d6+3 攻撃[祝福]");

    // Enough UTF-16 units come back for the caller's byte limit.
    std::wstring longText(3000, L'攻');
    // Each of these characters is two bytes in Shift-JIS, so 3000 of them make 6000 bytes, well
    // above the 4095-byte limit. Reading only 4095 / 2 = 2047 units would leave the result short
    // of the EXPECT_GE.
    client.SetInputText(longText);
    std::string read = desktop.ControlText(H(client.input), 4095).value_or("<no answer>");
    EXPECT_GE(read.size(), 4095u);
    // Four bytes are two whole double-byte characters. This shows the narrow literals here are
    // Shift-JIS and the text starts intact.
    EXPECT_EQ(read.substr(0, 4), "攻攻");
    client.SetInputText(L"");
    // An empty box and no window both read as an empty string, not as nullopt.
    EXPECT_EQ(desktop.ControlText(H(client.input), 4095), "");
    EXPECT_EQ(desktop.ControlText(kNoWindow, 4095), "");
}

TEST(Win32Desktop, CaptionKeepsThe255FirstBytesOfALongTitle) {
    std::wstring title(300, L'a');
    StandIn client(L"clients\\CHOCOA.exe", title);
    ASSERT_TRUE(client.Started());
    Win32Desktop desktop;
    FakeView view;
    DestEditLogic logic(desktop, view);
    // The 300-character title is cut to 255 bytes after the kind's name and colon.
    EXPECT_EQ(logic.TargetCaption("CHOCOA", H(client.top)), "CHOCOA:" + std::string(255, 'a'));
}

TEST(Win32Desktop, WindowExistsUntilTheClientExits) {
    StandIn client(L"clients\\CHOCOA.exe", L"x");
    ASSERT_TRUE(client.Started());
    Win32Desktop desktop;
    EXPECT_TRUE(desktop.WindowExists(H(client.top)));
    client.Stop();
    // After Stop the stale handle names no window, and ExeBaseName of it gives an empty name.
    EXPECT_FALSE(desktop.WindowExists(H(client.top)));
    EXPECT_EQ(desktop.ExeBaseName(H(client.top)), "");
}

TEST(Win32Desktop, ClipboardHoldsTheTextInBothForms) {
    Win32Desktop desktop;
    // The empty text and the CR LF pair check that an empty clipboard and line breaks survive in
    // both formats.
    for (const std::string text : {"2d6+3 攻撃[祝福]", "", "a\r\nb"}) {
        desktop.SetClipboardText(text);
        EXPECT_EQ(ClipboardUnicode(), text::SjisToWide(text));
        // CF_TEXT carries the Shift-JIS bytes themselves.
        EXPECT_EQ(ClipboardAnsi(), text);
    }
}

// A helper thread holds the clipboard open through a message-only window until `release` is set.
// Meanwhile SetClipboardText must throw ClipboardError.
TEST(Win32Desktop, ClipboardHeldElsewhereIsAnError) {
    Win32Desktop desktop;
    std::thread holder;
    HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    holder = std::thread([&] {
        HWND w = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        OpenClipboard(w);
        SetEvent(opened);
        WaitForSingleObject(release, kPatienceMs);
        CloseClipboard();
        DestroyWindow(w);
    });
    // Waiting here means the clipboard is held before the call. Without the wait, the call could
    // open the clipboard first and succeed.
    WaitForSingleObject(opened, kPatienceMs);
    try {
        desktop.SetClipboardText("2d6");
        ADD_FAILURE() << "no error";
    } catch (const ClipboardError& e) {
        EXPECT_STREQ(e.what(), "クリップボードを開くことができません");
    }
    SetEvent(release);
    holder.join();
    CloseHandle(opened);
    CloseHandle(release);
    // Once the holder has closed the clipboard, the same adapter object succeeds again, so the
    // failure left no state behind.
    desktop.SetClipboardText("after");
    EXPECT_EQ(ClipboardUnicode(), L"after");
}

// Each call first runs against a client that answers, then against one that has stopped answering,
// where it must return false or nullopt.
TEST(Win32Desktop, EveryMessageToAClientThatStopsAnsweringReturnsUnanswered) {
    StandIn client(L"clients\\TakIRC.exe", L"#trpg");
    ASSERT_TRUE(client.Started());
    Win32Desktop desktop;
    struct Call {
        const char* name;
        std::function<bool()> answered;
    } calls[] = {
        {"Answers", [&] { return desktop.Answers(H(client.top)); }},
        {"WindowTitle", [&] { return desktop.WindowTitle(H(client.top)).has_value(); }},
        {"ControlText", [&] { return desktop.ControlText(H(client.input), 4095).has_value(); }},
        {"SetControlText", [&] { return desktop.SetControlText(H(client.input), "2d6"); }},
    };
    for (const Call& c : calls) EXPECT_TRUE(c.answered()) << c.name << " while the client works";

    // Far beyond the bound, so that load never fails it; the client sleeps
    // longer than every call's wait together (the one bound longer than the
    // patience), so that a call that waits for it fails.
    const int blockedAfterMs = static_cast<int>(kAnswerTimeoutMs) + static_cast<int>(kPatienceMs);
    // The client stops answering for 120000 ms, far longer than blockedAfterMs.
    ASSERT_TRUE(client.Hang(120000));
    for (const Call& c : calls) {
        SCOPED_TRACE(c.name);
        // `answered` starts true, so a call that never returns also fails the EXPECT_FALSE, beside
        // the "blocked" failure.
        bool answered = true;
        BoundedCall call([&] { answered = c.answered(); });
        if (!call.Wait(blockedAfterMs)) {
            ADD_FAILURE() << "blocked";
            // Stopping the client ends the hang, so a call still waiting on it does not wait out
            // the full sleep.
            client.Stop();
        }
        EXPECT_FALSE(answered);
    }
    client.Stop();
    // A window that has gone is no hang: nothing to read, nothing to set.
    EXPECT_EQ(desktop.WindowTitle(H(client.top)), std::optional<std::string>(""));
    EXPECT_EQ(desktop.ControlText(H(client.input), 4095), std::optional<std::string>(""));
    EXPECT_FALSE(desktop.Answers(H(client.top)));
    EXPECT_EQ(desktop.ProcessOf(H(client.top)), 0u);
}

TEST(Win32Desktop, ProcessesAndWindowsAUserSwitchesTo) {
    StandIn client(L"clients\\CHOCOA.exe", L"x");
    ASSERT_TRUE(client.Started());
    Win32Desktop desktop;
    const ProcessId clientProcess = desktop.ProcessOf(H(client.top));
    EXPECT_NE(clientProcess, 0u);
    EXPECT_NE(clientProcess, desktop.OwnProcess());
    // The input box is a child of the top window, so it reports the same process.
    EXPECT_EQ(desktop.ProcessOf(H(client.input)), clientProcess);
    EXPECT_EQ(desktop.OwnProcess(), GetCurrentProcessId());
    EXPECT_TRUE(desktop.ShownToUser(H(client.top)));

    struct Case {
        const char* name;
        DWORD style, exStyle;
        bool shown;
    } cases[] = {
        {"visible", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, true},
        {"hidden", WS_OVERLAPPEDWINDOW, 0, false},
        {"tool window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, WS_EX_TOOLWINDOW, false},
        {"tool window with a task-bar button", WS_OVERLAPPEDWINDOW | WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_APPWINDOW,
         true},
    };
    // Visible tool windows count as not shown unless WS_EX_APPWINDOW is also set. Each window is
    // destroyed after its check, so the cases do not see one another.
    for (const Case& c : cases) {
        HWND w =
            CreateWindowExW(c.exStyle, L"STATIC", L"w", c.style, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(desktop.ShownToUser(H(w)), c.shown) << c.name;
        EXPECT_EQ(desktop.ProcessOf(H(w)), GetCurrentProcessId()) << c.name;
        DestroyWindow(w);
    }
}

}  // namespace
}  // namespace karvelo::delivery

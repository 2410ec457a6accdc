// SendText end to end: the real desktop types into stand-in clients running
// as separate processes, and the clients report what reached their boxes.
// Run under a Japanese and a Western code page; the text must arrive intact
// under both.
#include <gtest/gtest.h>

#include <memory>

#include "delivery/desktop_win32.h"
#include "delivery/dest_edit_logic.h"
#include "fake_desktop.h"
#include "standin.h"

namespace karvelo::delivery {
namespace {

using testing::BoundedCall;
using testing::ClipboardUnicode;
using testing::Escaped;
using testing::FakeView;
using testing::kPatienceMs;
using testing::SentinelReachesThisThread;
using testing::StandIn;

WindowHandle H(HWND h) { return reinterpret_cast<WindowHandle>(h); }

const std::string kCommand = "2d6+3 攻撃[祝福]";
const std::wstring kCommandW = L"2d6+3 攻撃[祝福]";

struct SendE2E : ::testing::Test {
    Win32Desktop desktop;
    FakeView view;
    DestEditLogic logic{desktop, view};

    // Chooses the client through Execute, as the user would in the dialog.
    void Choose(int radio, bool clipboard) {
        view.user = [radio, clipboard](FakeView& v) {
            v.CheckRadio(radio);
            v.SetClipboardMode(clipboard);
        };
        ASSERT_TRUE(logic.Execute());
    }
    // The caret at the end of the box, as after the user's typing.
    static void CaretToEnd(const StandIn& client) { SendMessageW(client.input, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF); }
    static void ExpectNoDecoyTouched(const StandIn& client) {
        EXPECT_TRUE(client.LinesStarting(L"text decoy").empty());
        EXPECT_TRUE(client.LinesStarting(L"text anchor").empty());
    }
};

struct Client {
    const wchar_t* exe;
    int radio;
    std::uint8_t kind;
};
const Client kReplacingClients[] = {{L"clients\\LimeChat2.exe", 1, kKindLimeChat2},
                                    {L"clients\\CHOCOA.exe", 2, kKindCHOCOA},
                                    {L"clients\\LimeChat.exe", 4, kKindLimeChat1}};

TEST_F(SendE2E, MessageModeReplacesTheInputBox) {
    for (const Client& c : kReplacingClients) {
        SCOPED_TRACE(c.kind);
        StandIn client(c.exe, L"#trpg");
        ASSERT_TRUE(client.Started());
        Choose(c.radio, false);
        ASSERT_EQ(logic.DestKind, c.kind);
        client.SetInputText(L"書きかけ");
        logic.SendText(kCommand, false);
        EXPECT_EQ(client.InputText(), kCommandW);
        EXPECT_TRUE(client.WaitFor(L"text input " + kCommandW));
        // No Enter: the sentinel, pressed after the send, reaches the client
        // in front after any key the send pressed.
        ASSERT_TRUE(client.SentinelArrives());
        EXPECT_TRUE(client.LinesStarting(L"sent ").empty());
        ExpectNoDecoyTouched(client);
    }
}

TEST_F(SendE2E, TakIRCAppendsToWhatTheBoxHolds) {
    StandIn client(L"clients\\TakIRC.exe", L"#trpg");
    ASSERT_TRUE(client.Started());
    Choose(3, false);
    const std::wstring longText = std::wstring(4000, L'a') + std::wstring(1000, L'b');
    struct Case {
        const char* name;
        std::wstring old, expected;
    } cases[] = {
        {"three letters", L"abc", L"abc\r\n" + kCommandW},
        {"ends in CR LF", L"abc\r\n", L"abc\r\n" + kCommandW},
        {"LF is next-to-last", L"abc\r\nd", L"abc\r\nd" + kCommandW},
        {"one byte", L"x", L"x\r\n" + kCommandW},
        {"empty", L"", kCommandW},
        {"longer than 4095 bytes", longText, longText.substr(0, 4095) + L"\r\n" + kCommandW},
        {"Japanese", L"祝福", L"祝福\r\n" + kCommandW},
    };
    for (const Case& c : cases) {
        client.SetInputText(c.old);
        logic.SendText(kCommand, false);
        EXPECT_EQ(client.InputText(), c.expected) << c.name;
    }
    EXPECT_TRUE(client.WaitFor(L"text input " + Escaped(L"祝福\r\n" + kCommandW)));
    ExpectNoDecoyTouched(client);
}

TEST_F(SendE2E, ClipboardModeReplacesTheFocusedLine) {
    struct Case {
        const wchar_t* exe;
        int radio;
        std::wstring old, expected;
    } cases[] = {
        {L"clients\\LimeChat2.exe", 1, L"書きかけ", kCommandW},
        {L"clients\\CHOCOA.exe", 2, L"", kCommandW},
        // Only the line with the caret is replaced.
        {L"clients\\TakIRC.exe", 3, L"first\r\nsecond", L"first\r\n" + kCommandW},
    };
    for (const Case& c : cases) {
        StandIn client(c.exe, L"#trpg");
        ASSERT_TRUE(client.Started());
        Choose(c.radio, true);
        client.SetInputText(c.old);
        CaretToEnd(client);
        logic.SendText(kCommand, false);
        EXPECT_TRUE(client.WaitFor(L"text input " + Escaped(c.expected))) << client.InputText().size();
        EXPECT_EQ(client.InputText(), c.expected);
        ExpectNoDecoyTouched(client);
    }
}

TEST_F(SendE2E, EnterSendsTheLineInBothModes) {
    StandIn client(L"clients\\LimeChat2.exe", L"#trpg");
    ASSERT_TRUE(client.Started());
    std::size_t sent = 0;
    for (bool clipboard : {false, true}) {
        SCOPED_TRACE(clipboard);
        Choose(1, clipboard);
        client.SetInputText(L"old");
        CaretToEnd(client);
        logic.SendText(kCommand, true);
        ASSERT_TRUE(client.WaitForCount(L"sent ", ++sent));
        EXPECT_EQ(client.LinesStarting(L"sent ").back(), L"sent " + kCommandW);
        EXPECT_EQ(client.InputText(), L"");
    }
    // An empty line is still sent.
    Choose(1, false);
    logic.SendText("", true);
    ASSERT_TRUE(client.WaitForCount(L"sent ", ++sent));
    EXPECT_EQ(client.LinesStarting(L"sent ").back(), L"sent ");
}

TEST_F(SendE2E, WithoutAnInputBoxOnlyTheKeysArrive) {
    struct Case {
        const wchar_t* exe;
        int radio;
        std::vector<std::wstring> keys;
    } cases[] = {
        {L"clients\\CHOCOA.exe", 2, {L"key 0d"}},
        {L"clients\\TakIRC.exe", 3, {L"key 11", L"key 23", L"key 0d"}},
    };
    for (const Case& c : cases) {
        StandIn client(c.exe, L"#trpg", L"--no-input");
        ASSERT_TRUE(client.Started());
        Choose(c.radio, false);
        ASSERT_NE(logic.DestWnd, kNoWindow);
        ASSERT_EQ(logic.DestInput, kNoWindow);
        SetForegroundWindow(GetDesktopWindow());
        logic.SendText(kCommand, true);
        ASSERT_TRUE(client.WaitFor(c.keys.back()));
        EXPECT_EQ(client.LinesStarting(L"key "), c.keys);
        EXPECT_EQ(GetForegroundWindow(), client.top);
        EXPECT_TRUE(client.LinesStarting(L"text ").empty());
    }
}

// A window of the test itself with a focused edit: where stray keys would land.
struct Bystander {
    HWND frame = nullptr, edit = nullptr;
    Bystander() {
        frame = CreateWindowExW(0, L"STATIC", L"bystander", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 100, nullptr,
                                nullptr, nullptr, nullptr);
        edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_WANTRETURN, 0, 0,
                               280, 60, frame, nullptr, nullptr, nullptr);
        TakeFocus();
    }
    ~Bystander() { DestroyWindow(frame); }
    bool TakeFocus() const {
        SetForegroundWindow(frame);
        SetFocus(edit);
        return karvelo::testing::PumpUntil([this] { return testing::InFrontWithFocus(frame, edit); });
    }
    std::wstring Text() const {
        wchar_t buf[256] = {};
        GetWindowTextW(edit, buf, 256);
        return buf;
    }
};

TEST_F(SendE2E, AClientThatHasExitedGetsNothingAndNoStrayKeys) {
    // One for the whole test: destroying the foreground window costs Wine seconds.
    Bystander bystander;
    for (bool clipboard : {false, true}) {
        SCOPED_TRACE(clipboard);
        StandIn client(L"clients\\TakIRC.exe", L"#trpg");
        ASSERT_TRUE(client.Started());
        Choose(3, clipboard);
        client.Stop();
        desktop.SetClipboardText("before");
        ASSERT_TRUE(bystander.TakeFocus());
        EXPECT_FALSE(logic.SendText(kCommand, true)) << "not found again";
        // Stray keys would have come to the bystander before the sentinel.
        ASSERT_TRUE(SentinelReachesThisThread()) << "the focus left the bystander";
        EXPECT_EQ(bystander.Text(), L"");
        EXPECT_EQ(ClipboardUnicode(), L"before");
        // The target stays chosen, looked for at the next send.
        EXPECT_EQ(logic.DestKind, kKindTakIRC);
    }
}

TEST_F(SendE2E, AClientStartedAgainIsFoundAgainAndTakesTheText) {
    Bystander bystander;
    for (bool clipboard : {false, true}) {
        SCOPED_TRACE(clipboard);
        auto first = std::make_unique<StandIn>(L"clients\\TakIRC.exe", L"#trpg");
        ASSERT_TRUE(first->Started());
        Choose(3, clipboard);
        first->Stop();
        // Started again; until it joins the channel its title is another.
        StandIn again(L"clients\\TakIRC.exe", L"TakIRC");
        ASSERT_TRUE(again.Started());
        bystander.TakeFocus();
        again.SetInputText(L"");
        EXPECT_TRUE(logic.SendText(kCommand, true));
        // What the client saw, to tell where the keys went when they missed it.
        EXPECT_TRUE(again.WaitFor(L"sent " + kCommandW)) << [&] {
            std::wstring all;
            for (const std::wstring& l : again.Lines()) all += l + L" | ";
            return all;
        }();
        EXPECT_EQ(logic.DestWnd, H(again.top));
        EXPECT_EQ(logic.DestTitle, "TakIRC");
        EXPECT_EQ(bystander.Text(), L"");
    }
}

// Far beyond the bound: a call that honours it has returned long before, even
// on a loaded machine; a call that blocks has not (the client hangs until
// the test wakes it, or longer than any test takes: the one bound longer
// than the patience, so that a blocked call is still blocked when its wait
// ends).
constexpr int kBlockedAfterMs = static_cast<int>(kAnswerTimeoutMs) + static_cast<int>(kPatienceMs);
constexpr int kHangMs = 120000;

TEST_F(SendE2E, AClientThatStopsAnsweringNeverBlocksKarvelo) {
    Bystander bystander;
    StandIn healthy(L"clients\\CHOCOA.exe", L"#healthy");
    ASSERT_TRUE(healthy.Started());
    std::size_t healthySent = 0;
    for (bool clipboard : {false, true}) {
        SCOPED_TRACE(clipboard);
        StandIn client(L"clients\\LimeChat2.exe", L"#trpg");
        ASSERT_TRUE(client.Started());
        Choose(1, clipboard);
        ASSERT_EQ(logic.DestWnd, H(client.top));
        desktop.SetClipboardText("before");
        ASSERT_TRUE(client.Hang(kHangMs));
        ASSERT_TRUE(bystander.TakeFocus());

        std::string error;
        {
            BoundedCall send([&] {
                try {
                    logic.SendText(kCommand, true);
                    error = "<no error>";
                } catch (const std::exception& e) {
                    error = e.what();
                }
            });
            if (!send.Wait(kBlockedAfterMs)) {
                ADD_FAILURE() << "the send is blocked by the client";
                client.Stop();  // lets the blocked call return
            }
        }
        EXPECT_EQ(error, "LimeChat2 が応答しません");

        // Discovery leaves the client out and offers the others.
        FakeView fresh;
        DestEditLogic again(desktop, fresh);
        {
            BoundedCall refresh([&] { again.RefreshTargets(); });
            if (!refresh.Wait(kBlockedAfterMs)) {
                ADD_FAILURE() << "discovery is blocked by the client";
                client.Stop();
            }
        }
        EXPECT_FALSE(fresh.radio[0].enabled);
        EXPECT_TRUE(fresh.radio[1].enabled);
        for (const OtherWindow& w : fresh.otherWindows) EXPECT_NE(w.window, H(client.top));

        // Woken, the client handles what was sent or typed to it while it
        // hung: none of it may be the text or an Enter. Then the sentinel:
        // keys typed anywhere else came to the bystander before it.
        ASSERT_TRUE(client.Wake());
        EXPECT_TRUE(client.LinesStarting(L"text ").empty());
        EXPECT_TRUE(client.LinesStarting(L"sent ").empty());
        EXPECT_TRUE(SentinelReachesThisThread()) << "the focus left the bystander";
        EXPECT_EQ(bystander.Text(), L"") << "nothing typed anywhere";
        EXPECT_EQ(ClipboardUnicode(), L"before");

        // The next send, to a client that answers, works.
        Choose(2, clipboard);
        logic.SendText(kCommand, true);
        EXPECT_TRUE(healthy.WaitForCount(L"sent ", ++healthySent));
        EXPECT_EQ(healthy.LinesStarting(L"sent ").back(), L"sent " + kCommandW);
    }
}

// A stored handle that a new window of another program has taken over: the
// check of the owning process keeps the text from it. Windows and Wine give a
// freed handle's slot to the next window made, and accept a handle without
// its generation (its low word) for whatever window holds the slot; the test
// keeps the chosen target in that form so that the next window made takes it
// over, as a reused handle would.
TEST_F(SendE2E, AHandleNowOwnedByAnotherProgramGetsNothing) {
    Bystander bystander;
    for (bool clipboard : {false, true}) {
        SCOPED_TRACE(clipboard);
        StandIn client(L"clients\\TakIRC.exe", L"#trpg");
        ASSERT_TRUE(client.Started());
        Choose(3, clipboard);
        const WindowHandle slot = logic.DestWnd & 0xFFFF;
        ASSERT_EQ(reinterpret_cast<WindowHandle>(GetAncestor(reinterpret_cast<HWND>(slot), GA_ROOT)), logic.DestWnd);
        logic.DestWnd = slot;
        client.Stop();
        // The next windows made take over the freed slots; a few tries find one
        // that has taken this one. They are another program's: a TakIRC
        // started again would be the target found again.
        std::vector<std::unique_ptr<StandIn>> successors;
        HWND heir = nullptr;
        for (int i = 0; i < 5 && !heir; ++i) {
            successors.push_back(std::make_unique<StandIn>(L"clients\\CHOCOA.exe", L"#heir"));
            ASSERT_TRUE(successors.back()->Started());
            if (IsWindow(reinterpret_cast<HWND>(slot))) heir = reinterpret_cast<HWND>(slot);
        }
        if (!heir) GTEST_SKIP() << "no new window took the freed handle over";
        DWORD owner = 0;
        GetWindowThreadProcessId(heir, &owner);
        ASSERT_NE(owner, logic.DestProcess);
        desktop.SetClipboardText("before");
        ASSERT_TRUE(bystander.TakeFocus());
        logic.SendText(kCommand, true);
        ASSERT_TRUE(SentinelReachesThisThread()) << "the focus left the bystander";
        EXPECT_EQ(bystander.Text(), L"");
        EXPECT_EQ(ClipboardUnicode(), L"before");
        for (const auto& s : successors) {
            EXPECT_TRUE(s->LinesStarting(L"sent ").empty());
            EXPECT_FALSE(s->Has(L"text input " + kCommandW));
            EXPECT_TRUE(s->LinesStarting(L"text anchor").empty());
        }
    }
}

}  // namespace
}  // namespace karvelo::delivery

// karvelo.exe ended at any moment (TerminateProcess, as a crash or the task
// manager ends it) and started again from its folder: it comes back as it
// was, through its real windows, driven from this process as another
// program would drive them; the first send needs no dialog; a target not
// running at the start is looked for at the send; the file is never half
// written; a second Karvelo in the folder leaves the first one's file alone;
// a returning player's first roll of a known macro takes five keystrokes.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../controls/test_window.h"
#include "../delivery/standin.h"
#include "app/main_form.h"
#include "app/session.h"
#include "delivery/dest_edit_logic.h"
#include "karvelo_process.h"
#include "text/codepage.h"
#include "text/file_io.h"

namespace karvelo {
namespace {

using namespace karvelo::testing;
using delivery::testing::StandIn;

// ASCII file names: under LANG=C, Wine cannot store Japanese ones.
const char* const kAlice =
    "アリス\r\n[Params]\r\nHP=20/30\r\nMP=5/8\r\nFP=\r\nFMP=\r\n[Values]\r\n命中 = 2 {攻撃}\r\n"
    "[Messages]\r\n2d6+{命中} 攻撃\r\n3B6 射撃\r\n";
const char* const kBob =
    "ボブ\r\n[Params]\r\nHP=12/12\r\nMP=3\r\nFP=\r\nFMP=\r\n[Values]\r\n[Messages]\r\n1d100<=50 目星\r\n";
const char* const kCarol =
    "キャロル\r\n[Params]\r\nHP=8/8\r\nMP=3/3\r\nFP=\r\nFMP=\r\n[Values]\r\n[Messages]\r\nk20+3 威力\r\n";

// The main window's menu commands. Under Wine another program's menus are
// out of reach (GetSubMenu of another process's menu fails); karvelo.exe
// numbers its menu items in the order it makes them, its main window's
// first, so a main window made here before any other menu numbers them
// alike.
struct MenuCommands {
    UINT target, characters, gm, round, next;
};
const MenuCommands& Commands() {
    static const MenuCommands commands = [] {
        MenuCommands c{};
        {
            TMainForm form;
            if (form.Create()) c = {form.S1->Id(), form.C1->Id(), form.GMG1->Id(), form.N3->Id(), form.T10->Id()};
        }
        // The main window ends the message loop as it goes.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        return c;
    }();
    return commands;
}

std::wstring TestName() {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return std::wstring(name.begin(), name.end());
}

class ResumeTest : public ::testing::Test {
protected:
    ResumeTest() : fresh_(TestName().substr(0, 24).c_str()), folder(fresh_.Path()) {}
    void SetUp() override {
        ASSERT_NE(Commands().target, 0u);
        ASSERT_TRUE(CopyFileW(BuiltExecutable().c_str(), (folder + L"karvelo.exe").c_str(), FALSE));
        CreateFolderWithParents(folder + L"Settings\\");
        Put(L"Settings\\alice.txt", kAlice);
        Put(L"Settings\\bob.txt", kBob);
        Put(L"Settings\\carol.txt", kCarol);
    }
    void Put(const std::wstring& name, const std::string& bytes) const { WriteWholeFile(folder + name, bytes); }
    std::string Bytes() const {
        try {
            return ReadWholeFile(folder + L"session.json");
        } catch (const Error&) {
            return {};
        }
    }
    // The session file as it stands; none while there is none.
    std::optional<session::Session> Kept() const {
        const std::string bytes = Bytes();
        if (bytes.empty()) return std::nullopt;
        return session::FromJson(bytes);  // throws, failing the test, on a half-written file
    }
    static HWND Dialog(const Karvelo& k, const wchar_t* title) {
        HWND found = nullptr;
        WaitUntil([&] { return (found = TopLevelOf(k.pid, L"KarveloForm", title)) != nullptr; });
        return found;
    }
    static std::string Sjis(const std::wstring& w) { return text::WideToSjis(w); }
    // In the character dialog: each entry picked and "追加" (GM mode) or
    // "OK" (PL mode, one entry) pressed; then "閉じる".
    static void AddCharacters(const Karvelo& k, std::initializer_list<const wchar_t*> entries, bool gm) {
        PostCommand(k.main, Commands().characters);
        HWND dialog = Dialog(k, L"キャラクターの設定");
        ASSERT_NE(dialog, nullptr);
        Children c(dialog);
        HWND list = c.Of(L"SysListView32").front();
        ASSERT_TRUE(WaitUntil([&] { return RowCount(list) == 3; }));
        for (const wchar_t* entry : entries) {
            const std::vector<std::wstring> rows = Column(list, 0);
            const auto row = std::find(rows.begin(), rows.end(), std::wstring(entry));
            ASSERT_NE(row, rows.end());
            SelectRow(list, static_cast<int>(row - rows.begin()));
            SendMessageW(c.Button(gm ? L"追加" : L"OK"), BM_CLICK, 0, 0);
        }
        if (gm) SendMessageW(c.Button(L"閉じる"), BM_CLICK, 0, 0);
        WaitUntil([&] { return !IsWindowVisible(dialog); });
    }

private:
    FreshFolder fresh_;

protected:
    std::wstring folder;
};

TEST_F(ResumeTest, ANightOfPlayInPlThenInGmComesBackAfterTheProcessIsEnded) {
    StandIn takirc(L"clients\\TakIRC.exe", L"#trpg");
    ASSERT_TRUE(takirc.Started());
    std::wstring command;
    {
        Karvelo k(folder);
        ASSERT_TRUE(k.Started());
        // The target, in the dialog; the one client running is checked.
        PostCommand(k.main, Commands().target);
        HWND dest = Dialog(k, L"対象プロセスの選択");
        ASSERT_NE(dest, nullptr);
        SendMessageW(Children(dest).Button(L"OK"), BM_CLICK, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return TextOf(k.main) == L"Karvelo : TakIRC"; }));

        // PL mode: Alice, hurt, blessed for three rounds; a round; this turn.
        AddCharacters(k, {L"alice"}, false);
        MainControls m(k.main);
        ASSERT_TRUE(WaitUntil([&] { return SendMessageW(m.macros, LB_GETCOUNT, 0, 0) == 2; }));
        SetText(m.Dial(0), L"7");
        PostMessageW(m.modifiers, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 30));
        PostMessageW(m.modifiers, WM_LBUTTONUP, 0, MAKELPARAM(20, 30));
        HWND buff = Dialog(k, L"能力値修正の設定");
        ASSERT_NE(buff, nullptr);
        Children b(buff);
        SetText(b.Of(L"Edit", 0, ES_MULTILINE).front(), L"祝福");
        SetText(b.Of(L"Edit", ES_MULTILINE | WS_VSCROLL).front(), L"攻撃");
        const std::vector<HWND> dials = b.Of(L"Edit", ES_MULTILINE, WS_VSCROLL);  // dice, bonus, rounds
        ASSERT_EQ(dials.size(), 3u);
        SetText(dials[1], L"1");
        SetText(dials[2], L"3");
        SendMessageW(b.Button(L"OK"), BM_CLICK, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return RowCount(m.modifiers) == 1; }));
        PostCommand(k.main, Commands().round);
        ASSERT_TRUE(WaitUntil([&] { return Cell(m.modifiers, 0, 2) == L"2R"; }));
        SendMessageW(m.fate, BM_CLICK, 0, 0);
        SetText(m.Dial(8), L"2");
        SendMessageW(m.modifier1, BM_CLICK, 0, 0);
        SetText(m.Dial(9), L"1");
        SetText(m.Note(0), L"援護");
        SendMessageW(m.swap, BM_CLICK, 0, 0);
        ClickListBoxRow(m.macros, 0);
        command = TextOf(m.command);
        ASSERT_EQ(command, L"5d6+1+2 攻撃[フェイト2][援護][祝福]");

        // Once the file holds the last change, the process is ended.
        ASSERT_TRUE(WaitUntil([&] {
            auto s = Kept();
            return s && s->round == 1 && s->turn.swapped && s->command == Sjis(command);
        }));
        k.Kill();
    }
    {
        Karvelo k(folder);
        ASSERT_TRUE(k.Started());
        MainControls m(k.main);
        EXPECT_EQ(TextOf(k.main), L"Karvelo : TakIRC") << "the target found again";
        EXPECT_EQ(Column(m.gmList, 0), std::vector<std::wstring>{L"アリス"});
        EXPECT_EQ(TextOf(m.Dial(0)), L"7");
        EXPECT_EQ(TextOf(m.Dial(1)), L"30");
        EXPECT_EQ(Column(m.modifiers, 0), std::vector<std::wstring>{L"祝福"});
        EXPECT_EQ(Column(m.modifiers, 2), std::vector<std::wstring>{L"2R"});
        EXPECT_EQ(Header(m.modifiers, 0), L"修正名(現在:2ターン目)");
        EXPECT_TRUE(Checked(m.fate));
        EXPECT_EQ(TextOf(m.Dial(8)), L"2");
        EXPECT_TRUE(Checked(m.modifier1));
        EXPECT_EQ(TextOf(m.Note(0)), L"援護");
        EXPECT_TRUE(Checked(m.swap));
        EXPECT_EQ(SendMessageW(m.macros, LB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(TextOf(m.command), command);
        ASSERT_NE(m.notice, nullptr);
        EXPECT_FALSE(IsWindowVisible(m.notice)) << "nothing to tell";

        // The first send needs no dialog. ("貼りつけ", the small button now:
        // what arrives is the input box's text, whichever window has the
        // keyboard then.) The click is posted: a sent one would wait in a
        // dialog's loop until the dialog closed, and the test with it.
        takirc.SetInputText(L"");
        PostMessageW(Children(k.main).Button(L"貼りつけ"), BM_CLICK, 0, 0);
        EXPECT_TRUE(takirc.WaitFor(L"text input " + command));
        // Once what was posted after the click is taken, the click has been
        // handled, or its handler sits in a dialog's loop, which takes posted
        // messages too: a dialog opened for this send shows now.
        EXPECT_TRUE(PostedMessagesTaken(m.search));
        EXPECT_EQ(TopLevelOf(k.pid, L"KarveloForm", L"対象プロセスの選択"), nullptr);

        // GM mode: Bob and Carol join; Carol current and hurt; a round.
        PostCommand(k.main, Commands().gm);
        AddCharacters(k, {L"bob", L"carol"}, true);
        ASSERT_TRUE(WaitUntil([&] { return RowCount(m.gmList) == 3; }));
        SelectRow(m.gmList, 2);
        ASSERT_TRUE(WaitUntil([&] { return TextOf(m.Dial(0)) == L"8"; }));
        SetText(m.Dial(0), L"3");
        PostCommand(k.main, Commands().round);
        ASSERT_TRUE(WaitUntil([&] {
            auto s = Kept();
            return s && s->gmMode && s->charactors.size() == 3 && s->current == 2 && s->round == 2 &&
                   s->charactors[2].resources[0].now == 3;
        }));
        k.Kill();
    }
    {
        Karvelo k(folder);
        ASSERT_TRUE(k.Started());
        MainControls m(k.main);
        EXPECT_TRUE(IsWindowVisible(m.gmList));
        EXPECT_EQ(Column(m.gmList, 0), (std::vector<std::wstring>{L"アリス", L"ボブ", L"キャロル"}));
        EXPECT_EQ(Column(m.gmList, 1), (std::vector<std::wstring>{L"7/30", L"12/12", L"3/8"}));
        EXPECT_EQ(SelectedRow(m.gmList), 2);
        EXPECT_EQ(TextOf(m.Dial(0)), L"3");
        EXPECT_EQ(Header(m.modifiers, 0), L"修正名(現在:3ターン目)");
        SelectRow(m.gmList, 0);
        ASSERT_TRUE(WaitUntil([&] { return TextOf(m.Dial(0)) == L"7"; }));
        EXPECT_EQ(Column(m.modifiers, 2), std::vector<std::wstring>{L"1R"});
        EXPECT_EQ(k.Close(), 0u);
    }
}

TEST_F(ResumeTest, EndedDuringABurstTheFileIsWholeAndASecondKarveloLeavesItAlone) {
    {
        Karvelo k(folder);
        ASSERT_TRUE(k.Started());
        MainControls m(k.main);
        // The fate count held up on its dial: two hundred changes.
        for (int i = 1; i <= 200; ++i) SetText(m.Dial(8), std::to_wstring(i));
        ASSERT_TRUE(WaitUntil([&] {
            auto s = Kept();
            return s && s->turn.fateCount == 200;
        }));
        EXPECT_TRUE(IsFile(folder + L"session.lock")) << "the folder is taken while it runs";
        k.Kill();
        EXPECT_FALSE(IsFile(folder + L"session.lock")) << "and free once it has ended, however it ended";
    }
    int kept = 0;
    {
        Karvelo k(folder);
        ASSERT_TRUE(k.Started());
        MainControls m(k.main);
        EXPECT_EQ(TextOf(m.Dial(8)), L"200");
        // Another burst, and the end in its middle, with no waiting. Where the
        // end lands is left to chance: between two writes, or while the
        // writer's thread is putting one in place. Either way the file reads
        // and holds a state it passed through. A write cut short halfway is
        // made below on purpose, as what it leaves beside the file.
        for (int i = 201; i <= 400; ++i) SetText(m.Dial(8), std::to_wstring(i));
        k.Kill();
        const std::optional<session::Session> s = Kept();  // whole: it reads
        ASSERT_TRUE(s);
        kept = s->turn.fateCount;
        EXPECT_GE(kept, 200);
        EXPECT_LE(kept, 400);
    }
    // What a write cut short leaves beside the file: its temporary file,
    // named after a writer that no longer runs.
    Put(L"session.json.~999-1.tmp", "{\"karvelo\":");
    Karvelo k(folder);
    ASSERT_TRUE(k.Started());
    MainControls m(k.main);
    EXPECT_EQ(TextOf(m.Dial(8)), std::to_wstring(kept)) << "the state the file held";
    EXPECT_FALSE(IsFile(folder + L"session.json.~999-1.tmp"));

    // A second Karvelo started from the same folder says so and keeps
    // nothing; the first one's file stays as it was.
    {
        Karvelo second(folder);
        ASSERT_TRUE(second.Started());
        MainControls n(second.main);
        ASSERT_NE(n.notice, nullptr);
        EXPECT_TRUE(IsWindowVisible(n.notice));
        EXPECT_NE(TextOf(n.notice).find(L"もう 1 つ動いている"), std::wstring::npos);
        SetText(n.Dial(8), L"999");
        EXPECT_EQ(second.Close(), 0u);
    }
    const std::optional<session::Session> after = Kept();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->turn.fateCount, kept) << "not the second one's 999";
    EXPECT_EQ(k.Close(), 0u);
}

TEST_F(ResumeTest, ATargetNotRunningAtTheStartIsToldAndLookedForAtTheSend) {
    session::Session s;
    s.target = {delivery::kKindTakIRC, "", "#trpg", false};
    s.command = "2d6 テスト";
    Put(L"session.json", session::ToJson(s));
    Karvelo k(folder);
    ASSERT_TRUE(k.Started());
    MainControls m(k.main);
    EXPECT_EQ(TextOf(k.main), L"Karvelo : プロセス設定なし");
    ASSERT_NE(m.notice, nullptr);
    EXPECT_TRUE(IsWindowVisible(m.notice));
    EXPECT_NE(TextOf(m.notice).find(L"送り先「TakIRC:#trpg」が見つかりません"), std::wstring::npos);

    // The client starts later (and with another title): the send finds it.
    StandIn takirc(L"clients\\TakIRC.exe", L"TakIRC");
    ASSERT_TRUE(takirc.Started());
    SendMessageW(Children(k.main).Button(L"貼りつけ"), BM_CLICK, 0, 0);
    EXPECT_TRUE(takirc.WaitFor(L"text input 2d6 テスト"));
    EXPECT_EQ(TextOf(k.main), L"Karvelo : TakIRC");
    EXPECT_FALSE(IsWindowVisible(m.notice));
    // "入れ替え" ticked, and the window closed straight after: the change
    // is written at the close, not by the keeper's timer, which has no time
    // to fire first.
    EXPECT_EQ(k.CloseRightAfter([&] { PostMessageW(m.swap, BM_CLICK, 0, 0); }), 0u);
    const std::optional<session::Session> after = Kept();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->target.kind, delivery::kKindTakIRC);
    EXPECT_EQ(after->target.title, "TakIRC");
    EXPECT_TRUE(after->turn.swapped) << "the change made just before the close";
}

// Last night's fighter: his file up to his macros, and his session (TakIRC
// the target, nothing picked).
const char* const kLeonHead =
    "レオン\r\n[Params]\r\nHP=24/24\r\nMP=8/8\r\nフェイト=3/3\r\nFMP=\r\n[Values]\r\n筋力 = 5\r\n"
    "ロングソード = {筋力}+4 {武器}\r\n[Messages]\r\n";
session::Session LeonSession() {
    session::Session s;
    s.target = {delivery::kKindTakIRC, "", "#trpg", false};
    session::Charactor leon;
    leon.entry = "leon";
    leon.resources = {session::Resource{24, 24}, session::Resource{8, 8}, session::Resource{3, 3}, {}};
    s.charactors = {leon};
    s.current = 0;
    return s;
}

// karvelo.exe brought to the front as the user clicks it; true once its
// search box has the keyboard.
bool InFrontWithTheSearchBox(const Karvelo& k, const MainControls& m) {
    SetForegroundWindow(k.main);
    return WaitUntil([&] {
        GUITHREADINFO info{sizeof info};
        return GetForegroundWindow() == k.main && GetGUIThreadInfo(GetWindowThreadProcessId(k.main, nullptr), &info) &&
               info.hwndFocus == m.search;
    });
}

TEST_F(ResumeTest, AReturningPlayersFirstRollOfAKnownMacroTakesFiveKeystrokes) {
    // Last night: the fighter, his attack picked, TakIRC the target.
    Put(L"Settings\\leon.txt", std::string(kLeonHead) +
                                   "2d6+7 命中判定[ロングソード]\r\n2d6+{ロングソード} ダメージ[ロングソード]\r\n"
                                   "2d6+5 回避判定\r\n");
    session::Session s = LeonSession();
    s.macro = 0;
    s.command = "2d6+7 命中判定[ロングソード]";
    Put(L"session.json", session::ToJson(s));
    StandIn takirc(L"clients\\TakIRC.exe", L"#trpg");
    ASSERT_TRUE(takirc.Started());

    Karvelo k(folder);
    ASSERT_TRUE(k.Started());
    MainControls m(k.main);
    ASSERT_EQ(TextOf(k.main), L"Karvelo : TakIRC");
    // The window as it opens, in front, the focus where it starts.
    ASSERT_TRUE(InFrontWithTheSearchBox(k, m)) << "the search box has the keyboard from the start";

    // "dame" (ダメージ, with the input method off), then Shift+Enter, the
    // small button: "直接発言".
    std::vector<INPUT> keys;
    auto key = [&keys](WORD vk, bool up) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        keys.push_back(in);
    };
    for (WORD vk : {'D', 'A', 'M', 'E'}) key(vk, false), key(vk, true);
    key(VK_SHIFT, false), key(VK_RETURN, false), key(VK_RETURN, true), key(VK_SHIFT, true);
    SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
    EXPECT_TRUE(takirc.WaitFor(L"sent 2d6+5+4 ダメージ[ロングソード]"));
    EXPECT_EQ(TopLevelOf(k.pid, L"KarveloForm", L"対象プロセスの選択"), nullptr) << "no dialog";
    EXPECT_EQ(k.Close(), 0u);
}

TEST_F(ResumeTest, TheMacroComesBackByItsLineAndAStatusCommandSurvivesAKill) {
    session::Session s = LeonSession();
    s.target = {};  // no client: nothing to look for
    s.macro = 1;
    s.macroLine = "2d6+{ロングソード} ダメージ[ロングソード]";
    s.command = "2d6+9 ダメージ[ロングソード]";
    s.commandEdited = false;
    struct Case {
        const char* what;
        std::string messages;  // the file's macros now
        LRESULT row;           // the row picked
        std::wstring command;
    } cases[] = {
        {"a line added above it: the same macro, recomposed from the file",
         "1d6 キック\r\n2d6+7 命中判定[ロングソード]\r\n2d6+{ロングソード}+1 ダメージ[ロングソード]\r\n"
         "2d6+{ロングソード} ダメージ[ロングソード]\r\n",
         3, L"2d6+5+4 ダメージ[ロングソード]"},
        {"its own text edited: nothing picked, and no old line to send",
         "2d6+7 命中判定[ロングソード]\r\n2d6+{ロングソード}+1 ダメージ[ロングソード]\r\n", LB_ERR, L""},
    };
    for (const Case& c : cases) {
        Put(L"Settings\\leon.txt", std::string(kLeonHead) + c.messages);
        Put(L"session.json", session::ToJson(s));
        Karvelo k(folder);
        ASSERT_TRUE(k.Started()) << c.what;
        MainControls m(k.main);
        EXPECT_EQ(SendMessageW(m.macros, LB_GETCURSEL, 0, 0), c.row) << c.what;
        EXPECT_EQ(TextOf(m.command), c.command) << c.what;
        EXPECT_EQ(k.Close(), 0u);
    }

    // A status command typed into the search box, applied with Enter; the
    // process ended once the file holds it.
    {
        Karvelo k(folder);
        ASSERT_TRUE(k.Started());
        MainControls m(k.main);
        ASSERT_TRUE(InFrontWithTheSearchBox(k, m));
        std::vector<INPUT> keys = test::Typed(L":HP-(12-{筋力})");
        const std::vector<INPUT> enter = test::Chord({}, VK_RETURN);
        keys.insert(keys.end(), enter.begin(), enter.end());
        SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
        ASSERT_TRUE(WaitUntil([&] {
            auto kept = Kept();
            return kept && kept->charactors.size() == 1 && kept->charactors[0].resources[0].now == 17;
        })) << "24 - (12 - 5)";
        EXPECT_EQ(TextOf(m.search), L"");
        k.Kill();
    }
    Karvelo k(folder);
    ASSERT_TRUE(k.Started());
    MainControls m(k.main);
    EXPECT_EQ(TextOf(m.Dial(0)), L"17");
    EXPECT_EQ(k.Close(), 0u);
}

// A game master's round: the characters in initiative order, one of them
// holding the turn; 次の手番 once, then the process ended.
TEST_F(ResumeTest, TheOrderOfPlayAndWhoseTurnItIsSurviveAKill) {
    Put(L"Settings\\alice.txt",
        std::string(kAlice).insert(std::string(kAlice).find("[Messages]"), "イニシアティブ = 9\r\n"));
    session::Session s;
    s.gmMode = true;
    const std::pair<const char*, std::optional<std::int32_t>> kept[] = {
        {"carol", 14}, {"alice", 9}, {"bob", std::nullopt}};
    for (const auto& [entry, initiative] : kept) {
        session::Charactor c;
        c.entry = entry;
        c.resources = {session::Resource{8, 8}, {}, {}, {}};
        c.initiative = initiative;
        c.added = static_cast<std::int32_t>(s.charactors.size());
        s.charactors.push_back(c);
    }
    s.current = 1;
    s.turnHolder = 1;
    Put(L"session.json", session::ToJson(s));
    {
        Karvelo k(folder);
        ASSERT_TRUE(k.Started());
        MainControls m(k.main);
        EXPECT_EQ(Column(m.gmList, 0), (std::vector<std::wstring>{L"キャロル", L"アリス", L"ボブ"}));
        EXPECT_EQ(Column(m.gmList, 3), (std::vector<std::wstring>{L"14", L"9", L""}));
        EXPECT_EQ(Header(m.modifiers, 0), L"修正名(現在:1ターン目・アリスの手番)");
        PostCommand(k.main, Commands().next);
        ASSERT_TRUE(WaitUntil([&] {
            auto now = Kept();
            return now && now->turnHolder == 2 && now->current == 2;
        }));
        k.Kill();
    }
    Karvelo k(folder);
    ASSERT_TRUE(k.Started());
    MainControls m(k.main);
    EXPECT_EQ(Column(m.gmList, 0), (std::vector<std::wstring>{L"キャロル", L"アリス", L"ボブ"}));
    EXPECT_EQ(SelectedRow(m.gmList), 2);
    EXPECT_EQ(Header(m.modifiers, 0), L"修正名(現在:1ターン目・ボブの手番)");
    // The next one starts the next round, with the first in the order.
    PostCommand(k.main, Commands().next);
    EXPECT_TRUE(WaitUntil([&] { return Header(m.modifiers, 0) == L"修正名(現在:2ターン目・キャロルの手番)"; }));
    EXPECT_EQ(k.Close(), 0u);
}

}  // namespace
}  // namespace karvelo

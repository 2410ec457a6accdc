// The game master's round from the keyboard, under Wine with real keys: the
// GM list in initiative order, 次の手番 walking it into the next round, the
// initiative edited in place; and the system-wide keys pressed while a
// stand-in chat client is in front.
#include "keys_fixture.h"

namespace karvelo {
namespace {

using namespace karvelo::testing;
using namespace karvelo::keystest;
using test::Chord;

class TurnTest : public KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        Choose(form.GMG1);
    }
    std::vector<std::wstring> Column(int column) const {
        std::vector<std::wstring> cells;
        for (int row = 0; row < form.ListView1.Count(); ++row)
            cells.push_back(CellText(form.ListView1.Handle(), row, column));
        return cells;
    }
    std::wstring Header() const { return HeaderText(form.ListView2.Handle(), 0); }
    std::wstring CurrentName() const {
        const TDecodedTRPGCharactorData* c = form.Play().CurrentCharactor();
        return c ? W(c->Name()) : L"";
    }
    // Three characters: ミリア (initiative 12), レオン (8), ゴブリン (none).
    void AddThree() {
        AddCharactor("レオン", kFighter, {"イニシアティブ = 8"});
        AddCharactor("ミリア", {"k20+3 ブラスト", "2d6+{回避} 回避"}, {"敏捷 = 5", "イニシアティブ = {敏捷}+7"});
        AddCharactor("ゴブリン", {"2d6 攻撃", "2d6 回避"});
    }
};

TEST_F(TurnTest, TheGmListStandsInInitiativeOrderWhichTheMenuSwitchesOff) {
    AddThree();
    EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"ミリア", L"レオン", L"ゴブリン"}));
    EXPECT_EQ(Column(3), (std::vector<std::wstring>{L"12", L"8", L""}));
    EXPECT_EQ(HeaderText(form.ListView1.Handle(), 3), L"イニシ") << "イニシアティブ, as players shorten it";
    // Added in the middle of the order, a character takes its place.
    AddCharactor("オーク", {"2d6 攻撃"}, {"イニシアティブ = 10"});
    EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"ミリア", L"オーク", L"レオン", L"ゴブリン"}));
    // The order off: as added; on again.
    Choose(form.T11);
    EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"レオン", L"ミリア", L"ゴブリン", L"オーク"}));
    HMENU turn = form.T1->Submenu()->Handle();
    SendMessageW(form.Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(turn), 3);
    EXPECT_FALSE(MenuInfo(turn, form.T11->Id()).fState & MFS_CHECKED);
    Choose(form.T11);
    EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"ミリア", L"オーク", L"レオン", L"ゴブリン"}));
    // A click on a row still makes that character current.
    form.ListView1.SetSelected(2, true);
    EXPECT_EQ(CurrentName(), L"レオン");
}

TEST_F(TurnTest, NextTurnWalksTheOrderWithTheSearchWordsIntoTheNextRound) {
    AddThree();
    AddBuff(2, "転倒", "攻撃", 0, -2, 1);  // ゴブリン's, one round left
    Type(L"回避");
    EXPECT_EQ(Header(), L"修正名(現在:1ターン目)");
    struct Step {
        std::wstring current;
        std::wstring command;
        std::wstring header;
    } steps[] = {
        {L"ミリア", L"2d6+4 回避", L"修正名(現在:1ターン目・ミリアの手番)"},
        {L"レオン", L"2d6+4 回避判定", L"修正名(現在:1ターン目・レオンの手番)"},
        {L"ゴブリン", L"2d6 回避", L"修正名(現在:1ターン目・ゴブリンの手番)"},
        {L"ミリア", L"2d6+4 回避", L"修正名(現在:2ターン目・ミリアの手番)"},
    };
    for (const Step& s : steps) {
        SetFocus(form.SearchBox1.Handle());
        Ctrl('N');
        EXPECT_EQ(CurrentName(), s.current);
        EXPECT_EQ(Search(), L"回避") << "the words stay";
        EXPECT_EQ(Box(), s.command) << "its first match composed";
        EXPECT_EQ(Header(), s.header);
        EXPECT_EQ(form.ListView1.SelectedIndex(), form.Play().Current()) << "its row selected";
    }
    EXPECT_EQ(form.Play().Charactor(2)->Buffs().Count(), 0) << "the round ran the goblin's modifier out";
    // From the menu too, wherever the focus is.
    SetFocus(form.ListView2.Handle());
    Ctrl('N');
    EXPECT_EQ(CurrentName(), L"レオン");
}

TEST_F(TurnTest, TheInitiativeIsEditedInPlaceWithTheKeysOrTheMouse) {
    AddThree();
    form.ListView1.SetSelected(2, true);  // ゴブリン, no value
    SetFocus(form.ListView1.Handle());
    Press(VK_F2);
    ASSERT_TRUE(form.ListView1.EditingCell());
    Type(L"15");
    Press(VK_RETURN);
    EXPECT_FALSE(form.ListView1.EditingCell());
    EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"ゴブリン", L"ミリア", L"レオン"}));
    EXPECT_EQ(Column(3), (std::vector<std::wstring>{L"15", L"12", L"8"}));
    EXPECT_EQ(CurrentName(), L"ゴブリン");
    EXPECT_EQ(form.ListView1.SelectedIndex(), 0);
    EXPECT_EQ(GetFocus(), form.ListView1.Handle()) << "the keyboard back in the list";

    // A double-click on the cell; Esc leaves it as it was.
    RECT cell{};
    cell.top = 3;
    cell.left = LVIR_BOUNDS;
    SendMessageW(form.ListView1.Handle(), LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&cell));
    POINT at{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    ClientToScreen(form.ListView1.Handle(), &at);
    test::ClickAt(at.x, at.y);
    test::ClickAt(at.x, at.y);
    ASSERT_TRUE(form.ListView1.EditingCell());
    Type(L"99");
    Press(VK_ESCAPE);
    EXPECT_EQ(Column(3), (std::vector<std::wstring>{L"15", L"12", L"8"}));
    // Emptied: no value, last.
    SetFocus(form.ListView1.Handle());
    form.ListView1.SetSelected(1, true);
    Press(VK_F2);
    Press(VK_BACK);
    Press(VK_RETURN);
    EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"ゴブリン", L"レオン", L"ミリア"}));
    EXPECT_EQ(Column(3), (std::vector<std::wstring>{L"15", L"8", L""}));
    // And as a status command.
    Ctrl('F');
    Type(L":イニシアティブ=20 @ミリア");
    Press(VK_RETURN);
    EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"ミリア", L"ゴブリン", L"レオン"}));
}

// ---------------------------------------------------------------- the system-wide keys

class HotKeyTest : public SendKeysTest {
protected:
    // A system-wide key as a user presses it: the modifiers, the key, and
    // letting go, into whatever window is in front.
    static void PressGlobally(const hotkeys::Key& k) {
        std::vector<INPUT> in;
        if (k.ctrl) in.push_back(test::KeyInput(VK_CONTROL, false));
        if (k.shift) in.push_back(test::KeyInput(VK_SHIFT, false));
        in.push_back(test::KeyInput(k.vk, false));
        in.push_back(test::KeyInput(k.vk, true));
        if (k.shift) in.push_back(test::KeyInput(VK_SHIFT, true));
        if (k.ctrl) in.push_back(test::KeyInput(VK_CONTROL, true));
        SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
    }
};

TEST_F(HotKeyTest, BothSystemWideKeysWorkWhileTheChatClientIsInFront) {
    form.StartHotKeys();
    ASSERT_EQ(form.NoticeText(), "") << "both keys were had";
    Type(L"dame");
    ASSERT_EQ(Box(), kDamage);

    // The client in front, the player presses the first key: Karvelo's
    // search box, its words selected, ready for the next roll.
    ClientIsDone();
    ASSERT_TRUE(client.BringToFront());
    PressGlobally(form.FrontKey());
    ASSERT_TRUE(test::PumpAsTheProgramUntil([&] { return GetForegroundWindow() == form.Handle(); }));
    EXPECT_TRUE(test::PumpAsTheProgramUntil([&] { return SearchBoxReadyForTyping(); }));
    Type(L"kaihi");
    EXPECT_EQ(Search(), L"kaihi") << "typed at once";

    // The second key sends the command box as the large button would (here
    // "直接発言", with Enter), and the client stays in front.
    Ctrl('F');
    Type(L"dame");
    SendMessageW(form.CheckBox2.Handle(), BM_CLICK, 0, 0);
    ASSERT_TRUE(client.BringToFront());
    test::SettleFocusEvents();
    PressGlobally(form.SendKey());
    EXPECT_TRUE(test::PumpAsTheProgramUntil([&] { return !client.LinesStarting(L"sent ").empty(); }));
    EXPECT_EQ(client.LinesStarting(L"sent "), std::vector<std::wstring>{L"sent " + kDamage});
    EXPECT_EQ(GetForegroundWindow(), client.top) << "the player never left the client";

    // With no macro picked it sends nothing.
    BringForward();
    Type(L"kaihi");
    ASSERT_EQ(form.SelectedMacro(), -1);
    ASSERT_TRUE(client.BringToFront());
    PressGlobally(form.SendKey());
    ClientIsDone();
    EXPECT_EQ(client.LinesStarting(L"sent ").size(), 1u);
}

TEST_F(HotKeyTest, AKeyAnotherProgramHoldsIsToldOnTheNoticeLine) {
    // Another program holds Ctrl+Shift+F11 (MOD_CONTROL | MOD_SHIFT).
    StandIn holder(L"clients\\CHOCOA.exe", L"#other", L"--hold-key 6:" + std::to_wstring(hotkeys::kVkF11));
    ASSERT_TRUE(holder.Started());
    ASSERT_TRUE(holder.WaitFor(L"held"));
    BringForward();
    form.StartHotKeys();
    EXPECT_EQ(W(form.NoticeText()),
              L"※ 「Ctrl+Shift+F11」（Karvelo を前に出す）はほかのプログラムが使っているため使えません。"
              L"メニュー「手番」→「手番の設定」でほかのキーを選んでください（クリックで閉じます）");
    // The key pressed goes to the program holding it.
    PressGlobally(form.FrontKey());
    EXPECT_TRUE(holder.WaitFor(L"hot key"));
    // Another key chosen: the notice goes.
    form.SetHotKeys({true, 'K', true, true, false}, form.SendKey());
    EXPECT_EQ(form.NoticeText(), "");
}

}  // namespace
}  // namespace karvelo

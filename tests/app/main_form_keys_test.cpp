// A turn played from the keyboard, under Wine: real key strokes (SendInput)
// into the real main window, shown and in front, its messages handled as
// the program's message loop handles them (the menu bar's shortcuts, then
// the keyboard navigation). The search box filters the macro list as the
// user types and composes the first match; Enter and Shift+Enter send
// through the buttons' path into a stand-in chat client running as a
// program of its own; the focus comes back to the search box; this turn's
// settings have keys of their own wherever the focus is.
#include "keys_fixture.h"

namespace karvelo {
namespace {

using namespace karvelo::testing;
using namespace karvelo::keystest;
using test::Chord;
using test::Typed;

TEST_F(KeysTest, TypingFiltersPicksTheFirstMatchAndTheArrowsGoThroughTheMatches) {
    AddCharactor("レオン", kFighter);
    form.SelectCharactor(0);
    ASSERT_EQ(Rows().size(), kFighter.size());
    ASSERT_TRUE(SearchBoxReadyForTyping()) << "a window that opens starts in the search box";

    // Romaji with the input method off finds katakana, here in the notes.
    Type(L"rongu");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{kAim, kDamage}));
    EXPECT_EQ(Selected(), kAim);
    EXPECT_EQ(Box(), kAim) << "composed as a click on it would";
    Press(VK_DOWN);
    EXPECT_EQ(Selected(), kDamage);
    EXPECT_EQ(Box(), kDamage);
    Press(VK_UP);
    EXPECT_EQ(Box(), kAim);
    EXPECT_EQ(GetFocus(), form.SearchBox1.Handle()) << "the arrows leave the focus in the box";
    EXPECT_EQ(Search(), L"rongu");

    // Each keystroke picks its first match anew: the full-width letters and
    // the half-width kana, and hiragana for katakana. (A command written in
    // full width is composed in half width, which the dice bot reads.)
    struct Case {
        std::wstring typed;
        std::vector<std::wstring> rows;
        std::wstring box;  // empty: the first row as it is
    } cases[] = {
        {L"ccb", {L"ＣＣＢ<=50 聞き耳"}, L"CCB<=50 聞き耳"},
        {L"きっく", {L"1d6 ｷｯｸ"}},
        {L"素手", {L"2d6+2 パンチ【素手】"}},
        {L"2d6 判定", {kAim, L"2d6+4 回避判定"}},
    };
    for (const Case& c : cases) {
        Ctrl('F');  // the box's text selected, to be typed over
        Type(c.typed);
        EXPECT_EQ(Rows(), c.rows) << W(text::WideToSjis(c.typed));
        EXPECT_EQ(Box(), c.box.empty() ? c.rows.front() : c.box) << W(text::WideToSjis(c.typed));
    }

    // A kanji word is not found from its reading.
    Ctrl('F');
    Type(L"kaihi");
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(form.ListBox1.SelectedIndex(), -1);
    EXPECT_EQ(Box(), L"1d6 ｷｯｸ") << "the line of the last keystroke that found something: k";

    // Esc empties the box: every macro again, the one picked last still
    // picked; a second Esc takes the focus to the list.
    Ctrl('F');
    Type(L"ダメ");
    ASSERT_EQ(Selected(), kDamage);
    Press(VK_ESCAPE);
    EXPECT_EQ(Search(), L"");
    EXPECT_EQ(Rows().size(), kFighter.size());
    EXPECT_EQ(Selected(), kDamage);
    EXPECT_EQ(form.SelectedMacro(), 1);
    EXPECT_EQ(Box(), kDamage);
    EXPECT_EQ(GetFocus(), form.SearchBox1.Handle());
    Press(VK_ESCAPE);
    EXPECT_EQ(GetFocus(), form.ListBox1.Handle());
    Press(VK_DOWN);
    EXPECT_EQ(Box(), L"2d6+4 回避判定") << "the list's own keys as before";
}

TEST_F(KeysTest, CtrlFFromAnywhereAndSlashInTheListGoToTheSearchBoxWithItsTextSelected) {
    AddCharactor("レオン", kFighter);
    form.SelectCharactor(0);
    Type(L"ro");
    const std::vector<std::wstring> filtered = Rows();
    for (HWND from : {form.Memo1.Handle(), form.FateDSE.Handle(), form.Edit1.Handle(), form.ListView2.Handle(),
                      form.ListBox1.Handle()}) {
        SetFocus(from);
        Ctrl('F');
        EXPECT_TRUE(SearchBoxReadyForTyping()) << GetDlgCtrlID(from);
        EXPECT_EQ(Rows(), filtered);
    }
    const std::wstring edit1 = WindowTextOf(form.Edit1.Handle());
    EXPECT_EQ(edit1, L"") << "Ctrl+F typed nothing where it was pressed";

    SetFocus(form.ListBox1.Handle());
    form.ListBox1.SetSelectedIndex(1);
    Type(L"/");
    EXPECT_TRUE(SearchBoxReadyForTyping());
    EXPECT_EQ(Search(), L"ro") << "the slash is not typed into the box";
    EXPECT_EQ(form.ListBox1.SelectedIndex(), 1) << "nor does the list look for a row starting with it";
    // Typing replaces the words.
    Type(L"pan");
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"2d6+2 パンチ【素手】"});
}

TEST_F(KeysTest, TheTurnsKeysWorkWhereverTheFocusIsAndKeepTheFilter) {
    AddCharactor("レオン", kFighter);
    form.SelectCharactor(0);
    Type(L"rongu");
    ASSERT_EQ(Box(), kAim);
    form.B1DSE.SetValue(1);
    form.B1BDSE.SetValue(2);
    form.Edit1.SetText("援護");
    struct Step {
        WORD key;
        std::wstring command;
    } steps[] = {
        {'0', L"2d6+2 命中判定[ロングソード]"},  // フェイト on, none yet
        {VK_OEM_PLUS, L"3d6+2 命中判定[ロングソード][フェイト1]"},
        {VK_ADD, L"4d6+2 命中判定[ロングソード][フェイト2]"},  // the keypad's +
        {VK_OEM_MINUS, L"3d6+2 命中判定[ロングソード][フェイト1]"},
        {'1', L"4d6+2+2 命中判定[ロングソード][フェイト1][援護]"},  // 修正１ on
        {'0', L"3d6+2+2 命中判定[ロングソード][援護]"},             // フェイト off
        {'1', kAim},                                                // 修正１ off
    };
    const HWND places[] = {form.SearchBox1.Handle(), form.ListBox1.Handle(), form.Memo1.Handle(),
                           form.HPDSE.Handle(),      form.Edit1.Handle(),    form.ListView2.Handle()};
    std::size_t at = 0;
    for (const Step& step : steps) {
        const HWND focus = places[at++ % std::size(places)];
        SetFocus(focus);
        const std::wstring before = WindowTextOf(focus);
        Ctrl(step.key);
        EXPECT_EQ(Box(), step.command) << step.key << " in " << GetDlgCtrlID(focus);
        EXPECT_EQ(GetFocus(), focus) << step.key;
        if (focus != form.Memo1.Handle()) {
            EXPECT_EQ(WindowTextOf(focus), before) << "nothing typed into it";
        }
    }
    EXPECT_FALSE(form.CheckBox1.Checked());
    EXPECT_EQ(form.FateDSE.Value(), 1);
    // 修正２ and 修正３, shown checked in the menu as it opens.
    SetFocus(form.ListBox1.Handle());
    Ctrl('2');
    Ctrl('3');
    EXPECT_TRUE(form.CheckBox4.Checked());
    EXPECT_TRUE(form.CheckBox5.Checked());
    HMENU turn = form.T1->Submenu()->Handle();
    SendMessageW(form.Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(turn), 3);
    EXPECT_FALSE(MenuInfo(turn, form.T3->Id()).fState & MFS_CHECKED);
    EXPECT_FALSE(MenuInfo(turn, form.T6->Id()).fState & MFS_CHECKED);
    EXPECT_TRUE(MenuInfo(turn, form.T7->Id()).fState & MFS_CHECKED);
    EXPECT_TRUE(MenuInfo(turn, form.T8->Id()).fState & MFS_CHECKED);
    Ctrl('2');
    Ctrl('3');
    EXPECT_FALSE(form.CheckBox4.Checked());
    EXPECT_FALSE(form.CheckBox5.Checked());

    // The round, with a modifier on the macro picked second.
    AddBuff(0, "祝福", "ダメージ", 0, 1, 1);
    form.SelectCharactor(0);
    Press(VK_DOWN);
    ASSERT_EQ(Box(), L"2d6+1+3 ダメージ[ロングソード][祝福]");
    Ctrl('R');
    EXPECT_EQ(HeaderText(form.ListView2.Handle(), 0), L"修正名(現在:2ターン目)");
    EXPECT_EQ(Box(), kDamage) << "the modifier ran out";
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{kAim, kDamage})) << "the filter stays";
    EXPECT_EQ(Selected(), kDamage);
    EXPECT_EQ(Search(), L"rongu");
}

TEST_F(KeysTest, AChangeOfCharacterKeepsTheWordsAndFiltersTheNewList) {
    Choose(form.GMG1);
    AddCharactor("レオン", kFighter);
    AddCharactor("ミリア", {"k20+3 ブラスト[威力20]", "2d6+{回避} 回避", "2d6+1 精神抵抗"});
    AddCharactor("ゴブリン", {"2d6 攻撃"});
    form.ListView1.SetSelected(0, true);
    Type(L"回避");
    ASSERT_EQ(Box(), L"2d6+4 回避判定");
    // The GM walks down the list with the keys.
    SetFocus(form.ListView1.Handle());
    Press(VK_DOWN);
    ASSERT_EQ(form.Play().Current(), 1);
    EXPECT_EQ(Search(), L"回避");
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"2d6+4 回避"});
    EXPECT_EQ(Selected(), L"2d6+4 回避");
    EXPECT_EQ(Box(), L"2d6+4 回避") << "the new character's match is composed";
    Press(VK_DOWN);
    ASSERT_EQ(form.Play().Current(), 2);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Box(), L"2d6+4 回避") << "no match: the command box keeps its line";
    // With the box emptied, a change of character picks nothing, as always.
    Ctrl('F');
    Press(VK_ESCAPE);
    SetFocus(form.ListView1.Handle());
    Press(VK_UP);
    ASSERT_EQ(form.Play().Current(), 1);
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(form.ListBox1.SelectedIndex(), -1);
}

// Esc acts in the search box alone: elsewhere in the window it does nothing.
// (A number box is a multi-line EDIT, which closes its parent on an Esc the
// dialog manager hands it.)
TEST_F(KeysTest, EscElsewhereLeavesTheWindowTheFocusAndTheFilterAsTheyAre) {
    Choose(form.GMG1);
    AddCharactor("レオン", kFighter);
    form.ListView1.SetSelected(0, true);
    Type(L"rongu");
    ASSERT_EQ(Box(), kAim);
    const HWND places[] = {form.ListBox1.Handle(),  form.Memo1.Handle(),     form.HPDSE.Handle(),
                           form.MHPDSE.Handle(),    form.FateDSE.Handle(),   form.B1DSE.Handle(),
                           form.B1BDSE.Handle(),    form.Edit1.Handle(),     form.ListView2.Handle(),
                           form.ListView1.Handle(), form.CheckBox1.Handle(), form.Button1.Handle()};
    for (HWND place : places) {
        const int id = GetDlgCtrlID(place);
        SetFocus(place);
        Press(VK_ESCAPE);
        ASSERT_TRUE(IsWindow(form.Handle()) && IsWindowVisible(form.Handle())) << "closed by Esc in " << id;
        EXPECT_EQ(GetFocus(), place) << id;
        EXPECT_EQ(Search(), L"rongu") << id;
        EXPECT_EQ(Box(), kAim) << id;
    }
}

// A key held down repeats: a switch or the round acts once a press (a round
// too many would run modifiers out), the fate count goes on stepping.
TEST_F(KeysTest, AHeldKeySwitchesAndAdvancesTheRoundOnceAndStepsTheCountAtEachRepeat) {
    AddCharactor("レオン", kFighter);
    form.SelectCharactor(0);
    Type(L"rongu");
    auto held = [](WORD vk) {
        const INPUT down = test::KeyInput(vk, false);
        Keys({test::KeyInput(VK_CONTROL, false), down, down, down, down, test::KeyInput(vk, true),
              test::KeyInput(VK_CONTROL, true)});
    };
    for (HWND place : {form.SearchBox1.Handle(), form.Edit1.Handle(), form.HPDSE.Handle()}) {
        const int id = GetDlgCtrlID(place);
        SetFocus(place);
        const std::wstring text = WindowTextOf(place);
        const int round = form.Play().Round();
        held('R');
        EXPECT_EQ(form.Play().Round(), round + 1) << id;
        const bool fate = form.CheckBox1.Checked(), first = form.CheckBox3.Checked();
        held('0');
        EXPECT_EQ(form.CheckBox1.Checked(), !fate) << id;
        held('1');
        EXPECT_EQ(form.CheckBox3.Checked(), !first) << id;
        const std::int64_t count = form.FateDSE.Value();
        held(VK_OEM_PLUS);
        EXPECT_EQ(form.FateDSE.Value(), count + 4) << id;
        held(VK_SUBTRACT);
        EXPECT_EQ(form.FateDSE.Value(), count) << id;
        EXPECT_EQ(WindowTextOf(place), text) << "the repeats typed nothing into " << id;
        EXPECT_EQ(GetFocus(), place) << id;
    }
    // A key pressed anew after a held shortcut is a key of its own.
    SetFocus(form.SearchBox1.Handle());
    Ctrl('R');
    Keys({test::KeyInput('R', false), test::KeyInput('R', false), test::KeyInput('R', true)});
    EXPECT_EQ(Search(), L"rongurr");
}

// ---------------------------------------------------------------- status commands

// A status command typed into the search box: the list previews it, Enter
// applies it as typing the value into the number box would, and the box
// empties with the macros back as they were.
TEST_F(KeysTest, AStatusCommandIsPreviewedAppliedWithEnterAndShownInTheBoxesAndTheGmList) {
    Choose(form.GMG1);
    AddCharactor("レオン", kFighter);
    form.ListView1.SetSelected(0, true);
    Type(L"dame");
    ASSERT_EQ(Box(), kDamage);
    Ctrl('F');
    Type(L":体力-5 mp=");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"体力 25 → 20", L"× mp=：数がありません"}))
        << "a line being typed says what is missing";
    Type(L"8");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"体力 25 → 20", L"MP 10 → 8"}));
    EXPECT_EQ(form.ListBox1.SelectedIndex(), -1);
    EXPECT_EQ(WindowTextOf(form.HPDSE.Handle()), L"25") << "nothing changes before Enter";
    EXPECT_EQ(Box(), kDamage);
    Press(VK_DOWN);  // the arrows go through the rows; no macro is picked by them
    EXPECT_EQ(Box(), kDamage);

    Press(VK_RETURN);
    EXPECT_EQ(WindowTextOf(form.HPDSE.Handle()), L"20");
    EXPECT_EQ(WindowTextOf(form.MPDSE.Handle()), L"8");
    EXPECT_EQ(CellText(form.ListView1.Handle(), 0, 1), L"20/30");
    EXPECT_EQ(CellText(form.ListView1.Handle(), 0, 2), L"8");
    EXPECT_EQ(Search(), L"") << "the box empties";
    EXPECT_EQ(Rows().size(), kFighter.size()) << "the macros are back";
    EXPECT_EQ(Selected(), kDamage) << "the macro picked before is still picked";
    EXPECT_EQ(GetFocus(), form.SearchBox1.Handle());

    // The maximum; the current value follows it. Full width as the input
    // method gives it.
    Type(L"：体力／＋５");
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"体力 20/30 → 25/35"});
    Press(VK_RETURN);
    EXPECT_EQ(WindowTextOf(form.HPDSE.Handle()), L"25");
    EXPECT_EQ(WindowTextOf(form.MHPDSE.Handle()), L"35");

    // A value past the box's limit is held at it.
    Type(L":体力-20000");
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"体力 25 → -9999（下限）"});
    Press(VK_ESCAPE);
    EXPECT_EQ(Search(), L"") << "Esc leaves the command as it leaves a search";
    EXPECT_EQ(WindowTextOf(form.HPDSE.Handle()), L"25");
    EXPECT_EQ(Selected(), kDamage);
}

TEST_F(KeysTest, ARefusedStatusCommandSaysWhyAndLeavesEverythingAsItWas) {
    AddCharactor("レオン", kFighter);
    form.SelectCharactor(0);
    struct Case {
        std::wstring typed;
        std::wstring row;
    } cases[] = {
        {L":体力-2d6", L"× 体力-2d6：ダイスは振りません。ダイスボットで振って、出た数を書いてください"},
        {L":HQ-1", L"× HQ-1：「HQ」というステータスはありません（体力、MP、FP、イニシアティブ）"},
        {L":体力-1/0", L"× 体力-1/0：0で割ることはできません"},
        {L":体力-(12-{装甲})", L"× 体力-(12-{装甲})：変数「装甲」がありません"},
    };
    for (const Case& c : cases) {
        Ctrl('F');
        Type(c.typed);
        EXPECT_EQ(Rows(), std::vector<std::wstring>{c.row}) << W(text::WideToSjis(c.typed));
        Press(VK_RETURN);
        EXPECT_EQ(Search(), c.typed) << "Enter changed nothing: the line stays to be mended";
        EXPECT_EQ(WindowTextOf(form.HPDSE.Handle()), L"25");
    }
}

TEST_F(KeysTest, InGmModeAStatusCommandNamesAnotherCharacterWithAnAt) {
    Choose(form.GMG1);
    AddCharactor("レオン", kFighter);
    AddCharactor("ゴブリン", {"2d6 攻撃"});
    AddCharactor("ゴブリンシャーマン", {"2d6 魔法"});
    form.ListView1.SetSelected(0, true);
    Type(L":体力-3 @ごぶりん");
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"[ゴブリン] 体力 25 → 22"}) << "the whole name among longer ones";
    Ctrl('F');
    Type(L":体力-3 @ゴブ");
    EXPECT_EQ(Rows(),
              std::vector<std::wstring>{L"× 「ゴブ」に当たるキャラクターが2人います（ゴブリン、ゴブリンシャーマン）"});
    Ctrl('F');
    Type(L":体力-3 @シャーマン");
    Press(VK_RETURN);
    EXPECT_EQ(CellText(form.ListView1.Handle(), 2, 1), L"22/30");
    EXPECT_EQ(CellText(form.ListView1.Handle(), 0, 1), L"25/30");
    EXPECT_EQ(form.Play().Current(), 0) << "the current character stays";
    EXPECT_EQ(WindowTextOf(form.HPDSE.Handle()), L"25");
}

TEST_F(SendKeysTest, EnterPastesAndShiftEnterSaysAsTheButtonsDo) {
    Type(L"dame");
    // The large button: "貼りつけ".
    EXPECT_TRUE(Sending(Chord({}, VK_RETURN), [&] { return client.Has(L"text input " + kDamage); }));
    ComeBack();
    EXPECT_EQ(Search(), L"dame");

    // Shift held as a person holds it, let go only after the send: the
    // client takes the Enter Karvelo presses without it.
    EXPECT_TRUE(
        Sending({test::KeyInput(VK_SHIFT, false), test::KeyInput(VK_RETURN, false), test::KeyInput(VK_RETURN, true)},
                [&] { return !client.LinesStarting(L"sent ").empty(); }));
    keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
    EXPECT_EQ(client.LinesStarting(L"sent "), std::vector<std::wstring>{L"sent " + kDamage});
    ClientIsDone();
    EXPECT_TRUE(client.LinesStarting(L"line break").empty());
    ComeBack();

    // "入れ替え" swaps them; in the macro list too.
    SendMessageW(form.CheckBox2.Handle(), BM_CLICK, 0, 0);
    Ctrl('F');
    Type(L"panchi");
    Press(VK_ESCAPE);
    Press(VK_ESCAPE);
    ASSERT_EQ(GetFocus(), form.ListBox1.Handle());
    EXPECT_TRUE(Sending(Chord({}, VK_RETURN), [&] { return client.LinesStarting(L"sent ").size() == 2; }));
    EXPECT_EQ(client.LinesStarting(L"sent ").back(), L"sent 2d6+2 パンチ【素手】");
    ComeBack();
    EXPECT_TRUE(Sending(Chord({VK_SHIFT}, VK_RETURN),
                        [&] { return client.LinesStarting(L"text input 2d6+2 パンチ【素手】").size() == 2; }));
    ClientIsDone();
    EXPECT_EQ(client.LinesStarting(L"sent ").size(), 2u) << "Shift+Enter only pasted";
    ComeBack();
}

TEST_F(SendKeysTest, CtrlEnterSendsTheCommandBoxAsEditedAndEnterWithoutAPickSendsNothing) {
    Type(L"dame");
    SetFocus(form.Memo1.Handle());
    Ctrl(VK_END);
    Type(L" 二刀流");
    EXPECT_TRUE(
        Sending(Chord({VK_CONTROL}, VK_RETURN), [&] { return client.Has(L"text input " + kDamage + L" 二刀流"); }));
    ComeBack();
    EXPECT_EQ(Box(), kDamage + L" 二刀流") << "no line break went into the command box";

    // No match: Enter must not send the line left from the last pick.
    Type(L"kaihi");
    ASSERT_TRUE(Rows().empty());
    Press(VK_RETURN);
    Keys(Chord({VK_SHIFT}, VK_RETURN));
    EXPECT_EQ(GetForegroundWindow(), form.Handle());
    ClientIsDone();
    EXPECT_TRUE(client.LinesStarting(L"sent ").empty());
    EXPECT_EQ(client.LinesStarting(L"text input ").back(), L"text input " + kDamage + L" 二刀流");
}

// With "ステータスの変更を発言する" on, an applied change is also said in the
// channel, through the same delivery as the send buttons.
TEST_F(SendKeysTest, AnAppliedStatusChangeIsAnnouncedWhenAskedTo) {
    Type(L":体力-5");
    Press(VK_RETURN);
    ClientIsDone();
    EXPECT_TRUE(client.LinesStarting(L"sent ").empty()) << "off by default";
    EXPECT_EQ(WindowTextOf(form.HPDSE.Handle()), L"20");

    Choose(form.T9);
    Type(L":体力+3 mp-1");
    EXPECT_TRUE(Sending(Chord({}, VK_RETURN), [&] { return !client.LinesStarting(L"sent ").empty(); }));
    EXPECT_EQ(client.LinesStarting(L"sent "), std::vector<std::wstring>{L"sent [レオン] 体力 : 20 → 23、MP : 10 → 9"});
    ComeBack();
    EXPECT_EQ(WindowTextOf(form.HPDSE.Handle()), L"23");
    EXPECT_EQ(Search(), L"");
}

}  // namespace
}  // namespace karvelo

// The main window during play: picking macros composes the command, the send
// buttons deliver it, the resource counters write back, the GM list deletes,
// and modifiers tick, count down with the rounds and are edited.
#include "main_form_fixture.h"

namespace karvelo {
namespace {

using namespace karvelo::testing;

// Runs the main window against a fake desktop that holds one TakIRC client and records what is
// typed into it. The destination dialog is created owned by the form and handed to it together
// with the fixture's character and modifier dialogs.
class PlayTest : public MainFormTest {
protected:
    void SetUp() override {
        // The base set-up runs first because the dialog needs the form's window handle as its
        // owner.
        MainFormTest::SetUp();
        dest = std::make_unique<TDestEditForm>(&desktop);
        dest->Create(form.Handle());
        form.SetDialogs(dest.get(), &charactorForm, &buffForm);
    }
    void TearDown() override {
        // The form is pointed away from the destination dialog before the base tear-down, while
        // the dialog still exists.
        form.SetDialogs(nullptr, &charactorForm, &buffForm);
        MainFormTest::TearDown();
    }

    // A character whose macros carry the tag 命中 (through its variable).
    void AddFighter(const std::string& name = "アリス") {
        FillDialogData(name);
        TTRPGCharactorData& d = charactorForm.Data();
        d.SetMP_Type(tpcNowMax);
        d.Values().Clear();
        d.Values().Add("命中 = 3");
        d.Message().Clear();
        d.Message().Add("2d6+{命中} 攻撃");
        d.Message().Add("3B6 射撃");
        d.Message().Add("攻撃 です");
        form.AddCharactor();
    }
    // A click on row i of the macro list, as the mouse makes it.
    void ClickMacro(int i) {
        // Asks the list box where row i is, so that the click lands 2 pixels inside that row.
        RECT r{};
        SendMessageW(form.ListBox1.Handle(), LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        LPARAM at = MAKELPARAM(r.left + 2, r.top + 2);
        SendMessageW(form.ListBox1.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(form.ListBox1.Handle(), WM_LBUTTONUP, 0, at);
    }
    void DoubleClickMacro(int i) {
        // The same down, up, double-click, up sequence that Windows delivers for a real
        // double-click.
        ClickMacro(i);
        RECT r{};
        SendMessageW(form.ListBox1.Handle(), LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        LPARAM at = MAKELPARAM(r.left + 2, r.top + 2);
        SendMessageW(form.ListBox1.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageW(form.ListBox1.Handle(), WM_LBUTTONUP, 0, at);
    }
    void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }
    void DoubleClick(HWND label) {
        SendMessageW(label, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
        SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    }
    std::wstring Box() const { return WindowTextOf(form.Memo1.Handle()); }
    void ChooseTakIrc() {
        // The watcher must be in place before the menu command, because Choose blocks until the
        // modal selection box is answered with IDOK. The title then names the chosen client.
        BoxWatcher ok(L"対象プロセスの選択", IDOK, std::chrono::milliseconds(kPatienceMs), L"KarveloForm");
        Choose(form.S1);
        ASSERT_TRUE(ok.Result().found);
        ASSERT_EQ(WindowTextOf(form.Handle()), L"Karvelo : TakIRC");
    }

    // typed holds (control id, text) pairs. keys and Entered() show whether Enter followed the
    // text, and answering makes the fake client silent.
    OneTakIrcDesktop desktop;
    std::unique_ptr<TDestEditForm> dest;
};

// ---------------------------------------------------------------- macro list and sending

TEST_F(PlayTest, PickingAMacroComposesAndShowsItsLetters) {
    // The macro's dice letter, B, appears on the three dice labels. The no-dice macro puts the
    // default "d" back.
    AddFighter();
    form.SelectCharactor(0);
    ClickMacro(1);
    EXPECT_EQ(Box(), L"3B6 射撃");
    for (HWND l : {form.Label9.Handle(), form.Label10.Handle(), form.Label11.Handle()})
        EXPECT_EQ(WindowTextOf(l), L"B");
    ClickMacro(2);
    EXPECT_EQ(Box(), L"攻撃 です");
    EXPECT_EQ(WindowTextOf(form.Label9.Handle()), L"d");
}

TEST_F(PlayTest, TurnSettingsAndActiveModifiersEnterTheCommand) {
    AddFighter();
    // Modifier 毒 on the first character adds no dice and a bonus of -1. It lasts 3 rounds and is
    // active.
    AddBuff(0, "毒", "命中", 0, -1, 3);
    form.SelectCharactor(0);
    ClickMacro(0);
    // The modifiers' bonuses come before the macro's own +3 from its variable, and their names
    // follow in brackets.
    EXPECT_EQ(Box(), L"2d6-1+3 攻撃[毒]");
    // Fate 2 and modifier 1 (+1 die, +2, 祝福), set as the user would.
    Click(form.CheckBox1.Handle());
    form.FateDSE.SetValue(2);
    form.B1DSE.SetValue(1);
    form.B1BDSE.SetValue(2);
    form.Edit1.SetText("祝福");
    // Fate 2 adds two dice: 2d6 becomes 4d6.
    EXPECT_EQ(Box(), L"4d6-1+3 攻撃[フェイト2][毒]") << "modifier 1 is not ticked yet";
    Click(form.CheckBox3.Handle());
    // Ticking modifier 1 adds its die and +2: 4d6 becomes 5d6+2. The modifier names come in the
    // order fate, modifier 1, then the character's modifiers.
    EXPECT_EQ(Box(), L"5d6+2-1+3 攻撃[フェイト2][祝福][毒]");

    // A hand edit is replaced by the next composition.
    form.Memo1.SetText("手で書いた");
    Click(form.CheckBox4.Handle());  // modifier 2: no dice, no bonus, no note
    EXPECT_EQ(Box(), L"5d6+2-1+3 攻撃[フェイト2][祝福][毒]");

    // Unticking the active modifier's row recomposes without it.
    form.ListView2.SetChecked(0, false);
    EXPECT_FALSE(form.Play().Charactor(0)->Buffs().Items(0)->Checked());
    EXPECT_EQ(Box(), L"5d6+2+3 攻撃[フェイト2][祝福]");
}

TEST_F(PlayTest, NothingComposesWithoutAPickedMacro) {
    AddFighter();
    AddFighter("ボブ");
    form.SelectCharactor(0);
    form.Memo1.SetText("そのまま");
    form.FateDSE.SetValue(3);
    Click(form.CheckBox1.Handle());
    // With no macro picked, the fate changes leave the hand-written text alone and the dice letter
    // at "d".
    EXPECT_EQ(Box(), L"そのまま");
    EXPECT_EQ(WindowTextOf(form.Label9.Handle()), L"d");
    // Another character becoming current keeps the last command.
    ClickMacro(1);
    form.SelectCharactor(1);
    EXPECT_EQ(form.ListBox1.SelectedIndex(), -1);
    // The last picked macro, 3B6, is recomposed with fate 3 for the newly current character: 3 + 3
    // = 6B6. The list itself loses its selection.
    EXPECT_EQ(Box(), L"6B6 射撃[フェイト3]");
}

TEST_F(PlayTest, SendButtonsPasteOrSayByTheirCaptions) {
    AddFighter();
    form.SelectCharactor(0);
    ChooseTakIrc();
    ClickMacro(2);
    struct Case {
        bool swapped;
        HWND (*button)(TMainForm&);
        bool enter;
    } cases[] = {
        {false, [](TMainForm& f) { return f.Button1.Handle(); }, false},
        {false, [](TMainForm& f) { return f.Button2.Handle(); }, true},
        {true, [](TMainForm& f) { return f.Button1.Handle(); }, true},
        {true, [](TMainForm& f) { return f.Button2.Handle(); }, false},
    };
    // In the plain layout Button1 pastes without Enter and Button2 speaks with Enter. Ticking
    // CheckBox2 swaps the captions and the actions together. Each case clicks the box only when
    // its state differs, so the cases hold in any order.
    for (const auto& c : cases) {
        if (form.CheckBox2.Checked() != c.swapped) Click(form.CheckBox2.Handle());
        EXPECT_EQ(WindowTextOf(form.Button1.Handle()), c.swapped ? L"直接発言" : L"貼りつけ");
        EXPECT_EQ(WindowTextOf(form.Button2.Handle()), c.swapped ? L"貼りつけ" : L"直接発言");
        desktop.typed.clear();
        desktop.keys.clear();
        Click(c.button(form));
        ASSERT_EQ(desktop.typed.size(), 1u);
        EXPECT_EQ(W(desktop.typed[0].second), L"攻撃 です");
        // 5 is the control id that the fake desktop gives to TakIRC's input line.
        EXPECT_EQ(desktop.typed[0].first, 5u) << "into TakIRC's input control";
        EXPECT_EQ(desktop.Entered(), c.enter) << c.swapped;
    }
    // A double-click in the macro list pastes without Enter, whatever the
    // captions say.
    desktop.typed.clear();
    desktop.keys.clear();
    // Row 1 is the 3B6 macro, so the double-click sends that line, not the earlier one.
    DoubleClickMacro(1);
    ASSERT_EQ(desktop.typed.size(), 1u);
    EXPECT_EQ(W(desktop.typed[0].second), L"3B6 射撃");
    EXPECT_FALSE(desktop.Entered());
}

TEST_F(PlayTest, AClientThatDoesNotAnswerGetsTheErrorBoxAndNothingElse) {
    AddFighter();
    form.SelectCharactor(0);
    ChooseTakIrc();
    ClickMacro(2);
    desktop.answering = false;
    desktop.typed.clear();
    desktop.keys.clear();
    // The watcher records the error box titled "Karvelo", with its texts and icon, and closes it.
    BoxWatcher box(L"Karvelo");
    Click(form.Button2.Handle());  // "直接発言"
    auto seen = box.Result();
    ASSERT_TRUE(seen.found);
    ASSERT_FALSE(seen.texts.empty());
    EXPECT_EQ(seen.texts.back(), L"TakIRC が応答しません.");
    EXPECT_NE(seen.icon, nullptr);
    // When the client does not answer, neither the text nor Enter reaches it.
    EXPECT_TRUE(desktop.typed.empty());
    EXPECT_TRUE(desktop.keys.empty());
    // The window carries on: the next send, once the client answers, works.
    desktop.answering = true;
    Click(form.Button2.Handle());
    ASSERT_EQ(desktop.typed.size(), 1u);
    EXPECT_TRUE(desktop.Entered());
}

TEST_F(PlayTest, ALineTheBotWouldNotReadWhollyIsWarnedAboutOnTheNoticeLine) {
    FillDialogData("アリス");
    TTRPGCharactorData& d = charactorForm.Data();
    d.Message().Clear();
    d.Message().Add("2D6 >= 7 命中");
    d.Message().Add("3B6>=4 射撃");
    d.Message().Add("2d6 回避");
    form.AddCharactor();
    form.SelectCharactor(0);
    form.Show();
    ChooseTakIrc();
    const std::wstring tail = L"（クリックで閉じます）";
    // Sends the STN_CLICKED notice that the form would get from its notice label.
    auto clickNotice = [&] {
        SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(form.Label12.Handle()), STN_CLICKED),
                     reinterpret_cast<LPARAM>(form.Label12.Handle()));
    };

    // A comparison after a blank: shown when picked, sent as written.
    ClickMacro(0);
    EXPECT_EQ(Box(), L"2D6 >= 7 命中");
    // The warning says the dice bot reads only up to the blank, so the comparison is lost. The
    // line is still sent exactly as written.
    ASSERT_TRUE(IsWindowVisible(form.Label12.Handle()));
    EXPECT_EQ(WindowTextOf(form.Label12.Handle()),
              L"※ 「2D6 >= 7」は、ダイスボットが空白の前の「2D6」までしか読まないため、比較が外れます。"
              L"「2D6>=7」のように空白を入れずに書いてください" +
                  tail);
    desktop.typed.clear();
    Click(form.Button1.Handle());
    ASSERT_EQ(desktop.typed.size(), 1u);
    EXPECT_EQ(W(desktop.typed[0].second), L"2D6 >= 7 命中");

    // A macro the bot reads takes the warning away.
    ClickMacro(2);
    EXPECT_EQ(Box(), L"2d6 回避");
    EXPECT_FALSE(IsWindowVisible(form.Label12.Handle()));
    EXPECT_EQ(form.NoticeText(), "");

    // Dice that count successes: no warning until a bonus is added, which
    // is left out and named; taking the bonus off takes the warning away.
    ClickMacro(1);
    EXPECT_EQ(Box(), L"3B6>=4 射撃");
    EXPECT_EQ(form.NoticeText(), "");
    form.B1BDSE.SetValue(10);
    form.Edit1.SetText("援護");
    Click(form.CheckBox3.Handle());
    EXPECT_EQ(Box(), L"3B6>=4 射撃[援護]");
    // A +10 bonus on dice that count successes is left out of the command and named on the notice
    // line.
    EXPECT_EQ(WindowTextOf(form.Label12.Handle()),
              L"※ 「3B6>=4」は成功数を数えるダイスのため、修正値+10を入れずに送ります" + tail);
    Click(form.CheckBox3.Handle());
    EXPECT_EQ(Box(), L"3B6>=4 射撃");
    EXPECT_FALSE(IsWindowVisible(form.Label12.Handle()));

    // Beside another notice, and put away with it by a click; the next
    // composition that has something to say shows it again.
    form.SetNotice(TMainForm::Notice::Target, "送り先が見つかりません");
    ClickMacro(0);
    // rfind from position 0 tests whether the text starts with this prefix. The warning follows
    // the existing notice after a full-width space.
    EXPECT_EQ(WindowTextOf(form.Label12.Handle()).rfind(L"※ 送り先が見つかりません　※ 「2D6 >= 7」は", 0), 0u);
    ClickMacro(2);
    EXPECT_EQ(WindowTextOf(form.Label12.Handle()), L"※ 送り先が見つかりません" + tail);
    ClickMacro(0);
    // A click hides the line and clears all of its notices. Picking macro 0 again after another
    // macro shows the warning anew.
    clickNotice();
    EXPECT_FALSE(IsWindowVisible(form.Label12.Handle()));
    EXPECT_EQ(form.NoticeText(), "");
    ClickMacro(1);
    ClickMacro(0);
    EXPECT_TRUE(IsWindowVisible(form.Label12.Handle()));
}

// ---------------------------------------------------------------- resources and the GM list

TEST_F(PlayTest, ResourceEditsWriteBackAndAMaximumMovesTheCurrentValue) {
    AddFighter();
    form.SelectCharactor(0);
    TDecodedTRPGCharactorData* c = form.Play().Charactor(0);
    HWND gm = form.ListView1.Handle();
    // Each edit writes straight into the current character, and the GM list row shows it as
    // current/max.
    form.HPDSE.SetValue(20);
    EXPECT_EQ(c->HP_Now(), 20);
    EXPECT_EQ(CellText(gm, 0, 1), L"20/30");

    // Raising the maximum from 12 to 17 moves the current value up by the same 5: 10 becomes 15.
    form.MMPDSE.SetValue(17);  // MP 10/12 -> maximum +5
    EXPECT_EQ(WindowTextOf(form.MPDSE.Handle()), L"15");
    EXPECT_EQ(c->MP_Now(), 15);
    EXPECT_EQ(c->MP_Max(), 17);
    EXPECT_EQ(CellText(gm, 0, 2), L"15/17");

    // Lowering the maximum by 20 takes the current value from 20 down to 0.
    form.MHPDSE.SetValue(10);  // HP 20/30 -> maximum -20
    EXPECT_EQ(c->HP_Now(), 0);
    EXPECT_EQ(c->HP_Max(), 10);

    form.HPDSE.SetValue(-20000);
    EXPECT_EQ(c->HP_Now(), -9999) << "the current HP stops at -9999";

    // With no character current, changes go nowhere.
    form.Play().Select(-1);
    form.HPDSE.SetValue(7);
    EXPECT_EQ(c->HP_Now(), -9999);
}

TEST_F(PlayTest, LoadingValuesBeyondTheEditsClampsThemWithoutDraggingTheCurrentValue) {
    FillDialogData("巨人");
    charactorForm.Data().SetHP_Now(12000);
    charactorForm.Data().SetHP_Max(20000);
    form.AddCharactor();
    form.SelectCharactor(0);
    TDecodedTRPGCharactorData* c = form.Play().Charactor(0);
    // 12000 and 20000 are both cut to the edits' upper limit of 9999. Current stays 9999 instead
    // of falling with the maximum's cut of 10001.
    EXPECT_EQ(WindowTextOf(form.HPDSE.Handle()), L"9999");
    EXPECT_EQ(WindowTextOf(form.MHPDSE.Handle()), L"9999");
    EXPECT_EQ(c->HP_Now(), 9999);
    EXPECT_EQ(c->HP_Max(), 9999);
}

TEST_F(PlayTest, DoubleClickingAResourceNamePutsItsValuesIntoTheCommandBox) {
    AddFighter();
    form.SelectCharactor(0);
    struct Case {
        std::string before;
        HWND label;
        std::wstring after;
    } cases[] = {
        {"", form.HPLA.Handle(), L"体力 25/30"},
        {"2d6 攻撃", form.HPLA.Handle(), L"2d6 攻撃 体力 25/30"},
        {"  \t ", form.HPLA.Handle(), L"体力 25/30"},
        {"ｘ", form.MPLA.Handle(), L"ｘ MP 10/12"},
    };
    // The label's name and values are appended after one space. A blank or whitespace-only box is
    // replaced instead.
    for (const auto& c : cases) {
        form.Memo1.SetText(c.before);
        DoubleClick(c.label);
        EXPECT_EQ(Box(), c.after);
    }
    // Current value only, and not shown at all.
    form.ShowParam(tpcNow, form.FPDSE, form.MFPDSE, form.FPLA, form.FPLB, 3, 5);
    form.Memo1.SetText("");
    DoubleClick(form.FPLA.Handle());
    EXPECT_EQ(Box(), L"FP 3");
    form.ShowParam(tpcNone, form.FMPDSE, form.MFMPDSE, form.FMPLA, form.FMPLB, 1, 1);
    form.FMPLA.onDoubleClick();
    EXPECT_EQ(Box(), L"FP 3");
}

TEST_F(PlayTest, DeletingTheCurrentCharacterEmptiesItsLists) {
    AddFighter();
    AddFighter("ボブ");
    AddBuff(0, "毒", "命中", 0, -1, 3);
    Choose(form.GMG1);
    form.ListView1.SetSelected(0, true);
    ASSERT_EQ(form.Play().Current(), 0);
    ASSERT_EQ(form.ListView2.Count(), 1);
    form.Memo1.SetText("残る");
    // Deleting the current character leaves no character current and empties the macro and
    // modifier lists. The command box keeps its text.
    form.D2->Click();  // from its context menu
    EXPECT_EQ(form.Play().Current(), -1);
    EXPECT_EQ(form.Play().Count(), 1);
    ASSERT_EQ(form.ListView1.Count(), 1);
    EXPECT_EQ(CellText(form.ListView1.Handle(), 0, 0), L"ボブ");
    EXPECT_EQ(form.ListBox1.Count(), 0);
    EXPECT_EQ(form.ListView2.Count(), 0);
    EXPECT_EQ(Box(), L"残る");
    // Clicking the remaining row brings its data back.
    form.ListView1.SetSelected(0, true);
    EXPECT_EQ(form.Play().Current(), 0);
    EXPECT_EQ(form.ListBox1.Count(), 3);
    // Nothing selected: nothing to delete.
    form.ListView1.ClearSelection();
    // With no GM list row selected, the delete does nothing.
    form.D2->Click();  // from its context menu
    EXPECT_EQ(form.Play().Count(), 1);
}

// ---------------------------------------------------------------- modifiers and rounds

TEST_F(PlayTest, RoundsCountModifiersDownAndTheHeaderFollows) {
    AddFighter();
    AddFighter("ボブ");
    AddBuff(0, "祝福", "命中", 1, 0, 3);
    // A modifier with 0 rounds lasts indefinitely and is shown as 永久.
    AddBuff(0, "加護", "回避", 0, 1, 0);          // lasting
    AddBuff(0, "眠気", "命中", 0, -1, 1, false);  // inactive, counts down all the same
    AddBuff(1, "毒", "命中", 0, -1, 2);           // another character's
    form.SelectCharactor(0);
    HWND list = form.ListView2.Handle();
    EXPECT_EQ(CellText(list, 0, 2), L"3R");
    Choose(form.N3);
    // One N3 counts every modifier down by one. The header shows Round() + 1, and the expired
    // inactive 眠気 drops out.
    EXPECT_EQ(HeaderText(list, 0), L"修正名(現在:2ターン目)");
    ASSERT_EQ(form.ListView2.Count(), 2);
    EXPECT_EQ(CellText(list, 0, 2), L"2R");
    EXPECT_EQ(CellText(list, 1, 2), L"永久");
    EXPECT_EQ(form.Play().Charactor(1)->Buffs().Items(0)->Left(), 1) << "every character's modifiers count down";
    Choose(form.N3);
    Choose(form.N3);
    // After three rounds Round() is 3, so the header reads 4. 祝福 has run out, and so has ボブ's 毒 (2
    // rounds).
    EXPECT_EQ(HeaderText(list, 0), L"修正名(現在:4ターン目)");
    EXPECT_EQ(form.Play().Round(), 3);
    ASSERT_EQ(form.ListView2.Count(), 1);
    EXPECT_EQ(CellText(list, 0, 0), L"加護");
    EXPECT_EQ(form.Play().Charactor(1)->Buffs().Count(), 0);

    Choose(form.C2);
    // C2 sets the header back to round 1 and keeps the remaining modifier.
    EXPECT_EQ(HeaderText(list, 0), L"修正名(現在:1ターン目)");
    EXPECT_EQ(form.ListView2.Count(), 1);
    Choose(form.N3);
    // R1 removes the lasting 加護 as well and leaves the round count as it is.
    Choose(form.R1);
    EXPECT_EQ(form.ListView2.Count(), 0);
    EXPECT_EQ(form.Play().Charactor(0)->Buffs().Count(), 0);
    EXPECT_EQ(HeaderText(list, 0), L"修正名(現在:2ターン目)");
}

TEST_F(PlayTest, WithoutACurrentCharacterOnlyTheRoundCounterMoves) {
    AddFighter();
    AddBuff(0, "毒", "命中", 0, -1, 2);
    // With no character selected, these context-menu items delete nothing, and no dialog needs
    // answering.
    form.A1->Click();  // from its context menu
    form.D1->Click();  // from its context menu
    Choose(form.R1);
    Choose(form.N3);
    EXPECT_EQ(HeaderText(form.ListView2.Handle(), 0), L"修正名(現在:2ターン目)");
    // The round still counts the modifier down from 2 to 1. The empty list stays empty.
    EXPECT_EQ(form.Play().Charactor(0)->Buffs().Items(0)->Left(), 1);
    EXPECT_EQ(form.ListView2.Count(), 0);
}

TEST_F(PlayTest, DeletingTheSelectedModifier) {
    AddFighter();
    AddBuff(0, "毒", "命中", 0, -1, 2);
    AddBuff(0, "祝福", "命中", 1, 0, 2);
    form.SelectCharactor(0);
    ClickMacro(0);
    // 祝福 adds one die, giving 3d6. The names are joined by a comma in list order.
    EXPECT_EQ(Box(), L"3d6-1+3 攻撃[毒,祝福]");
    form.ListView2.SetSelected(0, true);
    form.D1->Click();  // from its context menu
    ASSERT_EQ(form.ListView2.Count(), 1);
    EXPECT_EQ(CellText(form.ListView2.Handle(), 0, 0), L"祝福");
    EXPECT_EQ(form.Play().Charactor(0)->Buffs().Count(), 1);
    // Deleting the modifier also recomposes the command without its -1.
    EXPECT_EQ(Box(), L"3d6+3 攻撃[祝福]");
}

TEST_F(PlayTest, EditAddsAModifierThroughTheDialogAndCancelChangesNothing) {
    AddFighter();
    form.SelectCharactor(0);
    ClickMacro(0);
    HWND memo = buffForm.Memo1.Handle();
    HWND ok = buffForm.Button1.Handle();
    ASSERT_NE(memo, nullptr);
    {
        // Closed with the close box: nothing changes.
        BoxWatcher closed(L"能力値修正の設定", kCloseWindow, std::chrono::milliseconds(kPatienceMs), L"KarveloForm");
        // kCloseWindow makes the watcher close the dialog by its close box, which adds no
        // modifier.
        form.A1->Click();  // from its context menu
        EXPECT_TRUE(closed.Result().found);
        EXPECT_EQ(form.ListView2.Count(), 0);
    }
    {
        // The callback fills the dialog's text and posts the OK click. A posted click is handled
        // by the dialog's own message loop after the callback returns.
        BoxWatcher filled(L"能力値修正の設定", L"KarveloForm", [&](HWND) {
            SendMessageW(memo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"命中"));
            PostMessageW(ok, BM_CLICK, 0, 0);
        });
        form.ListView2.onDoubleClick();  // a double-click with no row selected adds, like "編集(&E)"
        EXPECT_TRUE(filled.Result().found);
    }
    ASSERT_EQ(form.ListView2.Count(), 1);
    HWND list = form.ListView2.Handle();
    EXPECT_EQ(CellText(list, 0, 1), L"命中");
    // A modifier added through the dialog starts ticked, with 18 rounds.
    EXPECT_EQ(CellText(list, 0, 2), L"18R");
    EXPECT_TRUE(form.ListView2.Checked(0));
    EXPECT_EQ(form.Play().Charactor(0)->Buffs().Count(), 1);
}

}  // namespace
}  // namespace karvelo

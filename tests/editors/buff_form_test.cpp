// The modifier editor as the user meets it: real modal runs, with a second
// thread reading the dialog, typing, ticking and clicking.
#include "editors/buff_form.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "shown_controls.h"
#include "text/codepage.h"
#include "ui/application.h"

namespace karvelo {
namespace {

using namespace karvelo::dialogtest;
using Lines = std::vector<std::string>;

// The main window stands in as the owner; one for the whole program, since
// Wine takes seconds to take down a visible top-level window.
HWND Owner() {
    static HWND owner = CreateWindowExW(0, L"STATIC", L"Karvelo : プロセス設定なし", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                        100, 80, 560, 540, nullptr, nullptr, nullptr, nullptr);
    return owner;
}

// This is the same helper as in the rules test, except that checked has no default here.
void Fill(TTRPGBuff& b, const std::string& name, int dice, int val, const Lines& tags, int left, bool checked) {
    b.SetName(name);
    b.SetEffectDices(dice);
    b.SetEffectVal(val);
    b.Tags().Assign(tags);
    b.SetLeft(left);
    b.SetChecked(checked);
}

// What the dialog shows, read by the user.
struct Seen {
    // All texts are read as wide strings, exactly as each control holds them.
    std::wstring name, memo, dice, value, rounds;
    std::vector<std::wstring> choices;
    // The ticks run parallel to choices, one per list row in row order.
    std::vector<bool> ticks;
    bool permanent = false, roundsShown = false, turnShown = false, okEnabled = false;
};

// SetUp creates a fresh, hidden dialog for each test, owned by the shared Owner. The ASSERT stops
// the test at once if Create fails.
struct BuffFormTest : ::testing::Test {
    TBuffForm form;

    void SetUp() override { ASSERT_TRUE(form.Create(Owner())); }

    // The main window's way of opening the dialog: the modifier (none for a
    // new one), then the tags of the character's macros as choices.
    bool ExecuteWith(const TTRPGBuff* buff, const Lines& choices, const std::function<void()>& user,
                     bool* shown = nullptr) {
        // A null buff gives a fresh modifier. Passing null to SetTagChoices empties the choices
        // before they are added, so choices from an earlier run do not pile up.
        form.SetBuff(buff);
        form.SetTagChoices(nullptr);
        for (const std::string& c : choices) form.TagChoices().Add(c);
        // The user callback does all its reading and clicking while Execute runs modally. The
        // result is Execute's return, and shown reports whether the dialog appeared.
        return RunModal(
            form.Handle(), [&] { return form.Execute(); }, user, shown);
    }

    HWND Dlg() const { return form.Handle(); }
    // These map each role to the form's control member, so each control name appears only here.
    HWND Name() const { return form.Edit1.Handle(); }
    HWND List() const { return form.CheckListBox1.Handle(); }
    HWND Memo() const { return form.Memo1.Handle(); }
    HWND Dice() const { return form.DSE2.Handle(); }
    HWND Value() const { return form.DSE3.Handle(); }
    HWND Permanent() const { return form.CheckBox1.Handle(); }
    HWND Rounds() const { return form.DSE1.Handle(); }
    HWND Turn() const { return form.Label5.Handle(); }
    HWND Ok() const { return form.Button1.Handle(); }
    HWND Cancel() const { return form.Button2.Handle(); }

    // Look takes one snapshot from the user thread, so the test can compare it after the modal run
    // has ended.
    Seen Look() const {
        Seen s;
        s.name = TextOf(Name());
        s.memo = TextOf(Memo());
        s.dice = TextOf(Dice());
        s.value = TextOf(Value());
        s.rounds = TextOf(Rounds());
        s.choices = Rows(List());
        for (int i = 0; i < RowCount(List()); ++i) s.ticks.push_back(RowTicked(List(), i));
        s.permanent = IsChecked(Permanent());
        s.roundsShown = IsWindowVisible(Rounds());
        s.turnShown = IsWindowVisible(Turn());
        s.okEnabled = IsWindowEnabled(Ok());
        return s;
    }
    // Clicking a row's box toggles it, so a second Tick on the same choice unticks it. The ASSERT
    // returns only from Tick when the choice is missing.
    void Tick(const std::wstring& choice) {
        int row = RowOf(List(), choice);
        ASSERT_GE(row, 0);
        EXPECT_TRUE(ClickRowBox(List(), row));
    }
};

// After Create the dialog must be hidden, owned by Owner, with a fixed-size modal frame and each
// control's default text.
TEST_F(BuffFormTest, IsCreatedHiddenWithItsControls) {
    HWND dlg = Dlg();
    EXPECT_FALSE(IsWindowVisible(dlg));
    EXPECT_EQ(TextOf(dlg), L"能力値修正の設定");
    EXPECT_EQ(GetWindow(dlg, GW_OWNER), Owner());
    LONG_PTR style = GetWindowLongPtrW(dlg, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(GetWindowLongPtrW(dlg, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);

    ExpectEveryControlUsesTheDialogFont(dlg);
    ExpectShown(dlg, form.Font(), form.Dpi(),
                {
                    {form.Label1.Handle(), L"状態名"},
                    {Name(), L""},
                    {form.GroupBox1.Handle(), L"修正変数/タグ"},
                    {form.GroupBox2.Handle(), L"修正変数/タグ(自由入力)"},
                    {form.Label2.Handle(), L"効果量"},
                    {Dice(), L"0"},
                    {form.Label3.Handle(), L"d/r"},
                    {Value(), L"+0"},
                    {form.Label4.Handle(), L"継続ラウンド数"},
                    {Permanent(), L"永久"},
                    {Rounds(), L"18"},
                    {Turn(), L"ターン"},
                    {Ok(), L"OK"},
                    {Cancel(), L"キャンセル"},
                });
    // Each list sits inside its group, clear of the group's caption.
    RECT group1 = RectInParent(form.GroupBox1.Handle()), group2 = RectInParent(form.GroupBox2.Handle());
    RECT list = RectInParent(List()), memo = RectInParent(Memo());
    EXPECT_TRUE(Inside(list, group1));
    EXPECT_TRUE(Inside(memo, group2));
    // The 14-pixel gap keeps each list clear of its group's caption.
    EXPECT_GE(list.top - group1.top, 14);
    EXPECT_GE(memo.top - group2.top, 14);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(List(), WM_GETFONT, 0, 0)), form.Font());
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(Memo(), WM_GETFONT, 0, 0)), form.Font());

    LONG_PTR memoStyle = GetWindowLongPtrW(Memo(), GWL_STYLE);
    EXPECT_TRUE(memoStyle & ES_MULTILINE);
    EXPECT_TRUE(memoStyle & WS_VSCROLL);
    EXPECT_TRUE(memoStyle & WS_HSCROLL);
    // OK is the default push button, so Enter presses it, but only while it is enabled (see
    // EnterDoesNothingWhileOkIsDisabled).
    EXPECT_EQ(GetWindowLongPtrW(Ok(), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    // The check list is a list view with the checkbox extended style, so ticks are read and
    // clicked per row.
    EXPECT_TRUE(SendMessageW(List(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES);
}

// Even a cancelled run of a new modifier leaves Buff with its defaults: 18 rounds and Checked
// true.
TEST_F(BuffFormTest, ANewModifierOpensEmptyWith18RoundsAndOkDisabled) {
    Seen seen;
    bool shown = false;
    EXPECT_FALSE(ExecuteWith(
        nullptr, {"b", "A", "c", "a", "B"},
        [&] {
            seen = Look();
            ClickToClose(Cancel());
        },
        &shown));
    ASSERT_TRUE(shown);
    EXPECT_EQ(seen.name, L"");
    EXPECT_EQ(seen.memo, L"");
    EXPECT_FALSE(seen.permanent);
    EXPECT_EQ(seen.rounds, L"18");
    EXPECT_TRUE(seen.roundsShown);
    EXPECT_TRUE(seen.turnShown);
    EXPECT_EQ(seen.dice, L"0");
    EXPECT_EQ(seen.value, L"+0");
    EXPECT_FALSE(seen.okEnabled);
    // Sorted, and choices differing only in letter case offered once.
    EXPECT_EQ(seen.choices, (std::vector<std::wstring>{L"A", L"b", L"c"}));
    EXPECT_EQ(seen.ticks, (std::vector<bool>{false, false, false}));
    // The choices themselves are left sorted that way.
    EXPECT_EQ(form.TagChoices().Lines(), (Lines{"A", "b", "c"}));
    EXPECT_EQ(form.Buff().Left(), 18);
    EXPECT_TRUE(form.Buff().Checked());
}

// The steps act on the same dialog one after another, so the memo text accumulates. Blanks and
// then empty lines still leave OK off, a tick turns it on, unticking turns it off, "x" turns it
// on, deleting all text turns it off, and an ideographic space turns it on.
TEST_F(BuffFormTest, OkFollowsWhatIsTypedAndTicked) {
    struct Step {
        const char* what;
        std::function<void(BuffFormTest&)> act;
        bool okEnabled;
    } steps[] = {
        {"blanks typed", [](BuffFormTest& t) { Type(t.Memo(), L"  \t"); }, false},
        {"empty lines typed", [](BuffFormTest& t) { Type(t.Memo(), L"\n\n"); }, false},
        {"a choice ticked", [](BuffFormTest& t) { t.Tick(L"命中"); }, true},
        {"the choice unticked", [](BuffFormTest& t) { t.Tick(L"命中"); }, false},
        {"a tag typed", [](BuffFormTest& t) { Type(t.Memo(), L"x"); }, true},
        {"the text deleted", [](BuffFormTest& t) { Retype(t.Memo(), L""); }, false},
        {"an ideographic space typed", [](BuffFormTest& t) { Type(t.Memo(), L"　"); }, true},
    };
    std::vector<bool> okSeen;
    bool okAtStart = true;
    ExecuteWith(nullptr, {"命中", "回避"}, [&] {
        okAtStart = IsWindowEnabled(Ok());
        // Clicking into the memo first makes the typed keys go to it.
        ClickInto(Memo());
        for (const Step& s : steps) {
            s.act(*this);
            okSeen.push_back(IsWindowEnabled(Ok()) != FALSE);
        }
        ClickToClose(Cancel());
    });
    EXPECT_FALSE(okAtStart);
    ASSERT_EQ(okSeen.size(), std::size(steps));
    for (size_t i = 0; i < std::size(steps); ++i) EXPECT_EQ(okSeen[i], steps[i].okEnabled) << steps[i].what;
}

// Enter is pressed while OK is disabled; the dialog must stay visible, and Cancel then ends the
// run with false.
TEST_F(BuffFormTest, EnterDoesNothingWhileOkIsDisabled) {
    bool stillOpen = false;
    EXPECT_FALSE(ExecuteWith(nullptr, {}, [&] {
        ClickInto(Name());
        Type(Name(), L"祝福");
        PressKey(Dlg(), VK_RETURN);
        stillOpen = IsWindowVisible(Dlg()) != FALSE;
        ClickToClose(Cancel());
    }));
    EXPECT_TRUE(stillOpen);
}

TEST_F(BuffFormTest, TypedAndTickedTagsNameEffectAndRoundsMakeTheModifier) {
    // Memo lines 命中 and 追加 plus the ticked 命中 and 回避 give three tags. 命中 is kept once and the
    // trailing empty lines are dropped.
    EXPECT_TRUE(ExecuteWith(nullptr, {"命中", "回避", "ダメージ"}, [&] {
        SaveScreenshot(Dlg(), "buff_form_new");
        ClickInto(Name());
        Type(Name(), L"祝福");
        ClickInto(Memo());
        Type(Memo(), L"命中\n追加\n\n");
        Tick(L"命中");
        Tick(L"回避");
        ClickInto(Dice());
        Retype(Dice(), L"2");
        ClickInto(Value());
        Retype(Value(), L"-1");
        ClickInto(Rounds());
        Retype(Rounds(), L"3");
        ClickInto(Name());  // leaving a number box settles its number
        SaveScreenshot(Dlg(), "buff_form_filled");
        ClickToClose(Ok());
    }));
    const TTRPGBuff& b = form.Buff();
    EXPECT_EQ(b.Name(), "祝福");
    EXPECT_EQ(b.Tags().Count(), 3u);  // 命中 once, no empty tag
    EXPECT_TRUE(b.Tags().Contains("命中"));
    EXPECT_TRUE(b.Tags().Contains("回避"));
    EXPECT_TRUE(b.Tags().Contains("追加"));
    EXPECT_FALSE(b.Tags().Contains(""));
    EXPECT_EQ(b.EffectDices(), 2);
    EXPECT_EQ(b.EffectVal(), -1);
    EXPECT_EQ(b.Left(), 3);
    // Checked keeps the new modifier's default true.
    EXPECT_TRUE(b.Checked());
}

// An existing modifier opens with its tags as typed lines and no ticks, even for 命中, which is also
// a choice. OK is enabled at once because the memo holds text, and the value shows its sign, "+3".
TEST_F(BuffFormTest, AnExistingModifierShowsItsTagsUntickedAndOkAtOnce) {
    TTRPGBuff existing;
    Fill(existing, "加速", 2, 3, {"命中", "回避"}, 4, false);
    Seen seen;
    EXPECT_FALSE(ExecuteWith(&existing, {"命中", "ダメージ"}, [&] {
        seen = Look();
        ClickToClose(Cancel());
    }));
    EXPECT_EQ(seen.name, L"加速");
    // Tags are stored as Shift-JIS bytes; the memo shows them converted, joined by CRLF.
    std::wstring expectedMemo = text::SjisToWide(existing.Tags()[0] + "\r\n" + existing.Tags()[1]);
    EXPECT_EQ(seen.memo, expectedMemo);
    EXPECT_EQ(seen.ticks, (std::vector<bool>{false, false}));
    EXPECT_TRUE(seen.okEnabled);
    EXPECT_EQ(seen.dice, L"2");
    EXPECT_EQ(seen.value, L"+3");
    EXPECT_EQ(seen.rounds, L"4");
    EXPECT_FALSE(seen.permanent);

    // Cancelled: Buff holds what the controls showed, Checked untouched.
    const TTRPGBuff& b = form.Buff();
    EXPECT_EQ(b.Name(), "加速");
    EXPECT_EQ(b.Tags(), existing.Tags());
    EXPECT_EQ(b.EffectDices(), 2);
    EXPECT_EQ(b.EffectVal(), 3);
    EXPECT_EQ(b.Left(), 4);
    EXPECT_FALSE(b.Checked());
}

// Ticking 永久 hides the rounds box and its "ターン" label. The box keeps its 5 while hidden, and OK
// with 永久 ticked stores Left 0.
TEST_F(BuffFormTest, PermanentHidesTheRoundsAndStoresZero) {
    TTRPGBuff existing;
    Fill(existing, "", 0, 1, {"a"}, 5, true);
    bool hiddenWhenTicked = false, shownWhenUnticked = false;
    std::wstring roundsAgain;
    EXPECT_TRUE(ExecuteWith(&existing, {}, [&] {
        Click(Permanent());
        hiddenWhenTicked = !IsWindowVisible(Rounds()) && !IsWindowVisible(Turn());
        Click(Permanent());
        shownWhenUnticked = IsWindowVisible(Rounds()) && IsWindowVisible(Turn());
        roundsAgain = TextOf(Rounds());
        Click(Permanent());
        ClickToClose(Ok());
    }));
    EXPECT_TRUE(hiddenWhenTicked);
    EXPECT_TRUE(shownWhenUnticked);
    EXPECT_EQ(roundsAgain, L"5");
    EXPECT_EQ(form.Buff().Left(), 0);

    // A lasting modifier opens with "永久" ticked and the rounds box hidden;
    // unticked, the box shows at least 1.
    Seen seen;
    // Passing the form's own Buff leaves it unchanged (see SetBuffCopiesOrStartsAFreshModifier),
    // so this run opens the stored permanent modifier. Unticking 永久 then shows the box at 1, and
    // OK stores 1.
    EXPECT_TRUE(ExecuteWith(&form.Buff(), {}, [&] {
        seen = Look();
        Click(Permanent());
        roundsAgain = TextOf(Rounds());
        ClickToClose(Ok());
    }));
    EXPECT_TRUE(seen.permanent);
    EXPECT_FALSE(seen.roundsShown);
    EXPECT_FALSE(seen.turnShown);
    EXPECT_EQ(roundsAgain, L"1");
    EXPECT_EQ(form.Buff().Left(), 1);
}

// Each of the three ways of closing returns false, hides the dialog and re-enables the owner. Buff
// still holds the typed name and tag.
TEST_F(BuffFormTest, EveryWayOfCancellingReturnsFalseYetStoresTheControls) {
    struct Way {
        const char* name;
        std::function<void(BuffFormTest&)> close;
    } ways[] = {
        {"キャンセル", [](BuffFormTest& t) { ClickToClose(t.Cancel()); }},
        {"Esc", [](BuffFormTest& t) { PressKey(t.Dlg(), VK_ESCAPE); }},
        {"close box", [](BuffFormTest& t) { PostMessageW(t.Dlg(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        bool shown = false;
        EXPECT_FALSE(ExecuteWith(
            nullptr, {},
            [&] {
                ClickInto(Name());
                Type(Name(), L"鈍足");
                ClickInto(Memo());
                Type(Memo(), L"回避");
                ClickInto(Name());
                way.close(*this);
            },
            &shown));
        EXPECT_TRUE(shown);
        EXPECT_FALSE(IsWindowVisible(Dlg()));
        EXPECT_TRUE(IsWindowEnabled(Owner()));
        EXPECT_EQ(form.Buff().Name(), "鈍足");
        EXPECT_EQ(form.Buff().Tags().Lines(), Lines{"回避"});
    }
}

// The cancelled first run stores the ticked "b" into Buff. The next opening with no modifier
// starts fresh, with no ticks and OK disabled.
TEST_F(BuffFormTest, TicksDoNotCarryOverToTheNextOpening) {
    ExecuteWith(nullptr, {"a", "b"}, [&] {
        Tick(L"b");
        ClickToClose(Cancel());
    });
    ASSERT_EQ(form.Buff().Tags().Lines(), Lines{"b"});
    Seen seen;
    EXPECT_FALSE(ExecuteWith(nullptr, {"a", "b"}, [&] {
        seen = Look();
        ClickToClose(Cancel());
    }));
    EXPECT_EQ(seen.ticks, (std::vector<bool>{false, false}));
    EXPECT_FALSE(seen.okEnabled);
}

// The tick enables OK, but the empty tag is dropped, so the modifier has no tag and Execute
// returns false.
TEST_F(BuffFormTest, OkWithOnlyAnEmptyChoiceTickedGivesNoModifier) {
    // An empty tag is dropped, so the modifier ends up without a tag.
    EXPECT_FALSE(ExecuteWith(nullptr, {""}, [&] {
        Tick(L"");
        ClickToClose(Ok());
    }));
    EXPECT_TRUE(form.Buff().Tags().Empty());
}

// SetBuff and SetTagChoices copy their argument: later changes to source or choices do not reach
// the form. Null restores the new-modifier defaults or empties the choices.
TEST_F(BuffFormTest, SetBuffCopiesOrStartsAFreshModifier) {
    TTRPGBuff source;
    Fill(source, "祝福", 1, -2, {"命中"}, 0, false);
    form.SetBuff(&source);
    source.SetName("changed");
    EXPECT_EQ(form.Buff().Name(), "祝福");
    EXPECT_EQ(form.Buff().EffectDices(), 1);
    EXPECT_EQ(form.Buff().EffectVal(), -2);
    EXPECT_EQ(form.Buff().Tags().Lines(), Lines{"命中"});
    EXPECT_EQ(form.Buff().Left(), 0);
    EXPECT_FALSE(form.Buff().Checked());

    form.SetBuff(&form.Buff());  // itself: unchanged
    EXPECT_EQ(form.Buff().Name(), "祝福");

    form.SetBuff(nullptr);
    EXPECT_EQ(form.Buff().Name(), "");
    EXPECT_EQ(form.Buff().EffectDices(), 0);
    EXPECT_EQ(form.Buff().EffectVal(), 0);
    EXPECT_TRUE(form.Buff().Tags().Empty());
    EXPECT_EQ(form.Buff().Left(), 18);
    EXPECT_TRUE(form.Buff().Checked());

    text::LineList choices;
    choices.Assign(Lines{"x", "y"});
    form.SetTagChoices(&choices);
    choices.Clear();
    EXPECT_EQ(form.TagChoices().Lines(), (Lines{"x", "y"}));
    form.SetTagChoices(nullptr);
    EXPECT_TRUE(form.TagChoices().Empty());
}

TEST_F(BuffFormTest, IsCentredOverItsOwner) {
    SetWindowPos(Owner(), nullptr, 200, 150, 600, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT dlg{};
    ExecuteWith(nullptr, {}, [&] {
        GetWindowRect(Dlg(), &dlg);
        ClickToClose(Cancel());
    });
    RECT owner{};
    GetWindowRect(Owner(), &owner);
    // A tolerance of 1 allows for the integer halving of odd widths and heights.
    EXPECT_NEAR((dlg.left + dlg.right) / 2, (owner.left + owner.right) / 2, 1);
    EXPECT_NEAR((dlg.top + dlg.bottom) / 2, (owner.top + owner.bottom) / 2, 1);
}

}  // namespace
}  // namespace karvelo

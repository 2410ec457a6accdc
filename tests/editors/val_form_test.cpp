// The variable editor as the user meets it: real modal runs, with a second
// thread reading the dialog, typing into it and closing it.
#include "editors/val_form.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <richedit.h>

#include "dialog_driver.h"
#include "shown_controls.h"
#include "ui/application.h"

namespace karvelo {
namespace {

using namespace karvelo::dialogtest;
using Lines = std::vector<std::string>;

// The main window stands in as the owner; one for the whole program, since
// Wine takes seconds to take down a visible top-level window.
HWND Owner() {
    // The static local creates the window on the first call only, so every test shares this one
    // owner, and the centring test's move of it stays for the tests that run after it.
    static HWND owner = CreateWindowExW(0, L"STATIC", L"Karvelo : プロセス設定なし", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                        100, 80, 560, 540, nullptr, nullptr, nullptr, nullptr);
    return owner;
}

// Each test gets a fresh form created over the shared owner; the ASSERT in SetUp ends the test
// before its body if Create fails.
struct ValFormTest : ::testing::Test {
    TValForm form;

    void SetUp() override { ASSERT_TRUE(form.Create(Owner())); }

    // Runs Execute modally through RunModal while `user` drives the dialog; the tests read the
    // result as Execute's answer, true only when closed with OK, and `shown` as whether the dialog
    // came up.
    bool ExecuteWith(const std::function<void()>& user, bool* shown = nullptr) {
        return RunModal(
            form.Handle(), [&] { return form.Execute(); }, user, shown);
    }
    // The accessors give the form's numbered controls their roles: Edit1 is the name, Edit2 the
    // value, RichEdit1 the tags, Button1 OK and Button2 cancel.
    HWND Dlg() const { return form.Handle(); }
    HWND Name() const { return form.Edit1.Handle(); }
    HWND Value() const { return form.Edit2.Handle(); }
    HWND Tags() const { return form.RichEdit1.Handle(); }
    HWND Ok() const { return form.Button1.Handle(); }
    HWND Cancel() const { return form.Button2.Handle(); }
};

TEST_F(ValFormTest, IsCreatedHiddenWithItsLabelsFieldsAndButtons) {
    HWND dlg = Dlg();
    EXPECT_FALSE(IsWindowVisible(dlg));
    EXPECT_EQ(TextOf(dlg), L"変数の設定");
    EXPECT_EQ(GetWindow(dlg, GW_OWNER), Owner());
    LONG_PTR style = GetWindowLongPtrW(dlg, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(GetWindowLongPtrW(dlg, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);

    ExpectEveryControlUsesTheDialogFont(dlg);
    // Tags is passed as the control that skips the WM_GETFONT check, and the labels come first so
    // each field and button is checked for overlap against all of them.
    ExpectShown(dlg, form.Font(), form.Dpi(),
                {
                    {form.Label1.Handle(), L"変数名"},
                    {form.Label2.Handle(), L"値"},
                    {form.Label3.Handle(), L"他の変数を使用する場合は{}で囲んでください。"},
                    {form.Label4.Handle(), L"タグ"},
                    {form.Label5.Handle(), L"1行に1個記述します。使用した変数の名前のタグと"},
                    {form.Label6.Handle(), L"変数名のタグは、自動的に定義されます。"},
                    {Name(), L""},
                    {Value(), L""},
                    {Tags(), L""},
                    {Ok(), L"OK"},
                    {Cancel(), L"キャンセル"},
                },
                Tags());
    // Each caption stands above its field, the notes below theirs.
    EXPECT_LE(RectInParent(form.Label1.Handle()).bottom, RectInParent(Name()).top);
    EXPECT_LE(RectInParent(form.Label2.Handle()).bottom, RectInParent(Value()).top);
    EXPECT_GE(RectInParent(form.Label3.Handle()).top, RectInParent(Value()).bottom);
    EXPECT_LE(RectInParent(form.Label4.Handle()).bottom, RectInParent(Tags()).top);
    EXPECT_GE(RectInParent(form.Label5.Handle()).top, RectInParent(Tags()).bottom);
    EXPECT_GE(RectInParent(form.Label6.Handle()).top, RectInParent(form.Label5.Handle()).bottom);

    // The rich edit takes the form's face by its character format.
    LOGFONTW lf{};
    GetObjectW(form.Font(), sizeof(lf), &lf);
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof(cf);
    SendMessageW(Tags(), EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
    EXPECT_STREQ(cf.szFaceName, lf.lfFaceName);
    // At 96 dpi an 8-point font is MulDiv(8, 96, 72) = 11 pixels, so the expected height is
    // MulDiv(11, 1440, 96) = 165.
    EXPECT_EQ(cf.yHeight, MulDiv(-lf.lfHeight, 1440, form.Dpi()));  // twips
    EXPECT_TRUE(GetWindowLongPtrW(Tags(), GWL_STYLE) & ES_MULTILINE);
    // BS_TYPEMASK keeps only the button type bits; OK being the default button is what lets Enter
    // in a line field close the dialog with OK in a later test.
    EXPECT_EQ(GetWindowLongPtrW(Ok(), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
}

TEST_F(ValFormTest, ANewVariableOpensWithThreeEmptyFields) {
    // What the character dialog leaves behind from an earlier edit does not
    // show: writing the empty line clears the variable.
    form.Data().SetLine("ロングソード = 2d6 {命中}");
    // The first run shows the old variable in the fields and closes with OK, so stale text sits in
    // the controls before the empty line is written.
    ASSERT_TRUE(ExecuteWith([&] { ClickToClose(Ok()); }));
    form.Data().SetLine("");
    // The "?" starting values make a field that was never read fail the checks instead of passing
    // as empty.
    std::wstring name = L"?", value = L"?", tags = L"?";
    bool shown = false;
    EXPECT_FALSE(ExecuteWith(
        [&] {
            name = TextOf(Name());
            value = TextOf(Value());
            tags = TextOf(Tags());
            ClickToClose(Cancel());
        },
        &shown));
    ASSERT_TRUE(shown);
    EXPECT_EQ(name, L"");
    EXPECT_EQ(value, L"");
    EXPECT_EQ(tags, L"");
}

TEST_F(ValFormTest, ShowsTheVariableAndHandsBackWhatWasTypedWithOk) {
    // The line has two ASCII spaces before the tag and a trailing full-width space; neither
    // reaches the value or the tags, as the checks after the run show.
    form.Data().SetLine("ロングソード = {ファイター}+{器用}  {命中}　");
    std::wstring name, value, tags;
    bool ownerDisabled = false;
    EXPECT_TRUE(ExecuteWith([&] {
        name = TextOf(Name());
        value = TextOf(Value());
        tags = TextOf(Tags());
        // Read during the modal run: the owner is disabled while the dialog is up and enabled
        // again once Execute returns.
        ownerDisabled = !IsWindowEnabled(Owner());
        SaveScreenshot(Dlg(), "val_form");
        // Retype replaces the name outright, while the value keeps its text and gets "+1" appended
        // at the caret.
        Retype(Name(), L"バスタードソード");
        CaretToEnd(Value());
        Type(Value(), L"+1");
        // Tags in any order, with a duplicate and a blank line.
        ClickInto(Tags());
        CaretToEnd(Tags());
        // The typed tags end up after 命中 in the order typed, duplicate and blank line included.
        Type(Tags(), L"\n両手\n武器\n\n両手");
        ClickToClose(Ok());
    }));
    EXPECT_EQ(name, L"ロングソード");
    EXPECT_EQ(value, L"{ファイター}+{器用}");
    EXPECT_EQ(tags, L"命中");
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(Owner()));
    EXPECT_FALSE(IsWindowVisible(Dlg()));

    TTRPGVariable& data = form.Data();
    EXPECT_EQ(data.Name(), "バスタードソード");
    EXPECT_EQ(data.Value(), "{ファイター}+{器用}+1");
    EXPECT_EQ(data.Tags().Lines(), (Lines{"命中", "両手", "武器", "", "両手"}));
    // What the character dialog reads back: the blank tag is gone.
    EXPECT_EQ(data.Line(), "バスタードソード = {ファイター}+{器用}+1 {命中}{両手}{武器}{両手}");

    // Opened again, the dialog shows what it handed back.
    std::wstring again;
    EXPECT_FALSE(ExecuteWith([&] {
        again = TextOf(Name()) + L"|" + TextOf(Value());
        ClickToClose(Cancel());
    }));
    EXPECT_EQ(again, L"バスタードソード|{ファイター}+{器用}+1");
    EXPECT_EQ(data.Tags().Lines(), (Lines{"命中", "両手", "武器", "", "両手"}));
}

TEST_F(ValFormTest, EveryWayOfCancellingStillStoresTheFieldsAndReturnsFalse) {
    struct Way {
        const char* name;
        std::function<void(ValFormTest&)> close;
    } ways[] = {
        {"キャンセル", [](ValFormTest& t) { ClickToClose(t.Cancel()); }},
        {"Esc", [](ValFormTest& t) { PressKey(t.Dlg(), VK_ESCAPE); }},
        {"close box", [](ValFormTest& t) { PostMessageW(t.Dlg(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way starts from the same variable, so a name left by an earlier way cannot pass the
        // checks.
        form.Data().SetLine("STR = 12");
        bool shown = false;
        // No way closes with OK, so Execute returns false, yet the retyped name and emptied value
        // are still in Data afterwards.
        EXPECT_FALSE(ExecuteWith(
            [&] {
                Retype(Name(), L"DEX");
                Retype(Value(), L"");
                ClickInto(Name());
                way.close(*this);
            },
            &shown));
        EXPECT_TRUE(shown);
        EXPECT_FALSE(IsWindowVisible(Dlg()));
        EXPECT_TRUE(IsWindowEnabled(Owner()));
        EXPECT_EQ(form.Data().Name(), "DEX");
        EXPECT_EQ(form.Data().Value(), "");
    }
}

TEST_F(ValFormTest, EnterInALineFieldIsOkAndInTheTagsStartsANewLine) {
    form.Data().SetLine("");
    bool openAfterEnterInTags = false;
    EXPECT_TRUE(ExecuteWith([&] {
        Type(Name(), L"HP");
        ClickInto(Tags());
        Type(Tags(), L"a");
        // Enter pressed with the focus in the tags adds a line break there and leaves the dialog
        // open.
        PressKey(Dlg(), VK_RETURN);
        Type(Tags(), L"b");
        openAfterEnterInTags = IsWindowVisible(Dlg()) != FALSE;
        ClickInto(Value());
        // Enter with the focus in the value field acts as the default OK button, so Execute
        // returns true.
        PressKey(Dlg(), VK_RETURN);
    }));
    EXPECT_TRUE(openAfterEnterInTags);
    EXPECT_EQ(form.Data().Name(), "HP");
    EXPECT_EQ(form.Data().Tags().Lines(), (Lines{"a", "b"}));
}

TEST_F(ValFormTest, TheTagsGetAVerticalScrollBarWhenTheyOutgrowTheBox) {
    form.Data().SetLine("");
    bool barBefore = true, barAfter = false;
    EXPECT_TRUE(ExecuteWith([&] {
        barBefore = GetWindowLongPtrW(Tags(), GWL_STYLE) & WS_VSCROLL;
        ClickInto(Tags());
        // Twelve lines outgrow the box, and WS_VSCROLL, absent when the dialog opened, is then set
        // in the style.
        Type(Tags(), L"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12");
        barAfter = GetWindowLongPtrW(Tags(), GWL_STYLE) & WS_VSCROLL;
        ClickToClose(Ok());
    }));
    EXPECT_FALSE(barBefore);
    EXPECT_TRUE(barAfter);
    EXPECT_EQ(form.Data().Tags().Count(), 12u);
}

TEST_F(ValFormTest, AnEmptyNameIsAccepted) {
    form.Data().SetLine("X = 5 {a}");
    EXPECT_TRUE(ExecuteWith([&] {
        Retype(Name(), L"");
        ClickToClose(Ok());
    }));
    EXPECT_EQ(form.Data().Name(), "");
    EXPECT_EQ(form.Data().Value(), "5");
    // With an empty name the written line starts with the space before "=".
    EXPECT_EQ(form.Data().Line(), " = 5 {a}");
}

TEST_F(ValFormTest, WritingDataCopiesTheVariableOrEmptiesIt) {
    TTRPGVariable v;
    v.SetLine("X = 3*{A} {b}{a}");
    form.SetData(&v);
    // Changing v after SetData leaves the form's data alone, so SetData copies the variable; the
    // tags given as {b}{a} read back as a, b.
    v.SetName("changed afterwards");
    v.Tags().Clear();
    EXPECT_EQ(form.Data().Name(), "X");
    EXPECT_EQ(form.Data().Value(), "3*{A}");
    EXPECT_EQ(form.Data().Tags().Lines(), (Lines{"a", "b"}));
    EXPECT_EQ(TextOf(Name()), L"X");
    EXPECT_EQ(TextOf(Value()), L"3*{A}");
    EXPECT_EQ(form.RichEdit1.Lines(), (Lines{"a", "b"}));

    // A null pointer empties the data and the shown fields.
    form.SetData(nullptr);
    EXPECT_EQ(form.Data().Name(), "");
    EXPECT_EQ(form.Data().Value(), "");
    EXPECT_TRUE(form.Data().Tags().Empty());
    EXPECT_EQ(TextOf(Name()), L"");
    EXPECT_EQ(TextOf(Tags()), L"");
}

TEST_F(ValFormTest, IsCentredOverItsOwner) {
    // The owner's centre is then (200 + 800) / 2 = 500 across and (150 + 650) / 2 = 400 down.
    SetWindowPos(Owner(), nullptr, 200, 150, 600, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT dlg{};
    ExecuteWith([&] {
        GetWindowRect(Dlg(), &dlg);
        ClickToClose(Cancel());
    });
    RECT owner{};
    GetWindowRect(Owner(), &owner);
    // A tolerance of one pixel absorbs the rounding of integer halving on odd widths.
    EXPECT_NEAR((dlg.left + dlg.right) / 2, (owner.left + owner.right) / 2, 1);
    EXPECT_NEAR((dlg.top + dlg.bottom) / 2, (owner.top + owner.bottom) / 2, 1);
}

}  // namespace
}  // namespace karvelo

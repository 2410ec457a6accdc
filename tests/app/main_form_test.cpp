// The main window under Wine: what a user sees at start, the mode switch,
// the resource strip, the GM list and the modifier list, and the menu
// commands that call the dialogs.
#include "../editors/charactor_dialog_fixture.h"
#include "../editors/dialog_driver.h"
#include "editors/export_form.h"
#include "karvelo_version.h"
#include "main_form_fixture.h"
#include "ui/clipboard.h"
#include "ui/shell.h"

// Two macro levels are needed so that KARVELO_VERSION_TEXT is first replaced by its string literal
// and only then gets the L prefix; pasting L straight onto the macro's name would make one unknown
// token out of the name instead. The widened text is joined at compile time with a wide literal in
// the about-box check, where adjacent wide literals concatenate into one.
#define KARVELO_WIDEN2(x) L##x
#define KARVELO_WIDEN(x) KARVELO_WIDEN2(x)
#define KARVELO_VERSION_TEXT_W KARVELO_WIDEN(KARVELO_VERSION_TEXT)

namespace karvelo {
namespace {

using namespace karvelo::testing;

// The window shown as it starts: caption with no target, client size, the whole menu tree, the
// popup menus, the visible controls with their texts, the list headers and sizes, and empty play
// data. Sizes are written as numbers at 100 % and put through form.Scale, so the same checks hold
// at any scale the window runs at.
TEST_F(MainFormTest, StartStateAsTheUserSeesIt) {
    form.Show();
    HWND h = form.Handle();
    // With no process chosen the caption names none; the target-menu checks further down show it
    // changing to the chosen client and back.
    EXPECT_EQ(WindowTextOf(h), L"Karvelo : プロセス設定なし");
    EXPECT_EQ(form.ClientRect().Width(), form.Scale(538));
    EXPECT_EQ(form.ClientRect().Height(), form.Scale(491));

    HMENU bar = GetMenu(h);
    ASSERT_NE(bar, nullptr);
    // An ASSERT here, so that the lookups by position 0 to 4 below never read past the bar's end.
    ASSERT_EQ(GetMenuItemCount(bar), 5);
    EXPECT_EQ(MenuString(bar, 0, MF_BYPOSITION), L"ファイル(&F)");
    EXPECT_EQ(MenuString(bar, 1, MF_BYPOSITION), L"モード(&M)");
    EXPECT_EQ(MenuString(bar, 2, MF_BYPOSITION), L"追加効果(&B)");
    EXPECT_EQ(MenuString(bar, 3, MF_BYPOSITION), L"手番(&T)");
    EXPECT_EQ(MenuString(bar, 4, MF_BYPOSITION), L"ヘルプ(&H)");
    // Each top menu by position with its items in order. A separator has no string, so "-" marks
    // one and is checked through MF_SEPARATOR in the item's state rather than by text; the tab and
    // key after a caption are part of the string the menu holds.
    struct Expected {
        int menu;
        std::vector<std::wstring> items;  // "-" is a separator
    } menus[] = {
        {0,
         {L"プロセスの設定(&S)", L"キャラクターの設定(&C)", L"キャラクターの書き出し(&X)", L"-",
          L"新しいセッション(&N)", L"-", L"終了(&E)"}},
        {1, {L"PL用 １キャラ管理モード(&P)", L"GM用 複数キャラ管理モード(&G)"}},
        {2, {L"ラウンド進行(&N)\tCtrl+R", L"カウンタのリセット(&C)", L"-", L"追加効果のリセット(&R)"}},
        {3,
         {L"マクロの検索(&F)\tCtrl+F", L"-", L"フェイト(&0)\tCtrl+0", L"フェイトの数を増やす(&U)\tCtrl++",
          L"フェイトの数を減らす(&D)\tCtrl+-", L"-", L"修正１(&1)\tCtrl+1", L"修正２(&2)\tCtrl+2",
          L"修正３(&3)\tCtrl+3", L"-", L"ステータスの変更を発言する(&S)", L"-", L"次の手番(&N)\tCtrl+N",
          L"イニシアティブ順に並べる(&I)", L"手番の設定(&K)"}},
        {4, {L"使い方ガイド(&H)\tF1", L"-", L"バージョン情報(&A)"}},
    };
    for (const auto& m : menus) {
        HMENU sub = GetSubMenu(bar, m.menu);
        // The count is asserted first: an item added or removed fails here, once, instead of as a
        // run of shifted mismatches further down the menu.
        ASSERT_EQ(GetMenuItemCount(sub), static_cast<int>(m.items.size()));
        for (size_t i = 0; i < m.items.size(); ++i) {
            if (m.items[i] == L"-") {
                // The streamed menu and position say which item lacks the separator flag.
                EXPECT_TRUE(GetMenuState(sub, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) << m.menu << i;
            } else {  // NOLINT
                EXPECT_EQ(MenuString(sub, static_cast<UINT>(i), MF_BYPOSITION), m.items[i]);
            }
        }
    }
    // Both mode items are radio items, and at start only PL is checked; the mode-switch checks
    // below read the same state through Checked().
    HMENU mode = GetSubMenu(bar, 1);
    MENUITEMINFOW pl = MenuInfo(mode, form.PLP1->Id()), gm = MenuInfo(mode, form.GMG1->Id());
    EXPECT_TRUE(pl.fType & MFT_RADIOCHECK);
    EXPECT_TRUE(gm.fType & MFT_RADIOCHECK);
    EXPECT_TRUE(pl.fState & MFS_CHECKED);
    EXPECT_FALSE(gm.fState & MFS_CHECKED);
    // The two popup menus: the first has edit and delete, the second has delete only.
    EXPECT_EQ(MenuString(form.PopupMenu1.Handle(), 0, MF_BYPOSITION), L"編集(&E)");
    EXPECT_EQ(MenuString(form.PopupMenu1.Handle(), 1, MF_BYPOSITION), L"削除(&D)");
    EXPECT_EQ(MenuString(form.PopupMenu2.Handle(), 0, MF_BYPOSITION), L"削除(&D)");

    // The GM list and its splitter are hidden in PL mode.
    EXPECT_FALSE(IsWindowVisible(form.ListView1.Handle()));
    // IsWindowVisible is true only when the window and every parent is visible, which is why the
    // form is shown first; checks on a form that is never shown use StyleVisible instead.
    EXPECT_FALSE(IsWindowVisible(form.Splitter1.Handle()));
    EXPECT_TRUE(IsWindowVisible(form.ListBox1.Handle()));
    // The search box over the macro list, empty, with its hint.
    EXPECT_TRUE(IsWindowVisible(form.SearchBox1.Handle()));
    EXPECT_EQ(WindowTextOf(form.SearchBox1.Handle()), L"");
    wchar_t cue[64] = {};
    // EM_GETCUEBANNER takes the buffer in wParam and its size in characters in lParam; 64 is room
    // enough for the hint and its terminating zero.
    SendMessageW(form.SearchBox1.Handle(), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), 64);
    EXPECT_STREQ(cue, L"マクロを検索（Ctrl+F）");

    // Each control with the text it must show at start, and each must be visible. The spin edits
    // show their values as text: the resource and fate edits "0", and the bonus edits "+0", a plus
    // sign before any value that is not negative.
    struct Caption {
        HWND control;
        std::wstring text;
    } captions[] = {
        {form.HPLA.Handle(), L"HP"},
        {form.MPLA.Handle(), L"MP"},
        {form.FPLA.Handle(), L"FP"},
        {form.FMPLA.Handle(), L"FMP"},
        {form.HPLB.Handle(), L"/"},
        {form.FMPLB.Handle(), L"/"},
        {form.Button1.Handle(), L"貼りつけ"},
        {form.Button2.Handle(), L"直接発言"},
        {form.CheckBox1.Handle(), L"フェイト"},
        {form.CheckBox2.Handle(), L"入れ替え"},
        {form.CheckBox3.Handle(), L"修正１"},
        {form.CheckBox4.Handle(), L"修正２"},
        {form.CheckBox5.Handle(), L"修正３"},
        {form.Label9.Handle(), L"d"},
        {form.Label11.Handle(), L"d"},
        {form.Edit1.Handle(), L""},
        {form.Edit2.Handle(), L""},
        {form.Edit3.Handle(), L"限界突破"},
        {form.Memo1.Handle(), L""},
        {form.HPDSE.Handle(), L"0"},
        {form.MFMPDSE.Handle(), L"0"},
        {form.FateDSE.Handle(), L"0"},
        {form.B1DSE.Handle(), L"0"},
        {form.B1BDSE.Handle(), L"+0"},
        {form.B3BDSE.Handle(), L"+0"},
    };
    for (const auto& c : captions) {
        EXPECT_EQ(WindowTextOf(c.control), c.text);
        EXPECT_TRUE(IsWindowVisible(c.control)) << c.text;
    }

    EXPECT_EQ(HeaderText(form.ListView1.Handle(), 0), L"名前");
    EXPECT_EQ(HeaderText(form.ListView1.Handle(), 1), L"HP");
    EXPECT_EQ(HeaderText(form.ListView1.Handle(), 2), L"MP");
    EXPECT_EQ(HeaderText(form.ListView2.Handle(), 0), L"修正名(現在:1ターン目)");
    EXPECT_EQ(HeaderText(form.ListView2.Handle(), 1), L"修正値");
    EXPECT_EQ(HeaderText(form.ListView2.Handle(), 2), L"残り");
    // Only the value and rounds columns have fixed widths; the name column of the modifier list is
    // not checked here.
    EXPECT_EQ(form.ListView2.ColumnWidth(1), form.Scale(70));
    EXPECT_EQ(form.ListView2.ColumnWidth(2), form.Scale(36));
    // Each modifier row carries a tick box; the modifier-row check below reads and records those
    // ticks.
    EXPECT_TRUE(SendMessageW(form.ListView2.Handle(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES);

    // The paste button is twice as tall as the direct-speech button beside it, 41 against 21 at
    // 100 %, both 65 wide.
    SIZE b1 = WindowSize(form.Button1.Handle()), b2 = WindowSize(form.Button2.Handle());
    EXPECT_EQ(b1.cx, form.Scale(65));
    EXPECT_EQ(b1.cy, form.Scale(41));
    EXPECT_EQ(b2.cx, form.Scale(65));
    EXPECT_EQ(b2.cy, form.Scale(21));
    EXPECT_EQ(WindowSize(form.ListView2.Handle()).cy, form.Scale(74));
    // Nothing is loaded: no character, empty lists.
    EXPECT_EQ(form.Play().Current(), -1);
    EXPECT_EQ(form.ListBox1.Count(), 0);
    EXPECT_EQ(form.ListView2.Count(), 0);
    EXPECT_EQ(form.Play().Count(), 0);
}

// Each edit clamps a value set beyond its range and shows the sign as its kind requires. Worked
// cases: HP at -20000 shows -9999, while MP keeps -20000, so the two have different ranges; a
// maximum at -1 shows 0; fate at 1000 shows 999; a bonus of 100 shows "+99", and 5 shows "+5".
TEST_F(MainFormTest, ResourceEditsHaveTheirRanges) {
    // clang-format off
    struct Case {
        TDialSpinEdit* edit;
        std::int64_t set;
        std::wstring shown;
    } cases[] = {
        {&form.HPDSE, -20000, L"-9999"}, {&form.HPDSE, 20000, L"9999"},
        {&form.MPDSE, -20000, L"-20000"}, {&form.FPDSE, 123456, L"123456"}, {&form.FMPDSE, -5, L"-5"},
        {&form.MHPDSE, -1, L"0"},        {&form.MMPDSE, 10000, L"9999"},   {&form.MFPDSE, -3, L"0"},
        {&form.MFMPDSE, 10001, L"9999"}, {&form.FateDSE, 1000, L"999"},    {&form.FateDSE, -1, L"0"},
        {&form.B1DSE, -7, L"-7"},        {&form.B2DSE, 500, L"500"},       {&form.B1BDSE, 100, L"+99"},
        {&form.B2BDSE, -100, L"-99"},    {&form.B3BDSE, 5, L"+5"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // SetValue takes a 64-bit value, so out-of-range numbers such as 123456 reach the edit
        // whole and any clamping is the edit's own.
        c.edit->SetValue(c.set);
        EXPECT_EQ(WindowTextOf(c.edit->Handle()), c.shown) << c.set;
    }
}

// Compares a form made in one go with one whose GM list is made afterwards: the same children in
// the same order, the same hidden state, headers and column widths, and the same widening when GM
// mode is chosen.
TEST_F(MainFormTest, TheGmListMadeAfterTheRestGivesTheSameWindow) {
    // The start-up shows the window before it makes the GM list, hidden in
    // PL mode; once made, nothing may tell the two windows apart.
    std::vector<int> made;
    // GW_CHILD and then GW_HWNDNEXT walk the children in z-order, which is also the order the Tab
    // key moves in; the ids found are the reference for the late-made form.
    for (HWND c = GetWindow(form.Handle(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) made.push_back(GetDlgCtrlID(c));

    TMainForm late;
    // With the GM list deferred, the GM list and its splitter have no windows yet while the
    // modifier list already has one.
    ASSERT_TRUE(late.Create(/*deferGmList=*/true));
    EXPECT_EQ(late.ListView1.Handle(), nullptr);
    EXPECT_EQ(late.Splitter1.Handle(), nullptr);
    ASSERT_NE(late.ListView2.Handle(), nullptr);
    ASSERT_TRUE(late.CreateGmList());
    // A second call still succeeds and adds no second pair of windows: the id list compared next
    // would otherwise be longer.
    ASSERT_TRUE(late.CreateGmList());  // once only
    std::vector<int> tabOrder;
    for (HWND c = GetWindow(late.Handle(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        tabOrder.push_back(GetDlgCtrlID(c));
    EXPECT_EQ(tabOrder, made);
    ASSERT_FALSE(made.empty());
    // The GM list is the first child, so a list made late must go in at the top of the z-order,
    // not after the others.
    EXPECT_EQ(made.front(), GetDlgCtrlID(form.ListView1.Handle()));

    EXPECT_FALSE(StyleVisible(late.ListView1.Handle()));
    EXPECT_FALSE(StyleVisible(late.Splitter1.Handle()));
    for (int col = 0; col < 3; ++col) {
        EXPECT_EQ(HeaderText(late.ListView1.Handle(), col), HeaderText(form.ListView1.Handle(), col)) << col;
        EXPECT_EQ(late.ListView1.ColumnWidth(col), form.ListView1.ColumnWidth(col)) << col;
    }
    const int start = late.ClientRect().Width();
    // The command is sent straight to the window with GMG1's id, the message a menu choice
    // produces. The client then widens by Scale(220): the GM list's 217 plus its splitter's 3.
    SendMessageW(late.Handle(), WM_COMMAND, late.GMG1->Id(), 0);
    EXPECT_TRUE(StyleVisible(late.ListView1.Handle()));
    EXPECT_TRUE(StyleVisible(late.Splitter1.Handle()));
    EXPECT_EQ(late.ClientRect().Width(), start + late.Scale(220));
    EXPECT_EQ(WindowSize(late.ListView1.Handle()).cx, late.Scale(217));
}

// Each case is a run of mode choices; after each step the client width, relative to the start,
// must be the GM list's width or zero, the list and splitter shown or hidden to match, and one
// mode item checked. "GM twice widens once": a second GM choice leaves the width at start plus
// 220.
TEST_F(MainFormTest, ModeSwitchWidensOnceAndNarrowsBack) {
    const int start = ClientWidth();
    const int gm = form.Scale(220);  // the GM list (217) and its splitter (3)
    struct Step {
        bool chooseGm;
        int width;  // client width after the step, relative to the start
        bool listShown;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"PL to GM", {{true, gm, true}}},
        {"GM twice widens once", {{true, gm, true}, {true, gm, true}}},
        {"back to PL", {{true, gm, true}, {false, 0, false}}},
        {"PL while in PL", {{false, 0, false}, {false, 0, false}}},
        {"there and back twice", {{true, gm, true}, {false, 0, false}, {true, gm, true}, {false, 0, false}}},
    };
    // After each case the window goes back to PL, and the ASSERT stops the remaining cases from
    // starting at a wrong width.
    for (const auto& c : cases) {
        for (const auto& s : c.steps) {
            Choose(s.chooseGm ? form.GMG1 : form.PLP1);
            EXPECT_EQ(ClientWidth(), start + s.width) << c.name;
            EXPECT_EQ(StyleVisible(form.ListView1.Handle()), s.listShown) << c.name;
            EXPECT_EQ(StyleVisible(form.Splitter1.Handle()), s.listShown) << c.name;
            EXPECT_EQ(form.GMG1->Checked(), s.chooseGm) << c.name;
            EXPECT_EQ(form.PLP1->Checked(), !s.chooseGm) << c.name;
        }
        if (form.GMG1->Checked()) Choose(form.PLP1);
        ASSERT_EQ(ClientWidth(), start) << c.name;
    }
}

// In GM mode the GM list and its splitter are put at the left edge and the macro list keeps its
// width, moved right by their 220 (scaled).
TEST_F(MainFormTest, GmModeKeepsTheRightHandPartWhereItWas) {
    const int macroWidth = WindowSize(form.ListBox1.Handle()).cx;
    Choose(form.GMG1);
    EXPECT_EQ(WindowSize(form.ListBox1.Handle()).cx, macroWidth);
    EXPECT_EQ(WindowSize(form.ListView1.Handle()).cx, form.Scale(217));
    EXPECT_EQ(WindowSize(form.Splitter1.Handle()).cx, form.Scale(3));
    RECT lb;
    GetWindowRect(form.ListBox1.Handle(), &lb);
    // MapWindowPoints with a count of 2 converts both corners of the screen rectangle into the
    // form's client coordinates, so lb.left is measured from the client's left edge.
    MapWindowPoints(HWND_DESKTOP, form.Handle(), reinterpret_cast<POINT*>(&lb), 2);
    EXPECT_EQ(lb.left, form.Scale(220));
}

TEST_F(MainFormTest, SplittersResizeTheirRegionsAndTheModeSwitchFollows) {
    const int start = ClientWidth();
    Choose(form.GMG1);
    // A drag as three messages sent straight to the splitter, in its client coordinates: pressed
    // at (1,1), moved by dx,dy and released there. The moves are raw pixels, not scaled.
    auto drag = [](HWND splitter, int dx, int dy) {
        SendMessageW(splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
        SendMessageW(splitter, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1 + dx, 1 + dy));
        SendMessageW(splitter, WM_LBUTTONUP, 0, MAKELPARAM(1 + dx, 1 + dy));
    };
    drag(form.Splitter1.Handle(), -60, 0);
    // A move of -60 pixels narrows the list by exactly 60 pixels at any scale, from the scaled
    // 217.
    EXPECT_EQ(WindowSize(form.ListView1.Handle()).cx, form.Scale(217) - 60);
    drag(form.Splitter1.Handle(), -500, 0);
    // A move far past the edge stops at the GM list's smallest width, enough for its name column.
    EXPECT_EQ(WindowSize(form.ListView1.Handle()).cx, form.Scale(mainform::kGmListMinWidth))
        << "the GM list keeps its name column";
    const int gmWidth = form.GmListWidth();
    // Back in PL mode the window narrows by the list's present width.
    Choose(form.PLP1);
    // Leaving GM mode takes off the list's present width plus the splitter's 3, not the 220 that
    // was added. Worked: had the list been narrowed to 100 at 100 %, the client goes from start +
    // 220 to start + 220 − 103, ending 117 wider than at the start.
    EXPECT_EQ(ClientWidth(), start + form.Scale(220) - (gmWidth + form.Scale(3)));

    const int listHeight = WindowSize(form.ListBox1.Handle()).cy;
    // Moving Splitter2 up by 50 takes 50 from the macro list and gives all of it to the bottom
    // area, whose height goes from 215 (scaled) to 215 + 50, and inside it to the modifier list,
    // 74 + 50.
    drag(form.Splitter2.Handle(), 0, -50);
    EXPECT_EQ(WindowSize(form.ListBox1.Handle()).cy, listHeight - 50);
    EXPECT_EQ(form.BottomHeight(), form.Scale(215) + 50);
    EXPECT_EQ(WindowSize(form.ListView2.Handle()).cy, form.Scale(74) + 50) << "the modifier list takes the room";
    drag(form.Splitter2.Handle(), 0, 1000);
    // A move of 1000 down stops at the bottom area's start height: it can grow from there but not
    // shrink below it.
    EXPECT_EQ(form.BottomHeight(), form.Scale(215)) << "the bottom area keeps the height it starts with";
}

// For each parameter type, which of the four controls show: both edits, the name and the slash for
// now/max; the current edit and name for now only; none for none. The last case repeats the first
// so that controls hidden before must come back. The texts are 25 and 30 whatever the type.
TEST_F(MainFormTest, ShowParamShowsTheControlsOfTheType) {
    struct Case {
        TTRPGParamCodes type;
        bool now, name, max, slash;
    } cases[] = {
        {tpcNowMax, true, true, true, true},
        {tpcNow, true, true, false, false},
        {tpcNone, false, false, false, false},
        {tpcNowMax, true, true, true, true},  // and back again
    };
    for (const auto& c : cases) {
        form.ShowParam(c.type, form.FPDSE, form.MFPDSE, form.FPLA, form.FPLB, 25, 30);
        EXPECT_EQ(StyleVisible(form.FPDSE.Handle()), c.now) << int(c.type);
        EXPECT_EQ(StyleVisible(form.FPLA.Handle()), c.name) << int(c.type);
        EXPECT_EQ(StyleVisible(form.MFPDSE.Handle()), c.max) << int(c.type);
        EXPECT_EQ(StyleVisible(form.FPLB.Handle()), c.slash) << int(c.type);
        EXPECT_EQ(WindowTextOf(form.FPDSE.Handle()), L"25");
        EXPECT_EQ(WindowTextOf(form.MFPDSE.Handle()), L"30");
    }
    // Values are clamped to the edit's range.
    form.ShowParam(tpcNowMax, form.HPDSE, form.MHPDSE, form.HPLA, form.HPLB, -12345, 10000);
    EXPECT_EQ(WindowTextOf(form.HPDSE.Handle()), L"-9999");
    EXPECT_EQ(WindowTextOf(form.MHPDSE.Handle()), L"9999");
}

// Text for one parameter: "now/max", "now", or an empty string for none; a negative current value
// keeps its minus sign, as in "-3/0".
TEST_F(MainFormTest, ParamText) {
    struct Case {
        TTRPGParamCodes type;
        std::int32_t now, max;
        std::string text;
    } cases[] = {
        {tpcNowMax, 25, 30, "25/30"},
        {tpcNow, 25, 30, "25"},
        {tpcNone, 25, 30, ""},
        {tpcNowMax, -3, 0, "-3/0"},
    };
    for (const auto& c : cases) EXPECT_EQ(TMainForm::ParamText(c.type, c.now, c.max), c.text);
}

TEST_F(MainFormTest, AddedCharactersFillTheGmListAndSelectingShowsOne) {
    // Two characters added one after another: Alice with a current and maximum HP, Bob with HP
    // current only and no MP, so their GM rows and shown controls differ.
    FillDialogData("アリス");
    form.AddCharactor();
    FillDialogData("ボブ", tpcNow, tpcNone);
    form.AddCharactor();
    // Adding only appends a row; choosing a character is a separate step, through the GM list or
    // SelectCharactor.
    EXPECT_EQ(form.Play().Current(), -1) << "an added character does not become current";
    ASSERT_EQ(form.ListView1.Count(), 2);
    ASSERT_EQ(form.Play().Count(), 2);
    HWND gm = form.ListView1.Handle();
    EXPECT_EQ(CellText(gm, 0, 0), L"アリス");
    EXPECT_EQ(CellText(gm, 0, 1), L"25/30");
    EXPECT_EQ(CellText(gm, 0, 2), L"10");
    EXPECT_EQ(CellText(gm, 1, 0), L"ボブ");
    EXPECT_EQ(CellText(gm, 1, 1), L"25");

    // Clicking a row in GM mode makes that character current.
    Choose(form.GMG1);
    // In GM mode selecting a row makes that character current and fills the controls from it. Bob
    // has no HP maximum and no FP or FMP, so those controls hide; his HP label shows his own
    // caption.
    form.ListView1.SetSelected(1, true);
    EXPECT_EQ(form.Play().Current(), 1);
    EXPECT_EQ(WindowTextOf(form.HPLA.Handle()), L"体力");
    EXPECT_EQ(WindowTextOf(form.HPDSE.Handle()), L"25");
    EXPECT_FALSE(StyleVisible(form.MHPDSE.Handle()));
    EXPECT_FALSE(StyleVisible(form.FPDSE.Handle()));
    EXPECT_FALSE(StyleVisible(form.FPLA.Handle()));
    EXPECT_FALSE(StyleVisible(form.FMPLA.Handle()));
    ASSERT_EQ(form.ListBox1.Count(), 2);
    // The list shows each macro with its variable replaced by the value: {命中} with 命中 = 2 gives
    // "2d6+2".
    EXPECT_EQ(W(form.ListBox1.Item(0)), L"2d6+2 攻撃") << "the macro list shows the decoded texts";
    EXPECT_EQ(W(form.ListBox1.Item(1)), L"3B6 射撃");
    EXPECT_EQ(form.ListBox1.SelectedIndex(), -1);

    // Choosing Alice again brings back the controls Bob hid, with her values.
    form.SelectCharactor(0);
    EXPECT_EQ(form.Play().Current(), 0);
    EXPECT_TRUE(StyleVisible(form.MHPDSE.Handle()));
    EXPECT_EQ(WindowTextOf(form.MHPDSE.Handle()), L"30");
    EXPECT_TRUE(StyleVisible(form.FPDSE.Handle()));
    EXPECT_EQ(WindowTextOf(form.FPDSE.Handle()), L"3");

    // Switching modes changes neither the characters nor the current one.
    Choose(form.PLP1);
    EXPECT_EQ(form.Play().Current(), 0);
    EXPECT_EQ(form.Play().Count(), 2);
}

// The GM list has four columns. While every name fits, their widths add up to the list's client
// width exactly, the name column taking what the value columns leave; a longer name widens that
// column past the list, and once it is gone the columns fit again.
TEST_F(MainFormTest, TheGmListShowsEveryNameWholeAndItsColumnsFillTheList) {
    Choose(form.GMG1);
    HWND gm = form.ListView1.Handle();
    auto textWidth = [&](const std::wstring& s) {
        // LVM_GETSTRINGWIDTHW gives the text's width in the list's own font; the column widths are
        // checked to be greater, since a cell also needs its margins.
        return static_cast<int>(SendMessageW(gm, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(s.c_str())));
    };
    auto clientWidth = [&] {
        RECT r{};
        GetClientRect(gm, &r);
        return static_cast<int>(r.right);
    };
    auto columns = [&] {
        return form.ListView1.ColumnWidth(0) + form.ListView1.ColumnWidth(1) + form.ListView1.ColumnWidth(2) +
               form.ListView1.ColumnWidth(3);
    };
    // Short names: the name column takes what the value columns leave.
    FillDialogData("アリス");
    form.AddCharactor();
    EXPECT_EQ(columns(), clientWidth());
    // Names longer than that: the column widens to the longest, whole.
    const std::wstring longest = L"ミリア・フォーサイス・フォン・アーデルハイト";
    FillDialogData(text::WideToSjis(longest));
    form.AddCharactor();
    FillDialogData("レオン・ハルト");
    form.AddCharactor();
    EXPECT_GT(form.ListView1.ColumnWidth(0), textWidth(longest)) << "the longest name is cut short";
    EXPECT_GT(form.ListView1.ColumnWidth(1), textWidth(L"25/30"));
    EXPECT_GT(form.ListView1.ColumnWidth(2), textWidth(L"10"));
    EXPECT_GT(form.ListView1.ColumnWidth(2), textWidth(L"MP"));
    EXPECT_GT(form.ListView1.ColumnWidth(3), textWidth(L"イニシ")) << "the initiative's header";
    EXPECT_GT(columns(), clientWidth());
    // The long one removed: the column fits the list again.
    form.ListView1.SetSelected(1, true);
    // Rows stay in the order added, so row 1 is the long name; D2Click removes the selected row,
    // and two rows are left.
    form.D2Click();
    ASSERT_EQ(form.ListView1.Count(), 2);
    EXPECT_GT(form.ListView1.ColumnWidth(0), textWidth(L"レオン・ハルト"));
    EXPECT_EQ(columns(), clientWidth());
    // A wider list gives the names all the room.
    const int before = form.ListView1.ColumnWidth(0);
    const int x = form.Splitter1.Bounds().left;
    // onMoved is called with a new x straight away, as a finished drag would call it, moving the
    // splitter 60 (scaled) to the right and widening the list by as much.
    form.Splitter1.onMoved(x + form.Scale(60));
    EXPECT_GT(form.ListView1.ColumnWidth(0), before);
    EXPECT_EQ(columns(), clientWidth());
}

// How each modifier row is written. Worked: 祝福 on 命中 with 1 die and +2 shows "命中+1d+2", and 3
// rounds left show "3R"; 毒 with no dice and -1 shows "回避-1"; 目印 with neither shows its tag alone.
// A left count of 0 or -2 both show "永久".
TEST_F(MainFormTest, ModifierRowsShowNameEffectRoundsAndTick) {
    FillDialogData("アリス");
    form.AddCharactor();
    TTRPGBuffList& buffs = form.Play().Charactor(0)->Buffs();
    struct Buff {
        const char* name;
        std::vector<const char*> tags;
        std::int32_t dice, bonus, left;
        bool checked;
        std::wstring effect, rounds;
    } table[] = {
        {"祝福", {"命中"}, 1, 2, 3, true, L"命中+1d+2", L"3R"},
        {"毒", {"回避"}, 0, -1, 0, false, L"回避-1", L"永久"},
        {"目印", {"探索"}, 0, 0, -2, true, L"探索", L"永久"},
        // Of its tags the first in sort order, whatever the locale, not the first added.
        {"二つ", {"命中判定", "命中"}, -1, 0, 1, true, L"命中-1d", L"1R"},
    };
    for (const auto& t : table) {
        TTRPGBuff* b = buffs.Add();
        b->SetName(t.name);
        for (const char* tag : t.tags) b->Tags().Add(tag);
        b->SetEffectDices(t.dice);
        b->SetEffectVal(t.bonus);
        b->SetLeft(t.left);
        b->SetChecked(t.checked);
    }
    std::vector<std::pair<int, bool>> ticks;
    // Every tick event is recorded, so that filling the list for the selected character can be
    // shown to raise none.
    form.ListView2.onItemChecked = [&](int row, bool checked) { ticks.emplace_back(row, checked); };
    form.SelectCharactor(0);
    EXPECT_TRUE(ticks.empty()) << "filling the rows is not the user's ticking";
    ASSERT_EQ(form.ListView2.Count(), 4);
    HWND list = form.ListView2.Handle();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(CellText(list, i, 0), W(table[i].name));
        EXPECT_EQ(CellText(list, i, 1), table[i].effect);
        EXPECT_EQ(CellText(list, i, 2), table[i].rounds);
        EXPECT_EQ(form.ListView2.Checked(i), table[i].checked);
    }
    TTRPGBuff* two = buffs.Items(3);
    // The effect starts with whatever tag the buff holds first, read back from the buff itself
    // rather than taken from the table.
    EXPECT_EQ(CellText(list, 3, 1), W(two->Tags()[0]) + L"-1d");
    // No character current: nothing is written.
    form.Play().Select(-1);
    form.ListView2.SetCell(0, 0, "x");
    form.UpdateBuffItem(0);
    EXPECT_EQ(CellText(list, 0, 0), L"x");
}

TEST_F(MainFormTest, CharacterDialogShellChangesNothing) {
    FillDialogData("アリス");
    // The watcher closes the dialog as soon as it appears, so the menu command returns without any
    // choice being made.
    BoxWatcher dialog(L"キャラクターの設定", kCloseWindow, std::chrono::milliseconds(kPatienceMs), L"KarveloForm");
    Choose(form.C1);
    auto seen = dialog.Result();
    EXPECT_TRUE(seen.found);
    EXPECT_EQ(form.Play().Count(), 0);
    EXPECT_EQ(form.Play().Current(), -1);
    // The dialog got the window's handler for its "追加" in GM mode.
    ASSERT_TRUE(charactorForm.OnAddCharactor);
    charactorForm.OnAddCharactor();
    EXPECT_EQ(form.Play().Count(), 1);
    EXPECT_EQ(form.ListView1.Count(), 1);
    // After the modal dialog is gone the main window takes input again.
    EXPECT_TRUE(IsWindowEnabled(form.Handle()));
}

// The character dialog run for real from the menu: its files lie in a
// Settings folder of the test's own (ASCII names: under LANG=C, Wine cannot
// store Japanese ones), and a second thread plays the user in the dialog.
class CharacterDialogFlowTest : public MainFormTest {
protected:
    // Each run gets a folder of its own, with its Settings subfolder and the character dialog
    // pointed at it. The three files are written as raw bytes; Carol differs in every resource,
    // which the later cases rely on.
    void SetUp() override {
        MainFormTest::SetUp();
        ASSERT_TRUE(folder.Created());
        root = folder.Path();
        settings = root + L"Settings\\";
        charactorForm.SetRootFolder(root);
        // Alice and Bob show the same resources, so that nothing but the
        // replacement itself can rename the GM list's row.
        Put(L"alice.txt",
            "アリス\r\n[Params]\r\nHP=20/30\r\nMP=5\r\nFP=\r\nFMP=\r\n[Values]\r\n命中 = 2\r\n"
            "[Messages]\r\n2d6+{命中} 攻撃\r\n");
        Put(L"bob.txt",
            "ボブ\r\n[Params]\r\nHP=20/30\r\nMP=5\r\nFP=\r\nFMP=\r\n[Values]\r\n"
            "[Messages]\r\n1d100<=50 目星\r\nCCB<=40 聞き耳\r\n");
        Put(L"carol.txt",
            "キャロル\r\n[Params]\r\nHP=8/8\r\nMP=3/3\r\nFP=\r\nFMP=\r\n[Values]\r\n"
            "[Messages]\r\nk20+3 威力\r\n");
    }
    void Put(const std::wstring& name, const std::string& sjis) { ASSERT_TRUE(folder.Put(L"Settings\\" + name, sjis)); }

    // "キャラクターの設定(&C)" chosen from the menu; `user` acts in the dialog
    // on the helper thread and must close it.
    void RunCharacterDialog(const std::function<void()>& user) {
        // RunModal gets the dialog's handle, an action for this thread, which chooses the menu
        // item and so enters the dialog's modal loop, and `user` for the helper thread. `shown` is
        // set when the dialog did appear, and is then checked.
        bool shown = false;
        dialogtest::RunModal(
            charactorForm.Handle(),
            [&] {
                Choose(form.C1);
                return 0;
            },
            user, &shown);
        EXPECT_TRUE(shown);
    }
    // A click on the entry of the dialog's file list.
    void PickEntry(const std::wstring& caption) {
        // The row is found by its caption; setting both selected and focused in the mask and the
        // state selects it as a click would. SendMessageW from the helper thread is carried out on
        // the thread that owns the list.
        HWND list = charactorForm.ListView2.Handle();
        int row = dialogtest::RowOf(list, caption);
        ASSERT_GE(row, 0) << ::testing::PrintToString(caption);
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    // The name column of every GM row, in order.
    std::vector<std::wstring> GmRows() {
        std::vector<std::wstring> rows;
        for (int i = 0; i < form.ListView1.Count(); ++i) rows.push_back(CellText(form.ListView1.Handle(), i, 0));
        return rows;
    }
    // Every macro list item as shown, widened for comparison.
    std::vector<std::wstring> Macros() {
        std::vector<std::wstring> rows;
        for (int i = 0; i < form.ListBox1.Count(); ++i) rows.push_back(W(form.ListBox1.Item(i)));
        return rows;
    }

    // PL mode: Alice in play, hurt to 7 and blessed for three rounds.
    void PlayAlice() {
        RunCharacterDialog([&] {
            PickEntry(L"alice");
            dialogtest::ClickToClose(charactorForm.Button1.Handle());
        });
        ASSERT_EQ(form.EntryOf(0), "alice");
        form.HPDSE.SetValue(7);
        TTRPGBuff* blessing = form.Play().Charactor(0)->Buffs().Add();
        blessing->SetName("祝福");
        blessing->SetLeft(3);
        form.SelectCharactor(0);
    }
    // The two marks of Alice's play: HP at 7 and the blessing's three rounds still in the modifier
    // list.
    void ExpectAlicesPlay() {
        ASSERT_EQ(form.Play().Count(), 1);
        EXPECT_EQ(WindowTextOf(form.HPDSE.Handle()), L"7") << "the resources are play's";
        ASSERT_EQ(form.ListView2.Count(), 1) << "the modifier stays";
        EXPECT_EQ(CellText(form.ListView2.Handle(), 0, 2), L"3R");
    }
    // In the dialog, from the helper thread: an item of the file list's
    // popup menu that names an entry ("名前の変更", "別名で保存") clicked, the
    // caption typed and Enter pressed; true once `open` is the entry open.
    bool NameEntry(ui::MenuItem* item, const wchar_t* caption, const std::string& open) {
        // The menu item is clicked on the dialog's thread through ui.Run; the helper thread then
        // polls for the list's label editor, which exists only while a caption is being edited.
        ui.Run([&] { item->Click(); });
        HWND edit = nullptr;
        WaitUntil([&] {
            return (edit = reinterpret_cast<HWND>(
                        SendMessageW(charactorForm.ListView2.Handle(), LVM_GETEDITCONTROL, 0, 0))) != nullptr;
        });
        // No editor came up: false is returned, and the caller's ASSERT reports it.
        if (!edit) return false;
        SetWindowTextW(edit, caption);
        // Enter is posted as a key press and a release: lParam 1 is a repeat count of one, and
        // 0xC0000001 adds the bits that mark a release of a key that was down.
        PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
        PostMessageW(edit, WM_KEYUP, VK_RETURN, 0xC0000001);
        // Done only once the dialog, read on its own thread, reports the new entry as open; a
        // wrong name or no change times the wait out and returns false.
        return WaitUntil([&] {
            std::string name;
            ui.Run([&] { name = charactorForm.CurrentName(); });
            return name == open;
        });
    }

    TestRoot folder{L"karvelo-mainflow-"};
    std::wstring root, settings;
    // Runs what must run on the dialog's thread (this one, in the dialog's
    // modal loop) for the helper thread.
    const charatest::UiThread ui;
};

// In PL mode the first OK adds the entry and makes it current, the second replaces that character
// in its place, and Cancel changes nothing.
TEST_F(CharacterDialogFlowTest, PlModeFirstOkAddsAndSelectsSecondOkReplacesAndDropsTheModifiers) {
    RunCharacterDialog([&] {
        PickEntry(L"alice");
        dialogtest::ClickToClose(charactorForm.Button1.Handle());
    });
    ASSERT_EQ(form.Play().Count(), 1);
    EXPECT_EQ(form.Play().Current(), 0);
    EXPECT_EQ(form.ListView1.SelectedIndex(), 0);
    EXPECT_EQ(GmRows(), (std::vector<std::wstring>{L"アリス"}));
    EXPECT_EQ(Macros(), (std::vector<std::wstring>{L"2d6+2 攻撃"}));
    EXPECT_EQ(WindowTextOf(form.HPDSE.Handle()), L"20");
    EXPECT_EQ(WindowTextOf(form.MHPDSE.Handle()), L"30");
    // MP=5 in the file has no maximum, so the maximum edit stays hidden.
    EXPECT_FALSE(StyleVisible(form.MMPDSE.Handle())) << "MP has a current value only";

    // A modifier on Alice, shown in the list.
    TTRPGBuff* blessing = form.Play().Charactor(0)->Buffs().Add();
    blessing->SetName("祝福");
    blessing->Tags().Add("攻撃");
    blessing->SetEffectVal(1);
    // Adding a buff does not redraw the list; selecting the character again refills it.
    form.SelectCharactor(0);
    ASSERT_EQ(form.ListView2.Count(), 1);

    // The second OK replaces the current character in place.
    RunCharacterDialog([&] {
        PickEntry(L"bob");
        dialogtest::ClickToClose(charactorForm.Button1.Handle());
    });
    ASSERT_EQ(form.Play().Count(), 1);
    EXPECT_EQ(form.Play().Current(), 0);
    EXPECT_EQ(form.Play().Charactor(0)->Name(), "ボブ");
    // The replacement keeps one row at index 0, showing Bob's name and his HP text; Alice and Bob
    // have the same resources, so only the replacement can have changed the row.
    EXPECT_EQ(GmRows(), (std::vector<std::wstring>{L"ボブ"})) << "the GM list's row shows the new character";
    EXPECT_EQ(CellText(form.ListView1.Handle(), 0, 1), L"20/30");
    EXPECT_EQ(form.Play().Charactor(0)->Buffs().Count(), 0) << "the modifiers went with the old character";
    EXPECT_EQ(form.ListView2.Count(), 0);
    EXPECT_EQ(Macros(), (std::vector<std::wstring>{L"1d100<=50 目星", L"CCB<=40 聞き耳"}));

    // Cancel changes nothing.
    RunCharacterDialog([&] {
        PickEntry(L"carol");
        // Button2 in PL mode cancels: Carol, picked, never reaches play.
        dialogtest::ClickToClose(charactorForm.Button2.Handle());
    });
    EXPECT_EQ(GmRows(), (std::vector<std::wstring>{L"ボブ"}));
    EXPECT_EQ(form.Play().Charactor(0)->Name(), "ボブ");
}

// OK on the entry already in play reloads what the file defines, its macros, and keeps what play
// changed, the resources and the modifiers; a different entry replaces everything.
TEST_F(CharacterDialogFlowTest, PlOkOnTheCharacterInPlayReloadsItAndKeepsWhatPlayDidToIt) {
    RunCharacterDialog([&] {
        PickEntry(L"alice");
        dialogtest::ClickToClose(charactorForm.Button1.Handle());
    });
    ASSERT_EQ(form.EntryOf(0), "alice");
    // In play: hurt, and blessed for three rounds.
    form.HPDSE.SetValue(7);
    // Worked: the maximum raised from 30 to 35 lifts the current value by the same 5, from 7 to
    // 12; the reload must keep 12/35 and not go back to the file's 20/30.
    form.MHPDSE.SetValue(35);  // the maximum moves the current value along: 12
    TTRPGBuff* blessing = form.Play().Charactor(0)->Buffs().Add();
    blessing->SetName("祝福");
    blessing->Tags().Add("攻撃");
    blessing->SetEffectVal(1);
    blessing->SetLeft(3);
    form.SelectCharactor(0);
    // A typo in a macro fixed meanwhile (the dialog reads the file when the
    // entry is picked), and the macro list's row picked again.
    Put(L"alice.txt",
        "アリス\r\n[Params]\r\nHP=20/30\r\nMP=5\r\nFP=\r\nFMP=\r\n[Values]\r\n命中 = 2\r\n"
        "[Messages]\r\n2d6+{命中} 攻撃\r\n2d6 回避\r\n");
    // The dialog reads the file when the entry is picked, so the rewritten file with its second
    // macro is what this OK loads.
    RunCharacterDialog([&] {
        PickEntry(L"alice");
        dialogtest::ClickToClose(charactorForm.Button1.Handle());
    });
    ASSERT_EQ(form.Play().Count(), 1);
    EXPECT_EQ(Macros(), (std::vector<std::wstring>{L"2d6+2 攻撃", L"2d6 回避"})) << "the definitions are the file's";
    EXPECT_EQ(WindowTextOf(form.HPDSE.Handle()), L"12") << "the resources are play's";
    EXPECT_EQ(WindowTextOf(form.MHPDSE.Handle()), L"35");
    EXPECT_EQ(CellText(form.ListView1.Handle(), 0, 1), L"12/35");
    ASSERT_EQ(form.ListView2.Count(), 1) << "the modifier stays";
    EXPECT_EQ(CellText(form.ListView2.Handle(), 0, 0), L"祝福");
    EXPECT_EQ(CellText(form.ListView2.Handle(), 0, 2), L"3R");

    // Another character takes its place afresh.
    RunCharacterDialog([&] {
        PickEntry(L"bob");
        dialogtest::ClickToClose(charactorForm.Button1.Handle());
    });
    // Bob is a different entry, so he comes with his file's HP of 20 and no modifiers.
    EXPECT_EQ(form.EntryOf(0), "bob");
    EXPECT_EQ(WindowTextOf(form.HPDSE.Handle()), L"20");
    EXPECT_EQ(form.ListView2.Count(), 0);
}

// Renaming the file of the character in play, even with the dialog then cancelled, moves the
// character's entry to the new name, so the session and a later OK find the same file.
TEST_F(CharacterDialogFlowTest, AnEntryRenamedWhileInPlayKeepsItsPlayUnderTheNewName) {
    PlayAlice();
    // The entry in play renamed in the dialog ("名前の変更(&N)"), which is then
    // closed without OK: its file now has the new name.
    bool renamed = false;
    RunCharacterDialog([&] {
        PickEntry(L"alice");
        // N2 is the list's rename item; NameEntry returns once the dialog has "alicia" open.
        renamed = NameEntry(charactorForm.N2, L"alicia", "alicia");
        dialogtest::ClickToClose(charactorForm.Button2.Handle());
    });
    ASSERT_TRUE(renamed);
    // INVALID_FILE_ATTRIBUTES means nothing is at the old path any more: the file was renamed, not
    // copied.
    ASSERT_EQ(GetFileAttributesW((settings + L"alice.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(form.EntryOf(0), "alicia") << "the session names the file the character comes back from";
    // Both the character's entry and the dialog's remembered entry in the captured session carry
    // the new name.
    EXPECT_EQ(form.CaptureSession().charactors.at(0).entry, "alicia");
    EXPECT_EQ(form.CaptureSession().charactorDialogEntry, "alicia");

    // OK on it, under its new name, is OK on the character in play.
    RunCharacterDialog([&] {
        PickEntry(L"alicia");
        dialogtest::ClickToClose(charactorForm.Button1.Handle());
    });
    ExpectAlicesPlay();
}

TEST_F(CharacterDialogFlowTest, PlOkOnTheCharacterInPlaySavedUnderAnotherEntryKeepsItsPlay) {
    PlayAlice();
    // "別名で保存(&S)", the way out when the character's own file cannot be
    // written, then OK on the new entry it opened.
    bool saved = false;
    RunCharacterDialog([&] {
        PickEntry(L"alice");
        // S2 is the save-as item; Button1 afterwards is OK on the new entry alice2, and the play
        // carried over shows that it counts as the same character.
        saved = NameEntry(charactorForm.S2, L"alice2", "alice2");
        dialogtest::ClickToClose(charactorForm.Button1.Handle());
    });
    ASSERT_TRUE(saved);
    EXPECT_EQ(form.EntryOf(0), "alice2") << "play goes on from the file it was saved to";
    ExpectAlicesPlay();
}

// The kept session's current character points at an entry whose file is gone. Restoring leaves it
// out, and with it the current index, so Bob comes back alone and not current; an OK then appends
// Carol and makes her current.
TEST_F(CharacterDialogFlowTest, PlOkWithNoCharacterCurrentShowsTheOneChosenBesideTheOthersKept) {
    // A resume in PL mode whose current character's file is gone: Bob comes
    // back, not current.
    session::Session kept;
    session::Charactor bob, gone;
    bob.entry = "bob";
    gone.entry = "gone";
    kept.charactors = {bob, gone};
    kept.current = 1;
    // leftOut lists the entries whose files were not found, here only "gone".
    ASSERT_EQ(form.RestoreSession(kept, root).leftOut, (std::vector<std::string>{"gone"}));
    ASSERT_EQ(form.Play().Current(), -1);
    RunCharacterDialog([&] {
        PickEntry(L"carol");
        dialogtest::ClickToClose(charactorForm.Button1.Handle());
    });
    ASSERT_EQ(form.Play().Count(), 2);
    // Carol lands at index 1, after Bob, who is kept.
    EXPECT_EQ(form.Play().Current(), 1);
    EXPECT_EQ(form.ListView1.SelectedIndex(), 1);
    EXPECT_EQ(form.EntryOf(form.Play().Current()), "carol");
    EXPECT_EQ(Macros(), (std::vector<std::wstring>{L"k20+3 威力"})) << "the character chosen, not Bob";
    EXPECT_EQ(WindowTextOf(form.HPDSE.Handle()), L"8");
}

// OK with nothing picked still loads a character, nameless and without macros; with no entry
// behind it, the session, written to JSON and read back, keeps no characters.
TEST_F(CharacterDialogFlowTest, PlOkWithNoEntryChosenLoadsANamelessCharacterThatTheSessionDoesNotKeep) {
    RunCharacterDialog([&] { dialogtest::ClickToClose(charactorForm.Button1.Handle()); });
    ASSERT_EQ(form.Play().Count(), 1);
    EXPECT_EQ(form.Play().Current(), 0);
    EXPECT_EQ(form.Play().Charactor(0)->Name(), "");
    EXPECT_EQ(form.ListBox1.Count(), 0) << "an empty character";
    EXPECT_EQ(form.EntryOf(0), "") << "no file stands behind it";
    EXPECT_TRUE(session::FromJson(session::ToJson(form.CaptureSession())).charactors.empty())
        << "the session file keeps characters by their files";
}

// Export writes the current character as JSON with its resources as they stand in play; with no
// character loaded, the menu item opens nothing.
TEST_F(CharacterDialogFlowTest, ExportWritesTheCurrentCharacterWithItsResourcesAsTheyStandInPlay) {
    TExportForm exportForm;
    ASSERT_TRUE(exportForm.Create(form.Handle()));
    form.SetExportForm(&exportForm);
    // Nothing to export before a character is there.
    Choose(form.X1);
    EXPECT_FALSE(IsWindowVisible(exportForm.Handle()));

    RunCharacterDialog([&] {
        PickEntry(L"alice");
        dialogtest::ClickToClose(charactorForm.Button1.Handle());
    });
    // In play, Alice's HP goes down to 7.
    form.HPDSE.SetValue(7);
    // The clipboard is emptied first, so the text read at the end can only have come from the
    // export.
    ui::SetClipboardUnicodeText(form.Handle(), L"");
    std::wstring shown;
    bool copied = dialogtest::RunModal(
        exportForm.Handle(),
        [&] {
            Choose(form.X1);
            return true;
        },
        [&] {
            WaitUntil([&] {
                GUITHREADINFO info{sizeof info};
                // GetGUIThreadInfo on the export form's thread gives the window holding its focus;
                // once that is a child of the form, the form is up and takes the keys.
                GetGUIThreadInfo(GetWindowThreadProcessId(exportForm.Handle(), nullptr), &info);
                return IsChild(exportForm.Handle(), info.hwndFocus) != FALSE;
            });
            shown = dialogtest::TextOf(exportForm.Memo1.Handle());
            // Enter in the export form copies its text and closes it; the returned flag reports
            // that.
            dialogtest::PressKey(exportForm.Handle(), VK_RETURN);
        });
    EXPECT_TRUE(copied);
    // The message lines as written; the variable with its value.
    const std::wstring expected =
        LR"({"kind":"character","data":{"name":"アリス","status":[{"label":"HP","value":7,"max":30},)"
        LR"({"label":"MP","value":5}],"params":[{"label":"命中","value":"2"}],"commands":"2d6+{命中} 攻撃"}})";
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(ui::GetClipboardUnicodeText(form.Handle(), 1 << 20).text, expected);
}

// In GM mode the dialog's buttons are "追加" and "閉じる". Each add appends a row after Alice, who is
// already there, even a second Alice, and the current character stays Alice at row 0.
TEST_F(CharacterDialogFlowTest, GmModeThreeAddsThenCloseAppendRowsAndKeepTheCurrentCharacter) {
    RunCharacterDialog([&] {
        PickEntry(L"alice");
        dialogtest::ClickToClose(charactorForm.Button1.Handle());
    });
    ASSERT_EQ(form.Play().Current(), 0);
    Choose(form.GMG1);
    std::wstring addCaption, closeCaption;
    RunCharacterDialog([&] {
        addCaption = dialogtest::TextOf(charactorForm.Button1.Handle());
        closeCaption = dialogtest::TextOf(charactorForm.Button2.Handle());
        for (const wchar_t* name : {L"bob", L"carol", L"alice"}) {
            PickEntry(name);
            dialogtest::Click(charactorForm.Button1.Handle());  // "追加" leaves the dialog open
        }
        dialogtest::ClickToClose(charactorForm.Button2.Handle());
    });
    EXPECT_EQ(addCaption, L"追加");
    EXPECT_EQ(closeCaption, L"閉じる");
    EXPECT_EQ(GmRows(), (std::vector<std::wstring>{L"アリス", L"ボブ", L"キャロル", L"アリス"}));
    ASSERT_EQ(form.Play().Count(), 4);
    // Row 2 is Carol, whose HP and MP both have maxima, so both cells show "now/max".
    EXPECT_EQ(CellText(form.ListView1.Handle(), 2, 1), L"8/8");
    EXPECT_EQ(CellText(form.ListView1.Handle(), 2, 2), L"3/3");
    EXPECT_EQ(form.Play().Current(), 0) << "the current character stays as it was";
    EXPECT_EQ(form.ListView1.SelectedIndex(), 0);
    EXPECT_EQ(Macros(), (std::vector<std::wstring>{L"2d6+2 攻撃"}));
}

// A macro typed on the dialog's message page is saved to the file, and after OK it shows in the
// macro list like the others and composes its command when clicked.
TEST_F(CharacterDialogFlowTest, AMacroTypedOnTheMessagePageReachesTheFileAndAfterOkTheMacroList) {
    bool memoShown = false;
    std::wstring memo;
    RunCharacterDialog([&] {
        PickEntry(L"alice");
        // The tab "メッセージ" clicked, the box clicked into and a line typed
        // at its end, its reference put in from the choice box (its first
        // entry, 命中) with "↑入力↑".
        HWND tabs = charactorForm.Pages.PageControl1.Handle();
        RECT tab{};
        // TCM_GETITEMRECT gives the third tab's rectangle; a press and release at its centre
        // switch the page as a mouse click would.
        SendMessageW(tabs, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&tab));
        const LPARAM at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
        SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(tabs, WM_LBUTTONUP, 0, at);
        HWND box = charactorForm.Pages.Memo1.Handle();
        memoShown = IsWindowVisible(box) != FALSE;
        dialogtest::ClickInto(box);
        dialogtest::CaretToEnd(box);
        dialogtest::Type(box, L"\n1d6+");
        // Button3 inserts the reference of the choice box's selected entry, 命中, at the caret,
        // between the typed "1d6+" and " 追撃".
        dialogtest::Click(charactorForm.Pages.Button3.Handle());
        dialogtest::Type(box, L" 追撃");
        memo = dialogtest::TextOf(box);
        dialogtest::ClickToClose(charactorForm.Button1.Handle());
    });
    EXPECT_TRUE(memoShown);
    // The box holds its line break as \r\n, as the file holds it.
    EXPECT_EQ(memo, L"2d6+{命中} 攻撃\r\n1d6+{命中} 追撃");
    EXPECT_EQ(dialogtest::ReadBytes(settings + L"alice.txt"),
              "アリス\r\n[Params]\r\nHP=20/30\r\nMP=5\r\nFP=\r\nFMP=\r\n[Values]\r\n命中 = 2\r\n"
              "[Messages]\r\n2d6+{命中} 攻撃\r\n1d6+{命中} 追撃\r\n");
    EXPECT_EQ(Macros(), (std::vector<std::wstring>{L"2d6+2 攻撃", L"1d6+2 追撃"}));
    // Picked with the mouse, it composes its command like any other.
    RECT row{};
    // LB_GETITEMRECT gives row 1's rectangle; a click two pixels inside its corner selects it and
    // puts its decoded command, with 命中 replaced by 2, into Memo1.
    SendMessageW(form.ListBox1.Handle(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    const LPARAM at = MAKELPARAM(row.left + 2, row.top + 2);
    SendMessageW(form.ListBox1.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(form.ListBox1.Handle(), WM_LBUTTONUP, 0, at);
    EXPECT_EQ(WindowTextOf(form.Memo1.Handle()), L"1d6+2 追撃");
}

TEST_F(MainFormTest, TargetMenuSetsTheCaptionFromTheChosenClient) {
    // The target dialog is given a desktop on which one client is found; the watcher presses OK in
    // it, and the caption takes the client's name.
    OneTakIrcDesktop desktop;
    TDestEditForm dest(&desktop);
    dest.Create(form.Handle());
    form.SetDialogs(&dest, &charactorForm, &buffForm);
    BoxWatcher ok(L"対象プロセスの選択", IDOK, std::chrono::milliseconds(kPatienceMs), L"KarveloForm");
    Choose(form.S1);
    EXPECT_TRUE(ok.Result().found);
    EXPECT_EQ(WindowTextOf(form.Handle()), L"Karvelo : TakIRC");
}

TEST_F(MainFormTest, TargetMenuNamesAnotherWindowByItsExecutable) {
    // For a window that is not a known client, the caption shows its executable's name, without
    // the extension.
    NotepadDesktop desktop;
    TDestEditForm dest(&desktop);
    dest.Create(form.Handle());
    form.SetDialogs(&dest, &charactorForm, &buffForm);
    BoxWatcher ok(L"対象プロセスの選択", IDOK, std::chrono::milliseconds(kPatienceMs), L"KarveloForm");
    Choose(form.S1);
    EXPECT_TRUE(ok.Result().found);
    EXPECT_EQ(WindowTextOf(form.Handle()), L"Karvelo : notepad");
}

TEST_F(MainFormTest, TargetMenuWithNoClientRunningSaysSoAndKeepsNoTarget) {
    // With no client found, a message box says so and the caption goes back to "no process", even
    // though a target was named before.
    EmptyDesktop desktop;
    TDestEditForm dest(&desktop);
    dest.Create(form.Handle());
    form.SetDialogs(&dest, &charactorForm, &buffForm);
    form.SetText("Karvelo : TakIRC");
    BoxWatcher box(L"Karvelo");
    Choose(form.S1);
    auto seen = box.Result();
    ASSERT_TRUE(seen.found);
    ASSERT_FALSE(seen.texts.empty());
    EXPECT_EQ(seen.texts[0], L"対応しているプロセスがありません。先にIRCツールを起動してください。");
    EXPECT_EQ(WindowTextOf(form.Handle()), L"Karvelo : プロセス設定なし");
}

// What the Help menu asks Windows to open, recorded instead of opened.
class OpenedInShell {
public:
    // Installs a recorder as the shell opener for this object's lifetime and removes it again on
    // destruction. Copying is deleted: the installed lambda holds this object's address.
    OpenedInShell() {
        ui::SetShellOpener([this](HWND owner, const std::wstring& path) { opened.emplace_back(owner, path); });
    }
    ~OpenedInShell() { ui::SetShellOpener(nullptr); }
    OpenedInShell(const OpenedInShell&) = delete;
    OpenedInShell& operator=(const OpenedInShell&) = delete;
    std::vector<std::pair<HWND, std::wstring>> opened;
};

// The guide is opened from the program folder, with the main window as owner. When the file is
// missing, an error box names the full path where it was expected and nothing is opened.
TEST_F(MainFormTest, TheGuideOpensFromTheProgramsFolderAndOneThatIsMissingSaysWhereItWasExpected) {
    TestRoot folder(L"karvelo-help-");
    ASSERT_TRUE(folder.Created());
    form.SetProgramFolder(folder.Path());
    form.Show();
    OpenedInShell shell;
    const std::wstring guide = folder.Path() + L"guide.html";

    BoxWatcher missing(L"Karvelo");
    Choose(form.H2);
    SeenBox seen = missing.Result();
    ASSERT_TRUE(seen.found);
    ASSERT_FALSE(seen.texts.empty());
    EXPECT_EQ(seen.texts[0],
              L"使い方ガイドが見つかりません。\r\n" + guide +
                  L"\r\nにあるはずのファイルです。配布された zip の中身を、karvelo.exe と同じフォルダーに"
                  L"すべて展開してください.");
    // LoadIconW with a null instance returns the shared system icon, so the same handle comes back
    // here as the one the box shows.
    EXPECT_EQ(seen.icon, LoadIconW(nullptr, IDI_ERROR));
    EXPECT_TRUE(shell.opened.empty()) << "nothing is opened";

    ASSERT_TRUE(folder.Put(L"guide.html", "<!DOCTYPE html>"));
    Choose(form.H2);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].second, guide);
    EXPECT_EQ(shell.opened[0].first, form.Handle());

    // F1 is its key, wherever the focus is in the window.
    ACCEL keys[64] = {};
    // CopyAcceleratorTableW copies at most 64 entries and returns how many it copied, so the
    // search covers only real entries.
    const int n = CopyAcceleratorTableW(form.Accelerators(), keys, 64);
    const auto f1 = std::find_if(keys, keys + n, [](const ACCEL& a) { return a.key == VK_F1; });
    ASSERT_NE(f1, keys + n);
    EXPECT_EQ(f1->cmd, form.H2->Id());
    // fVirt equal to FVIRTKEY alone means no FCONTROL, FSHIFT or FALT bit, so F1 works without
    // modifiers.
    EXPECT_EQ(f1->fVirt, FVIRTKEY) << "F1 alone, without Ctrl, Shift or Alt";
}

TEST_F(MainFormTest, TheAboutBoxShowsTheVersionTheLicenceAndWhereThingsAreKeptAndOpensTheSettingsFolder) {
    TestRoot folder(L"karvelo-about-");
    ASSERT_TRUE(folder.Created());
    form.SetProgramFolder(folder.Path());
    form.Show();
    OpenedInShell shell;
    std::vector<std::wstring> labels, paths;
    HWND shownBox = nullptr, boxOwner = nullptr;
    // The callback reads the box as it is shown: its owner, the texts of its Static and Edit
    // children in z-order, then it presses the folder button and posts OK.
    BoxWatcher about(L"バージョン情報", L"KarveloForm", [&](HWND box) {
        WaitForPostedMessages(box);
        shownBox = box;
        boxOwner = GetWindow(box, GW_OWNER);
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            wchar_t cls[32] = {};
            GetClassNameW(c, cls, 32);
            if (lstrcmpiW(cls, L"Static") == 0) labels.push_back(WindowTextOf(c));
            if (lstrcmpiW(cls, L"Edit") == 0) paths.push_back(WindowTextOf(c));
        }
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (WindowTextOf(c) == L"フォルダーを開く(&O)") SendMessageW(c, BM_CLICK, 0, 0);
        // Posted, so the box closes only after the callback has returned.
        PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    });
    Choose(form.A2);
    about.Result();
    ASSERT_NE(shownBox, nullptr);
    EXPECT_EQ(boxOwner, form.Handle());
    // Four labels, of which the first two are checked: the version from the build's own macro and
    // the licence line. The two Edit boxes hold the Settings folder and the session file under the
    // program folder.
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0], L"Karvelo バージョン " KARVELO_VERSION_TEXT_W) << "the version the program carries";
    EXPECT_EQ(labels[1], L"MIT ライセンスで配布しています（条文は同じフォルダーの LICENSE）");
    EXPECT_EQ(paths, (std::vector<std::wstring>{folder.Path() + L"Settings\\", folder.Path() + L"session.json"}));
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].second, folder.Path() + L"Settings\\");
    // The folder is opened with the about box as owner, not the main window.
    EXPECT_EQ(shell.opened[0].first, shownBox) << "opened for the box";
    EXPECT_FALSE(IsWindowVisible(shownBox));
    EXPECT_TRUE(IsWindowEnabled(form.Handle()));
}

// Exit destroys the window, so its handle is null afterwards, and the characters go with it: none
// is left and none is current.
TEST_F(MainFormTest, ExitClosesTheMainWindow) {
    Choose(form.N2);
    EXPECT_EQ(form.Handle(), nullptr);
    EXPECT_EQ(form.Play().Count(), 0) << "FormDestroy freed the characters";
    EXPECT_EQ(form.Play().Current(), -1);
}

}  // namespace
}  // namespace karvelo

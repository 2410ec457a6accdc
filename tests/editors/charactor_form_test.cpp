// The character settings dialog as the user meets it: real modal runs on
// this thread, while a helper thread plays the user, reads what the dialog
// shows and closes it with posted clicks. The character files live in a
// Settings folder of the test's own, in a folder named in Japanese, Latin and
// Korean letters: code page 932 cannot hold the latter two, so every path
// must stay in UTF-16 on its way to the file system.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../ui/posted_messages.h"
#include "../wait_until.h"
#include "charactor_dialog_fixture.h"
#include "editors/charactor_form.h"
#include "editors/val_form.h"
#include "shown_controls.h"
#include "text/codepage.h"
#include "text/error.h"
#include "ui/application.h"

namespace karvelo {
namespace {

// GetWindowRect gives screen coordinates, and MapWindowPoints with a count of two converts both
// corners into the ancestor's client coordinates. Controls on different parents can then be
// compared in one frame.
RECT RectIn(HWND child, HWND ancestor) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, ancestor, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Edges may coincide: a control flush with the client edge, such as the list's right against the
// client's right, still counts as inside.
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}
// The comparisons are strict, so two rectangles that only share an edge do not overlap.
bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A null handle counts as hidden without asking Windows.
bool Shown(HWND h) { return h && IsWindowVisible(h); }

using namespace charatest;
using CharactorFormTest = CharactorDialogTest;

// ---------------------------------------------------------------- appearance

TEST_F(CharactorFormTest, IsCreatedHiddenAsAFixedDialogWithItsControls) {
    HWND dlg = form.Handle();
    EXPECT_FALSE(IsWindowVisible(dlg));
    EXPECT_EQ(TextOf(dlg), L"キャラクターの設定");
    EXPECT_EQ(GetWindow(dlg, GW_OWNER), owner);
    LONG_PTR style = GetWindowLongPtrW(dlg, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(GetWindowLongPtrW(dlg, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
    // Every pixel size checked below holds only at 96 DPI, so the test stops here rather than fail
    // on each size.
    ASSERT_EQ(GetDpiForWindow(dlg), 96u) << "sizes below are at 96 DPI";
    RECT client{};
    GetClientRect(dlg, &client);
    EXPECT_EQ(client.right, 660);
    EXPECT_EQ(client.bottom, 420);

    // The list: report style without headers, one column as wide as the list,
    // whole-row and single selection kept visible, captions editable.
    HWND list = form.ListView2.Handle();
    LONG_PTR ls = GetWindowLongPtrW(list, GWL_STYLE);
    EXPECT_EQ(ls & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_TRUE(ls & LVS_NOCOLUMNHEADER);
    EXPECT_TRUE(ls & LVS_SINGLESEL);
    EXPECT_TRUE(ls & LVS_SHOWSELALWAYS);
    EXPECT_TRUE(ls & LVS_EDITLABELS);
    EXPECT_TRUE(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
    EXPECT_EQ(form.ListView2.ColumnCount(), 1);
    RECT lc{};
    GetClientRect(list, &lc);
    EXPECT_EQ(form.ListView2.ColumnWidth(0), lc.right);
    // A 4-pixel margin on each side: at a client height of 420 the list ends at 420 - 4 = 416.
    RECT lr = RectIn(list, dlg);
    EXPECT_EQ(lr.left, 4);
    EXPECT_EQ(lr.top, 4);
    EXPECT_EQ(lr.bottom, 416) << "full height";

    // Its popup menu.
    std::vector<std::string> items;
    // Separators become "-" so that the whole menu, order included, compares as one vector.
    for (auto& item : form.PopupMenu2.Items()) items.push_back(item->IsSeparator() ? "-" : item->Caption());
    EXPECT_EQ(items, (Lines{"名前の変更(&N)", "-", "追加(&A)", "別名で保存(&S)", "削除(&C)"}));
    EXPECT_EQ(form.N2->Caption(), "名前の変更(&N)");
    EXPECT_EQ(form.A2->Caption(), "追加(&A)");
    EXPECT_EQ(form.S2->Caption(), "別名で保存(&S)");
    EXPECT_EQ(form.C1->Caption(), "削除(&C)");

    // The bottom bar, left to right; no default button.
    struct Bar {
        HWND h;
        const wchar_t* caption;
    } bar[] = {{form.Button4.Handle(), L"変更の差し戻し"},
               {form.Label3.Handle(), L"キャンセルしても項目の変更は保存されます"},
               {form.Button1.Handle(), L"OK"},
               {form.Button2.Handle(), L"キャンセル"}};
    // The bar lies below the page control: each item's top must be at or below the pages' bottom.
    RECT pages = RectIn(form.Pages.PageControl1.Handle(), dlg);
    // lastRight starts at the list's right edge, so the first item must begin right of the list
    // and each later one at or after the previous item's right edge.
    int lastRight = lr.right;
    for (const Bar& b : bar) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(b.caption)));
        EXPECT_EQ(TextOf(b.h), b.caption);
        RECT r = RectIn(b.h, dlg);
        EXPECT_TRUE(Inside(r, client));
        EXPECT_GE(r.left, lastRight);
        EXPECT_GE(r.top, pages.bottom);
        lastRight = r.right;
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(b.h, WM_GETFONT, 0, 0));
        EXPECT_EQ(font, form.Font());
    }
    // The note fits its label in the dialog's font.
    SIZE note = form.Label3.MeasureText(form.Label3.Text());
    EXPECT_LE(note.cx, RectIn(form.Label3.Handle(), dlg).right - RectIn(form.Label3.Handle(), dlg).left);
    for (HWND b : {form.Button1.Handle(), form.Button2.Handle(), form.Button4.Handle()})
        EXPECT_EQ(GetWindowLongPtrW(b, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    // DM_GETDEFID answers 0 when the dialog has no default push button, which is why Enter in a
    // box closes nothing.
    EXPECT_EQ(SendMessageW(dlg, DM_GETDEFID, 0, 0), 0);

    // The pages, disabled at start, to the right of the list.
    EXPECT_GE(pages.left, lr.right);
    EXPECT_TRUE(Inside(pages, client));
    EXPECT_FALSE(form.Pages.Enabled());
    // ASSERT rather than EXPECT, since the three captions below index the pages.
    ASSERT_EQ(form.Pages.PageControl1.PageCount(), 3);
    EXPECT_EQ(form.Pages.PageControl1.Tabs().TabCaption(0), "基本設定");
    EXPECT_EQ(form.Pages.PageControl1.Tabs().TabCaption(1), "変数");
    EXPECT_EQ(form.Pages.PageControl1.Tabs().TabCaption(2), "メッセージ");
}

TEST_F(CharactorFormTest, EveryControlOnEveryPageDrawsInTheDialogsFont) {
    dialogtest::ExpectEveryControlUsesTheDialogFont(form.Handle());
}

TEST_F(CharactorFormTest, PagesHoldTheirControlsWithTheirCaptions) {
    TCharactorPages& p = form.Pages;
    EXPECT_EQ(p.Label1.Text(), "名前");
    EXPECT_EQ(p.Label2.Text(), "データ");
    // The data row: a character read from or written as a web table's text.
    EXPECT_EQ(p.Button5.Text(), "読み込み");
    EXPECT_EQ(p.Button6.Text(), "書き出し");
    const char* names[] = {"HP", "MP", "FP", "FMP"};
    RECT page{};
    GetClientRect(p.PageControl1.Page(0).Handle(), &page);
    for (int i = 0; i < ParamCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.NameEdit(i).Text(), names[i]);
        ASSERT_EQ(p.TypeBox(i).Count(), 3);
        EXPECT_EQ(p.TypeBox(i).Item(0), "最大値と現在値を定義");
        EXPECT_EQ(p.TypeBox(i).Item(1), "現在値のみ定義");
        EXPECT_EQ(p.TypeBox(i).Item(2), "定義しない");
        EXPECT_EQ(p.TypeBox(i).SelectedIndex(), 0);
        // The two low style bits hold a combo box's kind (CBS_SIMPLE 1, CBS_DROPDOWN 2,
        // CBS_DROPDOWNLIST 3), hence the mask of 3.
        EXPECT_EQ(GetWindowLongPtrW(p.TypeBox(i).Handle(), GWL_STYLE) & 3, CBS_DROPDOWNLIST);
        EXPECT_EQ(p.SlashLabel(i).Text(), " / ");
        // Both spin edits of a row share the range 0 to 9999, a step of 1 and a starting text of
        // "0", and each lies within page 0's client area.
        for (TDialSpinEdit* e : {&p.NowEdit(i), &p.MaxEdit(i)}) {
            EXPECT_EQ(e->MinValue(), 0);
            EXPECT_EQ(e->MaxValue(), 9999);
            EXPECT_EQ(e->Increment(), 1);
            EXPECT_EQ(TextOf(e->Handle()), L"0");
            EXPECT_TRUE(Inside(RectIn(e->Handle(), p.PageControl1.Page(0).Handle()), page));
        }
        // A row reads from left to right: name, type, current, " / ", maximum.
        HWND pg = p.PageControl1.Page(0).Handle();
        // EXPECT_LE lets neighbouring controls touch but never overlap from the left.
        EXPECT_LE(RectIn(p.NameEdit(i).Handle(), pg).right, RectIn(p.TypeBox(i).Handle(), pg).left);
        EXPECT_LE(RectIn(p.TypeBox(i).Handle(), pg).right, RectIn(p.NowEdit(i).Handle(), pg).left);
        EXPECT_LE(RectIn(p.NowEdit(i).Handle(), pg).right, RectIn(p.SlashLabel(i).Handle(), pg).left);
        EXPECT_LE(RectIn(p.SlashLabel(i).Handle(), pg).right, RectIn(p.MaxEdit(i).Handle(), pg).left);
    }
    EXPECT_EQ(p.Label8.Text(), "パラメータは最大値を、最大値がないなら初期の現在値を設定します。");
    EXPECT_EQ(p.Label9.Text(), "最大値がない時、パラメータは9999が最大となります。");

    EXPECT_EQ(p.TabControl1.Count(), 2);
    EXPECT_EQ(p.TabControl1.TabCaption(0), "リストから編集");
    EXPECT_EQ(p.TabControl1.TabCaption(1), "手動入力");
    EXPECT_EQ(p.TabControl1.SelectedIndex(), 0);
    EXPECT_TRUE(p.ListView1.Visible());
    EXPECT_FALSE(p.RichEdit1.Visible());
    ASSERT_EQ(p.ListView1.ColumnCount(), 3);
    EXPECT_EQ(p.ListView1.ColumnCaption(0), "変数名");
    EXPECT_EQ(p.ListView1.ColumnCaption(1), "タグ");
    EXPECT_EQ(p.ListView1.ColumnCaption(2), "値");
    for (int c = 0; c < 3; ++c) EXPECT_EQ(p.ListView1.ColumnWidth(c), 100);
    // With only LVCF_FMT in the mask, LVM_GETCOLUMNW fills just the format, here for column 1
    // (タグ).
    LVCOLUMNW col{};
    col.mask = LVCF_FMT;
    SendMessageW(p.ListView1.Handle(), LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&col));
    EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_CENTER);
    EXPECT_FALSE(GetWindowLongPtrW(p.ListView1.Handle(), GWL_STYLE) & LVS_EDITLABELS);
    EXPECT_EQ(p.A1->Caption(), "編集(&E)");
    EXPECT_EQ(p.D1->Caption(), "削除(&D)");
    // With FALSE, GetMenuDefaultItem returns a command identifier, not a position, hence the
    // comparison with A1's Id.
    EXPECT_EQ(GetMenuDefaultItem(p.PopupMenu1.Handle(), FALSE, 0), static_cast<UINT>(p.A1->Id()));
    EXPECT_EQ(p.Label10.Text(), "変数名=変数の値{タグ}と言う書式で記述します。");
    EXPECT_EQ(p.Label11.Text(), "変数の値に他の変数を使う場合もタグと同様に{}で囲みます。");
    EXPECT_EQ(p.Label12.Text(), "例：ロングソード = {ファイター}+{器用}  {命中}　  ※(命中がタグ)");
    EXPECT_EQ(p.Label13.Text(), "変数には変数名、変数の値として指定した変数と同名のタグを持ちます。");
    // The list is taller than the manual text and covers its help lines.
    HWND vp = p.PageControl1.Page(1).Handle();
    // The list and the manual text share page 1. Only one of them shows at a time, depending on
    // TabControl1.
    RECT list = RectIn(p.ListView1.Handle(), vp), manual = RectIn(p.RichEdit1.Handle(), vp);
    EXPECT_GT(list.bottom, manual.bottom);
    EXPECT_TRUE(Inside(RectIn(p.Label13.Handle(), vp), list));

    EXPECT_EQ(p.TabControl2.Count(), 1);
    EXPECT_EQ(p.TabControl2.TabCaption(0), "デフォルト");
    EXPECT_EQ(p.GroupBox1.Text(), "メッセージ");
    EXPECT_EQ(p.Label14.Text(), "変数またはタグ：");
    EXPECT_EQ(p.Button3.Text(), "↑入力↑");
    EXPECT_EQ(GetWindowLongPtrW(p.ComboBox5.Handle(), GWL_STYLE) & 3, CBS_DROPDOWN);
    HWND mp = p.PageControl1.Page(2).Handle();
    // The group box holds the message page's controls, and the memo must not run under the insert
    // button.
    RECT group = RectIn(p.GroupBox1.Handle(), mp);
    for (HWND h : {p.Memo1.Handle(), p.Label14.Handle(), p.ComboBox5.Handle(), p.Button3.Handle()})
        EXPECT_TRUE(Inside(RectIn(h, mp), group));
    EXPECT_FALSE(Overlap(RectIn(p.Memo1.Handle(), mp), RectIn(p.Button3.Handle(), mp)));
}

// ---------------------------------------------------------------- Execute

TEST_F(CharactorFormTest, ListsTheFilesSortedAndShowsTheRememberedCharacterAtOnce) {
    // "a.b.txt" gives a caption with a dot in it. "readme.txt1" fails the extension check and must
    // not be listed.
    Put(L"a.b.txt", kBob);
    Put(L"readme.txt1", "not a character");
    // Execute opens the remembered entry before the dialog shows, so the helper's very first reads
    // see Alice loaded.
    form.SetOpenName(alice);
    std::vector<std::string> rows;
    bool enabled = false, selected = false;
    std::wstring name, hpName, hpNow, hpMax, mpName;
    bool mpMaxShown = true, fpNowShown = true;
    bool shown = false;
    bool ok = Execute(
        false,
        [&] {
            rows = Rows();
            ui.Run([&] {
                enabled = form.Pages.Enabled();
                selected = form.ListView2.SelectedIndex() >= 0 &&
                           form.ListView2.Cell(form.ListView2.SelectedIndex(), 0) == alice;
                name = TextOf(form.Pages.Edit1.Handle());
                hpName = TextOf(form.Pages.Edit2.Handle());
                hpNow = TextOf(form.Pages.DSE1.Handle());
                hpMax = TextOf(form.Pages.DSE5.Handle());
                mpName = TextOf(form.Pages.Edit3.Handle());
                // Either the maximum's spin edit or the slash label being visible counts as the
                // maximum shown.
                mpMaxShown = IsWindowVisible(form.Pages.DSE6.Handle()) || form.Pages.Label5.Visible();
                // The style bit reports the spin edit's own visibility, whatever its parents show.
                fpNowShown =
                    form.Pages.DSE3.Handle() && (GetWindowLongW(form.Pages.DSE3.Handle(), GWL_STYLE) & WS_VISIBLE);
            });
            Close(form.Button2.Handle());
        },
        &shown);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(ok);
    // Rows are sorted without regard to case (bob before Carol), and Shift-JIS names come after
    // ASCII ones. "readme.txt1" is absent.
    EXPECT_EQ(rows, ByNames(Lines{"a.b", "bob", "Carol", "アリス"}, Lines{"a.b", "alice", "bob", "Carol"}));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(selected);
    EXPECT_EQ(name, L"アリス");
    EXPECT_EQ(hpName, L"体力");
    EXPECT_EQ(hpNow, L"12") << "a load shows the stored current value, not the maximum";
    EXPECT_EQ(hpMax, L"30");
    EXPECT_EQ(mpName, L"気力");
    EXPECT_FALSE(mpMaxShown) << "現在値のみ定義";
    EXPECT_FALSE(fpNowShown) << "定義しない";
    // Once the run ends, the form has no current entry and disabled pages, even though Cancel was
    // pressed with Alice open.
    EXPECT_EQ(form.CurrentName(), "");
    EXPECT_FALSE(form.Pages.Enabled());
}

TEST_F(CharactorFormTest, EveryWayOfClosingWritesTheEditsBackButOnlyOkHandsThemOver) {
    struct Way {
        const char* name;
        std::function<void(CharactorFormTest&)> close;
        bool ok;
    } ways[] = {
        {"キャンセル", [](CharactorFormTest& t) { t.Close(t.form.Button2.Handle()); }, false},
        {"close box", [](CharactorFormTest& t) { PostMessageW(t.form.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }, false},
        {"Esc", [](CharactorFormTest& t) { PostMessageW(t.form.Pages.Edit1.Handle(), WM_KEYDOWN, VK_ESCAPE, 1); },
         false},
        {"OK", [](CharactorFormTest& t) { t.Close(t.form.Button1.Handle()); }, true},
    };
    // Each pass types ++hp (41, 42, 43, 44), so the value read back from bob.txt can only have
    // been written by that pass.
    int hp = 40;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        form.SetOpenName("bob");
        // "earlier" marks what the form held before. Only OK replaces it with the edited
        // character; the file gets the edits whichever way the dialog closes.
        form.Data().SetName("earlier");
        std::wstring typed = std::to_wstring(++hp);
        bool ok = Execute(false, [&] {
            Retype(form.Pages.DSE1.Handle(), typed);
            Retype(form.Pages.Edit1.Handle(), L"ボブ");
            // Each way posts its close, so the helper returns while the dialog handles it.
            way.close(*this);
        });
        EXPECT_EQ(ok, way.ok);
        TTRPGCharactorData stored;
        stored.LoadFromText(File(L"bob.txt"));
        EXPECT_EQ(stored.HP_Now(), hp);
        EXPECT_EQ(stored.Name(), "ボブ");
        EXPECT_EQ(form.Data().Name(), way.ok ? "ボブ" : "earlier");
        EXPECT_EQ(form.OpenName(), "bob");
    }
}

TEST_F(CharactorFormTest, OkWithNothingOpenForgetsTheNameAndTakesThePagesAsTheyStand) {
    // "nobody" names no file, so nothing opens and the pages stay disabled.
    form.SetOpenName("nobody");
    bool enabled = true;
    EXPECT_TRUE(Execute(false, [&] {
        ui.Run([&] { enabled = form.Pages.Enabled(); });
        Close(form.Button1.Handle());
    }));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(form.OpenName(), "");
    // Nothing is written either: the folder still holds just the three files.
    EXPECT_EQ(form.Data().HP_Name(), "HP");  // the initial contents of the pages
    EXPECT_EQ(Listing(), threeFiles);
}

TEST_F(CharactorFormTest, GmModeAddsWithoutClosingAndCloseStillHandsTheCharacterBack) {
    std::vector<std::string> added;
    // Each add records name and current HP. Here that gives "Carol:30" from the file, then
    // "Carol:7" after the retype.
    form.OnAddCharactor = [&] { added.push_back(form.Data().Name() + ":" + std::to_string(form.Data().HP_Now())); };
    std::wstring button1, button2;
    bool stayedOpen = false;
    bool ok = Execute(true, [&] {
        button1 = TextOf(form.Button1.Handle());
        button2 = TextOf(form.Button2.Handle());
        // The first add, before any selection, records nothing.
        ui.Run([&] { form.Button1.PerformClick(); });  // nothing open: nothing added
        Select("Carol");
        // SendMessageW from the helper waits until the dialog's thread has handled the click, so
        // the retype below follows the first real add.
        SendMessageW(form.Button1.Handle(), BM_CLICK, 0, 0);
        Retype(form.Pages.DSE1.Handle(), L"7");
        SendMessageW(form.Button1.Handle(), BM_CLICK, 0, 0);
        Settle();
        stayedOpen = IsWindowVisible(form.Handle());
        Close(form.Button2.Handle());
    });
    EXPECT_EQ(button1, L"追加");
    EXPECT_EQ(button2, L"閉じる");
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(ok);
    // Button2 (閉じる) makes Execute return false, yet Carol stays open with her HP of 7 and is
    // handed back.
    EXPECT_EQ(added, (Lines{"Carol:30", "Carol:7"}));
    EXPECT_EQ(form.OpenName(), "Carol");
    EXPECT_EQ(form.Data().HP_Now(), 7);

    // Back in PL mode the buttons read as before.
    Execute(false, [&] {
        button1 = TextOf(form.Button1.Handle());
        button2 = TextOf(form.Button2.Handle());
        Close(form.Button2.Handle());
    });
    EXPECT_EQ(button1, L"OK");
    EXPECT_EQ(button2, L"キャンセル");
}

// ---------------------------------------------------------------- add, rename, delete, revert

TEST_F(CharactorFormTest, NewEntryIsABlankCharacterWithThePreviousNamesAndGetsItsFileWhenLeft) {
    // "ソ" carries the byte of "\" as its second byte.
    const std::string sword = ByNames<std::string>("ソード使い", "sword");
    // The file name is the caption converted from Shift-JIS to UTF-16 plus ".txt".
    const std::wstring swordFile = SjisToWide(sword) + L".txt";
    std::vector<std::string> rows;
    bool typed = false, fileBefore = true;
    std::wstring name, hpName, hpNow, mpType;
    Lines values{"?"};
    Execute(false, [&] {
        Select(alice);
        // A2 adds an entry while Alice is open. The new character takes her parameter names ("体力",
        // "気力") but not her values, types or variables.
        ui.Run([&] { form.A2->Click(); });
        typed = TypeCaption(SjisToWide(sword));
        rows = Rows();
        Select(sword);
        // No file is made while the entry is open; it is written when another entry is chosen
        // below.
        fileBefore = Exists(swordFile);
        ui.Run([&] {
            name = TextOf(form.Pages.Edit1.Handle());
            hpName = TextOf(form.Pages.Edit2.Handle());
            hpNow = TextOf(form.Pages.DSE1.Handle());
            // MP shows the first type, although Alice defines only a current value.
            mpType = TextOf(form.Pages.ComboBox2.Handle());
            values = form.Pages.RichEdit1.Lines();
        });
        Select("bob");
        Close(form.Button2.Handle());
    });
    ASSERT_TRUE(typed);
    EXPECT_EQ(rows, ByNames(Lines{"bob", "Carol", "アリス", "ソード使い"}, Lines{"alice", "bob", "Carol", "sword"}));
    EXPECT_FALSE(fileBefore);
    EXPECT_EQ(name, SjisToWide(sword));
    EXPECT_EQ(hpName, L"体力");
    EXPECT_EQ(hpNow, L"0");
    EXPECT_EQ(mpType, L"最大値と現在値を定義");
    EXPECT_TRUE(values.empty());
    TTRPGCharactorData stored;
    stored.LoadFromText(File(swordFile));
    EXPECT_EQ(stored.Name(), sword);
    // The stored file keeps the carried-over parameter name.
    EXPECT_EQ(stored.MP_Name(), "気力");
}

TEST_F(CharactorFormTest, RenamingTheOpenCharacterLeavesOneFileUnderTheNewNameWithTheEdits) {
    bool typed = false;
    std::vector<std::string> rows;
    std::string current;
    Execute(false, [&] {
        Select("bob");
        // The HP edit is made before the rename. Renaming then has to keep it, which the file read
        // after the run checks (21).
        Retype(form.Pages.DSE1.Handle(), L"21");
        ui.Run([&] { form.N2->Click(); });
        typed = TypeCaption(L"Robert");
        rows = Rows();
        // CurrentName follows the new caption at once.
        ui.Run([&] { current = form.CurrentName(); });
        Select("Carol");
        Close(form.Button2.Handle());
    });
    ASSERT_TRUE(typed);
    EXPECT_EQ(rows, ByNames(Lines{"Carol", "Robert", "アリス"}, Lines{"alice", "Carol", "Robert"}));
    EXPECT_EQ(current, "Robert");
    // Exactly one file results: bob.txt is gone, not copied.
    EXPECT_EQ(Listing(), ByNames(std::vector<std::wstring>{L"Carol.txt", L"Robert.txt", L"アリス.txt"},
                                 std::vector<std::wstring>{L"Carol.txt", L"Robert.txt", L"alice.txt"}));
    TTRPGCharactorData stored;
    stored.LoadFromText(File(L"Robert.txt"));
    EXPECT_EQ(stored.HP_Now(), 21);
    EXPECT_EQ(stored.Name(), "Bob") << "the entry's caption and the character's name are independent";
}

TEST_F(CharactorFormTest, RenameOntoAnExistingOrImpossibleNameIsRefusedSayingWhy) {
    // The boxes show EntryNameMessage's text with a period added at the end.
    const std::wstring characters = L"名前に \\ / : * ? \" < > | と制御文字は使えません.";
    struct Case {
        const wchar_t* typed;
        std::wstring message;
    } cases[] = {
        {L"Carol", L"「Carol」はすでにあります。ほかの名前を付けてください."},
        {L"..\\Carol2", characters},
        {L"a/b", characters},
        {L"CON", L"「CON」は Windows が使う名前のため、名前にできません."},
        {L"x:y", characters},
        {L" ", L"空白だけの名前は付けられません."},
    };
    // For each typed name, both the rename of Bob and the caption of a new entry are refused with
    // the same box. The list and the folder stay as the fixture made them.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.typed)));
        std::vector<std::string> afterRename, afterNew;
        MessageBoxSeen renameBox, newBox;
        bool typed1 = false, typed2 = false;
        Execute(false, [&] {
            Select("bob");
            ui.Run([&] { form.N2->Click(); });
            typed1 = TypeCaption(c.typed);
            // AnswerMessageBox waits for the box to show, then clicks OK and waits until it is
            // gone.
            renameBox = AnswerMessageBox(thread, IDOK);
            Settle();
            afterRename = Rows();
            ui.Run([&] { form.A2->Click(); });
            typed2 = TypeCaption(c.typed);
            newBox = AnswerMessageBox(thread, IDOK);
            Settle();  // the refused new entry goes once the list is done
            afterNew = Rows();
            Close(form.Button2.Handle());
        });
        EXPECT_TRUE(typed1 && typed2);
        for (const MessageBoxSeen* box : {&renameBox, &newBox}) {
            EXPECT_EQ(box->title, L"Karvelo");
            EXPECT_EQ(box->text, c.message);
            EXPECT_TRUE(box->icon);
        }
        EXPECT_EQ(afterRename, threeRows);
        EXPECT_EQ(afterNew, threeRows);
        EXPECT_EQ(Listing(), threeFiles);
        // This is the root above Settings, where "..\\Carol2" would have led.
        EXPECT_EQ(GetFileAttributesW((root + L"Carol2.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

TEST_F(CharactorFormTest, ARenameThatTheFileSystemRefusesKeepsTheNameAndSaysWhy) {
    // Another program holds Bob's file open without letting it be renamed.
    HANDLE held = CreateFileW((settings + L"bob.txt").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::vector<std::string> rows;
    MessageBoxSeen box;
    bool typed = false;
    Execute(false, [&] {
        Select("bob");
        ui.Run([&] { form.N2->Click(); });
        typed = TypeCaption(L"Robert");
        box = AnswerMessageBox(thread, IDOK);
        Settle();
        rows = Rows();
        Close(form.Button2.Handle());
    });
    // The handle is closed only after the run, so the rename was refused for the whole run;
    // TearDown can then delete the file.
    CloseHandle(held);
    EXPECT_TRUE(typed);
    EXPECT_TRUE(box.found) << "the failed rename said nothing";
    EXPECT_EQ(box.title, L"Karvelo");
    // Only the prefix and the part with the name are compared. The text in the parentheses comes
    // from the system's error message.
    EXPECT_EQ(box.text.rfind(L"ファイル \"", 0), 0u) << ::testing::PrintToString(box.text);
    EXPECT_NE(box.text.find(L"bob.txt\" の名前を変更できません ("), std::wstring::npos)
        << ::testing::PrintToString(box.text);
    EXPECT_TRUE(box.icon);
    EXPECT_EQ(rows, threeRows);
    EXPECT_EQ(Listing(), threeFiles);
}

TEST_F(CharactorFormTest, EscAbandonsTheCaptionEditAndACaptionlessEntryGoesWhenLeft) {
    bool editing = false, stillShown = false;
    std::vector<std::string> afterEsc, afterLeaving;
    Execute(false, [&] {
        Select("bob");
        ui.Run([&] { form.A2->Click(); });
        // ui.Run returned only after A2's handler ran on the dialog's thread, and the test expects
        // the caption edit to exist by then.
        HWND edit = reinterpret_cast<HWND>(SendMessageW(form.ListView2.Handle(), LVM_GETEDITCONTROL, 0, 0));
        editing = edit != nullptr;
        SetWindowTextW(edit, L"Dave");
        // Posted to the edit control itself, so Esc ends the label edit, not the dialog.
        PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 1);
        karvelo::testing::WaitUntil([&] { return !IsWindow(edit) || !IsWindowVisible(edit); });
        Settle();
        stillShown = IsWindowVisible(form.Handle());
        afterEsc = Rows();
        Select("Carol");
        Settle();
        afterLeaving = Rows();
        Close(form.Button2.Handle());
    });
    EXPECT_TRUE(editing);
    EXPECT_TRUE(stillShown) << "Esc ends the caption edit, not the dialog";
    Lines withEmpty = threeRows;
    // The abandoned entry stays at the top with an empty caption until another entry is chosen,
    // and no file is made for it.
    withEmpty.insert(withEmpty.begin(), "");
    EXPECT_EQ(afterEsc, withEmpty);
    EXPECT_EQ(afterLeaving, threeRows);
    EXPECT_EQ(Listing(), threeFiles);
}

TEST_F(CharactorFormTest, WithoutAVariableEditorGivenItFindsTheProgramsOwn) {
    // No SetValForm call here, so this form has no variable editor of its own. A1Click has to find
    // the fixture's valForm.
    TCharactorForm plain;
    ASSERT_TRUE(plain.Create(owner));
    std::atomic<bool> shown{false};
    // A1Click runs the editor modally on this thread and returns only once it closes. The helper
    // that closes it must therefore start first.
    std::thread helper([&] {
        karvelo::testing::WaitUntil([&] { return IsWindowVisible(valForm.Handle()) != FALSE; });
        shown = IsWindowVisible(valForm.Handle());
        PostMessageW(valForm.Button2.Handle(), BM_CLICK, 0, 0);
    });
    plain.Pages.A1Click();  // no row selected: a new variable
    helper.join();
    EXPECT_TRUE(shown);
}

TEST_F(CharactorFormTest, DeleteAsksWithoutIconAndOnlyYesDeletes) {
    MessageBoxSeen no, yes;
    std::vector<std::string> afterNo, afterYes;
    Execute(false, [&] {
        Select("Carol");
        // Post, not Run: C1 opens a modal box, and Run would block this helper, which is the one
        // that must answer it.
        ui.Post([&] { form.C1->Click(); });
        no = AnswerMessageBox(thread, IDNO);
        afterNo = Rows();
        ui.Post([&] { form.C1->Click(); });
        yes = AnswerMessageBox(thread, IDYES);
        afterYes = Rows();
        Close(form.Button2.Handle());
    });
    ASSERT_TRUE(no.found);
    EXPECT_EQ(no.title, L"Karvelo");
    EXPECT_EQ(no.text, L"Carolを本当に削除しますか？");
    EXPECT_TRUE(no.yes);
    EXPECT_TRUE(no.no);
    EXPECT_FALSE(no.ok);
    // The question box shows no icon, unlike the error boxes.
    EXPECT_FALSE(no.icon);
    EXPECT_EQ(afterNo, threeRows);
    ASSERT_TRUE(yes.found);
    // Yes removes the row at once. Carol is not written back at the close either, as the listing
    // below shows.
    EXPECT_EQ(afterYes, ByNames(Lines{"bob", "アリス"}, Lines{"alice", "bob"}));
    // Gone, and not written back at the close.
    EXPECT_EQ(Listing(), ByNames(std::vector<std::wstring>{L"bob.txt", L"アリス.txt"},
                                 std::vector<std::wstring>{L"alice.txt", L"bob.txt"}));
}

TEST_F(CharactorFormTest, RevertDropsTheEditsSinceTheLastSave) {
    std::wstring before, after;
    bool stillOpen = false;
    Execute(false, [&] {
        Select("Carol");
        // Retype sends its keys from the helper, so DSE1 reads "5" as soon as it returns.
        Retype(form.Pages.DSE1.Handle(), L"5");
        before = TextOf(form.Pages.DSE1.Handle());
        // No default button: Enter in a box closes nothing.
        ui.Run([&] { form.Pages.Edit1.Focus(); });
        // Enter goes to the name box. Since the dialog has no default button, Settle then shows
        // whether anything closed.
        PostMessageW(form.Pages.Edit1.Handle(), WM_KEYDOWN, VK_RETURN, 1);
        Settle();
        stillOpen = IsWindowVisible(form.Handle());
        // Revert reloads the last saved file, which puts HP back to Carol's stored 30.
        SendMessageW(form.Button4.Handle(), BM_CLICK, 0, 0);
        after = TextOf(form.Pages.DSE1.Handle());
        Close(form.Button2.Handle());
    });
    EXPECT_EQ(before, L"5");
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(after, L"30");
    // After the revert nothing differs, so the close leaves Carol.txt byte for byte as written.
    EXPECT_EQ(File(L"Carol.txt"), kCarol);
}

TEST_F(CharactorFormTest, AFileThatCannotBeReadIsReportedAndNeverOverwritten) {
    // A share mode of 0 lets no other open read the file while this handle lives.
    HANDLE lock = CreateFileW((settings + L"Carol.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    MessageBoxSeen error;
    std::string current = "?";
    Execute(false, [&] {
        Select("bob");
        Retype(form.Pages.DSE1.Handle(), L"9");
        int carol = RowOf("Carol");
        // Posted, since choosing Carol shows the error box that this helper must answer. Bob is
        // saved before Carol is read.
        ui.Post([&, carol] { form.ListView2.SetSelected(carol, true); });
        error = AnswerMessageBox(thread, IDOK);
        ui.Run([&] { current = form.CurrentName(); });
        // With nothing open after the failed load, the close has nothing to write. Carol.txt stays
        // as the fixture wrote it.
        CloseHandle(lock);
        Close(form.Button2.Handle());
    });
    ASSERT_TRUE(error.found);
    EXPECT_EQ(error.title, L"Karvelo");
    EXPECT_NE(error.text.find(L"Carol.txt"), std::wstring::npos) << ::testing::PrintToString(error.text);
    EXPECT_EQ(current, "");
    EXPECT_EQ(File(L"Carol.txt"), kCarol);
    TTRPGCharactorData bob;
    bob.LoadFromText(File(L"bob.txt"));
    EXPECT_EQ(bob.HP_Now(), 9) << "saved when Carol was chosen";
}

TEST_F(CharactorFormTest, TheFolderOfTheTestsIsOneCodePage932CannotName) {
    // JapaneseFileNames is the probe run once for the fixture. Without it the folder would be
    // ASCII and prove nothing.
    if (!JapaneseFileNames()) GTEST_SKIP() << "the file system here stores ASCII names only";
    // So every test here lists, reads, writes, renames and deletes there.
    EXPECT_NE(SjisToWide(WideToSjis(root)), root);
    std::vector<std::string> rows;
    std::string alicesName;
    Execute(false, [&] {
        rows = Rows();
        Select(alice);
        ui.Run([&] { alicesName = form.Pages.Edit1.Text(); });
        Close(form.Button2.Handle());
    });
    EXPECT_EQ(rows, threeRows);
    EXPECT_EQ(alicesName, "アリス");
}

TEST_F(CharactorFormTest, NamesThatCodePage932CannotHoldAreNotListed) {
    if (!JapaneseFileNames()) GTEST_SKIP() << "the file system here stores ASCII names only";
    // Their Shift-JIS form would name another file ("Zo?.txt"), or none.
    Put(L"Zo\u00eb.txt", kBob);
    Put(L"\ud55c\uae00.txt", kBob);
    std::vector<std::string> rows;
    Execute(false, [&] {
        rows = Rows();
        Close(form.Button2.Handle());
    });
    EXPECT_EQ(rows, threeRows);
    // The unlisted file is left as it was.
    EXPECT_EQ(File(L"Zo\u00eb.txt"), kBob);
}

TEST_F(CharactorFormTest, AReadOnlyFileIsReportedAndKeptByteForByte) {
    const std::wstring carol = settings + L"Carol.txt";
    ASSERT_TRUE(SetFileAttributesW(carol.c_str(), FILE_ATTRIBUTE_READONLY));
    MessageBoxSeen error;
    std::string current;
    Execute(false, [&] {
        Select("Carol");
        Retype(form.Pages.DSE1.Handle(), L"9");
        // Choosing another entry saves Carol, which the file refuses.
        int bob = RowOf("bob");
        ui.Post([&, bob] { form.ListView2.SetSelected(bob, true); });
        error = AnswerMessageBox(thread, IDOK);
        Settle();
        ui.Run([&] { current = form.CurrentName(); });
        // The edit given up: nothing is left to save at the close.
        SendMessageW(form.Button4.Handle(), BM_CLICK, 0, 0);
        Close(form.Button2.Handle());
    });
    // The attributes are read before being cleared, so the check sees the mark as the run left it.
    const DWORD attributes = GetFileAttributesW(carol.c_str());
    SetFileAttributesW(carol.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(error.found);
    EXPECT_EQ(error.title, L"Karvelo");
    EXPECT_NE(error.text.find(L"Carol.txt"), std::wstring::npos) << ::testing::PrintToString(error.text);
    EXPECT_TRUE(error.icon);
    EXPECT_EQ(current, "Carol") << "Carol stays open with the edit";
    EXPECT_EQ(File(L"Carol.txt"), kCarol);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_READONLY) << "the file keeps its mark";
    // The listing shows that the refused save left no extra file in the folder.
    EXPECT_EQ(Listing(), threeFiles) << "no temporary file is left";
}

// A click on a row as the mouse gives it, through the list view's own
// handling: posted, since a click that is refused shows a message box.
void ClickRow(HWND list, int row) {
    RECT r{};
    // On input, LVM_GETITEMRECT takes the part wanted in left; LVIR_LABEL asks for the caption's
    // rectangle.
    r.left = LVIR_LABEL;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    // The label's centre, in the list's client coordinates, packed as the mouse messages' lParam.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(list, WM_LBUTTONUP, 0, at);
}

// One byte more than a character file may hold: Carol with empty lines.
std::string TooLargeFile() {
    std::string file = kCarol;
    // kCarol is 74 bytes, so limit + 1 - 74 newlines make the file one byte over the limit. This
    // needs kMaxCharactorFileBytes to be at least 74. The newlines go before "[Messages]" so the
    // file still parses as Carol.
    file.insert(file.find("[Messages]"), kMaxCharactorFileBytes + 1 - file.size(), '\n');
    return file;
}

TEST_F(CharactorFormTest, AFileTooLargeIsRefusedAndTheOpenCharacterStaysOpenAsItWas) {
    const std::string big = TooLargeFile();
    Put(L"big.txt", big);
    MessageBoxSeen error;
    std::string current = "?", selected = "?";
    std::wstring name;
    bool enabled = false;
    const bool ok = Execute(false, [&] {
        Select("bob");
        Retype(form.Pages.Edit1.Handle(), L"ボブ");
        // ClickRow only posts the click, so the helper goes on to answer the error box the refusal
        // shows.
        ClickRow(form.ListView2.Handle(), RowOf("big"));
        error = AnswerMessageBox(thread, IDOK);
        ui.Run([&] {
            current = form.CurrentName();
            const int row = form.ListView2.SelectedIndex();
            selected = row >= 0 ? form.ListView2.Cell(row, 0) : "(none)";
            enabled = form.Pages.Enabled();
        });
        name = TextOf(form.Pages.Edit1.Handle());
        Close(form.Button1.Handle());
    });
    ASSERT_TRUE(error.found);
    EXPECT_EQ(error.title, L"Karvelo");
    EXPECT_NE(error.text.find(L"big.txt"), std::wstring::npos) << ::testing::PrintToString(error.text);
    EXPECT_NE(error.text.find(L"大きすぎます"), std::wstring::npos) << ::testing::PrintToString(error.text);
    // The refused entry neither opens nor stays selected: the selection returns to bob.
    EXPECT_EQ(current, "bob");
    EXPECT_EQ(selected, "bob");
    EXPECT_TRUE(enabled);
    EXPECT_EQ(name, L"ボブ");
    // OK hands over the character that stayed open, with the edit.
    EXPECT_TRUE(ok);
    EXPECT_EQ(form.Data().Name(), "ボブ");
    EXPECT_EQ(form.OpenName(), "bob");
    EXPECT_TRUE(File(L"big.txt") == big);
    TTRPGCharactorData bob;
    bob.LoadFromText(File(L"bob.txt"));
    EXPECT_EQ(bob.Name(), "ボブ");
}

TEST_F(CharactorFormTest, ARememberedFileTooLargeIsReportedAndTheDialogOpensWithNothingOpen) {
    const std::string big = TooLargeFile();
    Put(L"big.txt", big);
    form.SetOpenName("big");
    // The file is read before the dialog shows, so the box comes first.
    MessageBoxSeen error;
    // Execute's helper starts only once the dialog shows. This box comes first, so a separate
    // thread waits for it.
    std::thread answer([&] { error = AnswerMessageBox(thread, IDOK); });
    std::string current = "?";
    int selected = 0;
    bool enabled = true;
    const bool ok = Execute(false, [&] {
        ui.Run([&] {
            current = form.CurrentName();
            selected = form.ListView2.SelectedIndex();
            enabled = form.Pages.Enabled();
        });
        Close(form.Button2.Handle());
    });
    answer.join();
    ASSERT_TRUE(error.found);
    EXPECT_NE(error.text.find(L"big.txt"), std::wstring::npos) << ::testing::PrintToString(error.text);
    EXPECT_FALSE(ok);
    EXPECT_EQ(current, "");
    // -1: nothing is selected after the refused load.
    EXPECT_EQ(selected, -1);
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(File(L"big.txt") == big);
}

// ---------------------------------------------------------------- the pages

TEST_F(CharactorFormTest, ParameterRowsFollowTheirTypeAndAChangedMaximumMovesTheCurrentValue) {
    struct Seen {
        bool now, slash, max;
    };
    Seen afterNone{}, afterNow{}, afterBoth{};
    std::wstring nowAfterMax;
    Execute(false, [&] {
        Select("bob");
        auto pick = [&](int index) {
            // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is sent to the parent as a
            // user's choice would raise it.
            HWND box = form.Pages.ComboBox1.Handle();
            SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(box));
            return Seen{Shown(form.Pages.DSE1.Handle()), Shown(form.Pages.Label4.Handle()),
                        Shown(form.Pages.DSE5.Handle())};
        };
        // Index 2 (定義しない) hides all three controls, 1 shows only the current value, and 0 shows
        // all three again.
        afterNone = pick(2);
        afterNow = pick(1);
        afterBoth = pick(0);
        // Bob's current HP was 20. Setting the maximum to 30 moves the current value to 30 too,
        // and the close writes "HP=30/30".
        Retype(form.Pages.DSE5.Handle(), L"30");
        nowAfterMax = TextOf(form.Pages.DSE1.Handle());
        Close(form.Button2.Handle());
    });
    EXPECT_FALSE(afterNone.now || afterNone.slash || afterNone.max);
    EXPECT_TRUE(afterNow.now);
    EXPECT_FALSE(afterNow.slash || afterNow.max);
    EXPECT_TRUE(afterBoth.now && afterBoth.slash && afterBoth.max);
    EXPECT_EQ(nowAfterMax, L"30");
    EXPECT_NE(File(L"bob.txt").find("HP=30/30\r\n"), std::string::npos);
}

TEST_F(CharactorFormTest, NamelessVariableLinesGoAtTheLoadAndTheListFollowsTheManualText) {
    Put(L"bob.txt",
        "Bob\r\n[Params]\r\nHP=1/1\r\nMP=0/0\r\nFP=0/0\r\nFMP=0/0\r\n[Values]\r\n"
        "A = 1\r\n\r\n= 7\r\nB = 2 {t}\r\n[Messages]\r\n");
    Lines textAfterLoad, textAfterTyping;
    std::vector<std::string> rowsAfterLoad, rowsAfterSwitch;
    bool richShown = false, listHidden = false, listBack = false;
    // Each row reads as name|tag|value, so "B = 2 {t}" becomes "B|t|2".
    auto rows = [&] {
        std::vector<std::string> r;
        for (int i = 0; i < form.Pages.ListView1.Count(); ++i)
            r.push_back(form.Pages.ListView1.Cell(i, 0) + "|" + form.Pages.ListView1.Cell(i, 1) + "|" +
                        form.Pages.ListView1.Cell(i, 2));
        return r;
    };
    Execute(false, [&] {
        Select("bob");
        ui.Run([&] {
            textAfterLoad = form.Pages.RichEdit1.Lines();
            rowsAfterLoad = rows();
            form.Pages.PageControl1.SetActivePage(1);
        });
        // The manual tab, as a click on it reports it.
        ui.Run([&] {
            form.Pages.TabControl1.SetSelectedIndex(1);
            // Setting the index raises no change by itself, so the handler is called as a click
            // would call it.
            form.Pages.TabControl1Change();
            richShown = form.Pages.RichEdit1.Visible();
            listHidden = !form.Pages.ListView1.Visible();
        });
        HWND rich = form.Pages.RichEdit1.Handle();
        ui.Run([rich] { SetFocus(rich); });
        SendMessageW(rich, EM_SETSEL, -1, -1);
        // The appended text includes a line of spaces, which is dropped when the view switches
        // back to the list.
        SendMessageW(rich, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"\r\n  \r\nC = {A}+1\r\n"));
        ui.Run([&] {
            form.Pages.TabControl1.SetSelectedIndex(0);
            form.Pages.TabControl1Change();
            listBack = form.Pages.ListView1.Visible();
            rowsAfterSwitch = rows();
            textAfterTyping = form.Pages.RichEdit1.Lines();
        });
        Close(form.Button2.Handle());
    });
    EXPECT_EQ(textAfterLoad, (Lines{"A = 1", "B = 2 {t}"}));
    EXPECT_EQ(rowsAfterLoad, (Lines{"A||1", "B|t|2"}));
    EXPECT_TRUE(richShown && listHidden && listBack);
    EXPECT_EQ(rowsAfterSwitch, (Lines{"A||1", "B|t|2", "C||{A}+1"}));
    EXPECT_EQ(textAfterTyping, (Lines{"A = 1", "B = 2 {t}", "C = {A}+1"}));
    // The close writes the Values section from the rebuilt lines, in their order.
    EXPECT_NE(File(L"bob.txt").find("[Values]\r\nA = 1\r\nB = 2 {t}\r\nC = {A}+1\r\n[Messages]"), std::string::npos)
        << File(L"bob.txt");
}

TEST_F(CharactorFormTest, EditingAVariableReplacesExactlyItsLineAndNewOnesAreAppended) {
    std::wstring editorName, editorValue, newName = L"?";
    std::vector<std::string> rows;
    Lines text;
    Execute(false, [&] {
        Select(alice);
        ui.Run([&] {
            form.Pages.PageControl1.SetActivePage(1);
            // Index 2 is 筋力, the third line. The editor must replace exactly that line.
            form.Pages.ListView1.SetSelected(2, true);  // 筋力, the third line
        });
        // Posted, since A1 runs the variable editor modally and this helper must drive it.
        ui.Post([&] { form.Pages.A1->Click(); });
        karvelo::testing::WaitUntil([&] { return IsWindowVisible(valForm.Handle()) != FALSE; });
        editorName = TextOf(valForm.Edit1.Handle());
        editorValue = TextOf(valForm.Edit2.Handle());
        SetWindowTextW(valForm.Edit2.Handle(), L"{命中}+2");
        PostMessageW(valForm.Button1.Handle(), BM_CLICK, 0, 0);
        karvelo::testing::WaitUntil([&] { return !IsWindowVisible(valForm.Handle()); });
        Settle();
        // A new variable: nothing selected.
        ui.Run([&] { form.Pages.ListView1.ClearSelection(); });
        ui.Post([&] { form.Pages.A1->Click(); });
        karvelo::testing::WaitUntil([&] { return IsWindowVisible(valForm.Handle()) != FALSE; });
        newName = TextOf(valForm.Edit1.Handle());
        SetWindowTextW(valForm.Edit1.Handle(), L"敏捷");
        SetWindowTextW(valForm.Edit2.Handle(), L"4");
        PostMessageW(valForm.Button1.Handle(), BM_CLICK, 0, 0);
        karvelo::testing::WaitUntil([&] { return !IsWindowVisible(valForm.Handle()); });
        Settle();
        ui.Run([&] {
            for (int i = 0; i < form.Pages.ListView1.Count(); ++i)
                rows.push_back(form.Pages.ListView1.Cell(i, 0) + "=" + form.Pages.ListView1.Cell(i, 2));
            text = form.Pages.RichEdit1.Lines();
        });
        Close(form.Button2.Handle());
    });
    EXPECT_EQ(editorName, L"筋力");
    EXPECT_EQ(editorValue, L"{命中}+1");
    EXPECT_EQ(newName, L"") << "a new variable opens empty";
    EXPECT_EQ(rows, (Lines{"命中=2", "回避=3", "筋力={命中}+2", "敏捷=4"}));
    // Edited and appended lines are rebuilt as "name = value " with a trailing space. Untouched
    // lines keep their text, tag included.
    EXPECT_EQ(text, (Lines{"命中 = 2 {攻撃}", "回避 = 3", "筋力 = {命中}+2 ", "敏捷 = 4 "}));
}

TEST_F(CharactorFormTest, DeletingAVariableRemovesItsLineAndRow) {
    std::vector<std::string> rows;
    Lines text;
    Execute(false, [&] {
        Select(alice);
        ui.Run([&] {
            // Row 1 is 回避. Deleting it removes both its row and its line, and the file gets the
            // same at the close.
            form.Pages.ListView1.SetSelected(1, true);
            form.Pages.D1->Click();
            for (int i = 0; i < form.Pages.ListView1.Count(); ++i) rows.push_back(form.Pages.ListView1.Cell(i, 0));
            text = form.Pages.RichEdit1.Lines();
            // The delete leaves no row selected, so this second click changes nothing.
            form.Pages.D1->Click();  // nothing selected now: nothing
        });
        Close(form.Button2.Handle());
    });
    EXPECT_EQ(rows, (Lines{"命中", "筋力"}));
    EXPECT_EQ(text, (Lines{"命中 = 2 {攻撃}", "筋力 = {命中}+1"}));
    EXPECT_NE(File(aliceFile).find("[Values]\r\n命中 = 2 {攻撃}\r\n筋力 = {命中}+1\r\n[Messages]"), std::string::npos);
}

TEST_F(CharactorFormTest, ChoiceBoxListsTheVariablesAndInsertButtonWrapsTheChoice) {
    std::vector<std::string> choices;
    std::string selected;
    std::wstring memoAfterEmpty, memoAfterInsert;
    bool memoFocused = false;
    Execute(false, [&] {
        Select(alice);
        ui.Run([&] {
            // The box lists Alice's variable names in file order, with the first already chosen.
            for (int i = 0; i < form.Pages.ComboBox5.Count(); ++i) choices.push_back(form.Pages.ComboBox5.Item(i));
            selected = form.Pages.ComboBox5.Text();
            form.Pages.PageControl1.SetActivePage(2);
        });
        HWND memo = form.Pages.Memo1.Handle();
        HWND box = form.Pages.ComboBox5.Handle();
        // With the box empty, the button inserts nothing.
        SetWindowTextW(box, L"");
        SendMessageW(form.Pages.Button3.Handle(), BM_CLICK, 0, 0);
        memoAfterEmpty = TextOf(memo);
        // The caret after "2d6+": the reference goes there.
        SendMessageW(memo, EM_SETSEL, 4, 4);
        SetWindowTextW(box, L"回避");
        SendMessageW(form.Pages.Button3.Handle(), BM_CLICK, 0, 0);
        memoAfterInsert = TextOf(memo);
        ui.Run([&] { memoFocused = form.Pages.Memo1.Focused(); });
        Close(form.Button2.Handle());
    });
    EXPECT_EQ(choices, (Lines{"命中", "回避", "筋力"}));
    EXPECT_EQ(selected, "命中");
    EXPECT_EQ(memoAfterEmpty, L"2d6+{命中} 攻撃");
    EXPECT_EQ(memoAfterInsert, L"2d6+{回避}{命中} 攻撃");
    EXPECT_TRUE(memoFocused);
}

TEST_F(CharactorFormTest, VariablesAddedOnTheVariablesPageReachTheChoiceBoxWhenLeavingIt) {
    std::vector<std::string> choices;
    Execute(false, [&] {
        Select("bob");
        ui.Run([&] {
            form.Pages.PageControl1.SetActivePage(1);
            form.Pages.TabControl1.SetSelectedIndex(1);
            form.Pages.TabControl1Change();
            // The blank line between X and Y is dropped when the choices are built.
            form.Pages.RichEdit1.SetLines({"X = 1", "", "Y = 2"});
            // The user clicks the messages tab.
            form.Pages.PageControl1.SetActivePage(2);
            // Leaving the variables page for the messages page refreshes the choices from the
            // manual text.
            form.Pages.PageControl1Change();
            for (int i = 0; i < form.Pages.ComboBox5.Count(); ++i) choices.push_back(form.Pages.ComboBox5.Item(i));
            // The tab and the page are set back before the dialog closes.
            form.Pages.TabControl1.SetSelectedIndex(0);
            form.Pages.TabControl1Change();
            form.Pages.PageControl1.SetActivePage(0);
        });
        Close(form.Button2.Handle());
    });
    EXPECT_EQ(choices, (Lines{"X", "Y"}));
}

}  // namespace
}  // namespace karvelo

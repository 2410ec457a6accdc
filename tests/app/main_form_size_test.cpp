// The main window's size under Wine, through its real windows: a session
// kept at one display scale and brought back at another, the window made
// smaller than it may be by a real drag of its frame, the splitters dragged
// as far as they go, a notice line and a change of scale at the smallest
// size. Whatever happens, the user sees every control, three rows of the
// macro list at least and, in GM mode, the names in the GM list.
//
// Registered twice: at the scale of the project's prefix (100 %) and at
// 150 % in a Wine session of its own (scripts/at-dpi.sh), so that each way
// between the two scales is tried where it lands.
#include "../controls/test_window.h"
#include "main_form_fixture.h"

namespace karvelo {
namespace {

using namespace karvelo::testing;

// Six macros: more than the smallest list shows. An ASCII file name: under
// LANG=C, Wine cannot store Japanese ones.
const char* const kAlice =
    "アリス\r\n[Params]\r\nHP=20/30\r\nMP=5/8\r\nFP=3/3\r\nFMP=2/2\r\n[Values]\r\n命中 = 2\r\n"
    "[Messages]\r\n2d6+{命中} 攻撃\r\n3B6 射撃\r\n2d6 回避\r\n1d100<=50 目星\r\nCCB<=40 聞き耳\r\nk20+3 威力\r\n";

RECT ScreenRect(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
}

SIZE SizeOf(const RECT& r) { return SIZE{r.right - r.left, r.bottom - r.top}; }

// The macro list's rows the user sees whole.
int RowsShown(HWND list) {
    RECT c{};
    GetClientRect(list, &c);
    const int row = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    return row > 0 ? c.bottom / row : 0;
}

// The smallest frame the window takes, as the system asks it when it sizes
// the window.
SIZE MinimumFrame(HWND h) {
    MINMAXINFO info{};
    SendMessageW(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return SIZE{info.ptMinTrackSize.x, info.ptMinTrackSize.y};
}

// The pointer pressed at `from`, moved to `to` and released there, as one
// stream of input: a drag of the window's frame runs the system's own loop,
// which takes the rest of the stream itself.
void Drag(POINT from, POINT to) {
    test::MouseTo(from.x, from.y);
    std::vector<INPUT> in;
    auto button = [&in](DWORD flags) {
        INPUT i{};
        i.type = INPUT_MOUSE;
        i.mi.dwFlags = flags;
        in.push_back(i);
    };
    button(MOUSEEVENTF_LEFTDOWN);
    for (int step = 1; step <= 4; ++step) {
        const POINT at{from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4};
        in.push_back(test::MouseInputAt(at, 0));
    }
    button(MOUSEEVENTF_LEFTUP);
    test::SendInputs(in.data(), static_cast<UINT>(in.size()));
}

POINT Center(HWND h) {
    const RECT r = ScreenRect(h);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class SizeTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        ASSERT_TRUE(folder.Created());
        ASSERT_TRUE(folder.Put(L"Settings\\alice.txt", kAlice));
    }
    // A session of Alice, her list as it was, kept by a window whose frame
    // and splitters were these at keptDpi.
    static session::Session Kept(int keptDpi, RECT frame, int gmListWidth, int bottomHeight, bool gm = false) {
        session::Session s;
        session::Charactor alice;
        alice.entry = "alice";
        alice.resources = {session::Resource{20, 30}, session::Resource{5, 8}, session::Resource{3, 3},
                           session::Resource{2, 2}};
        s.charactors = {alice};
        s.current = 0;
        s.macro = 0;
        s.gmMode = gm;
        s.window.known = true;
        s.window.left = frame.left;
        s.window.top = frame.top;
        s.window.width = frame.right - frame.left;
        s.window.height = frame.bottom - frame.top;
        s.window.gmListWidth = gmListWidth;
        s.window.bottomHeight = bottomHeight;
        s.window.dpi = keptDpi;
        return s;
    }
    // Shows the window in front, where the pointer can reach all of it.
    void ShowInFront(TMainForm& f) {
        SetWindowPos(f.Handle(), nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        f.ShowPlaced();
        SetForegroundWindow(f.Handle());
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == f.Handle(); }));
        test::Pump();
    }
    // What the user must see, whatever the size: the macro list's rows, every
    // control inside the client area above the notice line and not empty,
    // the modifier list's header and rows, the menu bar on one line, the
    // GM list's name column.
    void ExpectEverythingShows(TMainForm& f, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_GE(RowsShown(f.ListBox1.Handle()), 3) << "the macro list's rows";
        RECT client{};
        GetClientRect(f.Handle(), &client);
        MapWindowPoints(f.Handle(), HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
        if (IsWindowVisible(f.Label12.Handle())) client.bottom = ScreenRect(f.Label12.Handle()).top;
        const HWND controls[] = {
            f.HPLA.Handle(),      f.HPDSE.Handle(),      f.HPLB.Handle(),     f.MHPDSE.Handle(),    f.MPLA.Handle(),
            f.MPDSE.Handle(),     f.MPLB.Handle(),       f.MMPDSE.Handle(),   f.FPLA.Handle(),      f.FPDSE.Handle(),
            f.FPLB.Handle(),      f.MFPDSE.Handle(),     f.FMPLA.Handle(),    f.FMPDSE.Handle(),    f.FMPLB.Handle(),
            f.MFMPDSE.Handle(),   f.SearchBox1.Handle(), f.ListBox1.Handle(), f.Splitter2.Handle(), f.Memo1.Handle(),
            f.Button1.Handle(),   f.CheckBox1.Handle(),  f.FateDSE.Handle(),  f.CheckBox2.Handle(), f.Button2.Handle(),
            f.CheckBox3.Handle(), f.B1DSE.Handle(),      f.Label9.Handle(),   f.B1BDSE.Handle(),    f.Edit1.Handle(),
            f.CheckBox4.Handle(), f.B2DSE.Handle(),      f.Label10.Handle(),  f.B2BDSE.Handle(),    f.Edit2.Handle(),
            f.CheckBox5.Handle(), f.B3DSE.Handle(),      f.Label11.Handle(),  f.B3BDSE.Handle(),    f.Edit3.Handle(),
            f.ListView2.Handle(), f.ListView1.Handle(),  f.Splitter1.Handle()};
        for (HWND c : controls) {
            if (!StyleVisible(c)) continue;
            const RECT r = ScreenRect(c);
            EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right &&
                        r.bottom <= client.bottom)
                << "control " << GetDlgCtrlID(c) << " at " << r.left << "," << r.top << "-" << r.right << ","
                << r.bottom << " outside " << client.left << "," << client.top << "-" << client.right << ","
                << client.bottom;
            EXPECT_GT(r.right - r.left, 0) << GetDlgCtrlID(c);
            EXPECT_GT(r.bottom - r.top, 0) << GetDlgCtrlID(c);
        }
        EXPECT_GE(SendMessageW(f.ListView2.Handle(), LVM_GETCOUNTPERPAGE, 0, 0), 2) << "the modifier list's rows";
        HMENU menu = GetMenu(f.Handle());
        RECT first{}, last{};
        GetMenuItemRect(f.Handle(), menu, 0, &first);
        GetMenuItemRect(f.Handle(), menu, static_cast<UINT>(GetMenuItemCount(menu) - 1), &last);
        EXPECT_EQ(first.top, last.top) << "the menu bar on one line";
        if (StyleVisible(f.ListView1.Handle())) {
            RECT names{};
            GetClientRect(f.ListView1.Handle(), &names);
            EXPECT_GE(names.right, f.ListView1.ColumnWidth(0)) << "the GM list's names";
        }
    }
    // A second window, made as the program makes it at a start, the kept
    // session brought back into it.
    std::unique_ptr<TMainForm> Restored(const session::Session& s) {
        auto f = std::make_unique<TMainForm>();
        if (!f->Create()) return nullptr;
        f->SetDialogs(nullptr, &charactorForm, &buffForm);
        f->RestoreSession(s, folder.Path());
        return f;
    }

    // Named after the scale: the run at 150 % has a Wine server of its own,
    // whose process ids may be those of the run at 100 %.
    TestRoot folder{L"karvelo-size" + std::to_wstring(GetDpiForSystem()) + L"-"};
};

TEST_F(SizeTest, AFrameKeptAtAnotherScaleFollowsItAndTheListKeepsItsRows) {
    const int dpi = form.Dpi();
    // The window of 546 x 537 at 100 % (its start size), as each scale
    // kept it, in PL and in GM mode.
    for (int keptDpi : {96, 120, 144, 192}) {
        for (bool gm : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "kept at " << keptDpi << " dpi, gm " << gm << ", here " << dpi);
            auto at = [keptDpi](int px96) { return ui::ScaleDpi(px96, keptDpi); };
            const RECT frame{at(30), at(20), at(30 + (gm ? 766 : 546)), at(20 + 537)};
            const session::Session kept = Kept(keptDpi, frame, at(217), at(215), gm);
            auto again = Restored(kept);
            ASSERT_TRUE(again);
            WINDOWPLACEMENT wp{sizeof wp};
            ASSERT_TRUE(GetWindowPlacement(again->Handle(), &wp));
            const SIZE size = SizeOf(wp.rcNormalPosition);
            EXPECT_EQ(size.cx, ui::RescaleDpi(frame.right - frame.left, keptDpi, dpi)) << "the frame scaled";
            EXPECT_EQ(size.cy, ui::RescaleDpi(frame.bottom - frame.top, keptDpi, dpi));
            EXPECT_EQ(wp.rcNormalPosition.left, frame.left) << "where it was";
            EXPECT_EQ(wp.rcNormalPosition.top, frame.top);
            EXPECT_EQ(again->BottomHeight(), ui::RescaleDpi(at(215), keptDpi, dpi)) << "the splitters scaled";
            EXPECT_EQ(again->GmListWidth(), ui::RescaleDpi(at(217), keptDpi, dpi));
            EXPECT_EQ(again->ListBox1.Count(), 6);
            again->ShowPlaced();
            ExpectEverythingShows(*again, "restored");
            // As the window is the same to the eye, the list shows as many
            // rows as at the start at this scale (203 at 100 %).
            EXPECT_GE(RowsShown(again->ListBox1.Handle()), RowsShown(form.ListBox1.Handle()) - 1);
        }
    }
}

TEST_F(SizeTest, AKeptFrameOrSplitterBelowTheLimitsIsRaisedToThem) {
    for (bool gm : {false, true}) {
        SCOPED_TRACE(gm ? "GM mode" : "PL mode");
        // Kept at the other scale: 96 here at 150 %, 144 here at 100 %.
        const int keptDpi = form.Dpi() == 96 ? 144 : 96;
        auto again = Restored(Kept(keptDpi, RECT{40, 30, 140, 110}, 1, 1, gm));
        ASSERT_TRUE(again);
        const SIZE size = SizeOf(ScreenRect(again->Handle()));
        const SIZE min = MinimumFrame(again->Handle());
        EXPECT_EQ(size.cx, min.cx);
        EXPECT_EQ(size.cy, min.cy);
        again->ShowPlaced();
        ExpectEverythingShows(*again, "raised");
        EXPECT_EQ(RowsShown(again->ListBox1.Handle()), 3) << "the smallest list";
        // The bottom area as at the start, the GM list at its narrowest.
        EXPECT_EQ(SizeOf(ScreenRect(again->ListView2.Handle())).cy, SizeOf(ScreenRect(form.ListView2.Handle())).cy);
        EXPECT_EQ(again->BottomHeight(), again->Scale(mainform::kBottomHeight));
        EXPECT_EQ(again->GmListWidth(), again->Scale(mainform::kGmListMinWidth));
    }
}

TEST_F(SizeTest, ARealResizeStopsAtTheSmallestSize) {
    for (bool gm : {false, true}) {
        SCOPED_TRACE(gm ? "GM mode" : "PL mode");
        if (gm) Choose(form.GMG1);
        ShowInFront(form);
        const RECT before = ScreenRect(form.Handle());
        // The frame's bottom-right corner, dragged up and left past the
        // window's top-left corner.
        const POINT corner{before.right - 2, before.bottom - 2};
        ASSERT_EQ(SendMessageW(form.Handle(), WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTBOTTOMRIGHT);
        Drag(corner, POINT{before.left + 10, before.top + 10});
        const RECT after = ScreenRect(form.Handle());
        EXPECT_LT(after.right - after.left, before.right - before.left) << "it did get smaller";
        EXPECT_LT(after.bottom - after.top, before.bottom - before.top);
        const SIZE min = MinimumFrame(form.Handle());
        EXPECT_EQ(SizeOf(after).cx, min.cx) << "and stopped at the smallest";
        EXPECT_EQ(SizeOf(after).cy, min.cy);
        ExpectEverythingShows(form, "dragged");
        EXPECT_EQ(RowsShown(form.ListBox1.Handle()), 3);

        // Once more from there: it stays.
        const POINT again{after.right - 2, after.bottom - 2};
        Drag(again, POINT{after.left, after.top});
        EXPECT_EQ(SizeOf(ScreenRect(form.Handle())).cx, min.cx);
        EXPECT_EQ(SizeOf(ScreenRect(form.Handle())).cy, min.cy);
        // Back to a comfortable size for the other mode.
        SetWindowPos(form.Handle(), nullptr, 0, 0, before.right - before.left, before.bottom - before.top,
                     SWP_NOMOVE | SWP_NOZORDER);
    }
}

TEST_F(SizeTest, TheSplittersDraggedAsFarAsTheyGoLeaveEveryPartItsRoom) {
    Choose(form.GMG1);
    ShowInFront(form);
    const int rowsAtStart = RowsShown(form.ListBox1.Handle());
    const RECT window = ScreenRect(form.Handle());
    RECT client{};
    GetClientRect(form.Handle(), &client);
    MapWindowPoints(form.Handle(), HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);

    // The splitter above the bottom area, up to the top of the window's
    // client area: the list keeps three rows.
    Drag(Center(form.Splitter2.Handle()), POINT{Center(form.Splitter2.Handle()).x, client.top});
    EXPECT_EQ(RowsShown(form.ListBox1.Handle()), 3);
    EXPECT_GT(form.BottomHeight(), form.Scale(mainform::kBottomHeight)) << "the bottom area took the rest";
    ExpectEverythingShows(form, "Splitter2 up");
    // Down to its bottom: the bottom area stays whole.
    Drag(Center(form.Splitter2.Handle()), POINT{Center(form.Splitter2.Handle()).x, client.bottom - 1});
    EXPECT_EQ(form.BottomHeight(), form.Scale(mainform::kBottomHeight));
    EXPECT_EQ(RowsShown(form.ListBox1.Handle()), rowsAtStart);
    ExpectEverythingShows(form, "Splitter2 down");

    // The GM list's splitter, to the left edge: the names stay.
    Drag(Center(form.Splitter1.Handle()), POINT{client.left, Center(form.Splitter1.Handle()).y});
    EXPECT_EQ(form.GmListWidth(), form.Scale(mainform::kGmListMinWidth));
    ExpectEverythingShows(form, "Splitter1 left");
    // To the right edge: the right-hand part keeps its smallest width.
    Drag(Center(form.Splitter1.Handle()), POINT{client.right - 1, Center(form.Splitter1.Handle()).y});
    EXPECT_GT(form.GmListWidth(), form.Scale(mainform::kGmListWidth));
    ExpectEverythingShows(form, "Splitter1 right");
    EXPECT_EQ(SizeOf(ScreenRect(form.Handle())).cx, window.right - window.left) << "the window as it was";
}

TEST_F(SizeTest, ANoticeLineOrAChangeOfScaleAtTheSmallestSizeKeepsTheRows) {
    ShowInFront(form);
    // As small as it goes.
    SetWindowPos(form.Handle(), nullptr, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOZORDER);
    const SIZE smallest = SizeOf(ScreenRect(form.Handle()));
    EXPECT_EQ(smallest.cx, MinimumFrame(form.Handle()).cx);
    EXPECT_EQ(smallest.cy, MinimumFrame(form.Handle()).cy);
    ExpectEverythingShows(form, "smallest");

    // A notice line of three lines: the window grows by it.
    form.SetNotice(TMainForm::Notice::Target,
                   "前回の送り先「TakIRC:#trpg」が見つかりません。前回の送り先「TakIRC:#trpg」が見つかりません。"
                   "前回の送り先「TakIRC:#trpg」が見つかりません。前回の送り先「TakIRC:#trpg」が見つかりません。");
    ASSERT_TRUE(IsWindowVisible(form.Label12.Handle()));
    const SIZE withNotice = SizeOf(ScreenRect(form.Handle()));
    EXPECT_EQ(withNotice.cx, smallest.cx);
    EXPECT_GT(withNotice.cy, smallest.cy);
    ExpectEverythingShows(form, "with a notice line");
    EXPECT_EQ(RowsShown(form.ListBox1.Handle()), 3);
    form.SetNotice(TMainForm::Notice::Target, {});

    // A change of scale suggests a rectangle smaller than the window may be.
    // (Wine has one scale for every monitor: the message carries the one the
    // window has.)
    const int dpi = form.Dpi();
    RECT suggested{10, 10, 110, 90};
    SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(SizeOf(ScreenRect(form.Handle())).cx, MinimumFrame(form.Handle()).cx);
    EXPECT_EQ(SizeOf(ScreenRect(form.Handle())).cy, MinimumFrame(form.Handle()).cy);
    ExpectEverythingShows(form, "after a change of scale");
    EXPECT_EQ(RowsShown(form.ListBox1.Handle()), 3);
}

}  // namespace
}  // namespace karvelo

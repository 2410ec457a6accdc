// The main window and the session under Wine: what it holds is captured and
// brought back into another window as it was; files changed or gone between
// sessions; "新しいセッション(&N)"; the notice line; and the keeper that
// writes the file after each change, tells a failed write once, keeps a bad
// file aside and leaves a second Karvelo's folder alone.
#include <optional>

#include "../wait_until.h"
#include "app/session_keeper.h"
#include "main_form_fixture.h"
#include "text/file_io.h"

namespace karvelo {
namespace {

using namespace karvelo::testing;

// Characters under ASCII file names: under LANG=C, Wine cannot store
// Japanese ones.
const char* const kAlice =
    "アリス\r\n[Params]\r\nHP=20/30\r\nMP=5/8\r\nFP=\r\nFMP=\r\n[Values]\r\n命中 = 2 {攻撃}\r\n"
    "[Messages]\r\n2d6+{命中} 攻撃\r\n3B6 射撃\r\n";
const char* const kBob =
    "ボブ\r\n[Params]\r\nHP=12/12\r\nMP=3\r\nFP=\r\nFMP=\r\n[Values]\r\n[Messages]\r\n1d100<=50 目星\r\n"
    "CCB<=40 聞き耳\r\n";
const char* const kCarol =
    "キャロル\r\n[Params]\r\nHP=8/8\r\nMP=3/3\r\nFP=\r\nFMP=\r\n[Values]\r\n[Messages]\r\nk20+3 威力\r\n";

class SessionTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        ASSERT_TRUE(folder.Created());
        root = folder.Path();
        charactorForm.SetRootFolder(root);
        Put(L"Settings\\alice.txt", kAlice);
        Put(L"Settings\\bob.txt", kBob);
        Put(L"Settings\\carol.txt", kCarol);
    }
    void Put(const std::wstring& name, const std::string& bytes) { ASSERT_TRUE(folder.Put(name, bytes)); }
    bool Exists(const std::wstring& name) const {
        return GetFileAttributesW((root + name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    std::string Read(const std::wstring& name) const {
        try {
            return ReadWholeFile(root + name);
        } catch (const Error&) {
            return {};
        }
    }
    // The character of Settings\<entry>.txt handed over as the dialog's
    // "追加" hands it.
    void Add(TMainForm& f, const char* entry, const char* file) {
        charactorForm.Data().LoadFromText(file);
        charactorForm.SetOpenName(entry);
        f.AddCharactor();
    }
    void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }
    void ClickMacro(TMainForm& f, int i) {
        RECT r{};
        SendMessageW(f.ListBox1.Handle(), LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        const LPARAM at = MAKELPARAM(r.left + 2, r.top + 2);
        SendMessageW(f.ListBox1.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(f.ListBox1.Handle(), WM_LBUTTONUP, 0, at);
    }
    TTRPGBuff* AddBuff(TMainForm& f, int character, const char* name, const char* tag, std::int32_t left,
                       bool checked) {
        TTRPGBuff* b = f.Play().Charactor(character)->Buffs().Add();
        b->SetName(name);
        b->Tags().Add(tag);
        b->SetEffectDices(1);
        b->SetEffectVal(2);
        b->SetLeft(left);
        b->SetChecked(checked);
        return b;
    }
    // A night of play in GM mode: three characters, Bob current and hurt,
    // modifiers on two of them, two rounds, this turn's settings, a macro
    // picked and the command edited by hand.
    void Play(TMainForm& f) {
        Choose(f.GMG1);
        Add(f, "alice", kAlice);
        Add(f, "bob", kBob);
        Add(f, "carol", kCarol);
        AddBuff(f, 0, "毒", "攻撃", 3, false);
        AddBuff(f, 1, "祝福", "目星", 0, true);
        AddBuff(f, 1, "加速", "聞き耳", 5, true);
        f.ListView1.SetSelected(1, true);
        f.HPDSE.SetValue(5);
        SendMessageW(f.Handle(), WM_COMMAND, f.N3->Id(), 0);
        SendMessageW(f.Handle(), WM_COMMAND, f.N3->Id(), 0);
        Click(f.CheckBox1.Handle());
        f.FateDSE.SetValue(2);
        Click(f.CheckBox3.Handle());
        f.B1DSE.SetValue(1);
        f.B1BDSE.SetValue(-2);
        f.Edit1.SetText("援護");
        Click(f.CheckBox2.Handle());
        ClickMacro(f, 1);
        f.Memo1.SetText("手で直した 2d6");
        charactorForm.SetOpenName("carol");
    }

    TestRoot folder{L"karvelo-session-"};
    std::wstring root;
};

std::vector<std::wstring> Column(HWND list, int column) {
    std::vector<std::wstring> rows;
    for (int i = 0; i < static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); ++i)
        rows.push_back(CellText(list, i, column));
    return rows;
}

TEST_F(SessionTest, WhatTheWindowHoldsComesBackInAnotherWindow) {
    Play(form);
    const session::Session kept = form.CaptureSession();
    EXPECT_TRUE(kept.gmMode);
    ASSERT_EQ(kept.charactors.size(), 3u);
    EXPECT_EQ(kept.charactors[1].entry, "bob");
    EXPECT_EQ(kept.charactors[1].resources[0], (session::Resource{5, 12}));
    ASSERT_EQ(kept.charactors[0].modifiers.size(), 1u);
    EXPECT_EQ(kept.charactors[0].modifiers[0].rounds, 1) << "three rounds, two gone";
    EXPECT_EQ(kept.current, 1);
    EXPECT_EQ(kept.round, 2);
    EXPECT_EQ(kept.macro, 1);
    EXPECT_EQ(kept.command, "手で直した 2d6");
    EXPECT_EQ(kept.turn.adHoc[0], (session::AdHoc{true, 1, -2, "援護"}));
    EXPECT_EQ(kept.turn.adHoc[2].note, "限界突破");
    EXPECT_TRUE(kept.turn.swapped);
    EXPECT_EQ(kept.charactorDialogEntry, "carol");
    EXPECT_TRUE(kept.window.known);

    charactorForm.SetOpenName("");
    TMainForm again;
    ASSERT_TRUE(again.Create());
    again.SetDialogs(nullptr, &charactorForm, &buffForm);
    const TMainForm::ResumeReport report = again.RestoreSession(kept, root);
    TMainForm::ResumeReport rest = report;
    again.RestoreTarget(kept, rest);
    EXPECT_TRUE(report.leftOut.empty());
    EXPECT_EQ(charactorForm.OpenName(), "carol");

    // As the user sees it.
    EXPECT_TRUE(again.GMG1->Checked());
    EXPECT_TRUE(StyleVisible(again.ListView1.Handle()));
    EXPECT_EQ(Column(again.ListView1.Handle(), 0), (std::vector<std::wstring>{L"アリス", L"ボブ", L"キャロル"}));
    EXPECT_EQ(CellText(again.ListView1.Handle(), 1, 1), L"5/12");
    EXPECT_EQ(again.ListView1.SelectedIndex(), 1);
    EXPECT_EQ(WindowTextOf(again.HPDSE.Handle()), L"5");
    EXPECT_EQ(again.ListBox1.Count(), 2);
    EXPECT_EQ(again.ListBox1.SelectedIndex(), 1);
    EXPECT_EQ(WindowTextOf(again.Memo1.Handle()), L"手で直した 2d6");
    EXPECT_EQ(WindowTextOf(again.Label9.Handle()), L"CCB<=") << "the dice letters of the picked macro's head";
    EXPECT_EQ(HeaderText(again.ListView2.Handle(), 0), L"修正名(現在:3ターン目)");
    EXPECT_EQ(Column(again.ListView2.Handle(), 0), (std::vector<std::wstring>{L"祝福", L"加速"}));
    EXPECT_EQ(Column(again.ListView2.Handle(), 2), (std::vector<std::wstring>{L"永久", L"3R"}));
    EXPECT_TRUE(again.CheckBox1.Checked());
    EXPECT_EQ(WindowTextOf(again.FateDSE.Handle()), L"2");
    EXPECT_TRUE(again.CheckBox3.Checked());
    EXPECT_EQ(WindowTextOf(again.B1BDSE.Handle()), L"-2");
    EXPECT_EQ(WindowTextOf(again.Edit1.Handle()), L"援護");
    EXPECT_EQ(WindowTextOf(again.Button1.Handle()), L"直接発言") << "入れ替え";
    // And as the file would keep it.
    EXPECT_EQ(again.CaptureSession(), kept);

    // The characters not shown are decoded when first shown.
    EXPECT_FALSE(again.Decoded(0));
    EXPECT_TRUE(again.Decoded(1));
    again.ListView1.SetSelected(0, true);
    EXPECT_TRUE(again.Decoded(0));
    EXPECT_EQ(WindowTextOf(again.HPDSE.Handle()), L"20");
    EXPECT_EQ(W(again.ListBox1.Item(0)), L"2d6+2 攻撃");
    EXPECT_EQ(Column(again.ListView2.Handle(), 0), std::vector<std::wstring>{L"毒"});
    EXPECT_EQ(Column(again.ListView2.Handle(), 2), std::vector<std::wstring>{L"1R"});
    EXPECT_FALSE(again.ListView2.Checked(0));
    const TTRPGResLine* attack = again.Play().Charactor(0)->Message().Items(0);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->Tags().Count(), 2u) << "decoded: 命中 and 攻撃";
}

TEST_F(SessionTest, ASearchComesBackWithTheSameMacroPickedAndItsCommand) {
    Play(form);
    // Bob's second macro, found by typing: the first row of the list.
    form.SearchBox1.SetText("聞き");
    ASSERT_EQ(form.ListBox1.Count(), 1);
    ASSERT_EQ(form.ListBox1.SelectedIndex(), 0);
    form.Memo1.SetText("CCB<=40 聞き耳 扉の向こう");
    const session::Session kept = form.CaptureSession();
    EXPECT_EQ(kept.search, "聞き");
    EXPECT_EQ(kept.macro, 1) << "the macro's index among Bob's, not its row";

    TMainForm again;
    ASSERT_TRUE(again.Create());
    again.SetDialogs(nullptr, &charactorForm, &buffForm);
    again.RestoreSession(kept, root);
    EXPECT_EQ(again.SearchBox1.Text(), "聞き");
    ASSERT_EQ(again.ListBox1.Count(), 1);
    EXPECT_EQ(W(again.ListBox1.Item(0)), L"CCB<=40 聞き耳");
    EXPECT_EQ(again.SelectedMacro(), 1);
    EXPECT_EQ(WindowTextOf(again.Memo1.Handle()), L"CCB<=40 聞き耳 扉の向こう");
    DWORD start = 1, end = 0;
    SendMessageW(again.SearchBox1.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 2u) << "the words selected, to be typed over";
    EXPECT_EQ(again.CaptureSession(), kept);

    // A macro the search no longer shows (its file changed since) is picked
    // by none; the command box is as it was all the same.
    session::Session changed = kept;
    changed.search = "1d100";
    TMainForm third;
    ASSERT_TRUE(third.Create());
    third.SetDialogs(nullptr, &charactorForm, &buffForm);
    third.RestoreSession(changed, root);
    ASSERT_EQ(third.ListBox1.Count(), 1);
    EXPECT_EQ(W(third.ListBox1.Item(0)), L"1d100<=50 目星");
    EXPECT_EQ(third.ListBox1.SelectedIndex(), -1);
    EXPECT_EQ(WindowTextOf(third.Memo1.Handle()), L"CCB<=40 聞き耳 扉の向こう");
}

TEST_F(SessionTest, FilesChangedOrGoneBetweenSessions) {
    session::Session kept;
    session::Charactor gone, alice, large, bob;
    gone.entry = "gone";
    bob.entry = "bob";
    bob.resources[0] = {-12000, 20000};
    alice.entry = "alice";
    alice.resources = {session::Resource{12000, 20000}, session::Resource{123456, 8}, {}, {}};
    alice.modifiers.push_back({"祝福", 1, 0, {"旧タグ"}, 2, true});
    large.entry = "large";
    kept.charactors = {gone, alice, large, bob};
    kept.current = 1;
    kept.macro = 5;  // beyond the new macros: none is selected
    // Alice's file was edited: HP has a current value only, a new macro,
    // other tags.
    Put(L"Settings\\alice.txt",
        "アリス\r\n[Params]\r\nHP=20\r\nMP=5/8\r\nFP=\r\nFMP=\r\n[Values]\r\n回避 = 4 {防御}\r\n"
        "[Messages]\r\n2d6+{回避} 回避\r\n");
    Put(L"Settings\\large.txt", std::string(kMaxCharactorFileBytes + 1, 'x'));

    const TMainForm::ResumeReport report = form.RestoreSession(kept, root);
    EXPECT_EQ(report.leftOut, (std::vector<std::string>{"gone", "large"}));
    ASSERT_EQ(form.Play().Count(), 2);
    // Bob, not shown, clamped as his edits would show him.
    EXPECT_EQ(CellText(form.ListView1.Handle(), 1, 1), L"-9999/9999");
    EXPECT_EQ(form.Play().Current(), 0) << "Alice, current as she was";
    EXPECT_EQ(form.EntryOf(0), "alice");
    const TDecodedTRPGCharactorData* c = form.Play().Charactor(0);
    EXPECT_EQ(c->HP_Type(), tpcNow) << "the definitions are the file's";
    EXPECT_EQ(WindowTextOf(form.HPDSE.Handle()), L"9999") << "clamped as the edit shows it";
    EXPECT_EQ(c->HP_Now(), 9999);
    EXPECT_FALSE(StyleVisible(form.MHPDSE.Handle()));
    EXPECT_EQ(c->MP_Now(), 123456) << "MP has no limit";
    EXPECT_EQ(c->MP_Max(), 8);
    EXPECT_EQ(W(form.ListBox1.Item(0)), L"2d6+4 回避");
    EXPECT_EQ(form.ListBox1.SelectedIndex(), -1);
    ASSERT_EQ(c->Buffs().Count(), 1) << "the modifiers are kept";
    EXPECT_EQ(c->Buffs().Items(0)->Tags()[0], "旧タグ");
    EXPECT_EQ(c->Buffs().Items(0)->Left(), 2);
}

TEST_F(SessionTest, ANewSessionDropsTheCharactersAfterAsking) {
    Play(form);
    for (int answer : {IDNO, IDYES}) {
        BoxWatcher box(L"Karvelo", answer);
        SendMessageW(form.Handle(), WM_COMMAND, form.N5->Id(), 0);
        const SeenBox seen = box.Result();
        ASSERT_TRUE(seen.found);
        ASSERT_FALSE(seen.texts.empty());
        EXPECT_NE(seen.texts.back().find(L"新しいセッションを始めますか？"), std::wstring::npos);
        EXPECT_EQ(seen.icon, nullptr);
        if (answer == IDNO) {
            EXPECT_EQ(form.Play().Count(), 3) << "No changes nothing";
            EXPECT_EQ(form.Play().Round(), 2);
        }
    }
    EXPECT_EQ(form.Play().Count(), 0);
    EXPECT_EQ(form.Play().Current(), -1);
    EXPECT_EQ(form.Play().Round(), 0);
    EXPECT_EQ(form.ListView1.Count(), 0);
    EXPECT_EQ(form.ListBox1.Count(), 0);
    EXPECT_EQ(form.ListView2.Count(), 0);
    EXPECT_EQ(HeaderText(form.ListView2.Handle(), 0), L"修正名(現在:1ターン目)");
    EXPECT_EQ(WindowTextOf(form.HPDSE.Handle()), L"0");
    EXPECT_EQ(WindowTextOf(form.HPLA.Handle()), L"HP");
    EXPECT_EQ(WindowTextOf(form.Memo1.Handle()), L"");
    // What is not the characters' stays.
    EXPECT_TRUE(form.GMG1->Checked());
    EXPECT_TRUE(form.CheckBox1.Checked());
    EXPECT_EQ(WindowTextOf(form.Edit1.Handle()), L"援護");
    EXPECT_TRUE(form.CaptureSession().charactors.empty());
}

TEST_F(SessionTest, TheNoticeLineShowsAtTheBottomAndGoesWhenClicked) {
    form.Show();
    const RECT before = [&] {
        RECT r;
        GetWindowRect(form.ListBox1.Handle(), &r);
        return r;
    }();
    EXPECT_FALSE(IsWindowVisible(form.Label12.Handle()));
    form.SetNotice(TMainForm::Notice::Target, "前回の送り先「TakIRC:#trpg」が見つかりません");
    form.SetNotice(TMainForm::Notice::Session, "セッションを保存できません");
    ASSERT_TRUE(IsWindowVisible(form.Label12.Handle()));
    const std::wstring text = WindowTextOf(form.Label12.Handle());
    EXPECT_EQ(text,
              L"※ セッションを保存できません　※ 前回の送り先「TakIRC:#trpg」が見つかりません（クリックで閉じます）");
    RECT line, list, client;
    GetWindowRect(form.Label12.Handle(), &line);
    GetWindowRect(form.ListBox1.Handle(), &list);
    GetClientRect(form.Handle(), &client);
    POINT bottom{0, client.bottom};
    ClientToScreen(form.Handle(), &bottom);
    EXPECT_LE(line.bottom, bottom.y);
    EXPECT_GE(line.bottom, bottom.y - form.Scale(mainform::kNoticeMargin) - 1) << "at the bottom";
    EXPECT_LT(list.bottom - list.top, before.bottom - before.top) << "the macro list gives way";
    EXPECT_EQ(list.top, before.top);

    // A click puts it away, and the window is as before.
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(form.Label12.Handle()), STN_CLICKED),
                 reinterpret_cast<LPARAM>(form.Label12.Handle()));
    EXPECT_FALSE(IsWindowVisible(form.Label12.Handle()));
    EXPECT_EQ(form.NoticeText(), "");
    GetWindowRect(form.ListBox1.Handle(), &list);
    EXPECT_EQ(list.bottom, before.bottom);
}

// ---------------------------------------------------------------- the keeper

// The window lets go of its keeper before the keeper goes, whatever way the
// test ends.
struct Unhook {
    TMainForm& form;
    ~Unhook() { form.SetSessionKeeper(nullptr); }
};

class KeeperTest : public SessionTest {
protected:
    std::string File() const { return Read(L"session.json"); }
    // The file's session; none while it cannot be read (as at the moment the
    // keeper's thread puts a new one in its place). A file that reads but is
    // no session throws, failing the test: a write is never seen half-done.
    std::optional<session::Session> Kept() const {
        const std::string bytes = File();
        if (bytes.empty()) return std::nullopt;
        return session::FromJson(bytes);
    }
    // The file as it holds the window's state now.
    bool Holds(TMainForm& f) const {
        const std::optional<session::Session> kept = Kept();
        return kept && *kept == f.CaptureSession();
    }
};

TEST_F(KeeperTest, AChangeIsWrittenShortlyAfterAndAtOnceWhenWindowsEnds) {
    TSessionKeeper keeper(root);
    Unhook unhook{form};
    ASSERT_FALSE(keeper.Open()) << "no file yet";
    keeper.Attach(form, {});
    ASSERT_TRUE(keeper.Keeping());
    keeper.SaveNow();
    EXPECT_FALSE(Exists(L"session.json")) << "nothing changed, nothing written";

    Click(form.CheckBox1.Handle());  // フェイト
    ASSERT_TRUE(PumpUntil([&] { return Exists(L"session.json"); }));
    ASSERT_TRUE(PumpUntil([&] { return Holds(form); }));
    EXPECT_TRUE(session::FromJson(File()).turn.fate);
    // A dial's change, which reaches the window as no message.
    form.FateDSE.SetValue(3);
    ASSERT_TRUE(PumpUntil([&] {
        const std::optional<session::Session> kept = Kept();
        return kept && kept->turn.fateCount == 3;
    }));

    // Windows ending its session: written before the answer, no pumping.
    form.Edit2.SetText("最後の一言");
    EXPECT_EQ(SendMessageW(form.Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_EQ(session::FromJson(File()).turn.adHoc[1].note, "最後の一言");
}

TEST_F(KeeperTest, AFailedWriteIsToldOnceAndGoesWithTheNextThatSucceeds) {
    TSessionKeeper keeper(root);
    Unhook unhook{form};
    keeper.Open();
    keeper.Attach(form, {});
    Click(form.CheckBox1.Handle());
    ASSERT_TRUE(PumpUntil([&] { return Holds(form); }));
    // The file cannot be replaced now (as on a full disk or a folder that
    // takes no writing).
    ASSERT_TRUE(SetFileAttributesW((root + L"session.json").c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string before = File();
    Click(form.CheckBox3.Handle());
    ASSERT_TRUE(PumpUntil([&] { return !form.NoticeText().empty(); }));
    const std::string notice = form.NoticeText();
    EXPECT_NE(notice.find("セッションを保存できません"), std::string::npos);
    EXPECT_EQ(std::count(notice.begin(), notice.end(), '\n'), 0);
    // The user closes the notice. Play goes on; more changes, each tried and
    // failing: the notice does not come back, and the file is as it was.
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(form.Label12.Handle()), STN_CLICKED),
                 reinterpret_cast<LPARAM>(form.Label12.Handle()));
    ASSERT_EQ(form.NoticeText(), "");
    for (int i = 0; i < 2; ++i) {
        Click(form.CheckBox4.Handle());
        keeper.SaveNow();  // written, or failed, when it returns
        PumpMessages();    // and the outcome taken
        EXPECT_EQ(form.NoticeText(), "") << "failed write " << i + 2;
    }
    EXPECT_FALSE(IsWindowVisible(form.Label12.Handle()));
    EXPECT_EQ(File(), before);

    // Writable again: written at the next try, with no notice.
    ASSERT_TRUE(SetFileAttributesW((root + L"session.json").c_str(), FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(PumpUntil([&] { return Holds(form); }));
    EXPECT_EQ(form.NoticeText(), "");

    // A write that fails after one that succeeded is told again.
    ASSERT_TRUE(SetFileAttributesW((root + L"session.json").c_str(), FILE_ATTRIBUTE_READONLY));
    Click(form.CheckBox5.Handle());
    ASSERT_TRUE(PumpUntil([&] { return !form.NoticeText().empty(); }));
    EXPECT_EQ(form.NoticeText(), notice);
    ASSERT_TRUE(SetFileAttributesW((root + L"session.json").c_str(), FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(PumpUntil([&] { return form.NoticeText().empty(); }));
    EXPECT_TRUE(Holds(form));
}

TEST_F(KeeperTest, ABadFileIsKeptAsideUnderANameOfItsOwnAndTheStartIsFresh) {
    struct Bad {
        std::string bytes;
        long long size;  // a file this large, all zero bytes, when not 0
        const char* why;
    } bad[] = {
        {"{\"karvelo\":\"session\",\"version\":1", 0, "JSONとして読み込めません"},
        {"{\"karvelo\":\"session\",\"version\":9}", 0, "新しい版の Karvelo のセッションです"},
        {"", 100LL << 20, "ファイルが大きすぎます（4MBまで）"},
    };
    std::vector<long long> sizes;
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.why);
        Put(L"session.json", b.bytes);
        if (b.size) {
            // 100 MB, refused before it is read: made without writing it.
            HANDLE f =
                CreateFileW((root + L"session.json").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(f, INVALID_HANDLE_VALUE);
            LARGE_INTEGER end{};
            end.QuadPart = b.size;
            SetFilePointerEx(f, end, nullptr, FILE_BEGIN);
            SetEndOfFile(f);
            CloseHandle(f);
        }
        sizes.push_back(b.size ? b.size : static_cast<long long>(b.bytes.size()));
        TSessionKeeper keeper(root);
        EXPECT_FALSE(keeper.Open());
        EXPECT_TRUE(keeper.Keeping());
        EXPECT_FALSE(Exists(L"session.json"));
        // Every file put aside so far is there, as large as it was.
        std::vector<long long> kept;
        WIN32_FIND_DATAW f{};
        HANDLE find = FindFirstFileW((root + L"session-*.bad.json").c_str(), &f);
        ASSERT_NE(find, INVALID_HANDLE_VALUE);
        do kept.push_back((static_cast<long long>(f.nFileSizeHigh) << 32) | f.nFileSizeLow);
        while (FindNextFileW(find, &f));
        FindClose(find);
        std::sort(kept.begin(), kept.end());
        std::vector<long long> want = sizes;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(kept, want);

        TMainForm fresh;
        ASSERT_TRUE(fresh.Create());
        Unhook unhook{fresh};
        keeper.Attach(fresh, {});
        const std::string notice = fresh.NoticeText();
        EXPECT_NE(notice.find("新しいセッションで始めました"), std::string::npos);
        EXPECT_NE(notice.find(b.why), std::string::npos) << W(notice);
        EXPECT_NE(notice.find(".bad.json として残しています"), std::string::npos);
    }
}

TEST_F(KeeperTest, ASecondKarveloInTheFolderKeepsNothingAndSaysSo) {
    TSessionKeeper first(root);
    Unhook unhookFirst{form};
    first.Open();
    first.Attach(form, {});
    Click(form.CheckBox1.Handle());
    ASSERT_TRUE(PumpUntil([&] { return Holds(form); }));
    const std::string written = File();

    TSessionKeeper second(root);
    EXPECT_FALSE(second.Open()) << "not the first one's session";
    EXPECT_FALSE(second.Keeping());
    TMainForm other;
    ASSERT_TRUE(other.Create());
    Unhook unhookSecond{other};
    second.Attach(other, {});
    EXPECT_NE(other.NoticeText().find("もう 1 つ動いている"), std::string::npos);
    Click(other.CheckBox2.Handle());
    SendMessageW(other.Handle(), WM_QUERYENDSESSION, 0, 0);
    EXPECT_EQ(File(), written) << "the first one's file is untouched";
}

TEST_F(KeeperTest, WhatAnInterruptedWriteLeftGoesAtTheStart) {
    Put(L"session.json.~4242-7.tmp", "{\"karv");
    Put(L"session.json.~4242-8.tmp", "");
    Put(L"session.json.txt", "mine");
    TSessionKeeper keeper(root);
    keeper.Open();
    EXPECT_FALSE(Exists(L"session.json.~4242-7.tmp"));
    EXPECT_FALSE(Exists(L"session.json.~4242-8.tmp"));
    EXPECT_TRUE(Exists(L"session.json.txt")) << "only the leftovers";
}

}  // namespace
}  // namespace karvelo

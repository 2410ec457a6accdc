// Characters in and out of the character dialog, as the user meets it: the
// data dialog "変数データの設定" opened by "読み込み" and the export dialog
// "キャラクターの書き出し" opened by "書き出し", in real modal runs on this
// thread while a helper thread plays the user, with the real clipboard.
// Error boxes and notices are read and answered by a watcher thread.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <psapi.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "../ui/box_watcher.h"
#include "../wait_until.h"
#include "dialog_driver.h"
#include "editors/charactor_form.h"
#include "editors/data_form.h"
#include "editors/export_form.h"
#include "editors/val_form.h"
#include "model/exchange.h"
#include "shown_controls.h"
#include "text/codepage.h"
#include "ui/application.h"
#include "ui/clipboard.h"

namespace karvelo {
namespace {

using dialogtest::ReadBytes;
using dialogtest::TextOf;
using testing::BoxWatcher;
using testing::SeenBox;
using testing::WaitUntil;

// Converts a UTF-8 literal to a wide string through text::Utf8ToWide, so expected texts and
// clipboard contents can be written as u8 literals. The cast is needed because a char8_t pointer
// does not convert to const char* on its own.
std::wstring W(const char8_t* s) { return text::Utf8ToWide(reinterpret_cast<const char*>(s)); }

// Like dialogtest::RectInParent, but maps into any ancestor, so controls at different nesting
// levels can be compared in the dialog's client coordinates. MapWindowPoints with a count of 2
// treats the RECT as its top-left and bottom-right POINTs.
RECT RectIn(HWND child, HWND ancestor) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, ancestor, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Waits, bounded, for a window to show or to go. A dialog that shows is
// waited for until it has the focus, so that keys reach it.
bool WaitShown(HWND h, bool shown = true) {
    // The result of this bounded wait is ignored. The last line checks the state again, so a
    // timeout shows up as a false return.
    WaitUntil([&] { return (IsWindowVisible(h) != FALSE) == shown; });
    if (shown) {
        // PressKey posts keys to whichever control has the focus on the dialog's thread. Until the
        // focus is inside this window, a key could land in the dialog that opened it.
        WaitUntil([&] {
            // Brace-initializing with sizeof sets cbSize, the first member, which GetGUIThreadInfo
            // requires. Every other member starts at zero.
            GUITHREADINFO info{sizeof info};
            GetGUIThreadInfo(GetWindowThreadProcessId(h, nullptr), &info);
            return info.hwndFocus && (info.hwndFocus == h || IsChild(h, info.hwndFocus));
        });
    }
    // Only visibility decides the result. If the focus wait timed out, the window still counts as
    // shown.
    return (IsWindowVisible(h) != FALSE) == shown;
}

// A message box of the dialog's thread, shown or not; null when there is none.
HWND MessageBoxOf(HWND dialog, bool shownOnly = false) {
    struct Search {
        bool shownOnly;
        HWND found;
    } search{shownOnly, nullptr};
    EnumThreadWindows(
        GetWindowThreadProcessId(dialog, nullptr),
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            wchar_t cls[16] = {};
            GetClassNameW(w, cls, 16);
            // Windows of any other class are skipped, and with shownOnly so are hidden ones.
            // Returning TRUE keeps the enumeration going.
            if (std::wstring(cls) != L"#32770" || (s->shownOnly && !IsWindowVisible(w))) return TRUE;
            s->found = w;
            // FALSE stops EnumThreadWindows at the first match, so found holds at most one window.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Once a message box the dialog's thread showed has been answered: waits
// until the box is gone and the dialog's thread has finished the handler
// that showed it (a message sent then is taken only by its own loop).
void AfterTheBox(HWND dialog) {
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    // Waits, bounded, until the thread shows no message box.
    WaitUntil([&] { return !dialogtest::ShownMessageBox(thread); });
    // WM_NULL does nothing, but a message sent across threads returns only once the dialog's
    // thread takes it in a loop. So the return marks that the handler which showed the box is
    // over.
    SendMessageW(dialog, WM_NULL, 0, 0);
}

// The memory the process has committed (Wine leaves PrivateUsage at 0).
std::size_t CommittedBytes() {
    PROCESS_MEMORY_COUNTERS pmc{};
    // GetProcessMemoryInfo needs cb set to the size of the structure it fills.
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    // PagefileUsage is the commit charge in bytes. The memory test compares two readings of it.
    return pmc.PagefileUsage;
}

// The character file written as Settings\alice.txt before each test: a name line, then four
// resources of which FP and FMP are left empty, two variables and one message line. Tests compare
// the file's bytes with this to prove that nothing was written.
const char kAlice[] =
    "アリス\r\n[Params]\r\n体力=12/30\r\n気力=5\r\nFP=\r\nFMP=\r\n[Values]\r\n命中 = 2 {攻撃}\r\n"
    "筋力 = {命中}+1\r\n[Messages]\r\n2d6+{命中} 攻撃\r\n";

// In the sheet sites' shape: the name, three status entries, two params and
// commands that refer to them.
const char8_t kSheet[] =
    u8R"({"kind":"character","data":{"name":"探索者 山田","status":[{"label":"HP","value":10,"max":12},)"
    u8R"({"label":"MP","value":8,"max":8},{"label":"SAN","value":55}],)"
    u8R"("params":[{"label":"STR","value":"13"},{"label":"回避","value":"32"}],)"
    u8R"("commands":"1d100<={SAN} 【正気度ロール】\nCCB<={回避} 【回避】\n1d6+{STR}"}})";

// The owner window is made once for the suite. The forms and the folder are made again for each
// test, since gtest builds a new fixture object per test.
struct ExchangeDialogTest : ::testing::Test {
    static inline HWND owner = nullptr;
    static void SetUpTestSuite() {
        // A plain visible STATIC window. It serves as the owner of the four dialogs and as the
        // clipboard owner in the calls below.
        owner = CreateWindowExW(0, L"STATIC", L"Karvelo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 40, 760, 600, nullptr,
                                nullptr, nullptr, nullptr);
    }
    static void TearDownTestSuite() { DestroyWindow(owner); }

    TCharactorForm form;
    TValForm valForm;
    TDataForm dataForm;
    TExportForm exportForm;
    std::wstring root, settings;

    // The character form is given these three dialog instances. Its buttons then open exactly the
    // windows the tests watch and drive.
    void SetUp() override {
        ui::SetApplicationTitle("Karvelo");
        ASSERT_TRUE(form.Create(owner));
        ASSERT_TRUE(valForm.Create(owner));
        ASSERT_TRUE(dataForm.Create(owner));
        ASSERT_TRUE(exportForm.Create(owner));
        form.SetValForm(&valForm);
        form.SetDataForm(&dataForm);
        form.SetExportForm(&exportForm);
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // Makes sure the temp folder exists. If it already does, the call fails and that failure
        // is ignored.
        CreateDirectoryW(temp, nullptr);
        // The counter is shared by all tests in the process. Together with the process id, each
        // test gets its own folder, for example karvelo-exchange-1234-3\.
        static int counter = 0;
        root = std::wstring(temp) + L"karvelo-exchange-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(++counter) + L"\\";
        settings = root + L"Settings\\";
        // Clears what a killed earlier run may have left, so the two CreateDirectoryW asserts can
        // succeed.
        TearDown();  // left by a killed run whose process id came round again
        ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(settings.c_str(), nullptr));
        form.SetRootFolder(root);
        // CREATE_ALWAYS truncates any older file, so the file holds exactly kAlice.
        HANDLE f = CreateFileW((settings + L"alice.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        // The length drops the literal's terminating NUL byte.
        WriteFile(f, kAlice, sizeof kAlice - 1, &written, nullptr);
        CloseHandle(f);
    }
    // Removes only the known file, then the two folders. If anything else is left,
    // RemoveDirectoryW fails, and the failure is ignored.
    void TearDown() override {
        DeleteFileW((settings + L"alice.txt").c_str());
        RemoveDirectoryW(settings.c_str());
        RemoveDirectoryW(root.c_str());
    }

    // The raw bytes, so they can be compared with kAlice byte for byte.
    std::string AliceFile() { return ReadBytes(settings + L"alice.txt"); }

    // Runs the character dialog (PL mode); `user` plays the user on the
    // helper thread and must close it.
    bool Execute(const std::function<void()>& user) {
        bool shown = false;
        // RunModal returns whatever form.Execute returns. shown records whether the dialog
        // appeared and the user callback ran.
        bool ok = dialogtest::RunModal(
            form.Handle(), [&] { return form.Execute(false); }, user, &shown);
        EXPECT_TRUE(shown);
        return ok;
    }

    // The user's actions, from the helper thread.
    void PickAlice() {
        // An ASSERT in here returns only from PickAlice. The user callback goes on with the
        // actions after it.
        HWND list = form.ListView2.Handle();
        int row = dialogtest::RowOf(list, L"alice");
        ASSERT_GE(row, 0);
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        // Sent, so the row is selected and focused on the dialog's thread when this returns.
        // stateMask limits the change to those two bits.
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    // "読み込み": the data dialog opens in a modal run of its own.
    bool OpenImport() {
        // The click is posted rather than sent. Its handler runs the data dialog's own modal loop,
        // and a sent click would hold the helper until that dialog closed.
        dialogtest::ClickToClose(form.Pages.Button5.Handle());
        return WaitShown(dataForm.Handle());
    }
    bool OpenExport() {
        dialogtest::ClickToClose(form.Pages.Button6.Handle());
        return WaitShown(exportForm.Handle());
    }
    // What the pages show.
    struct Shown {
        std::wstring name;
        std::vector<std::wstring> paramNames, types, now, max;
        std::wstring values, messages;
        int variableRows = 0;
    };
    // Every read is a window text, so the values are what the pages show now, edits not yet saved
    // included.
    Shown Pages() {
        TCharactorPages& p = form.Pages;
        Shown s;
        s.name = TextOf(p.Edit1.Handle());
        // One entry per parameter row, in row order, so index i in each vector is the same row.
        for (int i = 0; i < ParamCount; ++i) {
            s.paramNames.push_back(TextOf(p.NameEdit(i).Handle()));
            s.types.push_back(TextOf(p.TypeBox(i).Handle()));
            s.now.push_back(TextOf(p.NowEdit(i).Handle()));
            s.max.push_back(TextOf(p.MaxEdit(i).Handle()));
        }
        s.values = TextOf(p.RichEdit1.Handle());
        s.messages = TextOf(p.Memo1.Handle());
        s.variableRows = dialogtest::RowCount(p.ListView1.Handle());
        return s;
    }
};

// ---------------------------------------------------------------- the data dialog

TEST_F(ExchangeDialogTest, DataDialogShowsWhereToPasteWithAutomaticFormAndReplaceChosen) {
    // Before Execute the dialog already exists but is hidden.
    HWND dlg = dataForm.Handle();
    EXPECT_FALSE(IsWindowVisible(dlg));
    dialogtest::ExpectEveryControlUsesTheDialogFont(dlg);
    EXPECT_EQ(TextOf(dlg), L"変数データの設定");
    EXPECT_EQ(GetWindow(dlg, GW_OWNER), owner);
    // Without a thick frame the dialog cannot be resized by dragging.
    EXPECT_FALSE(GetWindowLongPtrW(dlg, GWL_STYLE) & WS_THICKFRAME);
    struct Caption {
        HWND h;
        const wchar_t* text;
    } captions[] = {
        {dataForm.GroupBox1.Handle(), L"データ"},
        {dataForm.Label1.Handle(), L"キャラクター駒のJSONか、チャットパレットを貼り付けてください。"},
        {dataForm.Button3.Handle(), L"クリップボードから貼り付け"},
        {dataForm.Label2.Handle(), L"形式："},
        {dataForm.RadioButton1.Handle(), L"自動判別"},
        {dataForm.RadioButton2.Handle(), L"キャラクター駒（JSON）"},
        {dataForm.RadioButton3.Handle(), L"チャットパレット"},
        {dataForm.GroupBox2.Handle(), L"読み込み方"},
        {dataForm.RadioButton4.Handle(), L"置き換える（名前・パラメータ・変数・メッセージを読み込んだ内容にする）"},
        {dataForm.RadioButton5.Handle(), L"追加する（変数とメッセージを後ろに加え、名前とパラメータはそのまま）"},
        {dataForm.Label3.Handle(), L"読み込んだ内容はページに入るだけで、ファイルにはまだ書き込まれません。"},
        {dataForm.Button1.Handle(), L"OK"},
        {dataForm.Button2.Handle(), L"キャンセル"},
    };
    RECT client{};
    GetClientRect(dlg, &client);
    // For each caption: the text matches, the control lies wholly inside the client area, and the
    // text drawn in the control's own font is no wider than the control.
    for (const Caption& c : captions) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(TextOf(c.h), c.text);
        RECT r = RectIn(c.h, dlg);
        EXPECT_TRUE(dialogtest::Inside(r, client));
        // Every caption fits its control in the dialog's font.
        SIZE size{};
        HDC dc = GetDC(c.h);
        // The font the control reports is selected into its DC for measuring. The old object is
        // put back before the DC is released.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(c.h, WM_GETFONT, 0, 0)));
        GetTextExtentPoint32W(dc, c.text, static_cast<int>(wcslen(c.text)), &size);
        SelectObject(dc, old);
        ReleaseDC(c.h, dc);
        EXPECT_LE(size.cx, r.right - r.left);
    }
    EXPECT_TRUE(dataForm.RadioButton1.Checked());
    EXPECT_TRUE(dataForm.RadioButton4.Checked());
    EXPECT_FALSE(dataForm.RadioButton2.Checked() || dataForm.RadioButton3.Checked() || dataForm.RadioButton5.Checked());
    // As the default push button, OK is what Enter triggers.
    EXPECT_EQ(GetWindowLongPtrW(dataForm.Button1.Handle(), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    // The box takes what may be read, no more.
    EXPECT_EQ(static_cast<std::size_t>(SendMessageW(dataForm.Edit6.Handle(), EM_GETLIMITTEXT, 0, 0)), kMaxImportBytes);
    // The box and its button in the data group, the choices of how in theirs.
    RECT data = RectIn(dataForm.GroupBox1.Handle(), dlg), how = RectIn(dataForm.GroupBox2.Handle(), dlg);
    // The pasting box, the paste button and the last format choice must lie inside the data group
    // box.
    for (HWND h : {dataForm.Edit6.Handle(), dataForm.Button3.Handle(), dataForm.RadioButton3.Handle()})
        EXPECT_TRUE(dialogtest::Inside(RectIn(h, dlg), data));
    for (HWND h : {dataForm.RadioButton4.Handle(), dataForm.RadioButton5.Handle()})
        EXPECT_TRUE(dialogtest::Inside(RectIn(h, dlg), how));
    EXPECT_FALSE(dialogtest::Overlap(data, how));
    // The OK button starts at or below the bottom of the note that says nothing is written yet.
    EXPECT_GE(RectIn(dataForm.Button1.Handle(), dlg).top, RectIn(dataForm.Label3.Handle(), dlg).bottom);

    // Esc and the close box cancel; the box has the focus when it opens.
    HWND focused = nullptr;
    // clang-format off
    for (auto close : std::vector<std::function<void()>>{
             [&] {
                 // Only in the Esc run: waits for the dialog's thread to report a focus, then
                 // keeps that window to check after the loop.
                 GUITHREADINFO info{sizeof info};
                 WaitUntil([&] {
                     GetGUIThreadInfo(GetWindowThreadProcessId(dlg, nullptr), &info);
                     return info.hwndFocus != nullptr;
                 });
                 focused = info.hwndFocus;
                 dialogtest::PressKey(dlg, VK_ESCAPE);
             },
             [&] { PostMessageW(dlg, WM_SYSCOMMAND, SC_CLOSE, 0); }}) {
        // Both ways of closing, Esc and the system close command, must make Execute return false.
        EXPECT_FALSE(dialogtest::RunModal(dlg, [&] { return dataForm.Execute(); }, close));
    }
    // clang-format on
    EXPECT_EQ(focused, dataForm.Edit6.Handle());
}

TEST_F(ExchangeDialogTest, ImportFromTheClipboardFillsThePagesAndOnlyTheUsualSavingWritesTheFile) {
    // The sheet text is on the clipboard before the character dialog opens. The paste button then
    // reads it.
    ui::SetClipboardUnicodeText(owner, W(kSheet));
    Shown before, imported, reverted;
    std::wstring pasted;
    std::string fileAfterImport;
    bool ok = Execute([&] {
        PickAlice();
        before = Pages();
        ASSERT_TRUE(OpenImport());
        // Sent, so the paste is done and the box can be read at once.
        dialogtest::Click(dataForm.Button3.Handle());
        pasted = TextOf(dataForm.Edit6.Handle());
        // The focus is on OK now: Enter reads the text.
        dialogtest::PressKey(dataForm.Handle(), VK_RETURN);
        // The data dialog has closed, and the character dialog's pages hold the import.
        ASSERT_TRUE(WaitShown(dataForm.Handle(), false));
        imported = Pages();
        // Read while the character dialog is still open, before anything could save.
        fileAfterImport = AliceFile();
        // "変更の差し戻し" brings back the file's character.
        dialogtest::Click(form.Button4.Handle());
        // After the revert click the pages should show kAlice again.
        reverted = Pages();
        // Imported again and kept with OK.
        ASSERT_TRUE(OpenImport());
        // Posted, since it ends the data dialog's modal run.
        dialogtest::ClickToClose(dataForm.Button1.Handle());
        ASSERT_TRUE(WaitShown(dataForm.Handle(), false));
        // Closing the character dialog with OK is the usual saving, which writes the file.
        dialogtest::ClickToClose(form.Button1.Handle());
    });
    EXPECT_EQ(pasted, W(kSheet));
    EXPECT_EQ(before.name, L"アリス");
    EXPECT_EQ(imported.name, L"探索者 山田");
    // The sheet's three status entries fill the first three parameter rows. kAlice's fourth row,
    // FMP, is kept: 体力, 気力, FP become HP, MP, SAN.
    EXPECT_EQ(imported.paramNames, (std::vector<std::wstring>{L"HP", L"MP", L"SAN", L"FMP"}));
    EXPECT_EQ(imported.types[0], L"最大値と現在値を定義");
    EXPECT_EQ(imported.types[2], L"現在値のみ定義");
    EXPECT_EQ(imported.types[3], before.types[3]) << "a resource after the status entries stays";
    EXPECT_EQ(imported.now[0], L"10");
    EXPECT_EQ(imported.max[0], L"12");
    EXPECT_EQ(imported.now[2], L"55");
    // The two params become variables, and SAN, a status entry without a max, is added as a third
    // one. That makes three list rows.
    EXPECT_EQ(imported.values, L"STR = 13\r\n回避 = 32\r\nSAN = 55");
    EXPECT_EQ(imported.variableRows, 3);
    // The JSON's \n line breaks are shown as \r\n lines in the memo.
    EXPECT_EQ(imported.messages, L"1d100<={SAN} 【正気度ロール】\r\nCCB<={回避} 【回避】\r\n1d6+{STR}");
    EXPECT_EQ(fileAfterImport, kAlice) << "nothing is written by the import itself";
    EXPECT_EQ(reverted.name, before.name);
    EXPECT_EQ(reverted.values, before.values);
    EXPECT_EQ(reverted.messages, before.messages);
    // Closed with OK: the usual saving wrote the import, and the main window
    // gets it.
    EXPECT_TRUE(ok);
    // The saved file is read back through the model, so the check does not depend on the file's
    // exact bytes.
    TTRPGCharactorData saved;
    saved.LoadFromText(AliceFile());
    EXPECT_EQ(saved.Name(), "探索者 山田");
    EXPECT_EQ(saved.Values().Lines(), (std::vector<std::string>{"STR = 13", "回避 = 32", "SAN = 55"}));
    EXPECT_EQ(form.Data().Name(), "探索者 山田");
}

TEST_F(ExchangeDialogTest, CancelledImportLeavesThePagesAsTheyWere) {
    Shown before, after;
    Execute([&] {
        PickAlice();
        before = Pages();
        ASSERT_TRUE(OpenImport());
        dialogtest::ClickInto(dataForm.Edit6.Handle());
        // The newline becomes Enter in the box, giving a two-line chat palette: a variable line
        // and a command.
        dialogtest::Type(dataForm.Edit6.Handle(), L"//X=1\n2d6+{X}");
        dialogtest::PressKey(dataForm.Handle(), VK_ESCAPE);
        ASSERT_TRUE(WaitShown(dataForm.Handle(), false));
        after = Pages();
        dialogtest::ClickToClose(form.Button2.Handle());
    });
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(after.values, before.values);
    EXPECT_EQ(after.messages, before.messages);
    EXPECT_EQ(after.now, before.now);
    // Cancelling must leave the file untouched as well.
    EXPECT_EQ(AliceFile(), kAlice);
}

TEST_F(ExchangeDialogTest, TextThatCannotBeReadIsReportedAndThePagesStayAsTheyWere) {
    struct Case {
        const char* what;
        std::wstring text;  // typed into the box, or put there as a paste puts it
        bool pasted;
        int format;  // 0 automatic, 1 JSON, 2 chat palette
        std::wstring message;
    };
    // Each case opens the dialog anew, picks a format, fills the box, clicks OK, and expects one
    // error box while the dialog stays open. The deep case has 100 brackets, beyond the 64 levels
    // the message names.
    const std::vector<Case> cases = {
        {"not JSON", L"{\"kind\":", false, 0,
         L"JSONとして読み込めません（1行目）\r\nチャットパレットとして読み込むときは、形式で「チャットパレット」を選んでください."},
        {"not JSON, chosen as JSON", L"2d6 攻撃", false, 1, L"JSONとして読み込めません（1行目）."},
        {"no character", L"{\"kind\":\"item\"}", false, 0,
         L"キャラクターのデータではありません（kindが\"character\"ではありません）."},
        {"a number where a string belongs", L"{\"kind\":\"character\",\"data\":{\"name\":5}}", false, 0,
         L"「data.name」の型が正しくありません（文字列でなければなりません）."},
        {"deep nesting", L"{\"kind\":\"character\",\"x\":" + std::wstring(100, L'['), true, 0,
         L"入れ子が深すぎます（64段まで）."},
        {"a lone surrogate", std::wstring(L"2d6 ") + wchar_t(0xD800), true, 2, L"UTF-8として読めない文字があります."},
        {"nothing", L"", false, 0, L"読み込むデータがありません."},
    };
    std::vector<SeenBox> boxes;
    std::vector<bool> stayedOpen;
    Shown before, after;
    Execute([&] {
        PickAlice();
        before = Pages();
        for (const Case& c : cases) {
            ASSERT_TRUE(OpenImport());
            HWND radios[] = {dataForm.RadioButton1.Handle(), dataForm.RadioButton2.Handle(),
                             dataForm.RadioButton3.Handle()};
            // Indexed by format: 0 automatic, 1 JSON, 2 chat palette.
            dialogtest::Click(radios[c.format]);
            // Emptied first, so text from the previous case cannot remain, whether or not the
            // dialog clears it on opening.
            SendMessageW(dataForm.Edit6.Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
            if (c.pasted) {
                // Pasted cases are put in whole with SetWindowTextW instead of being typed one
                // character at a time.
                SetWindowTextW(dataForm.Edit6.Handle(), c.text.c_str());
            } else {
                dialogtest::ClickInto(dataForm.Edit6.Handle());
                dialogtest::Type(dataForm.Edit6.Handle(), c.text);
            }
            // Made before the click, so it is already watching when the box appears, and it
            // answers the box with IDOK. Its first argument is the name given to
            // SetApplicationTitle in SetUp.
            BoxWatcher watcher(L"Karvelo", IDOK);
            // Posted. The OK handler shows a modal box, and a sent click would hold the helper
            // inside that handler until the box was answered.
            dialogtest::ClickToClose(dataForm.Button1.Handle());
            boxes.push_back(watcher.Result());
            // The visibility check must come after the handler has finished. Otherwise a dialog
            // still closing could still look open.
            AfterTheBox(dataForm.Handle());
            // A refused text keeps the dialog open. Esc then closes it before the next case.
            stayedOpen.push_back(IsWindowVisible(dataForm.Handle()) != FALSE);
            dialogtest::PressKey(dataForm.Handle(), VK_ESCAPE);
            WaitShown(dataForm.Handle(), false);
        }
        after = Pages();
        dialogtest::ClickToClose(form.Button2.Handle());
    });
    // Fewer boxes than cases means the user callback stopped early.
    ASSERT_EQ(boxes.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_TRUE(boxes[i].found);
        ASSERT_FALSE(boxes[i].texts.empty());
        EXPECT_EQ(boxes[i].texts.back(), cases[i].message);
        // LoadIconW with a null instance returns the shared system icon, so handles can be
        // compared for equality.
        EXPECT_EQ(boxes[i].icon, LoadIconW(nullptr, IDI_ERROR));
        EXPECT_EQ(boxes[i].buttons, (std::vector<std::wstring>{L"OK"}));
        EXPECT_TRUE(stayedOpen[i]);
    }
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(after.values, before.values);
    EXPECT_EQ(after.messages, before.messages);
    EXPECT_EQ(AliceFile(), kAlice);
}

TEST_F(ExchangeDialogTest, FiftyMegabytesOnTheClipboardAreRefusedWithoutBeingCopied) {
    // 25 million UTF-16 units: 50 MB on the clipboard.
    {
        // 25u << 20 is 26,214,400 UTF-16 units, 52,428,800 bytes. The block frees this copy before
        // the dialog runs.
        std::wstring huge(25u << 20, L'a');
        ui::SetClipboardUnicodeText(owner, huge);
    }
    std::size_t before = 0, after = 0;
    SeenBox box;
    std::wstring inBox;
    Execute([&] {
        PickAlice();
        ASSERT_TRUE(OpenImport());
        // The box holds known text, so the test can show that the refused paste left it as it was.
        SetWindowTextW(dataForm.Edit6.Handle(), L"2d6");
        // Read just before the click. Only what refusing the clipboard commits counts.
        before = CommittedBytes();
        BoxWatcher watcher(L"Karvelo", IDOK);
        // The paste button is posted to because its handler shows the error box.
        dialogtest::ClickToClose(dataForm.Button3.Handle());
        box = watcher.Result();
        AfterTheBox(dataForm.Handle());
        after = CommittedBytes();
        inBox = TextOf(dataForm.Edit6.Handle());
        dialogtest::PressKey(dataForm.Handle(), VK_ESCAPE);
        WaitShown(dataForm.Handle(), false);
        dialogtest::ClickToClose(form.Button2.Handle());
    });
    ASSERT_TRUE(box.found);
    EXPECT_EQ(box.texts.back(), L"データが大きすぎます（8MBまで）.");
    EXPECT_EQ(inBox, L"2d6");
    // Growth in MiB, for example 4,194,304 more bytes gives 4.00 and passes. A full copy of the 50
    // MB clipboard would commit far more than the 8 MiB allowed.
    const double grown = (static_cast<double>(after) - static_cast<double>(before)) / (1024.0 * 1024.0);
    RecordProperty("committed_MiB_grown_by_a_50MB_clipboard", std::to_string(grown));
    std::printf("memory committed while refusing the 50 MB clipboard: %+.2f MiB\n", grown);
    EXPECT_LT(grown, 8.0);
    // Empties the clipboard so the huge text does not stay there after the test.
    ui::SetClipboardUnicodeText(owner, L"");
}

TEST_F(ExchangeDialogTest, APasteBeyondWhatTheBoxTakesIsReported) {
    // The box's limit drops to 40, so a 100-character paste goes beyond it. The expected message
    // still names the 8MB limit.
    dataForm.Edit6.SetMaxLength(40);
    ui::SetClipboardUnicodeText(owner, std::wstring(100, L'x'));
    SeenBox box;
    bool second = true;
    std::wstring pasted;
    Execute([&] {
        PickAlice();
        ASSERT_TRUE(OpenImport());
        dialogtest::ClickInto(dataForm.Edit6.Handle());
        BoxWatcher watcher(L"Karvelo", IDOK);
        // Ctrl+V.
        PostMessageW(dataForm.Edit6.Handle(), WM_PASTE, 0, 0);
        // The paste is posted to the box. Sending it would block the helper while the resulting
        // box was up.
        box = watcher.Result();
        AfterTheBox(dataForm.Handle());
        pasted = TextOf(dataForm.Edit6.Handle());
        // Once only: no second box follows. A box that what the dialog was
        // given causes is made before the dialog's thread takes a message
        // posted after it (it shows only once its own loop finds the queue
        // empty): a look then finds it, shown or not.
        testing::WaitForPostedMessages(dataForm.Handle());
        // Any box found here would be a second report of the same paste. It is closed below so
        // that the test can end.
        HWND another = MessageBoxOf(dataForm.Handle());
        second = another != nullptr;
        if (another) {
            PostMessageW(another, WM_COMMAND, IDOK, 0);
            // Waits until the second box is destroyed, before Esc goes to the dialog.
            WaitUntil([&] { return !IsWindow(another); });
        }
        dialogtest::PressKey(dataForm.Handle(), VK_ESCAPE);
        WaitShown(dataForm.Handle(), false);
        dialogtest::ClickToClose(form.Button2.Handle());
    });
    ASSERT_TRUE(box.found);
    EXPECT_EQ(box.texts.back(), L"データが大きすぎます（8MBまで）.");
    EXPECT_EQ(box.icon, LoadIconW(nullptr, IDI_ERROR));
    EXPECT_FALSE(second);
    // Whatever did get in stays within the 40 the box takes.
    EXPECT_LE(pasted.size(), 40u);
}

TEST_F(ExchangeDialogTest, AddingKeepsNameAndResourcesAndAppendsWhatIsNew) {
    Shown before, after;
    SeenBox notice;
    Execute([&] {
        PickAlice();
        before = Pages();
        ASSERT_TRUE(OpenImport());
        // Chooses adding instead of the default replacing.
        dialogtest::Click(dataForm.RadioButton5.Handle());
        dialogtest::ClickInto(dataForm.Edit6.Handle());
        // In kAlice, 命中 already exists among the variables and 2d6+{命中} 攻撃 among the messages.
        // Only 回避 = 4 and the 2d6+{回避} line are new, as the checks below expect.
        dialogtest::Type(dataForm.Edit6.Handle(), L"//命中=9\n//回避=4\n2d6+{命中} 攻撃\n2d6+{回避} 回避");
        BoxWatcher watcher(L"Karvelo", IDOK);
        dialogtest::ClickToClose(dataForm.Button1.Handle());
        notice = watcher.Result();
        ASSERT_TRUE(WaitShown(dataForm.Handle(), false));
        after = Pages();
        dialogtest::ClickToClose(form.Button2.Handle());
    });
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(after.paramNames, before.paramNames);
    EXPECT_EQ(after.now, before.now);
    // The new variable is appended in the form name = value, after a line break.
    EXPECT_EQ(after.values, before.values + L"\r\n回避 = 4");
    EXPECT_EQ(after.messages, before.messages + L"\r\n2d6+{回避} 回避");
    ASSERT_TRUE(notice.found);
    // The notice names each variable that was skipped, here only 命中.
    EXPECT_EQ(notice.texts.back(), L"同じ名前の変数があるため、次の変数は追加していません：\r\n命中");
    EXPECT_EQ(notice.icon, LoadIconW(nullptr, IDI_INFORMATION));
}

TEST_F(ExchangeDialogTest, CharactersShiftJisCannotHoldAreReplacedAndTheirLinesListed) {
    // The name and one command line contain characters the checks expect to be replaced by "?".
    // The first command line has none.
    ui::SetClipboardUnicodeText(owner,
                                W(u8R"({"kind":"character","data":{"name":"ジョゼフ😀","commands":"2d6 ok\n2d6 ★❤"}})"));
    Shown after;
    SeenBox notice;
    Execute([&] {
        PickAlice();
        ASSERT_TRUE(OpenImport());
        dialogtest::Click(dataForm.Button3.Handle());
        BoxWatcher watcher(L"Karvelo", IDOK);
        // After the paste the focus is on OK, so Enter reads the text.
        dialogtest::PressKey(dataForm.Handle(), VK_RETURN);
        notice = watcher.Result();
        ASSERT_TRUE(WaitShown(dataForm.Handle(), false));
        after = Pages();
        dialogtest::ClickToClose(form.Button2.Handle());
    });
    // Each character that is replaced becomes one "?" and the rest stays.
    EXPECT_EQ(after.name, L"ジョゼフ?");
    EXPECT_EQ(after.messages, L"2d6 ok\r\n2d6 ★?");
    ASSERT_TRUE(notice.found);
    EXPECT_EQ(notice.texts.back(),
              L"Shift-JISにない文字を「?」に置き換えました（2行）：\r\n名前：ジョゼフ?\r\nメッセージ：2d6 ★?");
    EXPECT_EQ(notice.icon, LoadIconW(nullptr, IDI_WARNING));
}

// ---------------------------------------------------------------- the export dialog

TEST_F(ExchangeDialogTest, ExportShowsThePagesAsTheyStandAndCopiesTheChosenForm) {
    HWND dlg = exportForm.Handle();
    dialogtest::ExpectEveryControlUsesTheDialogFont(dlg);
    EXPECT_EQ(TextOf(dlg), L"キャラクターの書き出し");
    EXPECT_EQ(TextOf(exportForm.GroupBox1.Handle()), L"形式");
    EXPECT_EQ(TextOf(exportForm.RadioButton1.Handle()), L"キャラクター駒（JSON）");
    EXPECT_EQ(TextOf(exportForm.RadioButton2.Handle()), L"チャットパレット");
    EXPECT_EQ(TextOf(exportForm.Label1.Handle()), L"クリップボードにコピーする内容：");
    EXPECT_EQ(TextOf(exportForm.Label2.Handle()), L"タグは書き出されません（ウェブの形式にはタグがありません）。");
    EXPECT_EQ(TextOf(exportForm.Label3.Handle()),
              L"変数は展開した値で書き出し、「定義しない」パラメータは書き出しません。");
    EXPECT_EQ(TextOf(exportForm.Label4.Handle()), L"チャットパレットには名前とパラメータは入りません。");
    EXPECT_EQ(TextOf(exportForm.Button1.Handle()), L"クリップボードへコピー");
    EXPECT_EQ(TextOf(exportForm.Button2.Handle()), L"キャンセル");
    EXPECT_EQ(GetWindowLongPtrW(exportForm.Button1.Handle(), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_TRUE(exportForm.RadioButton1.Checked());
    // The memo only shows what will be copied and cannot be edited.
    EXPECT_TRUE(GetWindowLongPtrW(exportForm.Memo1.Handle(), GWL_STYLE) & ES_READONLY);

    std::wstring json, palette, afterEsc;
    // A known text on the clipboard shows later whether Esc copied anything.
    ui::SetClipboardUnicodeText(owner, L"書き出す前");
    Execute([&] {
        PickAlice();
        // An edit not yet saved is exported: the pages are what counts.
        SetWindowTextW(form.Pages.Edit1.Handle(), L"アリス改");
        // The export dialog must show the unsaved name typed just before.
        ASSERT_TRUE(OpenExport());
        json = TextOf(exportForm.Memo1.Handle());
        dialogtest::Click(exportForm.RadioButton2.Handle());
        palette = TextOf(exportForm.Memo1.Handle());
        // Esc copies nothing.
        dialogtest::PressKey(dlg, VK_ESCAPE);
        // Once the dialog is hidden, its Esc handling has run, and the clipboard is read after it.
        WaitShown(dlg, false);
        afterEsc = ui::GetClipboardUnicodeText(nullptr, 1 << 20).text;
        // Enter copies the chosen form, the palette (the choice is kept).
        ASSERT_TRUE(OpenExport());
        // The chat palette choice from the first run is still selected, so Enter copies the
        // palette.
        dialogtest::PressKey(dlg, VK_RETURN);
        WaitShown(dlg, false);
        dialogtest::ClickToClose(form.Button2.Handle());
    });
    // The resources left undefined are left out; the variables with their
    // expanded values; the message lines as written.
    EXPECT_EQ(json,
              LR"({"kind":"character","data":{"name":"アリス改","status":[{"label":"体力","value":12,"max":30},)"
              LR"({"label":"気力","value":5}],"params":[{"label":"命中","value":"2"},)"
              LR"({"label":"筋力","value":"2+1"}],"commands":"2d6+{命中} 攻撃"}})");
    // The name is checked alone as well, so a failure of the full match above still shows whether
    // the unsaved name came through.
    EXPECT_NE(json.find(L"\"name\":\"アリス改\""), std::wstring::npos);
    // The palette holds each variable as a //name=value line with its expanded value, then the
    // message lines. 筋力's {命中}+1 with 命中 = 2 gives 2+1.
    EXPECT_EQ(palette, L"//命中=2\r\n//筋力=2+1\r\n2d6+{命中} 攻撃");
    EXPECT_EQ(afterEsc, L"書き出す前");
    // Read with the owner window given, and at most 1 << 20 units asked for.
    ui::ClipboardText clip = ui::GetClipboardUnicodeText(owner, 1 << 20);
    EXPECT_TRUE(clip.present);
    EXPECT_EQ(clip.text, palette);
}

// The form made here is given none of the three dialogs. The user waits for the fixture's own data
// and export dialogs, so those are the windows its buttons must open.
TEST_F(ExchangeDialogTest, WithoutDialogsGivenThePagesFindTheProgramsOwn) {
    TCharactorForm plain;
    ASSERT_TRUE(plain.Create(owner));
    bool importShown = false, exportShown = false;
    // The click handler is the execute step on this thread, and it opens the data dialog's modal
    // run. It returns 0 so that RunModal has a value to give back.
    dialogtest::RunModal(
        dataForm.Handle(),
        [&] {
            // Called directly instead of through a window message, so the dialog runs inside this
            // call.
            plain.Pages.Button5Click();
            return 0;
        },
        [&] {
            importShown = true;
            dialogtest::PressKey(dataForm.Handle(), VK_ESCAPE);
        });
    // Same for the export button: Esc closes the dialog once it shows, and the flag records that
    // it did.
    dialogtest::RunModal(
        exportForm.Handle(),
        [&] {
            plain.Pages.Button6Click();
            return 0;
        },
        [&] {
            exportShown = true;
            dialogtest::PressKey(exportForm.Handle(), VK_ESCAPE);
        });
    // Each flag is set only if RunModal saw that dialog become visible.
    EXPECT_TRUE(importShown);
    EXPECT_TRUE(exportShown);
}

}  // namespace
}  // namespace karvelo

#pragma once
// The character dialog's tests under Wine share this: real modal runs on the
// test's thread while a helper thread plays the user, the dialog's own
// thread reached through UiThread, message boxes read and answered, and a
// Settings folder of each test's own in a folder named in Japanese, Latin
// and Korean letters (code page 932 cannot hold the latter two, so every
// path must stay in UTF-16 on its way to the file system).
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
#include "dialog_driver.h"
#include "editors/charactor_form.h"
#include "editors/val_form.h"
#include "text/codepage.h"
#include "ui/application.h"

namespace karvelo::charatest {

using Lines = std::vector<std::string>;
using dialogtest::ReadBytes;
using dialogtest::TextOf;
using text::SjisToWide;
using text::WideToSjis;

// Runs functions on the thread that made it (the dialog's thread): Run
// waits for the function, Post does not (for what opens a message box).
class UiThread {
public:
    UiThread() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &UiThread::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KarveloCharaTestInvoker";
        RegisterClassW(&wc);
        hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }
    ~UiThread() { DestroyWindow(hwnd_); }
    void Run(const std::function<void()>& fn) const { SendMessageW(hwnd_, WM_APP, 0, reinterpret_cast<LPARAM>(&fn)); }
    void Post(std::function<void()> fn) const {
        PostMessageW(hwnd_, WM_APP + 1, 0, reinterpret_cast<LPARAM>(new std::function<void()>(std::move(fn))));
    }

private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_APP || msg == WM_APP + 1) {
            auto* fn = reinterpret_cast<std::function<void()>*>(lParam);
            try {
                (*fn)();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "exception on the dialog's thread: " << e.what();
            }
            if (msg == WM_APP + 1) delete fn;
            return 0;
        }
        return DefWindowProcW(h, msg, wParam, lParam);
    }
    HWND hwnd_ = nullptr;
};

// A message box of this process that shows within a few seconds: its
// title, text, buttons and whether it shows an icon; then it is answered.
struct MessageBoxSeen {
    bool found = false;
    std::wstring title, text;
    bool yes = false, no = false, ok = false, icon = false;
};

// The message box the thread shows, waited for up to `ms`.
inline HWND FindMessageBox(DWORD thread, DWORD ms = karvelo::testing::kPatienceMs) {
    HWND found = nullptr;
    karvelo::testing::WaitUntil([&] { return (found = dialogtest::ShownMessageBox(thread)) != nullptr; }, ms);
    return found;
}

// A message box the thread has made, shown or not yet.
inline HWND AnyMessageBox(DWORD thread) { return dialogtest::MessageBoxOf(thread, false); }

inline MessageBoxSeen AnswerMessageBox(DWORD thread, int button) {
    MessageBoxSeen seen;
    HWND box = FindMessageBox(thread);
    if (!box) return seen;
    seen.found = true;
    seen.title = TextOf(box);
    seen.text = TextOf(GetDlgItem(box, 0xFFFF));
    seen.yes = GetDlgItem(box, IDYES) != nullptr;
    seen.no = GetDlgItem(box, IDNO) != nullptr;
    seen.ok = GetDlgItem(box, IDOK) != nullptr;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t cls[16] = {};
        GetClassNameW(c, cls, 16);
        if (std::wstring(cls) == L"Static" && (GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
            IsWindowVisible(c) && SendMessageW(c, STM_GETICON, 0, 0))
            seen.icon = true;
    }
    HWND b = GetDlgItem(box, button);
    if (b) PostMessageW(b, BM_CLICK, 0, 0);
    else PostMessageW(box, WM_COMMAND, button, 0);
    karvelo::testing::WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); });
    return seen;
}

inline void WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
}

inline const char kAlice[] =
    "アリス\r\n[Params]\r\n体力=12/30\r\n気力=5\r\nFP=\r\nFMP=1/2\r\n[Values]\r\n命中 = 2 {攻撃}\r\n"
    "回避 = 3\r\n筋力 = {命中}+1\r\n[Messages]\r\n2d6+{命中} 攻撃\r\n";
inline const char kBob[] = "Bob\r\n[Params]\r\nHP=20/20\r\nMP=0/0\r\nFP=0/0\r\nFMP=0/0\r\n[Values]\r\n[Messages]\r\n";
inline const char kCarol[] =
    "Carol\r\n[Params]\r\nHP=30/30\r\nMP=0/0\r\nFP=0/0\r\nFMP=0/0\r\n[Values]\r\n[Messages]\r\n";

struct CharactorDialogTest : ::testing::Test {
    // One owner for all the tests: Wine takes a while to destroy a top-level
    // window, the dialogs are quick.
    static inline HWND owner = nullptr;
    static void SetUpTestSuite() {
        owner = CreateWindowExW(0, L"STATIC", L"Karvelo : プロセス設定なし", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 40,
                                760, 600, nullptr, nullptr, nullptr, nullptr);
    }
    static void TearDownTestSuite() { DestroyWindow(owner); }

    // Wine stores file names in the Unix locale's encoding: under LANG=C it
    // cannot store names beyond ASCII (Windows can, whatever its code page).
    // The tests then name Alice's file and the folder in ASCII; her
    // character stays Japanese.
    static constexpr const wchar_t* kBeyond932 = L"Zo\u00eb-\ud14c\uc2a4\ud2b8-";  // "Zoë-테스트-"
    static bool JapaneseFileNames() {
        static const bool can = [] {
            wchar_t temp[MAX_PATH] = {};
            GetTempPathW(MAX_PATH, temp);
            CreateDirectoryW(temp, nullptr);  // a fresh Wine prefix may not have made it yet
            std::wstring probe =
                std::wstring(temp) + L"karvelo-確認-" + kBeyond932 + std::to_wstring(GetCurrentProcessId());
            bool made = CreateDirectoryW(probe.c_str(), nullptr) != 0;
            RemoveDirectoryW(probe.c_str());
            return made;
        }();
        return can;
    }
    template <typename T>
    static T ByNames(T japanese, T ascii) {
        return JapaneseFileNames() ? japanese : ascii;
    }
    // Alice's list entry and file.
    const std::string alice = ByNames<std::string>("アリス", "alice");
    const std::wstring aliceFile = ByNames<std::wstring>(L"アリス.txt", L"alice.txt");
    // The list and the folder as the fixture fills them.
    const Lines threeRows = ByNames(Lines{"bob", "Carol", "アリス"}, Lines{"alice", "bob", "Carol"});
    const std::vector<std::wstring> threeFiles =
        ByNames(std::vector<std::wstring>{L"Carol.txt", L"bob.txt", L"アリス.txt"},
                std::vector<std::wstring>{L"Carol.txt", L"alice.txt", L"bob.txt"});

    TCharactorForm form;
    TValForm valForm;
    UiThread ui;
    std::wstring root, settings;
    DWORD thread = GetCurrentThreadId();

    void SetUp() override {
        ui::SetApplicationTitle("Karvelo");
        ASSERT_TRUE(form.Create(owner));
        ASSERT_TRUE(valForm.Create(owner));
        form.SetValForm(&valForm);
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        static int counter = 0;
        root = std::wstring(temp) +
               ByNames<std::wstring>(std::wstring(L"karvelo-キャラ表-") + kBeyond932, L"karvelo-chara-") +
               std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) + L"\\";
        settings = root + L"Settings\\";
        RemoveFolder();  // left by a killed run whose process id came round again
        ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr)) << GetLastError() << " " << WideToSjis(root);
        ASSERT_TRUE(CreateDirectoryW(settings.c_str(), nullptr)) << GetLastError();
        form.SetRootFolder(root);
        Put(aliceFile, kAlice);
        Put(L"bob.txt", kBob);
        Put(L"Carol.txt", kCarol);
    }
    void TearDown() override { RemoveFolder(); }
    void RemoveFolder() {
        WIN32_FIND_DATAW d{};
        HANDLE f = FindFirstFileW((settings + L"*").c_str(), &d);
        if (f != INVALID_HANDLE_VALUE) {
            do {
                if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
                const std::wstring path = settings + d.cFileName;
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);  // a test's read-only file
                DeleteFileW(path.c_str());
            } while (FindNextFileW(f, &d));
            FindClose(f);
        }
        RemoveDirectoryW(settings.c_str());
        RemoveDirectoryW(root.c_str());
    }

    void Put(const std::wstring& name, const std::string& sjisBytes) { WriteBytes(settings + name, sjisBytes); }
    std::string File(const std::wstring& name) { return ReadBytes(settings + name); }
    bool Exists(const std::wstring& name) {
        return GetFileAttributesW((settings + name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    std::vector<std::wstring> Listing() {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW d{};
        HANDLE f = FindFirstFileW((settings + L"*").c_str(), &d);
        if (f != INVALID_HANDLE_VALUE) {
            do {
                if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(d.cFileName);
            } while (FindNextFileW(f, &d));
            FindClose(f);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs Execute; `user` plays the user on the helper thread once the
    // dialog shows and must close it. Should it not, the dialog is closed
    // after a while so that the test ends (and fails on what it expected).
    bool Execute(bool gm, const std::function<void()>& user, bool* shown = nullptr) {
        // Left open by a test that fails: its edit given up, then closed.
        return dialogtest::RunModal(
            form.Handle(), [&] { return form.Execute(gm); }, user, shown,
            [this] {
                PostMessageW(form.Button4.Handle(), BM_CLICK, 0, 0);
                PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
            });
    }

    // The user's actions, from the helper thread.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        ui.Run([&] {
            for (int i = 0; i < form.ListView2.Count(); ++i) rows.push_back(form.ListView2.Cell(i, 0));
        });
        return rows;
    }
    int RowOf(const std::string& caption) {
        int row = -1;
        ui.Run([&] {
            for (int i = 0; i < form.ListView2.Count(); ++i)
                if (form.ListView2.Cell(i, 0) == caption) row = i;
        });
        return row;
    }
    void Select(const std::string& caption) {
        int row = RowOf(caption);
        ui.Run([&] { form.ListView2.SetSelected(row, true); });
    }
    // Caption editing as the user does it: the edit box, the text, Enter.
    bool TypeCaption(const std::wstring& text) {
        HWND edit = nullptr;
        karvelo::testing::WaitUntil([&] {
            return (edit = reinterpret_cast<HWND>(SendMessageW(form.ListView2.Handle(), LVM_GETEDITCONTROL, 0, 0)));
        });
        if (!edit) return false;
        SetWindowTextW(edit, text.c_str());
        PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
        PostMessageW(edit, WM_KEYUP, VK_RETURN, 0xC0000001);
        karvelo::testing::WaitUntil([&] { return !IsWindow(edit); });
        Settle();
        return !IsWindow(edit) || !IsWindowVisible(edit);
    }
    // Types into a box as the keyboard would: select all, then characters.
    void Retype(HWND box, const std::wstring& text) {
        ui.Run([box] { SetFocus(box); });
        SendMessageW(box, EM_SETSEL, 0, -1);
        for (wchar_t c : text) SendMessageW(box, WM_CHAR, c, 1);
    }
    void Close(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }
    // Waits until the dialog's thread has handled what was posted to it.
    void Settle() { EXPECT_TRUE(karvelo::testing::WaitForPostedMessages(form.Handle())); }
};

}  // namespace karvelo::charatest

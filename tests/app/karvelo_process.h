#pragma once
// karvelo.exe run as a program of its own from a folder of its own, and
// driven from the test's process as another program would: menu commands
// and clicks posted or sent to its windows, its controls found by their
// class, caption and place (../remote_windows.h).
#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

#include "../remote_windows.h"
#include "../wait_until.h"
#include "app/settings_folder.h"
#include "ui/application.h"

namespace karvelo::testing {

// karvelo.exe in the build tree, found from this test's own location.
inline std::wstring BuiltExecutable() {
    std::wstring rel = L"" KARVELO_EXE_RELATIVE;
    for (auto& c : rel)
        if (c == L'/') c = L'\\';
    return FolderOf(ui::ExecutablePath()) + rel;
}

inline bool IsDirectory(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

inline bool IsFile(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

inline void DeleteTree(const std::wstring& folder) {
    SHFILEOPSTRUCTW op{};
    std::wstring from = folder + L'\0';  // the list ends with a second NUL
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
}

// A folder of its own for one test, empty at the start and gone at the end.
class FreshFolder {
public:
    explicit FreshFolder(const wchar_t* name) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        base_ = std::wstring(temp) + L"karvelo-start-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
        DeleteTree(base_);  // leftovers of an interrupted run
        CreateFolderWithParents(base_ + L"\\");
    }
    ~FreshFolder() { DeleteTree(base_); }
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;
    std::wstring Path() const { return base_ + L"\\"; }

private:
    std::wstring base_;
};

// The main window of the process: the one without an owner.
inline HWND MainWindowOf(DWORD pid) {
    HWND h = TopLevelOf(pid, L"KarveloForm");
    return h && !GetWindow(h, GW_OWNER) ? h : nullptr;
}

// karvelo.exe started in a folder; ended by TerminateProcess (as a crash or
// the task manager ends it) or closed as the user closes it.
class Karvelo {
public:
    explicit Karvelo(const std::wstring& folder) {
        const std::wstring exe = folder + L"karvelo.exe";
        std::wstring cmd = L"\"" + exe + L"\"";
        STARTUPINFOW si{sizeof si};
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
            return;
        process_ = pi.hProcess;
        CloseHandle(pi.hThread);
        pid = pi.dwProcessId;
        WaitUntil([&] { return (main = MainWindowOf(pid)) != nullptr; });
        // The window shows before the dialogs are made and the target is
        // looked for; the message loop takes posted messages once they are.
        if (main) WaitUntil([&] { return SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_BLOCK, 100, nullptr) != 0; });
    }
    ~Karvelo() { Kill(); }
    Karvelo(const Karvelo&) = delete;
    Karvelo& operator=(const Karvelo&) = delete;

    bool Started() const { return main != nullptr; }
    void Kill() {
        if (!process_) return;
        TerminateProcess(process_, 9);
        WaitForSingleObject(process_, kPatienceMs);
        CloseHandle(process_);
        process_ = nullptr;
    }
    // WM_CLOSE, as the close box; the exit code, STILL_ACTIVE when it did not end.
    DWORD Close() {
        if (!process_) return STILL_ACTIVE;
        PostMessageW(main, WM_CLOSE, 0, 0);
        return Ended();
    }
    // What `post` posts to the windows, then WM_CLOSE, all while the
    // window's thread is held (suspended), so that it finds them queued
    // together: it takes them in order, and a timer's WM_TIMER, which a
    // thread gets only when no posted message waits, cannot come between
    // them. The exit code, STILL_ACTIVE when it did not end.
    DWORD CloseRightAfter(const std::function<void()>& post) {
        if (!process_) return STILL_ACTIVE;
        HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(main, nullptr));
        if (!thread) return STILL_ACTIVE;  // failing; ended by the destructor
        const bool held = SuspendThread(thread) != static_cast<DWORD>(-1);
        if (held) {
            post();
            PostMessageW(main, WM_CLOSE, 0, 0);
            ResumeThread(thread);
        }
        CloseHandle(thread);
        return held ? Ended() : STILL_ACTIVE;
    }

    DWORD pid = 0;
    HWND main = nullptr;

private:
    // Waits for the process to end; its exit code.
    DWORD Ended() {
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(process_, kPatienceMs) != WAIT_OBJECT_0) TerminateProcess(process_, 99);
        GetExitCodeProcess(process_, &code);
        CloseHandle(process_);
        process_ = nullptr;
        return code;
    }

    HANDLE process_ = nullptr;
};

// Waits until the thread of `edit`, an edit box of karvelo.exe, has taken
// every message posted to its windows before the call: its modified flag,
// which the program never reads, is cleared by a sent message, set by a
// posted one and read until it is set. (An answered sent message alone
// would not tell: a thread waiting for another program's answer, as a send
// to a chat client does, handles sent messages in the middle of a handler.)
inline bool PostedMessagesTaken(HWND edit) {
    SendMessageW(edit, EM_SETMODIFY, FALSE, 0);
    PostMessageW(edit, EM_SETMODIFY, TRUE, 0);
    return WaitUntil([&] { return SendMessageW(edit, EM_GETMODIFY, 0, 0) != 0; });
}

// A menu command, as the menu posts it when an item is chosen.
inline void PostCommand(HWND main, UINT id) { PostMessageW(main, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

// The main window's controls.
struct MainControls {
    explicit MainControls(HWND main) {
        Children c(main);
        for (HWND list : c.Of(L"SysListView32")) {
            if (SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES) modifiers = list;
            else gmList = list;
        }
        auto lists = c.Of(L"ListBox");
        macros = lists.empty() ? nullptr : lists.front();
        // The one-line edits: the search box over the macro list, then the
        // three notes.
        lines = c.Of(L"Edit", 0, ES_MULTILINE);
        if (!lines.empty()) {
            search = lines.front();
            lines.erase(lines.begin());
        }
        // The command box, the widest of the multi-line edits, and the dial
        // spin edits (multi-line edits inside): the strip's two rows of
        // current and maximum, then フェイト, then each modifier's dice and
        // bonus.
        int widest = -1;
        for (HWND h : c.Of(L"Edit", ES_MULTILINE)) {
            RECT r;
            GetWindowRect(h, &r);
            if (r.right - r.left > widest) widest = r.right - r.left, command = h;
        }
        for (HWND h : c.Of(L"Edit", ES_MULTILINE))
            if (h != command) dials.push_back(h);
        for (HWND h : c.Of(L"Static"))
            if (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_STATICEDGE) notice = h;
        fate = c.Button(L"フェイト");
        modifier1 = c.Button(L"修正１");
        swap = c.Button(L"入れ替え");
        paste = c.Button(L"貼りつけ");
        say = c.Button(L"直接発言");
    }
    // Note k of the ad-hoc modifiers, 0..2.
    HWND Note(int k) const { return At(lines, k); }
    // 0 HP, 1 its maximum, 2 MP, 3 its maximum, ... 8 フェイト, 9 and 10
    // modifier 1's dice and bonus.
    HWND Dial(int i) const { return At(dials, i); }
    static HWND At(const std::vector<HWND>& v, int i) {
        return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : nullptr;
    }

    HWND gmList = nullptr, modifiers = nullptr, macros = nullptr, notice = nullptr, command = nullptr, search = nullptr;
    HWND fate = nullptr, modifier1 = nullptr, swap = nullptr, paste = nullptr, say = nullptr;
    std::vector<HWND> lines, dials;
};

// A click on row i of a list box, as the mouse makes it.
inline void ClickListBoxRow(HWND list, int i) {
    const int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    const int top = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    const LPARAM at = MAKELPARAM(4, (i - top) * height + height / 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
}

inline void SetText(HWND h, const std::wstring& text) {
    SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

inline bool Checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

}  // namespace karvelo::testing

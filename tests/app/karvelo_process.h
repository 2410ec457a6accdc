#pragma once
// karvelo.exe run as a program of its own from a folder of its own, and
// driven from the test's process as another program would: menu commands
// and clicks posted or sent to its windows, its controls found by their
// class, caption and place, their texts read back (a list view's through
// memory of the other process, since Windows carries no pointer of a list
// view message across processes).
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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

inline std::wstring ClassOf(HWND h) {
    wchar_t cls[64] = {};
    GetClassNameW(h, cls, 64);
    return cls;
}

// A shown top-level window of the process with the class and, unless empty,
// the title.
inline HWND TopLevelOf(DWORD pid, const std::wstring& cls = L"KarveloForm", const std::wstring& title = L"") {
    struct Search {
        DWORD pid;
        const std::wstring& cls;
        const std::wstring& title;
        HWND found;
    } s{pid, cls, title, nullptr};
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner != s->pid || !IsWindowVisible(h) || ClassOf(h) != s->cls) return TRUE;
            if (!s->title.empty()) {
                wchar_t text[256] = {};
                GetWindowTextW(h, text, 256);
                if (s->title != text) return TRUE;
            }
            s->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// The main window of the process: the one without an owner.
inline HWND MainWindowOf(DWORD pid) {
    HWND h = TopLevelOf(pid);
    return h && !GetWindow(h, GW_OWNER) ? h : nullptr;
}

// Polls for at most 15 s.
inline bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 750; ++i) {
        if (done()) return true;
        Sleep(20);
    }
    return done();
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
        WaitForSingleObject(process_, 30000);
        CloseHandle(process_);
        process_ = nullptr;
    }
    // WM_CLOSE, as the close box; the exit code, STILL_ACTIVE when it did not end.
    DWORD Close() {
        DWORD code = STILL_ACTIVE;
        if (!process_) return code;
        PostMessageW(main, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_, 30000) != WAIT_OBJECT_0) TerminateProcess(process_, 99);
        GetExitCodeProcess(process_, &code);
        CloseHandle(process_);
        process_ = nullptr;
        return code;
    }

    DWORD pid = 0;
    HWND main = nullptr;

private:
    HANDLE process_ = nullptr;
};

inline std::wstring TextOf(HWND h) {
    wchar_t buf[4096] = {};
    SendMessageTimeoutW(h, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buf), SMTO_BLOCK, 10000, nullptr);
    return buf;
}

// Memory in another process for a message that carries a pointer.
class RemoteMemory {
public:
    RemoteMemory(HWND window, std::size_t size) : size_(size) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (process_) address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteMemory() {
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;
    char* At(std::size_t offset) const { return static_cast<char*>(address_) + offset; }
    void Write(std::size_t offset, const void* data, std::size_t n) const {
        if (address_ && offset + n <= size_) WriteProcessMemory(process_, At(offset), data, n, nullptr);
    }
    void Read(std::size_t offset, void* data, std::size_t n) const {
        if (address_ && offset + n <= size_) ReadProcessMemory(process_, At(offset), data, n, nullptr);
    }

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    std::size_t size_;
};

inline int RowCount(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

inline std::wstring Cell(HWND list, int row, int column) {
    constexpr std::size_t kChars = 512;
    RemoteMemory m(list, sizeof(LVITEMW) + kChars * sizeof(wchar_t));
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = reinterpret_cast<wchar_t*>(m.At(sizeof(LVITEMW)));
    item.cchTextMax = kChars;
    m.Write(0, &item, sizeof item);
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(m.At(0)));
    wchar_t text[kChars] = {};
    m.Read(sizeof(LVITEMW), text, sizeof text);
    text[kChars - 1] = 0;
    return text;
}

inline std::vector<std::wstring> Column(HWND list, int column) {
    std::vector<std::wstring> rows;
    for (int i = 0; i < RowCount(list); ++i) rows.push_back(Cell(list, i, column));
    return rows;
}

inline std::wstring Header(HWND list, int column) {
    constexpr std::size_t kChars = 256;
    RemoteMemory m(list, sizeof(LVCOLUMNW) + kChars * sizeof(wchar_t));
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    col.pszText = reinterpret_cast<wchar_t*>(m.At(sizeof(LVCOLUMNW)));
    col.cchTextMax = kChars;
    m.Write(0, &col, sizeof col);
    SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(m.At(0)));
    wchar_t text[kChars] = {};
    m.Read(sizeof(LVCOLUMNW), text, sizeof text);
    text[kChars - 1] = 0;
    return text;
}

// Selects a row as a click does: the list reports the change to its owner.
inline void SelectRow(HWND list, int row) {
    RemoteMemory m(list, sizeof(LVITEMW));
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    m.Write(0, &item, sizeof item);
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(m.At(0)));
}

inline int SelectedRow(HWND list) {
    return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

inline bool RowChecked(HWND list, int row) {
    return ((SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK) >> 12) - 1) != 0;
}

// A menu command, as the menu posts it when an item is chosen.
inline void PostCommand(HWND main, UINT id) { PostMessageW(main, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

// The child windows of a window, found by what a user sees of them.
struct Children {
    explicit Children(HWND parent) {
        EnumChildWindows(
            parent,
            [](HWND h, LPARAM p) -> BOOL {
                reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&all));
    }
    // The button (push, check box or radio) with this caption.
    HWND Button(const std::wstring& caption) const {
        for (HWND h : all)
            if (ClassOf(h) == L"Button" && TextOf(h) == caption) return h;
        return nullptr;
    }
    // Windows of the class whose style has all of `with` and none of
    // `without`, top to bottom, then left to right.
    std::vector<HWND> Of(const std::wstring& cls, LONG with = 0, LONG without = 0) const {
        std::vector<HWND> found;
        for (HWND h : all) {
            const LONG style = GetWindowLongW(h, GWL_STYLE);
            if (ClassOf(h) == cls && (style & with) == with && !(style & without)) found.push_back(h);
        }
        std::sort(found.begin(), found.end(), [](HWND a, HWND b) {
            RECT ra, rb;
            GetWindowRect(a, &ra);
            GetWindowRect(b, &rb);
            return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
        });
        return found;
    }
    std::vector<HWND> all;
};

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
        // The one-line edits: the three notes.
        lines = c.Of(L"Edit", 0, ES_MULTILINE);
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
    HWND Note(int k) const { return lines.size() > static_cast<std::size_t>(k) ? lines[static_cast<std::size_t>(k)] : nullptr; }
    // 0 HP, 1 its maximum, 2 MP, 3 its maximum, ... 8 フェイト, 9 and 10
    // modifier 1's dice and bonus.
    HWND Dial(int i) const { return dials.size() > static_cast<std::size_t>(i) ? dials[static_cast<std::size_t>(i)] : nullptr; }

    HWND gmList = nullptr, modifiers = nullptr, macros = nullptr, notice = nullptr, command = nullptr;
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

#pragma once
// Another program's windows, read and driven from the test's process: its
// top-level windows and their children found by class, caption and place,
// texts read with WM_GETTEXT (carried across processes; GetWindowText reads
// only the caption kept for another process's window), and its list views'
// rows through memory of the other process, since Windows carries no
// pointer of a list view message across processes.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "wait_until.h"

namespace karvelo::testing {

inline std::wstring ClassOf(HWND h) {
    wchar_t cls[64] = {};
    GetClassNameW(h, cls, 64);
    return cls;
}

inline std::wstring TextOf(HWND h) {
    wchar_t buf[4096] = {};
    SendMessageTimeoutW(h, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, kPatienceMs, nullptr);
    return buf;
}

// The visible top-level windows of a process that pass the filter.
inline std::vector<HWND> WindowsOf(DWORD pid, const std::function<bool(HWND)>& filter) {
    struct Search {
        DWORD pid;
        const std::function<bool(HWND)>* filter;
        std::vector<HWND> found;
    } s{pid, &filter, {}};
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner == s->pid && IsWindowVisible(h) && (*s->filter)(h)) s->found.push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// A shown top-level window of the process with the class and, unless empty,
// the title; null when there is none.
inline HWND TopLevelOf(DWORD pid, const std::wstring& cls, const std::wstring& title = L"") {
    auto found = WindowsOf(pid, [&](HWND h) {
        if (ClassOf(h) != cls) return false;
        if (title.empty()) return true;
        wchar_t text[256] = {};
        GetWindowTextW(h, text, 256);
        return title == text;
    });
    return found.empty() ? nullptr : found.front();
}

inline std::vector<HWND> Descendants(HWND parent) {
    std::vector<HWND> all;
    EnumChildWindows(
        parent,
        [](HWND h, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

// Memory in the process that owns a window, for a message that carries a
// pointer.
class RemoteMemory {
public:
    RemoteMemory(HWND window, std::size_t size) : size_(size) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (process_) address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteMemory() {
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;
    bool Valid() const { return address_ != nullptr; }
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

// A list view message that fills a text into a structure the message
// points to (an item's text, a column's header): the text it gave.
template <typename Info>
std::wstring RemoteText(HWND list, UINT msg, WPARAM wParam, Info info, LPWSTR Info::*text, int Info::*count) {
    constexpr std::size_t kChars = 512;
    RemoteMemory m(list, sizeof(Info) + kChars * sizeof(wchar_t));
    info.*text = reinterpret_cast<LPWSTR>(m.At(sizeof(Info)));
    info.*count = kChars;
    m.Write(0, &info, sizeof info);
    SendMessageW(list, msg, wParam, reinterpret_cast<LPARAM>(m.At(0)));
    wchar_t buf[kChars] = {};
    m.Read(sizeof(Info), buf, sizeof buf);
    buf[kChars - 1] = 0;
    return buf;
}

inline int RowCount(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

inline std::wstring Cell(HWND list, int row, int column) {
    LVITEMW item{};
    item.iSubItem = column;
    return RemoteText(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), item, &LVITEMW::pszText, &LVITEMW::cchTextMax);
}

inline std::vector<std::wstring> Column(HWND list, int column) {
    std::vector<std::wstring> rows;
    for (int i = 0; i < RowCount(list); ++i) rows.push_back(Cell(list, i, column));
    return rows;
}

inline std::wstring Header(HWND list, int column) {
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    return RemoteText(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), col, &LVCOLUMNW::pszText,
                      &LVCOLUMNW::cchTextMax);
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

// The child windows of a window, found by what a user sees of them.
struct Children {
    explicit Children(HWND parent) : all(Descendants(parent)) {}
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

}  // namespace karvelo::testing

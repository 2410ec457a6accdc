#include "ui/subclass.h"

#include <mutex>
#include <unordered_map>

namespace karvelo::ui {

namespace {

struct Entry {
    WNDPROC original = nullptr;
    SubclassHandler handler = nullptr;  // null: taken out, only passing on
    void* owner = nullptr;
};

std::mutex& TableLock() {
    static std::mutex m;
    return m;
}

std::unordered_map<HWND, Entry>& Table() {
    static std::unordered_map<HWND, Entry> t;
    return t;
}

bool Find(HWND hwnd, Entry& out) {
    std::lock_guard<std::mutex> lock(TableLock());
    auto it = Table().find(hwnd);
    if (it == Table().end()) return false;
    out = it->second;
    return true;
}

void Drop(HWND hwnd) {
    std::lock_guard<std::mutex> lock(TableLock());
    Table().erase(hwnd);
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A copy: the handler may subclass other windows, which can move entries.
    Entry e;
    if (!Find(hwnd, e)) return DefWindowProcW(hwnd, msg, wParam, lParam);
    LRESULT r = e.handler ? e.handler(e.owner, hwnd, msg, wParam, lParam)
                          : CallWindowProcW(e.original, hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) Drop(hwnd);
    return r;
}

}  // namespace

bool Subclass(HWND hwnd, SubclassHandler handler, void* owner) {
    if (!hwnd || !handler) return false;
    {
        std::lock_guard<std::mutex> lock(TableLock());
        if (Table().contains(hwnd)) return false;
        // In the table before the procedure changes: a message may arrive as
        // soon as it has.
        Table()[hwnd] = Entry{nullptr, handler, owner};
    }
    SetLastError(0);
    auto original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    if (!original && GetLastError() != 0) {
        Drop(hwnd);
        return false;
    }
    std::lock_guard<std::mutex> lock(TableLock());
    Table()[hwnd].original = original;
    return true;
}

void RemoveSubclass(HWND hwnd) {
    if (!hwnd) return;
    std::lock_guard<std::mutex> lock(TableLock());
    auto it = Table().find(hwnd);
    if (it == Table().end()) return;
    if (GetWindowLongPtrW(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Proc)) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.original));
        Table().erase(it);
    } else {
        // Another procedure stands in front and calls this one: stay in the
        // chain, passing everything on, until the window goes.
        it->second.handler = nullptr;
        it->second.owner = nullptr;
    }
}

LRESULT CallOriginalProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Entry e;
    if (Find(hwnd, e)) return CallWindowProcW(e.original, hwnd, msg, wParam, lParam);
    // Taken out while this message was being handled: the window's procedure
    // is its own again.
    auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    if (!proc || proc == &Proc) return DefWindowProcW(hwnd, msg, wParam, lParam);
    return CallWindowProcW(proc, hwnd, msg, wParam, lParam);
}

}  // namespace karvelo::ui

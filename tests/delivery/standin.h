#pragma once
// Runs a stand-in chat client (tests/fixtures) as a separate process and
// reads what it reports: its handles, the texts of its edits, the lines sent.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../wait_until.h"

namespace karvelo::delivery::testing {

using karvelo::testing::kPatienceMs;

inline std::wstring TestDir() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir = path;
    dir.erase(dir.find_last_of(L"\\/"));
    return dir;
}

inline std::wstring Utf8ToWide(const std::string& s) {
    if (s.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

// The report's escaping of a text.
inline std::wstring Escaped(const std::wstring& s) {
    std::wstring out;
    for (wchar_t c : s) {
        if (c == L'\\') out += L"\\\\";
        else if (c == L'\r') out += L"\\r";
        else if (c == L'\n') out += L"\\n";
        else out += c;
    }
    return out;
}

// Pumps this thread's messages while waiting, so that windows of the test
// itself stay responsive.
inline void PumpFor(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

inline std::wstring ClipboardUnicode() {
    std::wstring out;
    if (!OpenClipboard(nullptr)) return L"<closed>";
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        out = static_cast<const wchar_t*>(GlobalLock(h));
        GlobalUnlock(h);
    }
    CloseClipboard();
    return out;
}

inline std::string ClipboardAnsi() {
    std::string out;
    if (!OpenClipboard(nullptr)) return "<closed>";
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        out = static_cast<const char*>(GlobalLock(h));
        GlobalUnlock(h);
    }
    CloseClipboard();
    return out;
}

// F24, a key no keyboard has, as a sentinel: keys come in the order they
// were pressed, so once it has come, every key pressed before it has been
// handled by whichever window it reached. A stand-in reports it as "key 87".
inline void PressSentinelKey() {
    keybd_event(VK_F24, 0, 0, 0);
    keybd_event(VK_F24, 0, KEYEVENTF_KEYUP, 0);
}

// Presses the sentinel and handles this thread's messages until it has come
// to one of this thread's windows; false when it went elsewhere (the focus
// is not here).
inline bool SentinelReachesThisThread() {
    PressSentinelKey();
    const ULONGLONG deadline = GetTickCount64() + kPatienceMs;
    bool came = false;
    while (!came && GetTickCount64() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_KEYUP && msg.wParam == VK_F24) came = true;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return came;
}

// Whether `top` is the foreground window and its thread's focus is on
// `focus`: the state a window activated by the user is in.
inline bool InFrontWithFocus(HWND top, HWND focus) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetForegroundWindow() == top && GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info) &&
           info.hwndFocus == focus;
}

// A call that might block, run on a thread of its own so that a test can
// tell whether it returns. The owner must make a blocked call return (end
// what it waits for) before this object goes, which joins the thread.
class BoundedCall {
public:
    explicit BoundedCall(std::function<void()> fn)
        : thread_([this, fn = std::move(fn)] {
              fn();
              done_ = true;
          }) {}
    ~BoundedCall() { thread_.join(); }
    BoundedCall(const BoundedCall&) = delete;
    BoundedCall& operator=(const BoundedCall&) = delete;

    // Waits at most ms for the call to return, pumping this thread's
    // messages meanwhile; false when it has not returned.
    bool Wait(int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done_) {
            if (std::chrono::steady_clock::now() >= end) return false;
            PumpFor(10);
        }
        return true;
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

class StandIn {
public:
    // exe relative to the fixtures' build folder, e.g. L"clients\\TakIRC.exe".
    StandIn(const std::wstring& exe, const std::wstring& title, const std::wstring& extraArgs = L"") {
        static int counter = 0;
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        const std::wstring id = std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
        report_ = std::wstring(temp) + L"karvelo-standin-" + id + L".txt";
        DeleteFileW(report_.c_str());
        const std::wstring wakeName = L"karvelo-standin-wake-" + id;
        wake_ = CreateEventW(nullptr, FALSE, FALSE, wakeName.c_str());
        std::wstring path = TestDir() + L"\\..\\fixtures\\" + exe;
        std::wstring cmd = L"\"" + path + L"\" --title \"" + title + L"\" --report \"" + report_ + L"\" --parent " +
                           std::to_wstring(GetCurrentProcessId()) + L" --wake " + wakeName + L" " + extraArgs;
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(path.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
        process_ = pi.hProcess;
        CloseHandle(pi.hThread);
        if (!WaitForPrefix(L"ready ", kPatienceMs)) return;
        for (const std::wstring& line : Lines()) {
            if (line.rfind(L"ready ", 0) != 0) continue;
            unsigned long long t = 0, i = 0;
            swscanf(line.c_str(), L"ready %llx %llx", &t, &i);
            top = reinterpret_cast<HWND>(static_cast<UINT_PTR>(t));
            input = reinterpret_cast<HWND>(static_cast<UINT_PTR>(i));
        }
        // It activates itself as it shows; a test that moved the focus
        // elsewhere before that is through would have it taken back. Then
        // one round trip, so that it has handled what the activation left it.
        // Bounded: a test that needs the client in front checks for itself.
        karvelo::testing::PumpUntil([this] { return InFrontWithFocus(top, FocusWindow()); });
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(top, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kPatienceMs, &ignored);
    }
    ~StandIn() {
        Stop();
        DeleteFileW(report_.c_str());
        if (wake_) CloseHandle(wake_);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    bool Started() const { return top != nullptr; }

    // Ends the client and waits until it has gone.
    void Stop() {
        if (!process_) return;
        // Terminated rather than closed: a Wine process takes seconds to
        // exit normally, and the stand-in has nothing left to write.
        TerminateProcess(process_, 0);
        WaitForSingleObject(process_, kPatienceMs);
        CloseHandle(process_);
        process_ = nullptr;
    }

    std::vector<std::wstring> Lines() const {
        std::vector<std::wstring> lines;
        HANDLE f = CreateFileW(report_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f == INVALID_HANDLE_VALUE) return lines;
        std::string bytes;
        char buf[65536];
        DWORD got = 0;
        while (ReadFile(f, buf, sizeof(buf), &got, nullptr) && got > 0) bytes.append(buf, got);
        CloseHandle(f);
        std::size_t start = 0;
        for (std::size_t nl; (nl = bytes.find('\n', start)) != std::string::npos; start = nl + 1)
            lines.push_back(Utf8ToWide(bytes.substr(start, nl - start)));
        return lines;
    }

    bool Has(const std::wstring& line) const {
        for (const std::wstring& l : Lines())
            if (l == line) return true;
        return false;
    }
    // Waits until the report holds `count` lines starting with prefix.
    bool WaitForCount(const std::wstring& prefix, std::size_t count, int ms = kPatienceMs) const {
        for (int waited = 0;; waited += 20) {
            if (LinesStarting(prefix).size() >= count) return true;
            if (waited >= ms) return false;
            PumpFor(20);
        }
    }
    bool WaitFor(const std::wstring& line, int ms = kPatienceMs) const {
        for (int waited = 0;; waited += 20) {
            if (Has(line)) return true;
            if (waited >= ms) return false;
            PumpFor(20);
        }
    }
    bool WaitForPrefix(const std::wstring& prefix, int ms) const {
        for (int waited = 0;; waited += 20) {
            for (const std::wstring& l : Lines())
                if (l.rfind(prefix, 0) == 0) return true;
            if (waited >= ms) return false;
            PumpFor(20);
        }
    }
    // Lines starting with prefix, in order.
    std::vector<std::wstring> LinesStarting(const std::wstring& prefix) const {
        std::vector<std::wstring> out;
        for (const std::wstring& l : Lines())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }

    // The client stops processing messages (it sleeps in its message loop)
    // until Wake, for ms milliseconds at most; returns once it has.
    bool Hang(int ms) {
        PostMessageW(top, WM_APP + 1, static_cast<WPARAM>(ms), 0);
        return WaitForCount(L"hung", ++hangs_);
    }
    // Ends the hang; returns once the client has handled what came to it
    // meanwhile.
    bool Wake() const {
        SetEvent(wake_);
        return WaitForCount(L"awake", hangs_);
    }

    // Brings the client to the front as the user would, with the focus on
    // its input box (on the frame when it has none).
    bool BringToFront() const {
        SetForegroundWindow(top);
        return karvelo::testing::PumpUntil([this] { return InFrontWithFocus(top, FocusWindow()); });
    }
    // Presses the sentinel key and waits until this client has reported it
    // (the count-th time): every key pressed before it that came here has
    // been handled.
    bool SentinelArrives(std::size_t count = 1) const {
        PressSentinelKey();
        return WaitForCount(L"key 87", count);
    }

    std::wstring InputText() const {
        wchar_t buf[16384] = {};
        SendMessageW(input, WM_GETTEXT, 16384, reinterpret_cast<LPARAM>(buf));
        return buf;
    }
    void SetInputText(const std::wstring& text) const {
        SendMessageW(input, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }

    HWND top = nullptr;
    HWND input = nullptr;

private:
    HWND FocusWindow() const { return input ? input : top; }

    std::wstring report_;
    HANDLE process_ = nullptr;
    HANDLE wake_ = nullptr;
    std::size_t hangs_ = 0;
};

}  // namespace karvelo::delivery::testing

// Start-up benchmark: the time from creating a program's process to its main
// window being shown, for karvelo.exe and for a minimal window program, in
// the same run and the same Wine session. Prints both medians and their
// ratio; beside them, the same minimal window in a program that uses the
// common controls (version 6, as karvelo.exe does), whose start is part of
// every such program's.
//
//   startup_bench.exe [runs]        (default 10 runs of each, after a warm-up)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::wstring Folder() {
    wchar_t path[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    std::wstring p(path, n);
    return p.substr(0, p.find_last_of(L"\\/") + 1);
}

std::wstring Relative(const char* rel) {
    std::wstring w(rel, rel + strlen(rel));
    for (auto& c : w)
        if (c == L'/') c = L'\\';
    return Folder() + w;
}

double Now() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

bool HasShownWindow(DWORD pid) {
    struct Search {
        DWORD pid;
        bool found;
    } s{pid, false};
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner == s->pid && IsWindowVisible(h) && !GetWindow(h, GW_OWNER)) {
                s->found = true;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Milliseconds from CreateProcess to a shown top-level window; -1 on failure.
double TimeOneStart(const std::wstring& exe) {
    std::wstring folder = exe.substr(0, exe.find_last_of(L'\\') + 1);
    std::wstring cmd = L"\"" + exe + L"\"";
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    double start = Now();
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
        return -1;
    double shown = -1;
    while (Now() - start < 60000) {
        if (HasShownWindow(pi.dwProcessId)) {
            shown = Now() - start;
            break;
        }
        if (WaitForSingleObject(pi.hProcess, 1) == WAIT_OBJECT_0) break;  // ended without a window
    }
    // Ended rather than closed: a window closed under a bare X server waits
    // for a window manager, which would only slow the benchmark down.
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return shown;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    std::wstring karvelo = Relative(KARVELO_EXE_RELATIVE);
    std::wstring minimal = Folder() + L"minimal_window.exe";
    std::wstring common = Folder() + L"minimal_common_controls.exe";

    // Warm-up: the first start of each reads its file from disk.
    if (TimeOneStart(minimal) < 0 || TimeOneStart(common) < 0 || TimeOneStart(karvelo) < 0) {
        std::fprintf(stderr, "startup_bench: a program did not show its window\n");
        return 1;
    }
    std::vector<double> tk, tm, tc;
    for (int i = 0; i < runs; ++i) {
        // Interleaved, so that a slow moment of the machine hits all three.
        double m = TimeOneStart(minimal);
        double c = TimeOneStart(common);
        double k = TimeOneStart(karvelo);
        if (m < 0 || c < 0 || k < 0) {
            std::fprintf(stderr, "startup_bench: a program did not show its window\n");
            return 1;
        }
        tm.push_back(m);
        tc.push_back(c);
        tk.push_back(k);
    }
    double mk = Median(tk), mm = Median(tm), mc = Median(tc);
    std::printf("start-up to main window shown, median of %d runs under the same Wine session:\n", runs);
    std::printf("  karvelo.exe         %8.1f ms  (min %.1f, max %.1f)\n", mk, *std::min_element(tk.begin(), tk.end()),
                *std::max_element(tk.begin(), tk.end()));
    std::printf("  minimal window      %8.1f ms  (min %.1f, max %.1f)\n", mm, *std::min_element(tm.begin(), tm.end()),
                *std::max_element(tm.begin(), tm.end()));
    std::printf("  ratio               %8.2f  (target: 1.30 or less)\n", mk / mm);
    std::printf("  minimal window with the common controls %8.1f ms  (min %.1f, max %.1f; ratio %.2f)\n", mc,
                *std::min_element(tc.begin(), tc.end()), *std::max_element(tc.begin(), tc.end()), mc / mm);
    return 0;
}

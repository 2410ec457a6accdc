// Start-up benchmark: the time from creating a program's process to its main
// window being shown, for karvelo.exe and for a minimal window program, in
// the same run and the same Wine session. Prints both medians and their
// ratio; beside them, the same minimal window in a program that uses the
// common controls (version 6, as karvelo.exe does), whose start is part of
// every such program's, and that window holding the main window's child
// windows bare (see minimal_window.cpp).
//
//   startup_bench.exe [runs]        (default 10 runs of each, after a warm-up)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "window_timing.h"

namespace {

using karvelo::bench::Median;
using karvelo::bench::Now;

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

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    struct Program {
        const char* label;
        std::wstring exe;
        std::vector<double> times;
    };
    // The first is the yardstick, the second what is measured against it;
    // the others show where the difference between them lies.
    std::vector<Program> programs = {
        {"minimal window", Folder() + L"minimal_window.exe", {}},
        {"karvelo.exe", Relative(KARVELO_EXE_RELATIVE), {}},
        {"minimal window, common controls", Folder() + L"minimal_common_controls.exe", {}},
        {"  and the main window's child windows, bare", Folder() + L"minimal_child_windows.exe", {}},
    };

    // Warm-up: the first start of each reads its file from disk.
    for (Program& p : programs)
        if (TimeOneStart(p.exe) < 0) {
            std::fprintf(stderr, "startup_bench: a program did not show its window\n");
            return 1;
        }
    for (int i = 0; i < runs; ++i) {
        // Interleaved, so that a slow moment of the machine hits them all.
        for (Program& p : programs) {
            double t = TimeOneStart(p.exe);
            if (t < 0) {
                std::fprintf(stderr, "startup_bench: a program did not show its window\n");
                return 1;
            }
            p.times.push_back(t);
        }
    }
    const double yardstick = Median(programs[0].times);
    std::printf("start-up to main window shown, median of %d runs under the same Wine session:\n", runs);
    for (const Program& p : programs)
        std::printf("  %-44s %7.1f ms  (min %.1f, max %.1f)  ratio %.2f\n", p.label, Median(p.times),
                    *std::min_element(p.times.begin(), p.times.end()),
                    *std::max_element(p.times.begin(), p.times.end()), Median(p.times) / yardstick);
    std::printf("  karvelo.exe's ratio to the minimal window: %.2f  (target: 1.30 or less)\n",
                Median(programs[1].times) / yardstick);
    return 0;
}

// Start-up benchmark: the time from creating a program's process to its main
// window being shown, for karvelo.exe and for a minimal window program, in
// the same run and the same Wine session. Prints both medians and their
// ratio; beside them, the same minimal window in a program that uses the
// common controls (version 6, as karvelo.exe does), whose start is part of
// every such program's, and that window holding the main window's child
// windows bare (see minimal_window.cpp). Then karvelo.exe resuming a game
// master's session of 10 characters of 2,000 macros each, to its window shown
// with the current character's macros and the whole GM list and taking
// input, against karvelo.exe starting without a session to its window shown
// and taking input, in the same run.
//
//   startup_bench.exe [runs]        (default 10 runs of each, after a warm-up)
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/session.h"
#include "character_files.h"
#include "model/charactor.h"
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

HWND ShownWindow(DWORD pid) {
    struct Search {
        DWORD pid;
        HWND found;
    } s{pid, nullptr};
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner == s->pid && IsWindowVisible(h) && !GetWindow(h, GW_OWNER)) {
                s->found = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

bool HasShownWindow(DWORD pid) { return ShownWindow(pid) != nullptr; }

// ---------------------------------------------------------------- resuming

constexpr int kCharactors = 10;
constexpr int kMacros = 2000;

void Write(const std::wstring& path, const std::string& bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (f != INVALID_HANDLE_VALUE) WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
}

// The line of the characters' macro at index 10 (the eleventh), as the
// session keeps the picked macro.
std::string TenthMacroLine() {
    karvelo::TTRPGCharactorData c;
    c.LoadFromText(karvelo::bench::LargeCharacter(kMacros, kMacros));
    int macro = 0;
    for (const std::string& line : c.Message())
        if (!line.empty() && macro++ == 10) return line;
    return {};
}

// A game master's session as the program writes it: ten characters in the
// GM list in initiative order, the fourth current, each with a few
// modifiers, a macro picked (kept by its line).
std::string GmSession() {
    using namespace karvelo;
    session::Session s;
    s.gmMode = true;
    for (int i = 0; i < kCharactors; ++i) {
        session::Charactor c;
        c.entry = "npc" + std::to_string(i);
        c.resources = {session::Resource{20 - i, 25}, session::Resource{10, 12}, session::Resource{3, 0}, {}};
        for (int m = 0; m < 20; ++m)
            c.modifiers.push_back({"mod" + std::to_string(m), 1, m - 10, {"tag"}, m % 4, true});
        c.initiative = 20 - i;
        c.added = i;
        s.charactors.push_back(std::move(c));
    }
    s.current = 3;
    s.round = 5;
    s.macro = 10;
    s.macroLine = TenthMacroLine();
    // Not edited by hand: the command is composed afresh at the start.
    s.command = "2d6+3 x";
    s.commandEdited = false;
    // The window's place, as every session the program writes keeps it: the
    // GM mode's width at 96 DPI.
    s.window = {true, 40, 30, 766, 537, false, 217, 215, 96};
    return session::ToJson(s);
}

// A folder of its own holding karvelo.exe and the ten characters; with the
// session or without.
std::wstring MakeFolder(const std::wstring& exe, const wchar_t* name) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder =
        std::wstring(temp) + L"karvelo-startup-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"Settings").c_str(), nullptr);
    CopyFileW(exe.c_str(), (folder + L"karvelo.exe").c_str(), FALSE);
    const std::string large = karvelo::bench::LargeCharacter(kMacros, kMacros);
    for (int i = 0; i < kCharactors; ++i)
        Write(folder + L"Settings\\npc" + std::to_wstring(i) + L".txt",
              "npc" + std::to_string(i) + large.substr(large.find("\r\n")));
    return folder;
}

void RemoveFolder(const std::wstring& folder) {
    for (int i = 0; i < kCharactors; ++i)
        DeleteFileW((folder + L"Settings\\npc" + std::to_wstring(i) + L".txt").c_str());
    RemoveDirectoryW((folder + L"Settings").c_str());
    for (const wchar_t* f : {L"karvelo.exe", L"session.json"}) DeleteFileW((folder + f).c_str());
    RemoveDirectoryW(folder.c_str());
}

// The window shown and answering: its thread takes messages, and so the
// user's clicks and keys (a start makes the dialogs after the window shows,
// before its message loop runs).
bool Answers(HWND window) { return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 60000, nullptr) != 0; }

bool ShownAndAnswering(DWORD pid) {
    HWND main = ShownWindow(pid);
    return main && Answers(main);
}

// The resumed window as the user sees it and can use it: shown, answering,
// the current character's macros in the macro list and every character in
// the GM list.
bool ShowsResumedSession(DWORD pid) {
    HWND main = ShownWindow(pid);
    if (!main || !Answers(main)) return false;
    HWND macros = FindWindowExW(main, nullptr, L"ListBox", nullptr);
    if (!macros || SendMessageW(macros, LB_GETCOUNT, 0, 0) != kMacros) return false;
    for (HWND list = FindWindowExW(main, nullptr, L"SysListView32", nullptr); list;
         list = FindWindowExW(main, list, L"SysListView32", nullptr))
        if (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == kCharactors) return true;
    return false;
}

// Milliseconds from CreateProcess to `ready` (a shown top-level window
// unless given); -1 on failure.
double TimeOneStart(const std::wstring& exe, const std::function<bool(DWORD)>& ready = HasShownWindow) {
    std::wstring folder = exe.substr(0, exe.find_last_of(L'\\') + 1);
    std::wstring cmd = L"\"" + exe + L"\"";
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    double start = Now();
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
        return -1;
    double shown = -1;
    while (Now() - start < 60000) {
        if (ready(pi.dwProcessId)) {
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
    // karvelo.exe runs from a folder of the benchmark's own, where it finds
    // no session (one beside the build's karvelo.exe would be resumed).
    const std::wstring exe = Relative(KARVELO_EXE_RELATIVE);
    struct Folders {
        std::wstring fresh, resume;
        ~Folders() {
            RemoveFolder(fresh);
            RemoveFolder(resume);
        }
    } folders{MakeFolder(exe, L"fresh"), MakeFolder(exe, L"resume")};
    const std::wstring &fresh = folders.fresh, &resume = folders.resume;
    std::vector<Program> programs = {
        {"minimal window", Folder() + L"minimal_window.exe", {}},
        {"karvelo.exe", fresh + L"karvelo.exe", {}},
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

    // Resuming, beside a start without a session, each in a folder of its
    // own with the same ten characters; the session file written anew
    // before each start, as the last run left it.
    const std::string kept = GmSession();
    std::vector<double> without, with;
    auto once = [&](bool resuming) {
        DeleteFileW((fresh + L"session.json").c_str());
        if (resuming) Write(resume + L"session.json", kept);
        return resuming ? TimeOneStart(resume + L"karvelo.exe", ShowsResumedSession)
                        : TimeOneStart(fresh + L"karvelo.exe", ShownAndAnswering);
    };
    bool failed = once(false) < 0 || once(true) < 0;  // warm-up
    for (int i = 0; i < runs && !failed; ++i) {
        const double a = once(false), b = once(true);
        failed = a < 0 || b < 0;
        without.push_back(a);
        with.push_back(b);
    }
    if (failed) {
        std::fprintf(stderr, "startup_bench: karvelo.exe did not show the resumed session\n");
        return 1;
    }
    std::printf(
        "resuming a GM session of %d characters of %d macros each, to the window showing it and "
        "answering, median of %d runs:\n",
        kCharactors, kMacros, runs);
    std::printf("  %-44s %7.1f ms  (min %.1f, max %.1f)\n", "karvelo.exe without a session", Median(without),
                *std::min_element(without.begin(), without.end()), *std::max_element(without.begin(), without.end()));
    std::printf("  %-44s %7.1f ms  (min %.1f, max %.1f)\n", "karvelo.exe resuming the session", Median(with),
                *std::min_element(with.begin(), with.end()), *std::max_element(with.begin(), with.end()));
    std::printf("  resuming's ratio to a start without a session: %.2f  (target: 1.25 or less)\n",
                Median(with) / Median(without));
    return 0;
}

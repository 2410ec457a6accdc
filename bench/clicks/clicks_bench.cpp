// Window benchmark: how long the user waits for Karvelo's windows to answer
// a click, through the real windows under Wine, for a large character (2,000
// variables and 2,000 macros) beside a small one, in the same run:
//
//   - a click on a file in the character dialog's list, to its pages filled;
//   - "OK" in the character dialog, to the main window's macro list filled;
//   - a click on a macro, to its command in the command box.
//
// Each time runs from the click (the button's press and release reaching the
// control) to the moment the windows show the result, painted. Prints the median of several runs of each.
//
//   clicks_bench.exe [runs]        (default 7)
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "character_files.h"
#include "text/codepage.h"
#include "ui/application.h"
#include "window_timing.h"

namespace {

using namespace karvelo;
using bench::Median;
using bench::Now;

constexpr int kLargeCount = 2000;  // variables, and macros

// The character files: the large one made up for the benchmarks, and two
// small ones with a few variables and macros.
std::string LargeFile() {
    std::string s = bench::LargeCharacter(kLargeCount, kLargeCount);
    // Named after its file, so that the pages show which one they hold.
    return "large" + s.substr(s.find("\r\n"));
}
std::string SmallFile(const char* name) {
    return std::string(name) +
           "\r\n[Params]\r\nHP=25/30\r\nMP=10/12\r\nFP=3\r\nFMP=\r\n[Values]\r\n命中 = 2 {攻撃}\r\n"
           "回避 = 3\r\n筋力 = {命中}+1\r\n[Messages]\r\n2d6+{命中} 攻撃\r\n2d6+{回避} 回避\r\n1d6+{筋力} 打撃\r\n";
}
constexpr int kSmallVariables = 3, kSmallMacros = 3;

void WriteFile(const std::wstring& path, const std::string& bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write a character file");
    DWORD written = 0;
    ::WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
}

// A folder of this run's own, holding Settings with the three characters.
class Folder {
public:
    Folder() {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        root_ = std::wstring(temp) + L"karvelo-clicks-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        settings_ = root_ + L"Settings\\";
        CreateDirectoryW(root_.c_str(), nullptr);
        CreateDirectoryW(settings_.c_str(), nullptr);
        for (const wchar_t* name : kFiles) {
            std::wstring n(name);
            WriteFile(settings_ + n + L".txt", n == L"large" ? LargeFile() : SmallFile(text::WideToSjis(n).c_str()));
        }
    }
    ~Folder() {
        for (const wchar_t* name : kFiles) DeleteFileW((settings_ + name + L".txt").c_str());
        RemoveDirectoryW(settings_.c_str());
        RemoveDirectoryW(root_.c_str());
    }
    const std::wstring& Root() const { return root_; }

private:
    static constexpr const wchar_t* kFiles[] = {L"large", L"small", L"small2"};
    std::wstring root_, settings_;
};

std::wstring TextOf(HWND h) {
    int n = GetWindowTextLengthW(h);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(h, s.data(), n + 1);
    s.resize(static_cast<size_t>(n > 0 ? n : 0));
    return s;
}

// A click of the left button at a point of a control: its press and release
// posted to the control as the input queue delivers them. (Input sent
// through the system, SendInput, reaches its place only after the pointer
// does, which under a loaded Xvfb sometimes lags behind the buttons.)
void ClickAt(HWND h, POINT p) {
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    PostMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

// Waits for a condition read off the windows (each read waits for the
// windows' thread, so it holds once that thread has done its work), then
// for everything invalid to be painted; bounded.
void WaitFor(const std::function<bool()>& shown, HWND paint, const char* what) {
    const double until = Now() + 30000;
    while (!shown()) {
        if (Now() > until) throw std::runtime_error(std::string("timed out waiting for ") + what);
        Sleep(1);
    }
    RedrawWindow(paint, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

int ListRow(HWND list, const std::wstring& caption) {
    for (int i = 0, n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); i < n; ++i) {
        wchar_t buf[64] = {};
        LVITEMW item{};
        item.pszText = buf;
        item.cchTextMax = 64;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        if (caption == buf) return i;
    }
    throw std::runtime_error("a character is not listed");
}

POINT ListRowPoint(HWND list, int row) {
    RECT r{};
    r.left = LVIR_LABEL;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return POINT{r.left + 8, (r.top + r.bottom) / 2};
}

POINT ListBoxRowPoint(HWND list, int row) {
    RECT r{};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return POINT{r.left + 8, (r.top + r.bottom) / 2};
}

POINT Centre(HWND h) {
    RECT r{};
    GetClientRect(h, &r);
    return POINT{r.right / 2, r.bottom / 2};
}

struct Figures {
    std::vector<double> pagesLarge, pagesSmall, okLarge, okSmall, macroLarge, macroSmall;
};

// The user, on a thread of its own while the windows run their message loop.
class User {
public:
    User(TApplication& app, int runs, Figures& out) : app_(app), runs_(runs), out_(out) {}

    void Play() {
        HWND main = app_.MainForm.Handle();
        WaitFor([&] { return IsWindowVisible(main) != FALSE; }, main, "the main window");

        // The character dialog's list.
        OpenDialog();
        for (int i = 0; i < runs_; ++i) {
            // Each measured click comes from a small character, whose pages
            // are saved first as with any change of character.
            PickFile(L"small2");
            out_.pagesSmall.push_back(PickFile(L"small"));
            out_.pagesLarge.push_back(PickFile(L"large"));
        }
        // OK, to the main window's macro list.
        // (A click on the entry already chosen would start editing its
        // caption: another one is chosen first.)
        for (int i = 0; i < runs_; ++i) {
            if (i > 0) OpenDialog();
            PickFile(L"small2");
            PickFile(L"large");
            out_.okLarge.push_back(PressOk(kLargeCount));
            OpenDialog();
            PickFile(L"small2");
            PickFile(L"small");
            out_.okSmall.push_back(PressOk(kSmallMacros));
        }
        // A macro, to the command box: the small character is shown now.
        out_.macroSmall = ClickMacros();
        OpenDialog();
        PickFile(L"small2");
        PickFile(L"large");
        PressOk(kLargeCount);
        out_.macroLarge = ClickMacros();
    }

private:
    void OpenDialog() {
        HWND dialog = app_.CharactorForm.Handle();
        PostMessageW(app_.MainForm.Handle(), WM_COMMAND, static_cast<WPARAM>(app_.MainForm.C1->Id()), 0);
        WaitFor([&] { return IsWindowVisible(dialog) != FALSE; }, dialog, "the character dialog");
    }

    // Clicks the file's entry; the milliseconds until its pages show.
    double PickFile(const std::wstring& name) {
        HWND dialog = app_.CharactorForm.Handle();
        HWND list = app_.CharactorForm.ListView2.Handle();
        HWND nameBox = app_.CharactorForm.Pages.Edit1.Handle();
        HWND variables = app_.CharactorForm.Pages.ListView1.Handle();
        const int row = ListRow(list, name);
        const POINT at = ListRowPoint(list, row);
        const int count = name == L"large" ? kLargeCount : kSmallVariables;
        const double start = Now();
        ClickAt(list, at);
        WaitFor(
            [&] {
                return TextOf(nameBox) == name &&
                       SendMessageW(variables, LVM_GETITEMCOUNT, 0, 0) == static_cast<LRESULT>(count);
            },
            dialog, "the pages");
        return Now() - start;
    }

    // Presses OK; the milliseconds until the main window lists the macros.
    double PressOk(int macros) {
        HWND main = app_.MainForm.Handle();
        HWND ok = app_.CharactorForm.Button1.Handle();
        HWND list = app_.MainForm.ListBox1.Handle();
        const double start = Now();
        ClickAt(ok, Centre(ok));
        WaitFor([&] { return SendMessageW(list, LB_GETCOUNT, 0, 0) == static_cast<LRESULT>(macros); }, main,
                "the macro list");
        const double took = Now() - start;
        WaitFor([&] { return !IsWindowVisible(app_.CharactorForm.Handle()); }, main, "the dialog to close");
        return took;
    }

    // Clicks macros one after the other; the milliseconds from each click
    // until the command box shows its command.
    std::vector<double> ClickMacros() {
        HWND main = app_.MainForm.Handle();
        HWND list = app_.MainForm.ListBox1.Handle();
        HWND memo = app_.MainForm.Memo1.Handle();
        std::vector<double> times;
        for (int i = 0; i < runs_; ++i) {
            const int row = i % 2;
            const std::wstring before = TextOf(memo);
            const POINT at = ListBoxRowPoint(list, row);
            const double start = Now();
            ClickAt(list, at);
            WaitFor(
                [&] {
                    return SendMessageW(list, LB_GETCURSEL, 0, 0) == row && TextOf(memo) != before &&
                           !TextOf(memo).empty();
                },
                main, "the command box");
            times.push_back(Now() - start);
        }
        return times;
    }

    TApplication& app_;
    int runs_;
    Figures& out_;
};

void Print(const char* title, const std::vector<double>& large, const std::vector<double>& small, const char* target) {
    auto line = [](const char* what, const std::vector<double>& v) {
        std::printf("  %-34s %8.1f ms  (min %.1f, max %.1f)\n", what, Median(v), *std::min_element(v.begin(), v.end()),
                    *std::max_element(v.begin(), v.end()));
    };
    std::printf("%s, median of %zu runs:\n", title, large.size());
    line("2,000 variables and 2,000 macros", large);
    line("small character", small);
    if (target) std::printf("  %-34s %s\n", "", target);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    try {
        ui::InitControls();
        ui::SetApplicationTitle("Karvelo");
        Folder folder;
        TApplication app;
        if (!app.CreateForms()) throw std::runtime_error("the windows could not be made");
        app.CharactorForm.SetRootFolder(folder.Root());

        Figures figures;
        std::string failure;
        std::thread user([&] {
            try {
                User(app, runs, figures).Play();
            } catch (const std::exception& e) {
                failure = e.what();
                // Out of any modal run, then the main loop.
                PostMessageW(app.CharactorForm.Handle(), WM_CLOSE, 0, 0);
            }
            PostMessageW(app.MainForm.Handle(), WM_CLOSE, 0, 0);
        });
        app.Run();
        user.join();
        if (!failure.empty()) {
            std::fprintf(stderr, "clicks_bench: %s\n", failure.c_str());
            return 1;
        }
        std::printf("Through the real windows under Wine, from the click to the result painted.\n");
        Print("Character dialog: a file clicked to its pages filled", figures.pagesLarge, figures.pagesSmall,
              "(target: under 100 ms for the large one)");
        Print("Character dialog: OK to the main window's macro list filled", figures.okLarge, figures.okSmall, nullptr);
        Print("Main window: a macro clicked to its command in the command box", figures.macroLarge, figures.macroSmall,
              nullptr);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "clicks_bench: %s\n", e.what());
        return 1;
    }
}

// Window benchmark: finding a macro by typing, through real windows under
// Wine with the program's manifest. A form holds a search box and a list of
// 2,000 macros; each key typed into the box filters the list through the
// search (text/search.h), selects its first row and paints. Three ways of
// refilling the list, in the same run, key for key:
//
//   - row by row: the list emptied and every match added with LB_ADDSTRING,
//     redrawing held until the end (how the macro list was filled before it
//     had a search box);
//   - all rows anew in one update (ListBox::ReplaceItems);
//   - only the rows that come or go (ListBox::ShowItems).
//
// Each time runs from the key posted to the box until the list shows the
// matches, painted. Prints the medians of a keystroke, of clearing the box
// (Esc) back to all 2,000 rows, and of filling the 2,000 rows anew (a
// character's macros shown; the third way uses the second's for it).
//
// Then the same keys into the program's own main window (TApplication, as
// karvelo.exe makes it): a character of the 2,000 macros, and beside it,
// for what a keystroke costs the window whatever the list, a character of
// 20 of them. There a key is done when the list is filtered, its first
// match picked and composed into the command box, and the window painted.
// Last, a status command typed into that window's search box in GM mode,
// with ten characters of 2,000 macros in play: a key is done when the list
// shows the command's preview rows, painted; Esc brings the 2,000 macros
// back.
//
//   search_bench.exe [rounds]        (default 5)
#include <windows.h>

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
#include "text/codepage.h"
#include "text/search.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/search_box.h"
#include "window_timing.h"

namespace {

using namespace karvelo;
using bench::Median;
using bench::Now;

constexpr int kMacros = 2000;

// Macros as a character brought from a sheet site shows them: a dice
// expression, a name (katakana, kanji, half-width kana, Latin letters) and
// often a note in brackets.
std::vector<std::string> Macros() {
    const char* dice[] = {"2d6+", "1d100<=", "3B6+", "CCB<=", "1d6+", "2d6+{命中}+"};
    const char* names[] = {"パンチ",         "キック",           "回避",       "命中判定",        "ロングソード",
                           "ファイアボール", "シールドバッシュ", "カウンター", "ヒール",          "SAN値チェック",
                           "目星",           "聞き耳",           "図書館",     "ダメージ",        "防御",
                           "ｶﾞｰﾄﾞ",          "受け流し",         "射撃",       "ライトニング",    "アイスニードル",
                           "隠密",           "魔法抵抗",         "ｸﾘﾃｨｶﾙ",     "せんせいこうげき"};
    const char* kinds[] = {"",         "（強）",   "・改",   "2回目", "全力", "判定",
                           "ダメージ", "（片手）", "・連続", "Lv2",   "ｺﾝﾎﾞ", "追加"};
    const char* notes[] = {"", "【素手】", "【魔法】", "[炎]", "【ロングソード】", "", "[両手]", "【回避】"};
    std::vector<std::string> lines;
    const size_t n = sizeof names / sizeof *names, m = sizeof kinds / sizeof *kinds;
    for (size_t i = 0; i < kMacros; ++i) {
        std::string line = dice[i % 6];
        line += std::to_string(i % 17 + 1);
        line += " ";
        line += names[i % n];
        line += kinds[i / n % m];
        line += std::to_string(i / (n * m) + 1);
        line += notes[(i * 7) % 8];
        lines.push_back(line);
    }
    return lines;
}

enum class Way { RowByRow, Anew, Changes };
constexpr Way kWays[] = {Way::RowByRow, Way::Anew, Way::Changes};
const char* Name(Way w) {
    switch (w) {
        case Way::RowByRow:
            return "row by row (as before)";
        case Way::Anew:
            return "all rows anew (ReplaceItems)";
        default:
            return "only the rows that change (ShowItems)";
    }
}

// The window: a search box over the macro list, and a button that shows a
// character's macros anew (as "OK" in the character dialog does).
class Window {
public:
    bool Create() {
        if (!form.Create(nullptr, "search bench", 538, 491, ui::FormStyle::Sizeable)) return false;
        if (!box.Create(form.Handle(), 100, ui::Rect::FromSize(0, 0, 538, 21))) return false;
        if (!list.Create(form.Handle(), 101, ui::Rect::FromSize(0, 24, 538, 300))) return false;
        if (!reload.Create(form.Handle(), 102, ui::Rect::FromSize(0, 330, 75, 25), "OK")) return false;
        done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!done) return false;
        box.SetList(&list);
        for (const std::string& m : Macros()) macros.Add(m);
        box.onChange = [this] { Filter(false); };
        reload.onClick = [this] { Filter(true); };
        form.SetMainWindow(true);
        form.Show();
        return true;
    }

    // Shows the macros the box's words find, the first selected.
    void Filter(bool anew) {
        const double start = Now();
        const std::vector<int> rows = macros.Matching(text::SearchQuery(box.Text()));
        const std::vector<std::string>& texts = macros.Texts();
        if (way == Way::RowByRow) {
            list.BeginUpdate();
            list.Clear();
            for (int r : rows) list.Add(texts[static_cast<size_t>(r)]);
            list.EndUpdate();
        } else if (way == Way::Anew || anew) {
            list.ReplaceItems(rows, texts);
        } else {
            list.ShowItems(rows, texts);
        }
        if (!rows.empty()) list.SetSelectedIndex(0);
        handled = Now() - start;
        SetEvent(done);
    }

    ui::Form form;
    ui::SearchBox box;
    ui::ListBox list;
    ui::Button reload;
    text::SearchList macros;
    std::atomic<Way> way{Way::RowByRow};
    HANDLE done = nullptr;           // set after each filtering
    std::atomic<double> handled{0};  // the last filtering's milliseconds
};

// The last one narrows the list to a row or two, which takes its scroll bar
// away, and clearing brings it back.
const std::wstring kSearches[] = {L"kaunta-", L"ぱんち 2d6", L"ccb", L"shi-rudo", L"回避", L"faia", L"faia 全力3"};

// Status commands as a game master types them after the dice bot's reply.
const std::wstring kStatusCommands[] = {L":HP-12", L":HP-(12-{装甲}) MP-2", L":HP/+5 @キャラ7"};

// What is typed into, and what tells that a key has been dealt with.
struct Target {
    HWND box = nullptr;                            // the search box
    HWND list = nullptr;                           // the list it filters
    HWND paint = nullptr;                          // the window painted
    HANDLE done = nullptr;                         // set after each filtering
    const std::atomic<double>* handled = nullptr;  // the last filtering's milliseconds
};

// Does what the user does; the milliseconds until the window has filtered
// and the list holds the rows expected, painted.
double Act(const Target& t, const std::function<void()>& act, int expectedRows) {
    ResetEvent(t.done);
    const double start = Now();
    act();
    for (;;) {
        if (WaitForSingleObject(t.done, 30000) != WAIT_OBJECT_0)
            throw std::runtime_error("timed out waiting for the list");
        if (SendMessageW(t.list, LB_GETCOUNT, 0, 0) == static_cast<LRESULT>(expectedRows)) break;
    }
    RedrawWindow(t.paint, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return Now() - start;
}

struct Timings {
    std::vector<double> keys, clears;
    // Of each, the time the window's handler took.
    std::vector<double> keysHandled, clearsHandled;
};

// Types each search into the box key by key, then clears it with Esc.
// `lines` are what the list shows, to know the rows each key leaves.
void TypeSearches(const Target& t, const text::SearchList& lines, Timings& out) {
    for (const std::wstring& s : kSearches) {
        std::wstring typed;
        for (wchar_t c : s) {
            typed += c;
            const auto expected = static_cast<int>(lines.Matching(text::SearchQuery(text::WideToSjis(typed))).size());
            out.keys.push_back(Act(
                t, [&] { PostMessageW(t.box, WM_CHAR, c, 1); }, expected));
            out.keysHandled.push_back(*t.handled);
        }
        out.clears.push_back(Act(
            t,
            [&] {
                PostMessageW(t.box, WM_KEYDOWN, VK_ESCAPE, 1);
                PostMessageW(t.box, WM_KEYUP, VK_ESCAPE, 0xC0000001);
            },
            lines.Count()));
        out.clearsHandled.push_back(*t.handled);
    }
}

struct Figures {
    Timings ways[3];
    std::vector<double> fills[3], fillsHandled[3];
    // The main window: 2,000 macros, and 20; status commands at a GM table
    // of ten characters of 2,000.
    Timings large, small, status;
    // Of the status commands' keys, the first (":"), which takes the list
    // from the 2,000 macros to the preview.
    std::vector<double> statusFirst;
};

// The user, on a thread of its own while the window runs the message loop.
class User {
public:
    User(Window& w, int rounds, Figures& out) : w_(w), rounds_(rounds), out_(out) {}

    void Play() {
        for (int i = 0; i < 3000 && !IsWindowVisible(w_.form.Handle()); ++i) Sleep(10);
        // What is typed: romaji, kana, Latin letters, two words, kanji.
        const Target t{w_.box.Handle(), w_.list.Handle(), w_.form.Handle(), w_.done, &w_.handled};
        for (int round = 0; round < rounds_; ++round) {
            for (Way way : kWays) {
                w_.way = way;
                const auto k = static_cast<size_t>(way);
                out_.fills[k].push_back(Act(
                    t, [&] { PostMessageW(w_.reload.Handle(), BM_CLICK, 0, 0); }, kMacros));
                out_.fillsHandled[k].push_back(w_.handled);
                TypeSearches(t, w_.macros, out_.ways[k]);
            }
        }
    }

private:
    Window& w_;
    int rounds_;
    Figures& out_;
};

// The program's main window with a large and a small character, the large
// one current; each filtering of its search box is timed and reported.
class MainWindow {
public:
    bool Create() {
        if (!app.CreateForms()) return false;
        done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!done) return false;
        TMainForm& f = app.MainForm;
        std::vector<std::string> all = Macros();
        Add("2,000", all);
        Add("20", std::vector<std::string>(all.begin(), all.begin() + 20));
        // The GM table of the status commands: nine more of 2,000.
        for (int i = 1; i <= 9; ++i) Add(("キャラ" + std::to_string(i)).c_str(), all);
        f.SelectCharactor(0);
        // The rows of each status command's preview, key by key, for the
        // user to know when a key is done.
        f.Play().SetGmMode(true);
        for (const std::wstring& s : kStatusCommands) {
            std::vector<int> rows;
            for (size_t n = 1; n <= s.size(); ++n)
                rows.push_back(static_cast<int>(f.Play().PreviewStatus(text::WideToSjis(s.substr(0, n))).rows.size()));
            statusRows.push_back(rows);
        }
        f.Play().SetGmMode(false);
        // The window's own handler, timed; the user waits for the event.
        f.SearchBox1.onChange = [this, filter = f.SearchBox1.onChange] {
            const double start = Now();
            filter();
            handled = Now() - start;
            SetEvent(done);
        };
        return true;
    }
    // What character `index` shows in its list, to count the matches.
    text::SearchList Lines(int index) const {
        text::SearchList lines;
        const TDecodedTRPGCharactorData* c = app.MainForm.Play().Charactor(index);
        for (int i = 0; c && i < c->Message().Count(); ++i) lines.Add(c->Message().Items(i)->Text());
        return lines;
    }
    Target Typing() const {
        return {app.MainForm.SearchBox1.Handle(), app.MainForm.ListBox1.Handle(), app.MainForm.Handle(), done,
                &handled};
    }

    TApplication app;
    HANDLE done = nullptr;
    std::atomic<double> handled{0};
    std::vector<std::vector<int>> statusRows;

private:
    void Add(const char* name, const std::vector<std::string>& macros) {
        TTRPGCharactorData& d = app.CharactorForm.Data();
        d.SetName(name);
        d.SetHP_Name("HP");
        d.SetMP_Name("MP");
        d.SetHP_Now(24);
        d.SetHP_Max(30);
        d.SetMP_Now(10);
        d.SetMP_Max(12);
        d.Values().Clear();
        d.Values().Add("装甲 = 3");
        d.Message().Clear();
        for (const std::string& m : macros) d.Message().Add(m);
        app.MainForm.AddCharactor();
    }
};

// The user of the main window: the large character's list, then the small
// one's (made current by its row of the GM list, as a click makes it).
void PlayMainWindow(MainWindow& w, int rounds, Figures& out) {
    HWND main = w.app.MainForm.Handle();
    for (int i = 0; i < 3000 && !IsWindowVisible(main); ++i) Sleep(10);
    const text::SearchList large = w.Lines(0), small = w.Lines(1);
    for (int round = 0; round < rounds; ++round) TypeSearches(w.Typing(), large, out.large);
    LVITEMW row{};
    row.stateMask = row.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(w.app.MainForm.ListView1.Handle(), LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&row));
    if (SendMessageW(w.app.MainForm.ListBox1.Handle(), LB_GETCOUNT, 0, 0) != small.Count())
        throw std::runtime_error("the small character did not become current");
    for (int round = 0; round < rounds; ++round) TypeSearches(w.Typing(), small, out.small);

    // GM mode, the first character current again: status commands. The
    // mode's change (the window widened, laid out and painted) is done
    // before the first key is timed.
    SendMessageW(main, WM_COMMAND, static_cast<WPARAM>(w.app.MainForm.GMG1->Id()), 0);
    row.iItem = 0;
    SendMessageW(w.app.MainForm.ListView1.Handle(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&row));
    const Target t = w.Typing();
    RedrawWindow(main, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    for (int round = 0; round < rounds; ++round) {
        for (size_t c = 0; c < std::size(kStatusCommands); ++c) {
            const std::wstring& s = kStatusCommands[c];
            for (size_t n = 0; n < s.size(); ++n) {
                out.status.keys.push_back(Act(
                    t, [&] { PostMessageW(t.box, WM_CHAR, s[n], 1); }, w.statusRows[c][n]));
                out.status.keysHandled.push_back(*t.handled);
                if (n == 0) out.statusFirst.push_back(out.status.keys.back());
            }
            out.status.clears.push_back(Act(
                t,
                [&] {
                    PostMessageW(t.box, WM_KEYDOWN, VK_ESCAPE, 1);
                    PostMessageW(t.box, WM_KEYUP, VK_ESCAPE, 0xC0000001);
                },
                kMacros));
            out.status.clearsHandled.push_back(*t.handled);
        }
    }
}

// What 2,000 rows of a list cost, piece by piece, on the window's thread
// without painting: adding them to a plain list box with its redrawing held
// (as the macro list is filled), also with its storage reserved first
// (LB_INITSTORAGE) and without a scroll bar; through the wrapper; deleting
// and emptying them; the messages themselves, the texts' conversion and
// the search.
void Anatomy(Window& w, int rounds) {
    const std::vector<std::string>& texts = w.macros.Texts();
    std::vector<std::wstring> wide;
    for (const std::string& t : texts) wide.push_back(text::SjisToWide(t));
    auto make = [&](DWORD scroll) {
        return CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                               WS_CHILD | WS_VISIBLE | scroll | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0, 360, 538, 100,
                               w.form.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    };
    HWND plain = make(WS_VSCROLL), noScrollBar = make(0);
    auto fill = [&](HWND list, bool reserve) {
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        const double start = Now();
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        if (reserve) SendMessageW(list, LB_INITSTORAGE, wide.size(), static_cast<LPARAM>(wide.size()) * 64);
        for (const std::wstring& t : wide) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        const double took = Now() - start;
        ValidateRect(list, nullptr);
        return took;
    };
    auto timed = [](const std::function<void()>& f) {
        const double start = Now();
        f();
        return Now() - start;
    };
    std::vector<int> all(texts.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    struct Piece {
        const char* what;
        std::function<double()> measure;
        std::vector<double> times;
    } pieces[] = {
        {"added, redrawing held", [&] { return fill(plain, false); }, {}},
        {"added, held, storage reserved", [&] { return fill(plain, true); }, {}},
        {"added, held, no scroll bar", [&] { return fill(noScrollBar, false); }, {}},
        {"ListBox::ReplaceItems", [&] { return timed([&] { w.list.ReplaceItems(all, texts); }); }, {}},
        {"deleted from the last, held",
         [&] {
             fill(plain, false);
             return timed([&] {
                 SendMessageW(plain, WM_SETREDRAW, FALSE, 0);
                 for (int r = kMacros - 1; r >= 0; --r) SendMessageW(plain, LB_DELETESTRING, static_cast<WPARAM>(r), 0);
                 SendMessageW(plain, WM_SETREDRAW, TRUE, 0);
             });
         },
         {}},
        {"emptied at once",
         [&] {
             fill(plain, false);
             return timed([&] { SendMessageW(plain, LB_RESETCONTENT, 0, 0); });
         },
         {}},
        {"2,000 messages that do nothing",
         [&] {
             return timed([&] {
                 for (int r = 0; r < kMacros; ++r) SendMessageW(plain, WM_NULL, 0, 0);
             });
         },
         {}},
        {"2,000 texts to UTF-16",
         [&] {
             return timed([&] {
                 for (const std::string& t : texts) wide[0] = text::SjisToWide(t);
             });
         },
         {}},
        {"the search (\"panchi\") over 2,000",
         [&] { return timed([&] { w.macros.Matching(text::SearchQuery("panchi")); }); },
         {}},
    };
    wide[0] = text::SjisToWide(texts[0]);
    for (int r = 0; r < rounds; ++r)
        for (Piece& p : pieces) p.times.push_back(p.measure());
    DestroyWindow(plain);
    DestroyWindow(noScrollBar);
    w.list.Clear();
    std::printf("2,000 rows of a list box on the window's thread, not painted (median, least of %d):\n", rounds);
    for (const Piece& p : pieces)
        std::printf("  %-38s %7.2f ms %7.2f ms\n", p.what, Median(p.times),
                    *std::min_element(p.times.begin(), p.times.end()));
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    try {
        ui::InitControls();
        ui::SetApplicationTitle("Karvelo");
        Window window;
        if (!window.Create()) throw std::runtime_error("the window could not be made");
        Anatomy(window, rounds * 3);
        Figures figures;
        std::string failure;
        std::thread user([&] {
            try {
                User(window, rounds, figures).Play();
            } catch (const std::exception& e) {
                failure = e.what();
            }
            PostMessageW(window.form.Handle(), WM_CLOSE, 0, 0);
        });
        ui::RunMessageLoop();
        user.join();
        if (!failure.empty()) {
            std::fprintf(stderr, "search_bench: %s\n", failure.c_str());
            return 1;
        }
        {
            MainWindow main;
            if (!main.Create()) throw std::runtime_error("the main window could not be made");
            std::thread player([&] {
                try {
                    PlayMainWindow(main, rounds, figures);
                } catch (const std::exception& e) {
                    failure = e.what();
                }
                PostMessageW(main.app.MainForm.Handle(), WM_CLOSE, 0, 0);
            });
            main.app.Run();
            player.join();
        }
        if (!failure.empty()) {
            std::fprintf(stderr, "search_bench: %s\n", failure.c_str());
            return 1;
        }
        std::printf(
            "Through real windows under Wine, %d macros: from the key posted to the search box to the\n"
            "list filtered, its first row selected and painted; medians (%zu keystrokes, %zu clearings,\n"
            "%zu fillings anew each).\n",
            kMacros, figures.ways[0].keys.size(), figures.ways[0].clears.size(), figures.fills[0].size());
        std::printf("  %-38s %10s %10s %14s\n", "", "keystroke", "clearing", "2,000 anew");
        for (Way way : kWays) {
            const auto k = static_cast<size_t>(way);
            const Timings& t = figures.ways[k];
            std::printf("  %-38s %7.1f ms %7.1f ms %11.1f ms\n", Name(way), Median(t.keys), Median(t.clears),
                        Median(figures.fills[k]));
            std::printf("  %-38s %7.1f ms %7.1f ms %11.1f ms\n", "  of which the handler", Median(t.keysHandled),
                        Median(t.clearsHandled), Median(figures.fillsHandled[k]));
        }
        std::printf("  %-38s %10s %10s\n", "target", "< 16 ms", "< 33 ms");
        std::printf(
            "Karvelo's main window, from the key posted to its search box to the list filtered, the first\n"
            "match picked and composed into the command box, and painted; medians (%zu keystrokes,\n"
            "%zu clearings back to all rows; a short list's scroll bar comes and goes):\n",
            figures.large.keys.size(), figures.large.clears.size());
        std::printf("  %-38s %10s %10s\n", "", "keystroke", "clearing");
        for (const auto& [name, t] :
             {std::pair<const char*, const Timings*>{"2,000 macros", &figures.large},
              std::pair<const char*, const Timings*>{"20 macros (the window alone)", &figures.small}}) {
            std::printf("  %-38s %7.1f ms %7.1f ms\n", name, Median(t->keys), Median(t->clears));
            std::printf("  %-38s %7.1f ms %7.1f ms\n", "  of which the handler", Median(t->keysHandled),
                        Median(t->clearsHandled));
            std::printf("  %-38s %7.1f ms %7.1f ms\n", "  the slowest",
                        *std::max_element(t->keys.begin(), t->keys.end()),
                        *std::max_element(t->clears.begin(), t->clears.end()));
        }
        std::printf("  %-38s %10s %10s\n", "target (2,000 macros)", "< 16 ms", "< 33 ms");
        std::printf(
            "A status command typed into the same search box in GM mode, ten characters of 2,000 macros in\n"
            "play: from the key posted to the list showing the command's preview rows, painted; clearing\n"
            "(Esc) brings the 2,000 macros back; medians (%zu keystrokes, %zu clearings):\n",
            figures.status.keys.size(), figures.status.clears.size());
        std::printf("  %-38s %7.1f ms %7.1f ms\n", "status command", Median(figures.status.keys),
                    Median(figures.status.clears));
        std::printf("  %-38s %7.1f ms %7.1f ms\n", "  of which the handler", Median(figures.status.keysHandled),
                    Median(figures.status.clearsHandled));
        std::printf("  %-38s %7.1f ms %7.1f ms\n", "  the slowest",
                    *std::max_element(figures.status.keys.begin(), figures.status.keys.end()),
                    *std::max_element(figures.status.clears.begin(), figures.status.clears.end()));
        std::printf("  %-38s %7.1f ms\n", "  the first key, \":\" (2,000 rows go)", Median(figures.statusFirst));
        std::printf("  %-38s %7.1f ms %7.1f ms\n", "beside it: a search keystroke (2,000)", Median(figures.large.keys),
                    Median(figures.large.clears));
        std::printf("  %-38s %10s\n", "target (status command)", "< 16 ms");
        std::printf("Rows shown after each key:");
        for (const std::wstring& s : kSearches) {
            std::printf("\n ");
            for (size_t n = 1; n <= s.size(); ++n)
                std::printf(" %zu", window.macros.Matching(text::SearchQuery(text::WideToSjis(s.substr(0, n)))).size());
        }
        std::printf("\n");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "search_bench: %s\n", e.what());
        return 1;
    }
}

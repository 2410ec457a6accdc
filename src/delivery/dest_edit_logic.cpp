#include "delivery/dest_edit_logic.h"

#include <array>
#include <optional>

namespace karvelo::delivery {

namespace {

enum class Step { Child, Next };
constexpr Step C = Step::Child;
constexpr Step N = Step::Next;

// LimeChat2's window tree comes in two shapes; the longer walk is tried first.
constexpr std::array<Step, 5> kLimeChat1Walk{C, N, C, N, C};
constexpr std::array<Step, 8> kLimeChat2LongWalk{C, C, C, N, C, C, C, C};
constexpr std::array<Step, 7> kLimeChat2ShortWalk{C, C, N, C, C, C, C};
constexpr std::array<Step, 4> kCHOCOAWalk{C, C, C, N};
constexpr std::array<Step, 3> kTakIRCWalk{C, C, C};

WindowHandle Take(Desktop& desktop, WindowHandle from, Step step) {
    if (from == kNoWindow) return kNoWindow;
    return step == Step::Child ? desktop.FirstChild(from) : desktop.NextSibling(from);
}

template <std::size_t N>
WindowHandle Walk(Desktop& desktop, WindowHandle from, const std::array<Step, N>& steps) {
    for (Step s : steps) from = Take(desktop, from, s);
    return from;
}

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool IsClientName(std::string_view baseName) {
    return baseName == "LimeChat" || baseName == "LimeChat2" || baseName == "CHOCOA" || baseName == "TakIRC";
}

}  // namespace

std::string KindName(std::uint8_t kind) {
    // clang-format off
    switch (kind) {
        case kKindLimeChat2: return "LimeChat2";
        case kKindCHOCOA: return "CHOCOA";
        case kKindTakIRC: return "TakIRC";
        case kKindLimeChat1: return "LimeChat1";
        default: return "プロセス設定なし";
    }
    // clang-format on
}

std::string_view CutShiftJis(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // Walk whole characters: a trail byte can look like a lead byte, so the
    // boundary cannot be judged from the byte at the cut alone.
    std::size_t i = 0;
    while (i < maxBytes) {
        std::size_t width = IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + width > maxBytes) break;
        i += width;
    }
    return text.substr(0, i);
}

void DestEditLogic::RefreshTargets() {
    LimeChat1Wnd = LimeChat2Wnd = CHOCOAWnd = TakIRCWnd = kNoWindow;
    OtherWindows.clear();
    titles_.clear();
    const ProcessId own = desktop_.OwnProcess();
    for (WindowHandle window : desktop_.TopLevelWindows()) {
        if (window == kNoWindow) continue;
        std::string name = desktop_.ExeBaseName(window);
        // '.' is never a trail byte of Shift-JIS, so a plain byte search is safe.
        std::size_t dot = name.rfind('.');
        const bool isExe =
            dot != std::string::npos && EqualsIgnoringAsciiCase(std::string_view(name).substr(dot), ".exe");
        std::string_view baseName = std::string_view(name).substr(0, dot);  // all of it without a dot
        const bool client = isExe && IsClientName(baseName);
        // A window whose executable cannot be read belongs to a process this
        // one may not open, which would not take its key strokes either.
        ProcessId process = 0;
        bool other = !name.empty() && desktop_.ShownToUser(window) && (process = desktop_.ProcessOf(window)) != own &&
                     process != 0;
        // The walk through the window tree sends no message; a client is
        // only asked for its title once it has the client's shape.
        const Found found = client ? FindClient(window, baseName) : Found{};
        if (found.kind == kKindNone && !other) continue;
        // The title is asked for with a bounded wait: a program that does not
        // answer is left out, whatever it is.
        std::optional<std::string> title = desktop_.WindowTitle(window);
        if (!title) continue;
        if (found.kind != kKindNone) {
            titles_[window] = std::string(CutShiftJis(*title, kMaxTitle));
            Keep(found, window);
        }
        // An untitled window is nothing a user could recognise in the list.
        if (other && !title->empty())
            OtherWindows.push_back(
                {window, process, name, std::string(baseName), std::string(CutShiftJis(*title, kMaxTitle))});
    }
    struct Row {
        int radio;
        std::uint8_t kind;
        WindowHandle window;
    };
    const Row rows[] = {{1, kKindLimeChat2, LimeChat2Wnd},
                        {2, kKindCHOCOA, CHOCOAWnd},
                        {3, kKindTakIRC, TakIRCWnd},
                        {4, kKindLimeChat1, LimeChat1Wnd}};
    for (const Row& r : rows) view_.SetRadio(r.radio, r.window != kNoWindow, CaptionOf(KindName(r.kind), r.window));
    view_.SetRadio(kOtherWindowRadio, !OtherWindows.empty(), kOtherWindowCaption);
    view_.SetOtherWindows(OtherWindows);
}

DestEditLogic::Found DestEditLogic::FindClient(WindowHandle window, std::string_view baseName) {
    WindowHandle anchor = kNoWindow;
    if (baseName == "LimeChat") {
        anchor = Walk(desktop_, window, kLimeChat1Walk);
        if (anchor != kNoWindow) return {kKindLimeChat1, desktop_.NextSibling(anchor)};
    } else if (baseName == "LimeChat2") {
        anchor = Walk(desktop_, window, kLimeChat2LongWalk);
        if (anchor == kNoWindow) anchor = Walk(desktop_, window, kLimeChat2ShortWalk);
        if (anchor != kNoWindow) return {kKindLimeChat2, desktop_.NextSibling(anchor)};
    } else if (baseName == "CHOCOA") {
        anchor = Walk(desktop_, window, kCHOCOAWalk);
        if (anchor != kNoWindow) return {kKindCHOCOA, desktop_.FirstChild(anchor)};
    } else if (baseName == "TakIRC") {
        anchor = Walk(desktop_, window, kTakIRCWalk);
        if (anchor != kNoWindow) return {kKindTakIRC, desktop_.NextSibling(anchor)};
    }
    return {};
}

void DestEditLogic::Keep(const Found& found, WindowHandle window) {
    // clang-format off
    switch (found.kind) {
        case kKindLimeChat1: LimeChat1Wnd = window, LimeChat1Input = found.input; break;
        case kKindLimeChat2: LimeChat2Wnd = window, LimeChat2Input = found.input; break;
        case kKindCHOCOA: CHOCOAWnd = window, CHOCOAInput = found.input; break;
        case kKindTakIRC: TakIRCWnd = window, TakIRCInput = found.input; break;
        default: break;
    }
    // clang-format on
}

void DestEditLogic::MatchTarget(WindowHandle window, std::string_view baseName) {
    Keep(FindClient(window, baseName), window);
}

std::string DestEditLogic::TargetCaption(std::string_view name, WindowHandle window) {
    if (window == kNoWindow) return std::string(name);
    return std::string(name) + ':' + std::string(CutShiftJis(desktop_.WindowTitle(window).value_or(""), kMaxTitle));
}

std::string DestEditLogic::CaptionOf(std::string_view name, WindowHandle window) const {
    if (window == kNoWindow) return std::string(name);
    auto title = titles_.find(window);
    return std::string(name) + ':' + (title != titles_.end() ? title->second : std::string());
}

std::string DestEditLogic::DestName() const { return DestKind == kKindOtherWindow ? DestExeName : KindName(DestKind); }

void DestEditLogic::Store(WindowHandle input, WindowHandle window, std::uint8_t kind) {
    DestInput = input;
    DestWnd = window;
    DestKind = kind;
    DestProcess = desktop_.ProcessOf(window);
    DestExeName.clear();
    auto title = titles_.find(window);
    DestTitle = title != titles_.end() ? title->second : std::string();
    Pending = {};
}

void DestEditLogic::Forget() {
    DestInput = DestWnd = kNoWindow;
    DestKind = kKindNone;
    DestProcess = 0;
    DestExeName.clear();
    DestTitle.clear();
    Pending = {};
}

bool DestEditLogic::Refind(std::uint8_t kind, std::string_view exe, std::string_view title) {
    if (kind == kKindNone || kind > kKindOtherWindow) return false;
    struct Candidate {
        WindowHandle window, input;
        ProcessId process;
        std::string baseName, title;
    };
    std::vector<Candidate> found;
    const ProcessId own = desktop_.OwnProcess();
    for (WindowHandle window : desktop_.TopLevelWindows()) {
        if (window == kNoWindow) continue;
        const std::string name = desktop_.ExeBaseName(window);
        const std::size_t dot = name.rfind('.');
        const std::string_view baseName = std::string_view(name).substr(0, dot);
        Candidate c{window, kNoWindow, 0, std::string(baseName), {}};
        if (kind == kKindOtherWindow) {
            // The windows the dialog would list for that executable.
            if (name.empty() || !EqualsIgnoringAsciiCase(baseName, exe) || !desktop_.ShownToUser(window)) continue;
            c.process = desktop_.ProcessOf(window);
            if (c.process == 0 || c.process == own) continue;
        } else {
            const bool isExe =
                dot != std::string::npos && EqualsIgnoringAsciiCase(std::string_view(name).substr(dot), ".exe");
            if (!isExe || !IsClientName(baseName)) continue;
            const Found client = FindClient(window, baseName);
            if (client.kind != kind) continue;
            c.input = client.input;
            c.process = desktop_.ProcessOf(window);
        }
        std::optional<std::string> t = desktop_.WindowTitle(window);
        if (!t || (kind == kKindOtherWindow && t->empty())) continue;  // not answering, or nothing to know it by
        c.title = std::string(CutShiftJis(*t, kMaxTitle));
        found.push_back(std::move(c));
    }
    const Candidate* pick = nullptr;
    for (const Candidate& c : found)
        if (c.title == CutShiftJis(title, kMaxTitle)) {
            pick = &c;
            break;
        }
    // A client shows its channel or its topic in its title, which changes:
    // the only window of its kind is the target whatever it says now.
    if (!pick && found.size() == 1) pick = &found.front();
    if (!pick) return false;
    DestInput = pick->input;
    DestWnd = pick->window;
    DestKind = kind;
    DestProcess = pick->process;
    DestExeName = kind == kKindOtherWindow ? pick->baseName : std::string();
    DestTitle = pick->title;
    Pending = {};
    return true;
}

bool DestEditLogic::Resume(std::uint8_t kind, std::string_view exe, std::string_view title) {
    Forget();
    if (Refind(kind, exe, title)) return true;
    if (kind != kKindNone && kind <= kKindOtherWindow) Pending = {kind, std::string(exe), std::string(title)};
    return false;
}

bool DestEditLogic::Execute() {
    RefreshTargets();
    int preselected = 0;
    int otherRow = -1;
    // The target chosen before stays checked while it runs: another window
    // while that very window exists, a client while one of its kind runs
    // (also one wanted from an earlier run). Otherwise the first running
    // client in radio order is preselected.
    const std::uint8_t chosen = DestKind != kKindNone ? DestKind : Pending.kind;
    if (chosen >= kKindLimeChat2 && chosen <= kKindLimeChat1) {
        const int radio = chosen == kKindLimeChat1 ? 4 : chosen;  // LimeChat1 is RadioButton4
        if (view_.RadioEnabled(radio)) preselected = radio;
    }
    if (DestKind == kKindOtherWindow) {
        for (std::size_t i = 0; i < OtherWindows.size(); ++i) {
            if (OtherWindows[i].window == DestWnd && OtherWindows[i].process == DestProcess) {
                preselected = kOtherWindowRadio;
                otherRow = static_cast<int>(i);
                break;
            }
        }
    }
    for (int radio : {1, 2, 3, 4}) {
        if (preselected != 0) break;
        if (view_.RadioEnabled(radio)) preselected = radio;
    }
    if (preselected == 0 && !OtherWindows.empty()) {
        // The topmost window is the one the user was in last.
        preselected = kOtherWindowRadio;
        otherRow = 0;
    }
    if (preselected == 0) {
        view_.ShowMessage(kNoTargetMessage);
        Forget();
        return false;
    }
    view_.CheckRadio(preselected);
    view_.SelectOtherWindow(otherRow);

    const bool clipboardMode = view_.ClipboardMode();
    if (!view_.ShowModal()) {
        view_.SetClipboardMode(clipboardMode);
        return false;
    }
    if (view_.RadioChecked(4)) {
        Store(LimeChat1Input, LimeChat1Wnd, kKindLimeChat1);
    } else if (view_.RadioChecked(1)) {
        Store(LimeChat2Input, LimeChat2Wnd, kKindLimeChat2);
    } else if (view_.RadioChecked(2)) {
        Store(CHOCOAInput, CHOCOAWnd, kKindCHOCOA);
    } else if (view_.RadioChecked(3)) {
        Store(TakIRCInput, TakIRCWnd, kKindTakIRC);
    } else if (view_.RadioChecked(kOtherWindowRadio)) {
        int row = view_.SelectedOtherWindow();
        if (row < 0 || row >= static_cast<int>(OtherWindows.size())) return false;  // no window picked
        const OtherWindow& picked = OtherWindows[static_cast<std::size_t>(row)];
        DestInput = kNoWindow;
        DestWnd = picked.window;
        DestKind = kKindOtherWindow;
        // The process seen in the list: the one the user picked.
        DestProcess = picked.process;
        DestExeName = picked.baseName;
        DestTitle = picked.title;
        Pending = {};
    } else {
        return false;  // nothing checked: nothing stored
    }
    return true;
}

void DestEditLogic::Keys(std::initializer_list<std::pair<std::uint8_t, bool>> events) {
    // Keys go to the window in front. The target was brought there, but a
    // wait for an answer since (a text set, a clipboard filled) may have let
    // a late focus change of Karvelo's own windows take the front back:
    // bring it again, or type nothing.
    if (!desktop_.InFront(DestWnd) && !desktop_.BringToFront(DestWnd)) throw NotAnsweringError(DestName());
    for (auto [vk, up] : events) desktop_.KeyEvent(vk, up);
}

void DestEditLogic::ReleaseHeldModifiers() {
    // After the target came to the front: the releases go to it, before
    // what is typed for it.
    for (std::uint8_t vk : {kVkLShift, kVkRShift, kVkLControl, kVkRControl})
        if (desktop_.KeyHeld(vk)) desktop_.KeyEvent(vk, true);
}

bool DestEditLogic::SendText(const std::string& text, bool pressEnter) {
    if (DestWnd == kNoWindow) {
        if (Pending.kind == kKindNone) return true;  // no target: nothing to do
        const Wanted wanted = Pending;
        if (!Refind(wanted.kind, wanted.exe, wanted.title)) return false;
    } else if (!desktop_.WindowExists(DestWnd) || desktop_.ProcessOf(DestWnd) != DestProcess) {
        // The target has gone since it was chosen (a handle can be reused by
        // a new window once the old one is destroyed; under another process
        // it is not the target any more). The keys below would land in
        // whatever window has the focus now, Enter included: only a window
        // of the same target found again takes them.
        const std::string exe = DestExeName, title = DestTitle;
        if (!Refind(DestKind, exe, title)) return false;
    }
    // A program that has stopped processing its messages would take no text
    // and let the keys fall elsewhere: stop before anything is typed.
    if (!desktop_.Answers(DestWnd)) throw NotAnsweringError(DestName());

    constexpr bool kDown = false, kUp = true;
    if (DestKind == kKindOtherWindow) {
        // The keys are all there is here: without the window in front they
        // would go to another one, possibly Karvelo's own send button.
        desktop_.Restore(DestWnd);
        if (!desktop_.BringToFront(DestWnd)) throw NotAnsweringError(DestName());
        ReleaseHeldModifiers();
        desktop_.SetClipboardText(text);
        // Ctrl+V alone, at the caret: a browser or a chat program may have
        // its own idea of a line, so nothing is selected first.
        Keys({{kVkControl, kDown}, {kVkV, kDown}, {kVkV, kUp}, {kVkControl, kUp}});
        if (pressEnter) Keys({{kVkReturn, kDown}, {kVkReturn, kUp}});
        return true;
    }

    // Keys land in the window in front, not in the target: when it could not
    // be brought there (Windows refused, or the switch was not through in
    // time), none is pressed. A box set by a message needs none.
    const bool keys = pressEnter || view_.ClipboardMode() || DestKind == kKindTakIRC;
    if (!desktop_.BringToFront(DestWnd)) {
        if (keys) throw NotAnsweringError(DestName());
    } else {
        ReleaseHeldModifiers();
    }
    if (view_.ClipboardMode()) {
        desktop_.SetClipboardText(text);
        // Home, Shift+End selects the focused line, Ctrl+V replaces it.
        // clang-format off
        Keys({{kVkHome, kDown}, {kVkHome, kUp},
              {kVkShift, kDown}, {kVkEnd, kDown}, {kVkEnd, kUp}, {kVkShift, kUp},
              {kVkControl, kDown}, {kVkV, kDown}, {kVkV, kUp}, {kVkControl, kUp}});
        // clang-format on
    } else {
        std::string content;
        if (DestKind == kKindTakIRC) {
            // TakIRC's input box keeps earlier lines: append to them.
            std::string old;
            if (DestInput != kNoWindow) {
                std::optional<std::string> read = desktop_.ControlText(DestInput, kMaxOldText);
                if (!read) throw NotAnsweringError(DestName());
                old = std::string(CutShiftJis(*read, kMaxOldText));
            }
            // The byte before the last one decides, so a one-byte text always
            // gets a line break.
            if (!old.empty() && (old.size() < 2 || (old[old.size() - 2] != '\r' && old[old.size() - 2] != '\n')))
                old += "\r\n";
            content = old + text;
            Keys({{kVkControl, kDown}, {kVkEnd, kDown}, {kVkEnd, kUp}, {kVkControl, kUp}});
        } else {
            content = text;
        }
        if (DestInput != kNoWindow && !desktop_.SetControlText(DestInput, content)) throw NotAnsweringError(DestName());
    }
    if (pressEnter) Keys({{kVkReturn, kDown}, {kVkReturn, kUp}});
    return true;
}

}  // namespace karvelo::delivery

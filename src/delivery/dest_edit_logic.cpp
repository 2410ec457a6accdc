#include "delivery/dest_edit_logic.h"

#include <array>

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

}  // namespace

std::string KindName(std::uint8_t kind) {
    switch (kind) {
        case kKindLimeChat2: return "LimeChat2";
        case kKindCHOCOA: return "CHOCOA";
        case kKindTakIRC: return "TakIRC";
        case kKindLimeChat1: return "LimeChat1";
        default: return "プロセス設定なし";
    }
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
    for (WindowHandle window : desktop_.TopLevelWindows()) {
        if (window == kNoWindow) continue;
        std::string name = desktop_.ExeBaseName(window);
        // '.' is never a trail byte of Shift-JIS, so a plain byte search is safe.
        std::size_t dot = name.rfind('.');
        if (dot == std::string::npos) continue;
        if (!EqualsIgnoringAsciiCase(std::string_view(name).substr(dot), ".exe")) continue;
        MatchTarget(window, std::string_view(name).substr(0, dot));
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
    for (const Row& r : rows) view_.SetRadio(r.radio, r.window != kNoWindow, TargetCaption(KindName(r.kind), r.window));
}

void DestEditLogic::MatchTarget(WindowHandle window, std::string_view baseName) {
    WindowHandle anchor = kNoWindow;
    if (baseName == "LimeChat") {
        anchor = Walk(desktop_, window, kLimeChat1Walk);
        if (anchor == kNoWindow) return;
        LimeChat1Wnd = window;
        LimeChat1Input = desktop_.NextSibling(anchor);
    } else if (baseName == "LimeChat2") {
        anchor = Walk(desktop_, window, kLimeChat2LongWalk);
        if (anchor == kNoWindow) anchor = Walk(desktop_, window, kLimeChat2ShortWalk);
        if (anchor == kNoWindow) return;
        LimeChat2Wnd = window;
        LimeChat2Input = desktop_.NextSibling(anchor);
    } else if (baseName == "CHOCOA") {
        anchor = Walk(desktop_, window, kCHOCOAWalk);
        if (anchor == kNoWindow) return;
        CHOCOAWnd = window;
        CHOCOAInput = desktop_.FirstChild(anchor);
    } else if (baseName == "TakIRC") {
        anchor = Walk(desktop_, window, kTakIRCWalk);
        if (anchor == kNoWindow) return;
        TakIRCWnd = window;
        TakIRCInput = desktop_.NextSibling(anchor);
    }
}

std::string DestEditLogic::TargetCaption(std::string_view name, WindowHandle window) {
    std::string caption(name);
    if (window == kNoWindow) return caption;
    std::string title = desktop_.WindowTitle(window);
    caption += ':';
    caption += CutShiftJis(title, kMaxTitle);
    return caption;
}

bool DestEditLogic::Execute() {
    RefreshTargets();
    int preselected = 0;
    for (int radio : {1, 2, 3, 4}) {
        if (view_.RadioEnabled(radio)) {
            preselected = radio;
            break;
        }
    }
    if (preselected == 0) {
        view_.ShowMessage(kNoTargetMessage);
        DestInput = DestWnd = kNoWindow;
        DestKind = kKindNone;
        return false;
    }
    view_.CheckRadio(preselected);

    const bool clipboardMode = view_.ClipboardMode();
    if (!view_.ShowModal()) {
        view_.SetClipboardMode(clipboardMode);
        return false;
    }
    if (view_.RadioChecked(4)) {
        DestInput = LimeChat1Input, DestWnd = LimeChat1Wnd, DestKind = kKindLimeChat1;
    } else if (view_.RadioChecked(1)) {
        DestInput = LimeChat2Input, DestWnd = LimeChat2Wnd, DestKind = kKindLimeChat2;
    } else if (view_.RadioChecked(2)) {
        DestInput = CHOCOAInput, DestWnd = CHOCOAWnd, DestKind = kKindCHOCOA;
    } else if (view_.RadioChecked(3)) {
        DestInput = TakIRCInput, DestWnd = TakIRCWnd, DestKind = kKindTakIRC;
    } else {
        return false;  // nothing checked: nothing stored
    }
    return true;
}

void DestEditLogic::Keys(std::initializer_list<std::pair<std::uint8_t, bool>> events) {
    for (auto [vk, up] : events) desktop_.KeyEvent(vk, up);
}

void DestEditLogic::SendText(const std::string& text, bool pressEnter) {
    if (DestWnd == kNoWindow) return;
    // The client has gone since it was chosen: the keys below would land in
    // whatever window has the focus now (Enter included), so send nothing.
    if (!desktop_.WindowExists(DestWnd)) return;
    desktop_.BringToFront(DestWnd);

    constexpr bool kDown = false, kUp = true;
    if (view_.ClipboardMode()) {
        desktop_.SetClipboardText(text);
        // Home, Shift+End selects the focused line, Ctrl+V replaces it.
        Keys({{kVkHome, kDown}, {kVkHome, kUp},
              {kVkShift, kDown}, {kVkEnd, kDown}, {kVkEnd, kUp}, {kVkShift, kUp},
              {kVkControl, kDown}, {kVkV, kDown}, {kVkV, kUp}, {kVkControl, kUp}});
    } else {
        std::string content;
        if (DestKind == kKindTakIRC) {
            // TakIRC's input box keeps earlier lines: append to them.
            std::string old;
            if (DestInput != kNoWindow) old = std::string(CutShiftJis(desktop_.ControlText(DestInput, kMaxOldText), kMaxOldText));
            // The byte before the last one decides, so a one-byte text always
            // gets a line break.
            if (!old.empty() && (old.size() < 2 || (old[old.size() - 2] != '\r' && old[old.size() - 2] != '\n')))
                old += "\r\n";
            content = old + text;
            Keys({{kVkControl, kDown}, {kVkEnd, kDown}, {kVkEnd, kUp}, {kVkControl, kUp}});
        } else {
            content = text;
        }
        if (DestInput != kNoWindow) desktop_.SetControlText(DestInput, content);
    }
    if (pressEnter) Keys({{kVkReturn, kDown}, {kVkReturn, kUp}});
}

}  // namespace karvelo::delivery

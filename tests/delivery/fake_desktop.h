#pragma once
// An in-memory desktop for the delivery logic: window trees with owners'
// executable names, processes, titles and texts, windows that stop
// answering, and a log of every call the logic makes.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "delivery/desktop.h"
#include "delivery/dest_edit_logic.h"
#include "text/error.h"

namespace karvelo::delivery::testing {

// A window tree written as a literal. A label names a node so a test can ask
// for its handle ("input", "decoy"...).
struct Node {
    std::string label;
    std::vector<Node> children;  // in Z order, topmost first
};

class FakeDesktop : public Desktop {
public:
    struct Window {
        WindowHandle parent = kNoWindow;
        std::vector<WindowHandle> children;
        std::string exe, title, text;
        bool alive = true;
        ProcessId process = 0;
        bool visible = false;  // shown to the user
        bool hung = false;     // answers no message
        bool comesToFront = true;
    };

    // Adds a top-level window below all others (EnumWindows reports it last)
    // with its tree, all owned by `process`; returns the handles by label
    // ("" labels are not kept).
    std::map<std::string, WindowHandle> AddTopLevel(const std::string& exe, const std::string& title,
                                                    const Node& tree = {}, ProcessId process = 0,
                                                    bool visible = false) {
        std::map<std::string, WindowHandle> labels;
        WindowHandle top = NewWindow(kNoWindow, exe, title);
        windows[top].process = process;
        windows[top].visible = visible;
        topLevel.push_back(top);
        labels["top"] = top;
        for (const Node& child : tree.children) AddNode(top, child, exe, labels);
        return labels;
    }

    // Log of every call, one line each: "top", "exe 3", "pid 3", "shown 3",
    // "child 3", "next 4", "exists 3", "title 3", "answers 3", "restore 3",
    // "front 3", "gettext 7 4095", "settext 7 <text>" (only when it took),
    // "key 24 down", "clipboard <text>".
    std::vector<std::string> log;
    // The window in front: the last one brought there. A text set or a
    // clipboard filled while losesFront is set leaves none in front, as a late
    // focus change of the program's own windows does under Wine.
    WindowHandle inFront = kNoWindow;
    bool losesFront = false;
    // How many more times a window may be brought to the front; -1: always.
    int frontsLeft = -1;
    // Only the calls that change something outside: restore, front, settext,
    // key, clipboard.
    std::vector<std::string> Effects() const {
        std::vector<std::string> out;
        for (const std::string& line : log)
            for (const char* prefix : {"restore ", "front ", "settext ", "key ", "clipboard "})
                if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }

    // The window and everything in it stop answering (or answer again).
    void SetHung(WindowHandle w, bool hung) {
        windows[w].hung = hung;
        for (WindowHandle child : windows[w].children) SetHung(child, hung);
    }
    // The window is destroyed, and a new one of another program gets its handle.
    void ReuseHandle(WindowHandle w, ProcessId newProcess) {
        Window& window = windows[w];
        window.children.clear();
        window.process = newProcess;
        window.exe = "another.exe";
        window.title = "another";
    }

    std::map<WindowHandle, Window> windows;
    std::vector<WindowHandle> topLevel;  // EnumWindows order
    std::string clipboard;
    bool clipboardLocked = false;
    std::set<std::uint8_t> held;  // keys the user holds down
    ProcessId ownProcess = 1;

    std::vector<WindowHandle> TopLevelWindows() override {
        log.push_back("top");
        return topLevel;
    }
    std::string ExeBaseName(WindowHandle w) override {
        log.push_back("exe " + std::to_string(w));
        auto it = windows.find(w);
        return it != windows.end() && it->second.alive ? it->second.exe : std::string();
    }
    ProcessId ProcessOf(WindowHandle w) override {
        log.push_back("pid " + std::to_string(w));
        auto it = windows.find(w);
        return it != windows.end() && it->second.alive ? it->second.process : 0;
    }
    ProcessId OwnProcess() override { return ownProcess; }
    bool ShownToUser(WindowHandle w) override {
        log.push_back("shown " + std::to_string(w));
        auto it = windows.find(w);
        return it != windows.end() && it->second.alive && it->second.visible;
    }
    WindowHandle FirstChild(WindowHandle w) override {
        log.push_back("child " + std::to_string(w));
        auto it = windows.find(w);
        if (it == windows.end() || !it->second.alive || it->second.children.empty()) return kNoWindow;
        return it->second.children.front();
    }
    WindowHandle NextSibling(WindowHandle w) override {
        log.push_back("next " + std::to_string(w));
        auto it = windows.find(w);
        if (it == windows.end() || !it->second.alive) return kNoWindow;
        const std::vector<WindowHandle>& siblings =
            it->second.parent == kNoWindow ? topLevel : windows[it->second.parent].children;
        for (std::size_t i = 0; i + 1 < siblings.size(); ++i)
            if (siblings[i] == w) return siblings[i + 1];
        return kNoWindow;
    }
    bool WindowExists(WindowHandle w) override {
        log.push_back("exists " + std::to_string(w));
        auto it = windows.find(w);
        return it != windows.end() && it->second.alive;
    }
    std::optional<std::string> WindowTitle(WindowHandle w) override {
        log.push_back("title " + std::to_string(w));
        auto it = windows.find(w);
        if (it != windows.end() && it->second.alive && it->second.hung) return std::nullopt;
        return it != windows.end() && it->second.alive ? it->second.title : std::string();
    }
    bool Answers(WindowHandle w) override {
        log.push_back("answers " + std::to_string(w));
        auto it = windows.find(w);
        return it != windows.end() && it->second.alive && !it->second.hung;
    }
    void Restore(WindowHandle w) override { log.push_back("restore " + std::to_string(w)); }
    bool BringToFront(WindowHandle w) override {
        log.push_back("front " + std::to_string(w));
        auto it = windows.find(w);
        const bool front = it != windows.end() && it->second.alive && it->second.comesToFront && frontsLeft != 0;
        if (front && frontsLeft > 0) --frontsLeft;
        if (front) inFront = w;
        return front;
    }
    bool InFront(WindowHandle w) override { return w == inFront; }
    std::optional<std::string> ControlText(WindowHandle w, std::size_t maxBytes) override {
        log.push_back("gettext " + std::to_string(w) + " " + std::to_string(maxBytes));
        auto it = windows.find(w);
        if (it != windows.end() && it->second.alive && it->second.hung) return std::nullopt;
        // The whole text: the logic must cut it itself.
        return it != windows.end() && it->second.alive ? it->second.text : std::string();
    }
    bool SetControlText(WindowHandle w, const std::string& text) override {
        auto it = windows.find(w);
        if (it != windows.end() && it->second.alive && it->second.hung) return false;
        log.push_back("settext " + std::to_string(w) + " " + text);
        if (losesFront) inFront = kNoWindow;
        if (it != windows.end() && it->second.alive) it->second.text = text;
        return true;
    }
    void KeyEvent(std::uint8_t vk, bool up) override {
        static const std::map<int, std::string> names{{kVkReturn, "Return"},     {kVkShift, "Shift"},
                                                      {kVkControl, "Control"},   {kVkEnd, "End"},
                                                      {kVkHome, "Home"},         {kVkV, "V"},
                                                      {kVkLShift, "LShift"},     {kVkRShift, "RShift"},
                                                      {kVkLControl, "LControl"}, {kVkRControl, "RControl"}};
        auto it = names.find(vk);
        log.push_back("key " + (it != names.end() ? it->second : std::to_string(vk)) + (up ? " up" : " down"));
        if (up) held.erase(vk);
    }
    bool KeyHeld(std::uint8_t vk) override { return held.count(vk) != 0; }
    void SetClipboardText(const std::string& text) override {
        if (clipboardLocked) throw ClipboardError("クリップボードを開くことができません");
        log.push_back("clipboard " + text);
        clipboard = text;
        if (losesFront) inFront = kNoWindow;
    }

private:
    WindowHandle NewWindow(WindowHandle parent, const std::string& exe, const std::string& title) {
        WindowHandle h = next_;
        next_ += 4;  // real handles are never small consecutive numbers either
        Window window;
        window.parent = parent;
        window.exe = exe;
        window.title = title;
        if (parent != kNoWindow) window.process = windows[parent].process;
        windows[h] = window;
        return h;
    }
    void AddNode(WindowHandle parent, const Node& node, const std::string& exe,
                 std::map<std::string, WindowHandle>& labels) {
        WindowHandle h = NewWindow(parent, exe, "");
        windows[parent].children.push_back(h);
        if (!node.label.empty()) labels[node.label] = h;
        for (const Node& child : node.children) AddNode(h, child, exe, labels);
    }
    WindowHandle next_ = 0x100;
};

// The dialog's controls as plain state. ShowModal runs `user` (what the user
// does while the dialog is open) and returns `okPressed`. radio[4] is the
// other windows' choice.
class FakeView : public DestEditView {
public:
    struct Radio {
        bool enabled = true;
        bool checked = false;
        std::string caption;
    };
    Radio radio[5];
    std::vector<OtherWindow> otherWindows;
    int selectedOther = -1;
    bool clipboardMode = false;
    bool okPressed = true;
    int modalRuns = 0;
    std::vector<std::string> messages;
    std::function<void(FakeView&)> user;

    void SetRadio(int index, bool enabled, const std::string& caption) override {
        radio[index - 1].enabled = enabled;
        radio[index - 1].caption = caption;
    }
    bool RadioEnabled(int index) const override { return radio[index - 1].enabled; }
    void CheckRadio(int index) override {
        for (int i = 0; i < 5; ++i) radio[i].checked = (i == index - 1);
    }
    bool RadioChecked(int index) const override { return radio[index - 1].checked; }
    void SetOtherWindows(const std::vector<OtherWindow>& windows) override {
        otherWindows = windows;
        selectedOther = -1;
    }
    int SelectedOtherWindow() const override { return selectedOther; }
    void SelectOtherWindow(int row) override { selectedOther = row; }
    bool ClipboardMode() const override { return clipboardMode; }
    void SetClipboardMode(bool checked) override { clipboardMode = checked; }
    bool ShowModal() override {
        ++modalRuns;
        if (user) user(*this);
        return okPressed;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    int Checked() const {
        for (int i = 0; i < 5; ++i)
            if (radio[i].checked) return i + 1;
        return 0;
    }
};

}  // namespace karvelo::delivery::testing

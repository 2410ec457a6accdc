/*
 * Turns key choices (a virtual-key code with Ctrl, Shift and Alt flags) into the names shown to
 * the player, and into messages that refuse a key or a turn setup. Each Refusal returns an empty
 * string when the choice is accepted, and otherwise the first reason it finds. Name puts the
 * modifiers before KeyName's label. The Refusal for a TurnSetup runs the key Refusal on both of
 * its keys.
 */
#include "app/hot_keys.h"

#include "text/sjis.h"

namespace karvelo::hotkeys {

namespace {

// This covers 24 codes from kVkF1, so F1 through F24; kVkF1+23 is F24.
bool FunctionKey(std::uint8_t vk) { return vk >= kVkF1 && vk <= kVkF1 + 23; }

// The name of a key on its own, as the keyboard labels it.
std::string KeyName(std::uint8_t vk) {
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::string(1, static_cast<char>(vk));
    // (Built by appending: GCC 12 warns of an overlap in "F" + to_string.)
    std::string name;
    if (FunctionKey(vk)) {
        name = "F";
        // For example, kVkF1+4 gives "F5".
        name += std::to_string(vk - kVkF1 + 1);
        return name;
    }
    // These are the numeric-pad digits: 0x63 gives "テンキー3".
    if (vk >= 0x60 && vk <= 0x69) {
        name = "テンキー";
        name += std::to_string(vk - 0x60);
        return name;
    }
    // clang-format off
    switch (vk) {
        case 0x08: return "BackSpace";
        case 0x09: return "Tab";
        case kVkReturn: return "Enter";
        case 0x13: return "Pause";
        case 0x1B: return "Esc";
        case kVkSpace: return "Space";
        case 0x21: return "PageUp";
        case 0x22: return "PageDown";
        case 0x23: return "End";
        case 0x24: return "Home";
        case 0x25: return "←";
        case 0x26: return "↑";
        case 0x27: return "→";
        case 0x28: return "↓";
        case 0x2D: return "Insert";
        case 0x2E: return "Delete";
        case 0x6A: return "テンキー*";
        case 0x6B: return "テンキー+";
        case 0x6D: return "テンキー-";
        case 0x6E: return "テンキー.";
        case 0x6F: return "テンキー/";
        case 0xBA: return ":";
        case 0xBB: return ";";
        case 0xBC: return ",";
        case 0xBD: return "-";
        case 0xBE: return ".";
        case 0xBF: return "/";
        case 0xC0: return "@";
        case 0xDB: return "[";
        case 0xDC: return "\\";
        case 0xDD: return "]";
        case 0xDE: return "^";
        case 0xE2: return "_";
        // Any code not listed above is named by its number, so 0xFF gives "キー255".
        default: name = "キー"; name += std::to_string(vk); return name;
    }
    // clang-format on
}

}  // namespace

std::string Name(const Key& key) {
    // A key that is switched off and a key with no code both read "なし".
    if (!key.on || key.vk == 0) return "なし";
    std::string name;
    if (key.ctrl) name += "Ctrl+";
    if (key.shift) name += "Shift+";
    if (key.alt) name += "Alt+";
    // The modifiers are always written in the order Ctrl, Shift, Alt, so Ctrl with Shift and A
    // reads "Ctrl+Shift+A".
    return name + KeyName(key.vk);
}

std::string Refusal(const Key& key) {
    // A key that is switched off is not checked, so it is never refused.
    if (!key.on) return {};
    if (key.vk == 0) return "キーを押して選んでください";
    const std::string name = "「" + Name(key) + "」";
    // Keys Windows keeps: Ctrl+Alt+Delete, Alt+Tab, Ctrl+Esc, Alt+Esc,
    // Ctrl+Shift+Esc (the task manager).
    if ((key.vk == 0x2E && key.ctrl && key.alt) || (key.vk == 0x09 && key.alt) ||
        (key.vk == 0x1B && (key.ctrl || key.alt)))
        return name + "は Windows が使うキーです。ほかのキーを選んでください";
    // Shift alone does not make F1 acceptable: Shift+F1 is refused too, while Ctrl+F1 passes.
    if (key.vk == kVkF1 && !key.ctrl && !key.alt)
        return name + "はどのプログラムでもヘルプのキーです。Ctrl か Alt と一緒に押すキーにしてください";
    // Shift does not count here, so Shift+A is refused, while F2 to F24 on their own pass.
    if (!key.ctrl && !key.alt && !FunctionKey(key.vk))
        return name + "ではほかのプログラムでその文字が打てなくなります。Ctrl か Alt と一緒に押すキーにしてください";
    return {};
}

std::string RoleName(Role role) { return role == Role::Front ? "Karvelo を前に出す" : "コマンド欄の文を送る"; }

std::string TakenMessage(Role role, const Key& key) {
    return "「" + Name(key) + "」（" + RoleName(role) +
           "）はほかのプログラムが使っているため使えません。メニュー「手番」→「手番の設定」でほかのキーを選んでください";
}

std::string Refusal(const TurnSetup& setup) {
    const std::string& name = setup.initiativeName;
    // An empty name, or one of only spaces and tabs, counts as not written.
    if (name.find_first_not_of(" \t") == std::string::npos) return "イニシアティブの変数名を書いてください";
    // The characters a variable's line gives a meaning to: a name holding
    // them could never be a variable's.
    for (const char* mark : {"{", "}", "="})
        if (text::Contains(mark, name)) return "変数名に「" + std::string(mark) + "」は使えません";
    // The front key is checked before the send key, and only the first refusal found is returned.
    for (const std::string& why : {Refusal(setup.front), Refusal(setup.send)})
        if (!why.empty()) return why;
    // Two keys that are switched off may be equal; only two keys that are both on and equal clash.
    if (setup.front.on && setup.send.on && setup.front == setup.send)
        return "2 つのキーに同じキー「" + Name(setup.front) + "」が選ばれています";
    return {};
}

}  // namespace karvelo::hotkeys

#pragma once
// The system-wide keys: two keys that work whichever program is in front,
// registered with Windows by the main window. One brings Karvelo to the
// front with the search box ready for typing; the other sends the command
// box's line as the large button would, leaving the chat client in front.
// Portable: what a key is, its name, which keys may be chosen, and what the
// user is told when one cannot be had.
#include <cstdint>
#include <string>

namespace karvelo::hotkeys {

// The virtual-key codes used here (the values of <windows.h>'s VK_ names).
inline constexpr std::uint8_t kVkReturn = 0x0D;
inline constexpr std::uint8_t kVkSpace = 0x20;
inline constexpr std::uint8_t kVkF1 = 0x70;
inline constexpr std::uint8_t kVkF11 = 0x7A;
inline constexpr std::uint8_t kVkF12 = 0x7B;

struct Key {
    bool on = true;
    std::uint8_t vk = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool operator==(const Key&) const = default;
};

// Ctrl+Shift+F11 and Ctrl+Shift+F12: Windows, its input methods and the
// chat clients leave them alone, and neither holds Alt, which the client
// in front would take for its menu bar when it is let go after a send.
inline constexpr Key kDefaultFront{true, kVkF11, true, true, false};
inline constexpr Key kDefaultSend{true, kVkF12, true, true, false};

// "Ctrl+Shift+F11", "Ctrl+Alt+K"; "なし" for a key turned off or never
// chosen.
std::string Name(const Key& key);

// Why a key cannot be a system-wide key, or empty when it can: it would take
// the key from every program, so it must hold Ctrl or Alt (a function key
// may stand alone but for F1, every program's help), and not be one that
// Windows keeps for itself.
std::string Refusal(const Key& key);

// Which key does what, for the messages ("Karvelo を前に出す").
enum class Role { Front, Send };
std::string RoleName(Role role);

// The notice line's text when Windows refuses a key another program holds.
std::string TakenMessage(Role role, const Key& key);

// What the dialog "手番の設定" edits: the variable the initiative is taken
// from, and the two keys.
struct TurnSetup {
    std::string initiativeName;
    Key front, send;
    bool operator==(const TurnSetup&) const = default;
};
// Why the dialog cannot take it (the first fault found), or empty.
std::string Refusal(const TurnSetup& setup);

}  // namespace karvelo::hotkeys

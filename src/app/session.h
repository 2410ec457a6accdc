#pragma once
// The session: what a night of play builds in the main window and nothing of
// it kept in the character files (the characters in play by their entry in
// the character dialog, their resources as changed in play, their
// modifiers, the round, this turn's settings, the command box, the search
// box, the target, the window's placement), and its file, session.json beside the
// executable: JSON in UTF-8 with a format version. Portable; the main window
// captures and restores it (main_form_session.cpp), TSessionKeeper reads
// and writes the file.
//
// The file is outside input when it is read: a file that is not exactly
// what this program writes (not JSON, a field missing or of the wrong type,
// a number out of its range, an entry that would name a file outside the
// Settings folder, a newer format) is refused as a whole, with a message
// naming what is wrong, in time and memory bounded by kMaxFileBytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/hot_keys.h"
#include "model/charactor.h"
#include "text/error.h"

namespace karvelo::session {

// The format written; files of a later one are refused. Format 2 added the
// picked macro's line, whether the command box was edited by hand, the
// announcement of status changes, the initiative and the order of play, and
// the system-wide keys; files of format 1 are still read.
inline constexpr int kFormatVersion = 2;
// The file beside the executable.
inline constexpr const char* kFileName = "session.json";

// What a file may hold. A session of a hundred characters with their
// modifiers takes a few hundred kilobytes; these bound what reading a file
// that is not one can cost.
inline constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;
inline constexpr std::size_t kMaxCharactors = 1000;
inline constexpr std::size_t kMaxModifiers = 1000;  // per character
inline constexpr std::size_t kMaxTags = 1000;       // per modifier
// JSON values of the whole file (each number, text, array and object).
inline constexpr std::size_t kMaxValues = 500000;
// The format nests five deep (characters, a character, its modifiers, a
// modifier, its tags).
inline constexpr int kMaxDepth = 8;

struct Resource {
    std::int32_t now = 0;
    std::int32_t max = 0;
    bool operator==(const Resource&) const = default;
};

struct Modifier {
    std::string name;
    std::int32_t dice = 0;
    std::int32_t bonus = 0;
    std::vector<std::string> tags;
    // Rounds left; 0 for a modifier that does not expire ("永久").
    std::int32_t rounds = 0;
    bool checked = true;
    bool operator==(const Modifier&) const = default;
};

struct Charactor {
    // The character dialog's entry: the file Settings\<entry>.txt.
    std::string entry;
    std::array<Resource, ParamCount> resources{};
    std::vector<Modifier> modifiers;
    // Its initiative in this session; none when it has none.
    std::optional<std::int32_t> initiative;
    // When it came into play, among the others (the order added); -1 when
    // not known (format 1: the order of the list).
    std::int32_t added = -1;
    bool operator==(const Charactor&) const = default;
};

struct Target {
    // The target dialog's kinds (delivery/dest_edit_logic.h): 0 none, 1..4
    // the clients, 5 another program's window.
    std::uint8_t kind = 0;
    // Another window's executable base name ("notepad"); empty otherwise.
    std::string exe;
    // The window's title when it was chosen or last found.
    std::string title;
    // "クリップボード経由で貼り付けする".
    bool clipboard = false;
    bool operator==(const Target&) const = default;
};

struct AdHoc {
    bool on = false;
    std::int32_t dice = 0;
    std::int32_t bonus = 0;
    std::string note;
    bool operator==(const AdHoc&) const = default;
};

struct Turn {
    bool fate = false;
    std::int32_t fateCount = 0;
    std::array<AdHoc, 3> adHoc{};
    // "入れ替え".
    bool swapped = false;
    bool operator==(const Turn&) const = default;
};

// The main window's place: its normal (not maximised) frame in screen
// coordinates, whether it is maximised, and the splitters, all in device
// pixels at `dpi`.
struct Placement {
    bool known = false;
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    bool maximized = false;
    std::int32_t gmListWidth = 0;
    std::int32_t bottomHeight = 0;
    std::int32_t dpi = 96;
    bool operator==(const Placement&) const = default;
};

struct Session {
    bool gmMode = false;
    Target target;
    // In the order of the GM list.
    std::vector<Charactor> charactors;
    // Index into charactors; -1 when none is current.
    std::int32_t current = -1;
    std::int32_t round = 0;
    Turn turn;
    std::string command;
    // Whether the command box holds what is not the picked macro's
    // composition (edited by hand, or no macro picked): such a text is kept
    // as it is, the other is composed again from the character's file.
    // Format 1 did not tell: read as true.
    bool commandEdited = true;
    // The selected macro: its index among the current character's macros
    // (also while the search box shows only some of them); -1 when none.
    std::int32_t macro = -1;
    // Its line as the character's file held it (before its references are
    // decoded), by which it is found again when lines were added or changed;
    // empty when none, and in format 1.
    std::string macroLine;
    // "ステータスの変更を発言する" (手番 menu).
    bool announceStatus = false;
    // The variable the initiative is taken from (empty: イニシアティブ),
    // whether the characters are kept in its order, and whose turn it is in
    // the round (index into charactors; -1 before the first 次の手番).
    std::string initiativeName;
    bool orderByInitiative = true;
    std::int32_t turnHolder = -1;
    // The system-wide keys.
    hotkeys::Key frontKey = hotkeys::kDefaultFront;
    hotkeys::Key sendKey = hotkeys::kDefaultSend;
    // The search box's text. Files written before there was one have none.
    std::string search;
    Placement window;
    // The entry the character dialog pre-selects at its next opening.
    std::string charactorDialogEntry;
    bool operator==(const Session&) const = default;
};

// How the user knows the target: "TakIRC:#trpg" (the target dialog's
// caption of a client), "notepad:無題 - メモ帳"; the name alone without a
// title; empty for none.
std::string TargetName(const Target& target);

// A file that is no session this program can resume; the message (Shift-
// JIS) says what is wrong with it.
class SessionError : public Error {
public:
    using Error::Error;
};

// The file's bytes: UTF-8 JSON. Texts are Shift-JIS inside the program and
// UTF-8 in the file. Characters whose entry could not be read back (see
// IsResumableEntry) are left out, and `current` follows.
std::string ToJson(const Session& session);

// Reads a file's bytes. Throws SessionError when they are not a session of
// this format version or earlier, or break a rule above.
Session FromJson(std::string_view bytes);

// Whether an entry may name a character file in Settings (the character
// dialog's own rule for the names it accepts), so that a session file can
// never make the program read or write anywhere else.
bool IsResumableEntry(std::string_view sjis);

}  // namespace karvelo::session

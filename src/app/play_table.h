#pragma once
// The table of play: what the main window plays with, without the window.
// The characters in play in their order (each decoded, with the record and
// the character dialog's entry it came from), their resources within the
// limits of the main window's number boxes, their timed modifiers, the
// current character, the round, this turn's settings (fate, the three ad-hoc
// modifiers, 入れ替え), the picked macro and the command it composes. The main
// window reads its controls into it and shows what it holds; the session is
// captured from it and restored into it. Portable: tested natively.
//
// The rules kept here:
// - A character's resources are always within the limits (HP -9999..9999,
//   the other current values the 32-bit range, every maximum 0..9999): a
//   character is clamped as it comes into play, as the number boxes would
//   show it, and every value set is clamped.
// - Raising or lowering a maximum moves the current value by the same step.
// - Only the current character's resources, modifiers and macros are
//   changed by the operations without an index; with no current character
//   they do nothing (AdvanceRound still counts the round and every
//   character's modifiers down).
// - The current character removed leaves none current; one removed before
//   it keeps the same character current.
// - A change of current character unpicks the macro.
// - The order of play: each character has an initiative, taken at first
//   from its variable (イニシアティブ, or the name chosen for the session)
//   and changed in play. While the order is on, the characters stand in it,
//   highest first; equal values keep the order they were added in, and
//   those without a value come last. With the order off they stand as
//   added. Every operation that changes an initiative, adds a character or
//   switches the order sorts them again: indices may change, the current
//   character and the one whose turn it is stay the same characters.
// - 次の手番: the next character in the order holds the turn and becomes
//   current; after the last the round advances as ラウンド進行 and the
//   first holds the turn. A character removed while it holds the turn
//   passes it on the same way (and the next is current if it was).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/compose.h"
#include "app/session.h"
#include "model/decoded.h"
#include "model/exchange.h"
#include "model/status_command.h"

namespace karvelo {

namespace play {

// The ranges of the main window's number boxes.
inline constexpr std::int64_t kResourceLimit = 9999;  // |HP|, and every maximum
inline constexpr std::int64_t kMaxFateCount = 999;
inline constexpr std::int64_t kBonusLimit = 99;  // an ad-hoc modifier's bonus, either sign

// The range of resource k's current value: HP -9999..9999, the others the
// 32-bit range (their boxes have no bounds of their own).
std::int64_t NowMin(int k);
std::int64_t NowMax(int k);
// A value within resource k's range, and a maximum within 0..9999.
std::int32_t ClampNow(int k, std::int64_t value);
std::int32_t ClampMax(std::int64_t value);

}  // namespace play

// This turn's settings: fate, the three ad-hoc modifiers, 入れ替え.
struct TurnSettings {
    bool FateOn = false;
    std::int32_t FateCount = 0;
    std::array<AdHocModifier, 3> AdHoc{};
    // "入れ替え": the large send button says, the small one pastes.
    bool Swapped = false;
};

class PlayTable {
public:
    PlayTable();
    ~PlayTable();
    PlayTable(const PlayTable&) = delete;
    PlayTable& operator=(const PlayTable&) = delete;
    PlayTable(PlayTable&&) noexcept;
    PlayTable& operator=(PlayTable&&) noexcept;

    // ------------------------------------------------------------ the characters in play

    int Count() const;
    // Character `index`, or null. One resumed from the session is decoded
    // when it first becomes current (until then it has its name, resources
    // and modifiers only).
    TDecodedTRPGCharactorData* Charactor(int index) const;
    // All of them, in their order (the GM list's rows).
    const TTRPGCharactorDataList& Charactors() const { return *FCharactors; }
    // The character dialog's entry it came from; empty when none.
    std::string EntryOf(int index) const;
    // The record it was decoded from, as the file holds it; null when none.
    // (One resumed and not shown yet has its name and parameters only.)
    const TTRPGCharactorData* StoredOf(int index) const;
    bool Decoded(int index) const;

    // Appends a character decoded from `data`, clamped; it does not become
    // current. Returns its index. A decoding that throws adds nothing.
    int Add(const TTRPGCharactorData& data, const std::string& entry);
    // Character `index` decoded afresh from `data` (its modifiers dropped),
    // or with keepPlay its resources (clamped) and modifiers kept.
    void Replace(int index, const TTRPGCharactorData& data, const std::string& entry, bool keepPlay);
    // Takes character `index` out of play (see the rules above).
    void Remove(int index);
    // An entry renamed in the character dialog: the characters that came
    // from it now come from the new name.
    void RenameEntry(const std::string& from, const std::string& to);
    // "新しいセッション": no characters, none current, round 0; this turn's
    // settings stay.
    void Clear();

    // ------------------------------------------------------------ the current character

    // -1 when none.
    int Current() const { return FCurrent; }
    TDecodedTRPGCharactorData* CurrentCharactor() const { return Charactor(FCurrent); }
    // Makes character `index` current (-1: none), decoding it when it was
    // resumed undecoded; the macro is unpicked.
    void Select(int index);

    // Resource k (0..3) of the current character, clamped; returns the value
    // stored, or 0 with none current.
    std::int32_t SetNow(int k, std::int64_t value);
    // The maximum, clamped; the current value moves by the same step.
    std::int32_t SetMax(int k, std::int64_t value);
    // The same for any character in play.
    std::int32_t SetNowOf(int index, int k, std::int64_t value);
    std::int32_t SetMaxOf(int index, int k, std::int64_t value);

    // The current character's modifiers. Rows out of range do nothing.
    void AddModifier(const TTRPGBuff& buff);
    void ReplaceModifier(int row, const TTRPGBuff& buff);
    // A row's check box; true when the modifier changed.
    bool CheckModifier(int row, bool checked);
    void RemoveModifier(int row);
    void ClearModifiers();

    // ------------------------------------------------------------ rounds

    std::int32_t Round() const { return FRound; }
    // "ラウンド進行": the round counted (it stops at the 32-bit limit), and
    // every character's timed modifiers count down; those run out are gone.
    void AdvanceRound();
    // "カウンタのリセット": the round back to the first; modifiers untouched.
    void ResetRound();

    // ------------------------------------------------------------ this turn

    const TurnSettings& Turn() const { return turn_; }
    // Clamped to the boxes' ranges: the fate count 0..999, each bonus
    // -99..99.
    void SetTurn(const TurnSettings& turn);

    // ------------------------------------------------------------ the macro

    // The picked macro's index among the current character's, or -1.
    int PickedMacro() const { return macro_; }
    // -1, or an index out of range, picks none.
    void PickMacro(int index);
    // The picked macro composed with this turn's settings and the current
    // character's modifiers; none without a picked macro.
    std::optional<ComposeResult> Compose() const;
    // The picked macro's line as the character's file holds it (before its
    // references are decoded); empty without one.
    std::string PickedMacroLine() const;

    // ------------------------------------------------------------ status commands

    // The mode: in GM mode a status command may name another character in
    // play ("@名前"); in PL mode it changes the current one only.
    bool GmMode() const { return gmMode_; }
    void SetGmMode(bool gm) { gmMode_ = gm; }

    // What a status command (model/status_command.h) would do, before
    // anything changes: the character it changes, one row per change
    // ("HP 24 → 19", "HP 24 → -9999（下限）" where a limit applies, or why
    // the change cannot be made), and the line that announces it.
    struct StatusPreview {
        bool valid = false;
        int target = -1;
        std::vector<std::string> rows;
        std::string announcement;                                               // "[レオン] HP : 24 → 19"
        std::array<std::pair<std::int32_t, std::int32_t>, ParamCount> after{};  // now, max
        bool initiativeChanged = false;
        std::optional<std::int32_t> initiativeAfter;
    };
    // (A character resumed undecoded is read whole when the command refers
    // to its variables.)
    StatusPreview PreviewStatus(std::string_view line);
    // Applies a valid command as typing each new value into its number box
    // would (the limits, a maximum moving the current value); an invalid one
    // changes nothing. Returns what it applied.
    StatusPreview ApplyStatus(std::string_view line);

    // An integer expression as a status command's value is read, with
    // character `index`'s variables: one resumed undecoded is read whole
    // first when the expression refers to a variable.
    status::Value Evaluate(int index, std::string_view expression);

    // ------------------------------------------------------------ the order of play

    const std::string& InitiativeName() const { return initiativeName_; }
    // Takes every character's initiative again from the variable of this
    // name (reading those resumed undecoded), and sorts.
    void SetInitiativeName(const std::string& name);
    std::optional<std::int32_t> InitiativeOf(int index) const;
    // Sets (none: clears) a character's initiative, and sorts.
    void SetInitiative(int index, std::optional<std::int32_t> value);
    bool OrderByInitiative() const { return orderByInitiative_; }
    void SetOrderByInitiative(bool on);
    // The character whose turn it is, -1 before the round's first 次の手番.
    int TurnHolder() const { return FTurn; }
    // "次の手番" (see the rules above).
    void NextTurn();

    // ------------------------------------------------------------ the session

    // Fills the session's characters, current, round, turn and macro.
    // `command` is the command box's text: whether it is what the picked
    // macro composes, or was edited by hand, is kept with it.
    void CaptureInto(session::Session& s, const std::string& command) const;

    // The bytes of an entry's character file; throws karvelo::Error when it
    // cannot be read (gone, too large).
    using ReadEntry = std::function<std::string(const std::string& entry)>;
    // Replaces what the table holds by the session's: the characters re-read
    // through `read` (only the current one decoded now), their resources
    // and modifiers, the round, the turn, and the macro found again in the
    // current character's file (by its line; its index chooses among equal
    // lines). Returns the entries that could not be read back.
    std::vector<std::string> Restore(const session::Session& s, const ReadEntry& read);
    // What the command box shows after a resume: the saved text when it had
    // been edited by hand (or no macro was picked), else the picked macro
    // composed afresh from the file as it is now; nothing when it is gone.
    std::string CommandToShow(const session::Session& s) const;

private:
    struct Kept {
        std::unique_ptr<TTRPGCharactorData> stored;
        std::string entry;
        bool decoded = true;
        // The file's bytes of a character resumed undecoded: read whole when
        // it first becomes current.
        std::string bytes;
        std::optional<std::int32_t> initiative;
        // When it came into play: the order added.
        std::int64_t added = 0;
    };
    // Reads and decodes a character resumed undecoded.
    void EnsureDecoded(int index);
    // Its initiative as its variable gives it.
    std::optional<std::int32_t> InitiativeFromVariable(int index);
    // Sorts the characters (see the rules above), keeping who is current and
    // who holds the turn.
    void Reorder();
    // Index of the macro session `s` kept, in the current character's file
    // as read now; -1 when it is not there.
    int FindKeptMacro(const session::Session& s) const;
    void ClampResources(TDecodedTRPGCharactorData& c) const;

    std::unique_ptr<TTRPGCharactorDataList> FCharactors;
    std::vector<Kept> kept_;  // beside FCharactors, index for index
    std::int32_t FCurrent = -1;
    std::int32_t FRound = 0;
    std::int32_t FTurn = -1;
    TurnSettings turn_;
    int macro_ = -1;
    bool gmMode_ = false;
    std::string initiativeName_ = kInitiativeVariable;
    bool orderByInitiative_ = true;
    std::int64_t nextAdded_ = 0;
};

// A table restored from a session (PlayTable::Restore) with the entries it
// could not read back. It needs no window: a start reads and decodes the
// characters on a thread of its own while the main window is being made.
struct RestoredPlay {
    PlayTable table;
    std::vector<std::string> leftOut;
};
RestoredPlay RestorePlay(const session::Session& s, const PlayTable::ReadEntry& read);

}  // namespace karvelo

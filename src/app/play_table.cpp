/*
 * Keeps the characters in play as a decoded list, FCharactors, and a parallel vector of Kept
 * records, kept_, where record i always belongs to character i. Each record holds the stored file
 * copy, the entry name, the order added, the initiative and, for a character resumed from a
 * session, its unread bytes. Add, Replace, Remove, Restore and Reorder change both sequences
 * together, and Reorder also remaps the current index (FCurrent) and the turn holder (FTurn).
 * CaptureInto writes play into a session, and Restore rebuilds from one, fully decoding only the
 * current character and leaving the rest to EnsureDecoded. Status lines are checked by
 * PreviewStatus and then committed by ApplyStatus.
 */
#include "app/play_table.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <limits>

#include "model/status_command.h"
#include "text/error.h"
#include "text/search.h"
#include "text/sjis.h"

namespace karvelo {

namespace play {

// Resource 0 is bounded by ±kResourceLimit, while every other resource may hold any int32; the
// bounds are int64 so they can be compared with unclamped sums.
std::int64_t NowMin(int k) { return k == 0 ? -kResourceLimit : std::numeric_limits<std::int32_t>::min(); }
std::int64_t NowMax(int k) { return k == 0 ? kResourceLimit : std::numeric_limits<std::int32_t>::max(); }

// Takes an int64 so that callers can add or subtract before clamping without overflow; for k=1, a
// value of 3,000,000,000 becomes INT32_MAX.
std::int32_t ClampNow(int k, std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp(value, NowMin(k), NowMax(k)));
}

// A maximum is never negative and never above kResourceLimit, for any resource.
std::int32_t ClampMax(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, kResourceLimit));
}

}  // namespace play

namespace {

// Clamps an int64 into [lo, hi] and narrows it; the bounds passed must lie within int32.
std::int32_t Clamp32(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return static_cast<std::int32_t>(std::clamp(v, lo, hi));
}

// What play did to a character: its resources and its modifiers.
session::Charactor PlayOf(const TDecodedTRPGCharactorData& c) {
    // Both loops read the character as it is now, so its file values are lost unless ApplyPlay
    // writes this snapshot back.
    session::Charactor play;
    for (int k = 0; k < ParamCount; ++k) play.resources[static_cast<std::size_t>(k)] = {c.ParamNow(k), c.ParamMax(k)};
    for (int i = 0; i < c.Buffs().Count(); ++i) {
        const TTRPGBuff* b = c.Buffs().Items(i);
        session::Modifier m;
        m.name = b->Name();
        m.dice = b->EffectDices();
        m.bonus = b->EffectVal();
        m.tags.assign(b->Tags().begin(), b->Tags().end());
        // A negative count of rounds left is stored as 0.
        m.rounds = std::max(0, b->Left());
        m.checked = b->Checked();
        play.modifiers.push_back(std::move(m));
    }
    return play;
}

// Re-applies it over a character decoded afresh: the values within the
// limits, the modifiers as they were.
void ApplyPlay(TDecodedTRPGCharactorData& c, const session::Charactor& play) {
    for (int k = 0; k < ParamCount; ++k) {
        const session::Resource& r = play.resources[static_cast<std::size_t>(k)];
        // Values coming from a session or from play are clamped again, so an edited session file
        // cannot put a resource outside its limits.
        c.SetParamNow(k, play::ClampNow(k, r.now));
        c.SetParamMax(k, play::ClampMax(r.max));
    }
    // The file's own modifiers are dropped entirely; only the ones from play remain, in their
    // previous order.
    c.Buffs().Clear();
    for (const session::Modifier& m : play.modifiers) {
        TTRPGBuff* b = c.Buffs().Add();
        b->SetName(m.name);
        b->SetEffectDices(m.dice);
        b->SetEffectVal(m.bonus);
        for (const std::string& tag : m.tags) b->Tags().Add(tag);
        b->SetLeft(m.rounds);
        b->SetChecked(m.checked);
    }
}

// The macros as the file holds them: its message lines but the empty ones,
// which decoding skips, so that line i is macro i.
std::vector<std::string> MacroLines(const TTRPGCharactorData& stored) {
    // Non-empty lines are appended in file order, so macro index i here is the same as index i in
    // the decoded Message list.
    std::vector<std::string> lines;
    for (const std::string& line : stored.Message())
        if (!line.empty()) lines.push_back(line);
    return lines;
}

ComposeInputs InputsOf(const TurnSettings& turn) {
    // Only the fate and ad hoc settings are copied; callers set Macro and Modifiers themselves.
    ComposeInputs in;
    in.FateOn = turn.FateOn;
    in.FateCount = turn.FateCount;
    in.AdHoc = turn.AdHoc;
    return in;
}

}  // namespace

// The list is created here and owned through a unique_ptr, which lets the defaulted move
// operations below carry it.
PlayTable::PlayTable() : FCharactors(std::make_unique<TTRPGCharactorDataList>()) {}

PlayTable::~PlayTable() = default;
PlayTable::PlayTable(PlayTable&&) noexcept = default;
PlayTable& PlayTable::operator=(PlayTable&&) noexcept = default;

// leftOut lists the entries that could not be read; those characters are absent from the table.
RestoredPlay RestorePlay(const session::Session& s, const PlayTable::ReadEntry& read) {
    RestoredPlay restored;
    restored.leftOut = restored.table.Restore(s, read);
    return restored;
}

int PlayTable::Count() const { return FCharactors->Count(); }

TDecodedTRPGCharactorData* PlayTable::Charactor(int index) const { return FCharactors->Items(index); }

std::string PlayTable::EntryOf(int index) const {
    // An out-of-range index gives an empty name, not an error.
    if (index < 0 || static_cast<std::size_t>(index) >= kept_.size()) return {};
    return kept_[static_cast<std::size_t>(index)].entry;
}

const TTRPGCharactorData* PlayTable::StoredOf(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= kept_.size()) return nullptr;
    return kept_[static_cast<std::size_t>(index)].stored.get();
}

bool PlayTable::Decoded(int index) const {
    // An index that is out of range counts as decoded, so a caller never tries to decode a
    // character that does not exist.
    if (index < 0 || static_cast<std::size_t>(index) >= kept_.size()) return true;
    return kept_[static_cast<std::size_t>(index)].decoded;
}

void PlayTable::ClampResources(TDecodedTRPGCharactorData& c) const {
    for (int k = 0; k < ParamCount; ++k) {
        c.SetParamNow(k, play::ClampNow(k, c.ParamNow(k)));
        c.SetParamMax(k, play::ClampMax(c.ParamMax(k)));
    }
}

int PlayTable::Add(const TTRPGCharactorData& data, const std::string& entry) {
    // The new item is the last one until Reorder runs below.
    TDecodedTRPGCharactorData* c = FCharactors->Add();
    try {
        // If Assign throws, the half-built item is deleted before rethrowing, so the two sequences
        // keep the same length.
        c->Assign(&data);
    } catch (...) {
        // Character i and its record stay together: neither is kept.
        FCharactors->Delete(FCharactors->Count() - 1);
        throw;
    }
    ClampResources(*c);
    Kept k;
    k.stored = std::make_unique<TTRPGCharactorData>();
    k.stored->Assign(&data);
    k.entry = entry;
    // nextAdded_ only grows, so no two characters share an added value; that is the tie-breaker
    // Reorder relies on.
    k.added = nextAdded_++;
    kept_.push_back(std::move(k));
    const int index = FCharactors->Count() - 1;
    // This runs only after the record has been pushed, because InitiativeFromVariable reaches
    // kept_ at this index through EnsureDecoded.
    kept_.back().initiative = InitiativeFromVariable(index);
    Reorder();
    // Reorder may have moved the new item, so it is found again by pointer to return its index
    // after sorting.
    for (int i = 0; i < Count(); ++i)
        if (Charactor(i) == c) return i;
    return index;
}

void PlayTable::Replace(int index, const TTRPGCharactorData& data, const std::string& entry, bool keepPlay) {
    TDecodedTRPGCharactorData* c = Charactor(index);
    if (!c) return;
    // Play is captured before Assign overwrites the character; with keepPlay set it goes back on
    // top of the new file's values.
    const session::Charactor play = PlayOf(*c);
    c->Assign(&data);
    if (keepPlay) ApplyPlay(*c, play);
    else ClampResources(*c);
    Kept& k = kept_[static_cast<std::size_t>(index)];
    if (!k.stored) k.stored = std::make_unique<TTRPGCharactorData>();
    k.stored->Assign(&data);
    k.entry = entry;
    k.decoded = true;
    // Initiative is taken afresh from the file only when play is discarded; otherwise the value
    // from play stays.
    if (!keepPlay) k.initiative = InitiativeFromVariable(index);
    // The new file may have different macros, so a macro picked on the current character is
    // cleared.
    if (index == FCurrent) macro_ = -1;
    Reorder();
}

void PlayTable::Remove(int index) {
    if (!Charactor(index)) return;
    // Both flags are taken before the delete shifts every later index down by one.
    const bool wasCurrent = index == FCurrent, heldTheTurn = index == FTurn;
    FCharactors->Delete(index);
    kept_.erase(kept_.begin() + index);
    if (wasCurrent) {
        FCurrent = -1;
        macro_ = -1;
    } else if (index < FCurrent) {
        --FCurrent;
    }
    // Example: with three characters and the turn at index 2, removing index 2 leaves Count() at
    // 2, so the round advances and the turn goes to index 0.
    if (heldTheTurn) {
        // The turn passes on: to the one that stood after it, now at its
        // index, or past the last to the next round.
        if (index < Count()) {
            FTurn = index;
        } else {
            FTurn = -1;
            if (Count() > 0) {
                AdvanceRound();
                FTurn = 0;
            }
        }
        // The new turn holder becomes current only when the removed character was the current one;
        // otherwise the current selection stays.
        if (wasCurrent && FTurn >= 0) Select(FTurn);
    } else if (index < FTurn) {
        --FTurn;
    }
}

void PlayTable::RenameEntry(const std::string& from, const std::string& to) {
    // Every record with that entry is renamed, since one file may be in play more than once.
    for (Kept& k : kept_)
        if (k.entry == from) k.entry = to;
}

void PlayTable::Clear() {
    // nextAdded_, the turn settings, the initiative name and the ordering flag are left as they
    // are; only the characters, the selection, the round and the turn are reset.
    FCharactors->Clear();
    kept_.clear();
    FCurrent = -1;
    FRound = 0;
    FTurn = -1;
    macro_ = -1;
}

void PlayTable::Select(int index) {
    // An index without a character deselects instead of failing.
    if (!Charactor(index)) index = -1;
    // Decoding happens before the character becomes current, so its macros and variables are
    // complete when it is shown.
    EnsureDecoded(index);
    FCurrent = index;
    // Selecting always clears the picked macro, even when the index stays the same.
    macro_ = -1;
}

void PlayTable::EnsureDecoded(int index) {
    if (!Charactor(index)) return;
    Kept& k = kept_[static_cast<std::size_t>(index)];
    // A character with no stored file, or one that is already decoded, is only marked as decoded.
    if (!k.decoded && k.stored) {
        // Resumed with its name, resources and modifiers only: read whole
        // and decoded now, with what play did to it kept.
        k.stored->LoadFromText(k.bytes);
        // The raw bytes are needed only once, so they are released after parsing.
        k.bytes = std::string();
        TDecodedTRPGCharactorData* c = Charactor(index);
        // The header-only character already carries the session's resources and modifiers; they
        // are captured so the full Assign does not discard them.
        const session::Charactor play = PlayOf(*c);
        c->Assign(k.stored.get());
        ApplyPlay(*c, play);
    }
    k.decoded = true;
}

// ---------------------------------------------------------------- the order of play

std::optional<std::int32_t> PlayTable::InitiativeFromVariable(int index) {
    // The character is decoded first, because a header-only character has no variables; the result
    // is nullopt when the variable is absent, and may still be empty when the evaluation gives no
    // value.
    EnsureDecoded(index);
    const TDecodedTRPGCharactorData* c = Charactor(index);
    if (!c || c->Values().IndexOfName(initiativeName_) < 0) return std::nullopt;
    return status::Evaluate("{" + initiativeName_ + "}", c->Values()).value;
}

void PlayTable::Reorder() {
    const int n = Count();
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
    // A total order: initiative (highest first, none last), then the order
    // added, which no two characters share.
    auto before = [this](int a, int b) {
        const Kept& x = kept_[static_cast<std::size_t>(a)];
        const Kept& y = kept_[static_cast<std::size_t>(b)];
        // Initiative is compared only when ordering by it is on; otherwise only the order added
        // counts.
        if (orderByInitiative_ && x.initiative != y.initiative) {
            // When just one of the two has an initiative, that one goes first; a character without
            // one goes after every character that has one.
            if (!x.initiative || !y.initiative) return x.initiative.has_value();
            return *x.initiative > *y.initiative;
        }
        return x.added < y.added;
    };
    // Example: initiatives 12, none and 15 for added 0, 1 and 2 sort to order [2, 0, 1].
    std::sort(order.begin(), order.end(), before);
    bool same = true;
    for (int i = 0; i < n; ++i) same = same && order[static_cast<std::size_t>(i)] == i;
    // If nothing moves, the list and the indices stay untouched.
    if (same) return;
    // Where each character goes, by the item itself: the owning list sorts
    // its items in place.
    std::vector<int> rank(static_cast<std::size_t>(n));
    // This inverts the permutation: order holds the old index at each new position, and rank holds
    // the new position of each old index. For order [2, 0, 1], rank is [1, 2, 0].
    for (int i = 0; i < n; ++i) rank[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = i;
    std::vector<std::pair<const TSongData*, int>> rankOf;
    for (int i = 0; i < n; ++i) rankOf.emplace_back(Charactor(i), rank[static_cast<std::size_t>(i)]);
    // Sorted by pointer so that each item's rank can be found by binary search during the list's
    // own sort.
    std::sort(rankOf.begin(), rankOf.end());
    auto rankOfItem = [&rankOf](const TSongData& item) {
        // Pairing with INT_MIN makes lower_bound land on the entry with exactly this pointer,
        // whatever its rank.
        return std::lower_bound(rankOf.begin(), rankOf.end(), std::make_pair(&item, INT_MIN))->second;
    };
    // The comparator returns a difference of ranks; ranks run from 0 to n-1, so the subtraction
    // cannot overflow.
    FCharactors->Sort([&](const TSongData& a, const TSongData& b) { return rankOfItem(a) - rankOfItem(b); });
    std::vector<Kept> kept(static_cast<std::size_t>(n));
    // Each record moves to its character's new position, so record i and character i stay paired.
    for (int i = 0; i < n; ++i)
        kept[static_cast<std::size_t>(rank[static_cast<std::size_t>(i)])] =
            std::move(kept_[static_cast<std::size_t>(i)]);
    kept_ = std::move(kept);
    // The selection and the turn follow their characters to the new indices.
    if (FCurrent >= 0) FCurrent = rank[static_cast<std::size_t>(FCurrent)];
    if (FTurn >= 0) FTurn = rank[static_cast<std::size_t>(FTurn)];
}

void PlayTable::SetInitiativeName(const std::string& name) {
    initiativeName_ = name;
    // This decodes every character and overwrites initiatives set by hand with values taken from
    // the new variable.
    for (int i = 0; i < Count(); ++i) kept_[static_cast<std::size_t>(i)].initiative = InitiativeFromVariable(i);
    Reorder();
}

std::optional<std::int32_t> PlayTable::InitiativeOf(int index) const {
    if (!Charactor(index)) return std::nullopt;
    return kept_[static_cast<std::size_t>(index)].initiative;
}

void PlayTable::SetInitiative(int index, std::optional<std::int32_t> value) {
    if (!Charactor(index)) return;
    // Setting nullopt sends the character after all those that have an initiative when ordering by
    // it is on.
    kept_[static_cast<std::size_t>(index)].initiative = value;
    Reorder();
}

void PlayTable::SetOrderByInitiative(bool on) {
    orderByInitiative_ = on;
    // Turning the ordering off falls back to the order added.
    Reorder();
}

void PlayTable::NextTurn() {
    // NextTurn does nothing when the table is empty.
    if (Count() == 0) return;
    int next = FTurn + 1;
    if (FTurn < 0) {
        next = 0;
    } else if (next >= Count()) {
        AdvanceRound();  // which puts the turn before the first
        next = 0;
    }
    FTurn = next;
    // Taking the turn also makes the character current and clears its picked macro.
    Select(next);
}

std::int32_t PlayTable::SetNowOf(int index, int k, std::int64_t value) {
    TDecodedTRPGCharactorData* c = Charactor(index);
    if (!c || k < 0 || k >= ParamCount) return 0;
    c->SetParamNow(k, play::ClampNow(k, value));
    // The value returned is the one actually stored after clamping; an invalid index or resource
    // gives 0.
    return c->ParamNow(k);
}

std::int32_t PlayTable::SetMaxOf(int index, int k, std::int64_t value) {
    TDecodedTRPGCharactorData* c = Charactor(index);
    if (!c || k < 0 || k >= ParamCount) return 0;
    const std::int64_t oldMax = c->ParamMax(k);
    const std::int32_t newMax = play::ClampMax(value);
    c->SetParamMax(k, newMax);
    // The current value moves by the same amount the clamped maximum moved. Example: now 8 with
    // max 10 becomes 13 when the max is set to 15, and 3 when it is set to 5.
    c->SetParamNow(k, play::ClampNow(k, static_cast<std::int64_t>(c->ParamNow(k)) + (newMax - oldMax)));
    return newMax;
}

// Both shortcuts act on the current character, and do nothing, returning 0, when there is none.
std::int32_t PlayTable::SetNow(int k, std::int64_t value) { return SetNowOf(FCurrent, k, value); }
std::int32_t PlayTable::SetMax(int k, std::int64_t value) { return SetMaxOf(FCurrent, k, value); }

void PlayTable::AddModifier(const TTRPGBuff& buff) {
    TDecodedTRPGCharactorData* c = CurrentCharactor();
    if (!c) return;
    // The buff is copied into a new item at the end of the current character's list.
    c->Buffs().Add()->Assign(&buff);
}

void PlayTable::ReplaceModifier(int row, const TTRPGBuff& buff) {
    TDecodedTRPGCharactorData* c = CurrentCharactor();
    TTRPGBuff* b = c ? c->Buffs().Items(row) : nullptr;
    // A row that does not exist is ignored.
    if (b) b->Assign(&buff);
}

bool PlayTable::CheckModifier(int row, bool checked) {
    TDecodedTRPGCharactorData* c = CurrentCharactor();
    TTRPGBuff* b = c ? c->Buffs().Items(row) : nullptr;
    // Returns true only when the checked state actually changes, so callers can skip a redraw.
    if (!b || b->Checked() == checked) return false;
    b->SetChecked(checked);
    return true;
}

void PlayTable::RemoveModifier(int row) {
    TDecodedTRPGCharactorData* c = CurrentCharactor();
    // The delete runs only for a row that exists.
    if (c && c->Buffs().Items(row)) c->Buffs().Delete(row);
}

void PlayTable::ClearModifiers() {
    if (TDecodedTRPGCharactorData* c = CurrentCharactor()) c->Buffs().Clear();
}

void PlayTable::AdvanceRound() {
    // A new round: nobody has had a turn in it yet.
    FTurn = -1;
    // The round count stops at INT32_MAX instead of wrapping.
    if (FRound < INT32_MAX) ++FRound;
    // Every character's modifiers advance, decoded or not.
    for (int i = 0; i < FCharactors->Count(); ++i) FCharactors->Items(i)->Buffs().AdvanceRound();
}

void PlayTable::ResetRound() {
    // Only the count and the turn are reset; modifiers keep the rounds they have left.
    FRound = 0;
    FTurn = -1;
}

void PlayTable::SetTurn(const TurnSettings& turn) {
    turn_ = turn;
    // The fate count and each ad hoc bonus are clamped, so values loaded from a session stay in
    // range.
    turn_.FateCount = Clamp32(turn.FateCount, 0, play::kMaxFateCount);
    for (AdHocModifier& a : turn_.AdHoc) a.Bonus = Clamp32(a.Bonus, -play::kBonusLimit, play::kBonusLimit);
}

void PlayTable::PickMacro(int index) {
    const TDecodedTRPGCharactorData* c = CurrentCharactor();
    // An index that is missing from the current character's macros, or any index when nobody is
    // current, stores -1.
    macro_ = c && c->Message().Items(index) ? index : -1;
}

std::optional<ComposeResult> PlayTable::Compose() const {
    const TDecodedTRPGCharactorData* c = CurrentCharactor();
    const TTRPGResLine* macro = c ? c->Message().Items(macro_) : nullptr;
    // Nothing is composed without a current character and a picked macro.
    if (!macro) return std::nullopt;
    ComposeInputs in = InputsOf(turn_);
    in.Macro = macro;
    in.Modifiers = &c->Buffs();
    return ComposeCommandText(in);
}

std::string PlayTable::PickedMacroLine() const {
    const TTRPGCharactorData* stored = StoredOf(FCurrent);
    // The line is read from the stored file rather than the decoded list, so it can be matched by
    // text against the file as it is later.
    if (!stored || macro_ < 0) return {};
    const std::vector<std::string> lines = MacroLines(*stored);
    return static_cast<std::size_t>(macro_) < lines.size() ? lines[static_cast<std::size_t>(macro_)] : std::string();
}

void PlayTable::CaptureInto(session::Session& s, const std::string& command) const {
    s.charactors.clear();
    for (int i = 0; i < FCharactors->Count(); ++i) {
        session::Charactor c = PlayOf(*FCharactors->Items(i));
        c.entry = EntryOf(i);
        // The initiative comes from the record rather than the file, so one set by hand is saved
        // too.
        c.initiative = kept_[static_cast<std::size_t>(i)].initiative;
        // The order added, counted from 0 among these.
        c.added = 0;
        for (const Kept& other : kept_)
            if (other.added < kept_[static_cast<std::size_t>(i)].added) ++c.added;
        s.charactors.push_back(std::move(c));
    }
    s.current = FCurrent;
    s.turnHolder = FTurn;
    // The default variable name is saved as an empty string, and Restore turns an empty string
    // back into the default.
    s.initiativeName = initiativeName_ == kInitiativeVariable ? std::string() : initiativeName_;
    s.orderByInitiative = orderByInitiative_;
    s.round = FRound;
    s.turn.fate = turn_.FateOn;
    s.turn.fateCount = turn_.FateCount;
    for (std::size_t k = 0; k < 3; ++k) {
        const AdHocModifier& a = turn_.AdHoc[k];
        s.turn.adHoc[k] = {a.On, a.Dice, a.Bonus, a.Note};
    }
    s.turn.swapped = turn_.Swapped;
    s.macro = macro_;
    s.macroLine = PickedMacroLine();
    s.command = command;
    // Without a picked macro the box holds what nothing recomposes: it is
    // kept as it is.
    const std::optional<ComposeResult> composed = Compose();
    // The box counts as edited when nothing recomposes it or when its text differs from the fresh
    // composition, and then CommandToShow gives it back as it was.
    s.commandEdited = !composed || composed->Text != command;
}

int PlayTable::FindKeptMacro(const session::Session& s) const {
    const TTRPGCharactorData* stored = StoredOf(FCurrent);
    // Nothing is picked without a stored file for the current character or without a saved macro
    // index.
    if (!stored || s.macro < 0) return -1;
    const std::vector<std::string> lines = MacroLines(*stored);
    if (s.macroLine.empty()) {
        // A session of the first format keeps the index alone: the macro
        // there is taken only while it still composes what the box held,
        // so that a changed file never has another macro picked.
        if (static_cast<std::size_t>(s.macro) >= lines.size()) return -1;
        const TDecodedTRPGCharactorData* c = CurrentCharactor();
        ComposeInputs in = InputsOf(turn_);
        // Items may return null for an index the decoded list lacks, and the check below rejects
        // that case.
        in.Macro = c->Message().Items(s.macro);
        in.Modifiers = &c->Buffs();
        return in.Macro && ComposeCommandText(in).Text == s.command ? s.macro : -1;
    }
    // By its line; among equal lines the one nearest to where it was.
    int found = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != s.macroLine) continue;
        const int at = static_cast<int>(i);
        // Example: a saved index of 4 with matching lines at 1 and 6 picks 6, whose distance is 2
        // against 3; on a tie the earlier line stays.
        if (found < 0 || std::abs(at - s.macro) < std::abs(found - s.macro)) found = at;
    }
    return found;
}

std::vector<std::string> PlayTable::Restore(const session::Session& s, const ReadEntry& read) {
    std::vector<std::string> leftOut;
    // Clear runs first, so the indices below count only the characters that were read
    // successfully.
    Clear();
    initiativeName_ = s.initiativeName.empty() ? std::string(kInitiativeVariable) : s.initiativeName;
    orderByInitiative_ = s.orderByInitiative;
    int current = -1, turnHolder = -1;
    for (std::size_t i = 0; i < s.charactors.size(); ++i) {
        const session::Charactor& kept = s.charactors[i];
        std::string bytes;
        try {
            // A session file cannot name a file outside Settings: it was
            // refused as a whole if any entry could.
            if (!session::IsResumableEntry(kept.entry)) throw FileError(kept.entry);
            bytes = read(kept.entry);
        } catch (const Error&) {
            leftOut.push_back(kept.entry);
            continue;
        }
        // A session of the first format has no initiative: the characters
        // are read whole, to take it from their variable.
        const bool firstFormat = kept.added < 0;
        // The current character is parsed in full; in a session of the first format every
        // character is.
        const bool isCurrent = static_cast<std::int32_t>(i) == s.current || firstFormat;
        auto stored = std::make_unique<TTRPGCharactorData>();
        TDecodedTRPGCharactorData* c = FCharactors->Add();
        if (isCurrent) {
            stored->LoadFromText(bytes);
            c->Assign(stored.get());
        } else {
            // The name and the resources, what the GM list shows; the rest
            // of the file is read when the character is first shown.
            stored->LoadHeaderFromText(bytes);
            // Only the header is parsed, and the unread bytes are kept on the record for
            // EnsureDecoded.
            stored->AssignTo(c);
        }
        // Play is applied over whatever was parsed, so even a header-only character shows its
        // saved resources.
        ApplyPlay(*c, kept);
        Kept k;
        k.stored = std::move(stored);
        k.entry = kept.entry;
        k.decoded = isCurrent;
        if (!isCurrent) k.bytes = std::move(bytes);
        // In the first format the position in the file stands in for the order added.
        k.added = firstFormat ? static_cast<std::int64_t>(i) : kept.added;
        k.initiative = kept.initiative;
        kept_.push_back(std::move(k));
        const int index = FCharactors->Count() - 1;
        if (firstFormat) kept_.back().initiative = InitiativeFromVariable(index);
        // Indices are remapped because skipped entries shift later ones down. Example: with
        // entries 0, 1 and 2, where 1 fails and s.current is 2, the current index becomes 1.
        if (static_cast<std::int32_t>(i) == s.current) current = index;
        if (static_cast<std::int32_t>(i) == s.turnHolder) turnHolder = index;
    }
    // New additions count on from above every restored added value, so Reorder's tie-breaker stays
    // total.
    for (const Kept& k : kept_) nextAdded_ = std::max(nextAdded_, k.added + 1);
    FCurrent = current;
    FTurn = turnHolder;
    // Reorder runs after FCurrent and FTurn are set, so it remaps both.
    Reorder();
    // A negative round read from the session becomes 0.
    FRound = std::max(0, s.round);
    TurnSettings turn;
    turn.FateOn = s.turn.fate;
    turn.FateCount = s.turn.fateCount;
    for (std::size_t k = 0; k < 3; ++k) {
        const session::AdHoc& a = s.turn.adHoc[k];
        turn.AdHoc[k] = {a.on, a.dice, a.bonus, a.note};
    }
    turn.Swapped = s.turn.swapped;
    SetTurn(turn);

    // The macro is found last, once FCurrent points at the character's final position.
    macro_ = FindKeptMacro(s);
    return leftOut;
}

PlayTable::StatusPreview PlayTable::PreviewStatus(std::string_view line) {
    StatusPreview p;
    auto refuse = [&p](const std::string& why) {
        p.rows.push_back("× " + why);
        p.valid = false;
        return p;
    };

    // Whose: the current character, or the one "@" names.
    const auto folded = [](std::string_view s) { return text::FoldForSearch(s); };
    // The first parse knows no names; it only finds whether the line addresses someone with "@",
    // and whom.
    status::Command command = status::Parse(line, {});
    if (command.addressed) {
        if (!gmMode_) return refuse("「@名前」で選べるのはGM用モードだけです");
        const text::SearchQuery query(command.address);
        if (query.Empty()) return refuse("「@」のあとにキャラクターの名前を書いてください");
        std::vector<int> found, exact;
        for (int i = 0; i < Count(); ++i) {
            const std::string& name = Charactor(i)->Name();
            if (!query.MatchesText(name)) continue;
            found.push_back(i);
            if (folded(name) == folded(command.address)) exact.push_back(i);
        }
        // A single exact match after folding wins over partial matches; otherwise every partial
        // match counts, and more than one is refused with their names listed.
        if (exact.size() == 1) found = exact;
        if (found.empty()) return refuse("「" + command.address + "」に当たるキャラクターがいません");
        if (found.size() > 1) {
            std::string names;
            for (int i : found) names += (names.empty() ? "" : "、") + Charactor(i)->Name();
            return refuse("「" + command.address + "」に当たるキャラクターが" + std::to_string(found.size()) +
                          "人います（" + names + "）");
        }
        p.target = found.front();
    } else {
        p.target = FCurrent;
    }
    const TDecodedTRPGCharactorData* c = Charactor(p.target);
    if (!c) return refuse("キャラクターが選ばれていません");

    // The names are the character's own resource names, whatever the case
    // and width; read again knowing them (a name may hold "-").
    auto resourceOf = [&](std::string_view name) {
        const std::u16string n = folded(text::TrimBlank(name));
        for (int k = 0; k < ParamCount; ++k)
            if (!c->ParamName(k).empty() && folded(c->ParamName(k)) == n) return k;
        return -1;
    };
    // The initiative is changed as a status too (":イニシアティブ=12").
    auto isInitiative = [&](std::string_view name) { return folded(text::TrimBlank(name)) == folded(initiativeName_); };
    // The second parse is told which names are resources or the initiative, so a name that
    // contains "-" is read as one name.
    command = status::Parse(line, [&](std::string_view name) { return resourceOf(name) >= 0 || isInitiative(name); });
    if (!command.error.empty()) return refuse(command.error);

    const std::string who = command.addressed ? "[" + c->Name() + "] " : "";
    // Changes are worked out on a copy of the current values, so several changes in one line build
    // on one another.
    for (int k = 0; k < ParamCount; ++k) p.after[static_cast<std::size_t>(k)] = {c->ParamNow(k), c->ParamMax(k)};
    p.initiativeAfter = kept_[static_cast<std::size_t>(p.target)].initiative;
    p.valid = true;
    std::string announced;
    auto shown = [](const std::optional<std::int32_t>& v) { return v ? std::to_string(*v) : std::string("なし"); };
    for (const status::Change& change : command.changes) {
        const int k = resourceOf(change.name);
        std::string why;
        std::optional<std::int64_t> value;
        // A name counts as the initiative only when no resource of the character has the same
        // name.
        if (k < 0 && isInitiative(change.name)) {
            if (change.field == status::Field::Max) {
                why = "「" + initiativeName_ + "」には最大値がありません";
            } else if (change.op != '=' && !p.initiativeAfter) {
                why = "「" + initiativeName_ + "」の値がまだありません（= で決めてください）";
            } else {
                status::Value v = Evaluate(p.target, change.expression);
                if (v.value) {
                    // For "=" the base does not matter; for "+" and "-" the check above guarantees
                    // there is a value.
                    const std::int64_t base = p.initiativeAfter.value_or(0);
                    const std::int64_t wanted = change.op == '+'   ? base + *v.value
                                                : change.op == '-' ? base - *v.value
                                                                   : *v.value;
                    // Sums that fall outside int32 are refused rather than clamped, unlike
                    // resources.
                    if (wanted < INT32_MIN || wanted > INT32_MAX) {
                        why = "数が大きすぎます";
                    } else {
                        const std::optional<std::int32_t> before = p.initiativeAfter;
                        p.initiativeAfter = static_cast<std::int32_t>(wanted);
                        p.initiativeChanged = true;
                        p.rows.push_back(who + initiativeName_ + " " + shown(before) + " → " +
                                         shown(p.initiativeAfter));
                        announced += (announced.empty() ? "" : "、") + initiativeName_ + " : " + shown(before) + " → " +
                                     shown(p.initiativeAfter);
                        continue;
                    }
                } else {
                    why = v.error;
                }
            }
        } else if (k < 0) {
            std::string names;
            for (int j = 0; j < ParamCount; ++j)
                if (c->ParamType(j) != tpcNone && !c->ParamName(j).empty())
                    names += (names.empty() ? "" : "、") + c->ParamName(j);
            // The message lists every defined resource name and then the initiative name.
            names += (names.empty() ? "" : "、") + initiativeName_;
            why = "「" + change.name + "」というステータスはありません（" + names + "）";
        } else if (c->ParamType(k) == tpcNone) {
            why = "「" + c->ParamName(k) + "」は「定義しない」になっています";
        } else if (change.field == status::Field::Max && c->ParamType(k) != tpcNowMax) {
            why = "「" + c->ParamName(k) + "」には最大値がありません";
        } else {
            status::Value v = Evaluate(p.target, change.expression);
            value = v.value;
            why = v.error;
        }
        if (!value) {
            p.rows.push_back("× " + change.name + (change.field == status::Field::Max ? "/" : "") +
                             std::string(1, change.op) + change.expression + "：" + why);
            p.valid = false;
            continue;
        }
        auto& [now, max] = p.after[static_cast<std::size_t>(k)];
        const std::int32_t oldNow = now, oldMax = max;
        // A change to the maximum builds on the maximum and shifts the current value as SetMaxOf
        // does; any other change builds on the current value.
        const std::int64_t base = change.field == status::Field::Max ? max : now;
        const std::int64_t wanted = change.op == '+' ? base + *value : change.op == '-' ? base - *value : *value;
        std::string limit;
        if (change.field == status::Field::Max) {
            max = play::ClampMax(wanted);
            const std::int64_t follows = static_cast<std::int64_t>(now) + (max - oldMax);
            now = play::ClampNow(k, follows);
            // The limit label says whether the maximum or the shifted current value was held down
            // by an upper bound or raised by a lower one.
            if (max != wanted || now != follows) limit = max < wanted || now < follows ? "（上限）" : "（下限）";
        } else {
            now = play::ClampNow(k, wanted);
            if (now != wanted) limit = now < wanted ? "（上限）" : "（下限）";
        }
        const bool both = change.field == status::Field::Max;
        const std::string from = both ? std::to_string(oldNow) + "/" + std::to_string(oldMax) : std::to_string(oldNow);
        const std::string to = both ? std::to_string(now) + "/" + std::to_string(max) : std::to_string(now);
        p.rows.push_back(who + c->ParamName(k) + " " + from + " → " + to + limit);
        announced += (announced.empty() ? "" : "、") + c->ParamName(k) + " : " + from + " → " + to;
    }
    // The announcement is set only when every change was valid; invalid rows keep p.valid false.
    if (p.valid) p.announcement = "[" + c->Name() + "] " + announced;
    return p;
}

PlayTable::StatusPreview PlayTable::ApplyStatus(std::string_view line) {
    // Nothing changes unless the whole preview is valid.
    StatusPreview p = PreviewStatus(line);
    TDecodedTRPGCharactorData* c = Charactor(p.target);
    if (!p.valid || !c) return p;
    for (int k = 0; k < ParamCount; ++k) {
        // The previewed values are committed, with each maximum written before its current value.
        c->SetParamMax(k, p.after[static_cast<std::size_t>(k)].second);
        c->SetParamNow(k, p.after[static_cast<std::size_t>(k)].first);
    }
    if (p.initiativeChanged) {
        // The character may move in the order: its index is told as it is
        // afterwards.
        SetInitiative(p.target, p.initiativeAfter);
        // SetInitiative may reorder the table, so the character is found again by pointer.
        for (int i = 0; i < Count(); ++i)
            if (Charactor(i) == c) p.target = i;
    }
    return p;
}

status::Value PlayTable::Evaluate(int index, std::string_view expression) {
    const TDecodedTRPGCharactorData* c = Charactor(index);
    // Without a character, the expression is evaluated against an empty variable list.
    if (!c) return status::Evaluate(expression, TTRPGVariableList());
    // The character is decoded first unless FindFrom returns 0 for "{", and the evaluation reads
    // the decoded character's values.
    if (text::FindFrom("{", expression, 1) != 0) EnsureDecoded(index);
    return status::Evaluate(expression, c->Values());
}

std::string PlayTable::CommandToShow(const session::Session& s) const {
    // An edited command is returned as saved; otherwise it is composed again from the macro as the
    // file holds it now, or left empty when no macro is picked.
    if (s.commandEdited) return s.command;
    const std::optional<ComposeResult> composed = Compose();
    return composed ? composed->Text : std::string();
}

}  // namespace karvelo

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

std::int64_t NowMin(int k) { return k == 0 ? -kResourceLimit : std::numeric_limits<std::int32_t>::min(); }
std::int64_t NowMax(int k) { return k == 0 ? kResourceLimit : std::numeric_limits<std::int32_t>::max(); }

std::int32_t ClampNow(int k, std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp(value, NowMin(k), NowMax(k)));
}

std::int32_t ClampMax(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, kResourceLimit));
}

}  // namespace play

namespace {

std::int32_t Clamp32(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return static_cast<std::int32_t>(std::clamp(v, lo, hi));
}

// What play did to a character: its resources and its modifiers.
session::Charactor PlayOf(const TDecodedTRPGCharactorData& c) {
    session::Charactor play;
    for (int k = 0; k < ParamCount; ++k) play.resources[static_cast<std::size_t>(k)] = {c.ParamNow(k), c.ParamMax(k)};
    for (int i = 0; i < c.Buffs().Count(); ++i) {
        const TTRPGBuff* b = c.Buffs().Items(i);
        session::Modifier m;
        m.name = b->Name();
        m.dice = b->EffectDices();
        m.bonus = b->EffectVal();
        m.tags.assign(b->Tags().begin(), b->Tags().end());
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
        c.SetParamNow(k, play::ClampNow(k, r.now));
        c.SetParamMax(k, play::ClampMax(r.max));
    }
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
    std::vector<std::string> lines;
    for (const std::string& line : stored.Message())
        if (!line.empty()) lines.push_back(line);
    return lines;
}

ComposeInputs InputsOf(const TurnSettings& turn) {
    ComposeInputs in;
    in.FateOn = turn.FateOn;
    in.FateCount = turn.FateCount;
    in.AdHoc = turn.AdHoc;
    return in;
}

}  // namespace

PlayTable::PlayTable() : FCharactors(std::make_unique<TTRPGCharactorDataList>()) {}

PlayTable::~PlayTable() = default;
PlayTable::PlayTable(PlayTable&&) noexcept = default;
PlayTable& PlayTable::operator=(PlayTable&&) noexcept = default;

RestoredPlay RestorePlay(const session::Session& s, const PlayTable::ReadEntry& read) {
    RestoredPlay restored;
    restored.leftOut = restored.table.Restore(s, read);
    return restored;
}

int PlayTable::Count() const { return FCharactors->Count(); }

TDecodedTRPGCharactorData* PlayTable::Charactor(int index) const { return FCharactors->Items(index); }

std::string PlayTable::EntryOf(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= kept_.size()) return {};
    return kept_[static_cast<std::size_t>(index)].entry;
}

const TTRPGCharactorData* PlayTable::StoredOf(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= kept_.size()) return nullptr;
    return kept_[static_cast<std::size_t>(index)].stored.get();
}

bool PlayTable::Decoded(int index) const {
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
    TDecodedTRPGCharactorData* c = FCharactors->Add();
    try {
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
    kept_.push_back(std::move(k));
    return FCharactors->Count() - 1;
}

void PlayTable::Replace(int index, const TTRPGCharactorData& data, const std::string& entry, bool keepPlay) {
    TDecodedTRPGCharactorData* c = Charactor(index);
    if (!c) return;
    const session::Charactor play = PlayOf(*c);
    c->Assign(&data);
    if (keepPlay) ApplyPlay(*c, play);
    else ClampResources(*c);
    Kept& k = kept_[static_cast<std::size_t>(index)];
    if (!k.stored) k.stored = std::make_unique<TTRPGCharactorData>();
    k.stored->Assign(&data);
    k.entry = entry;
    k.decoded = true;
    if (index == FCurrent) macro_ = -1;
}

void PlayTable::Remove(int index) {
    if (!Charactor(index)) return;
    FCharactors->Delete(index);
    kept_.erase(kept_.begin() + index);
    if (index == FCurrent) {
        FCurrent = -1;
        macro_ = -1;
    } else if (index < FCurrent) {
        --FCurrent;
    }
}

void PlayTable::RenameEntry(const std::string& from, const std::string& to) {
    for (Kept& k : kept_)
        if (k.entry == from) k.entry = to;
}

void PlayTable::Clear() {
    FCharactors->Clear();
    kept_.clear();
    FCurrent = -1;
    FRound = 0;
    macro_ = -1;
}

void PlayTable::Select(int index) {
    if (!Charactor(index)) index = -1;
    if (index >= 0) {
        Kept& k = kept_[static_cast<std::size_t>(index)];
        if (!k.decoded && k.stored) {
            // Resumed with its name, resources and modifiers only: read whole
            // and decoded now, with what play did to it kept.
            k.stored->LoadFromText(k.bytes);
            k.bytes = std::string();
            TDecodedTRPGCharactorData* c = Charactor(index);
            const session::Charactor play = PlayOf(*c);
            c->Assign(k.stored.get());
            ApplyPlay(*c, play);
        }
        k.decoded = true;
    }
    FCurrent = index;
    macro_ = -1;
}

std::int32_t PlayTable::SetNowOf(int index, int k, std::int64_t value) {
    TDecodedTRPGCharactorData* c = Charactor(index);
    if (!c || k < 0 || k >= ParamCount) return 0;
    c->SetParamNow(k, play::ClampNow(k, value));
    return c->ParamNow(k);
}

std::int32_t PlayTable::SetMaxOf(int index, int k, std::int64_t value) {
    TDecodedTRPGCharactorData* c = Charactor(index);
    if (!c || k < 0 || k >= ParamCount) return 0;
    const std::int64_t oldMax = c->ParamMax(k);
    const std::int32_t newMax = play::ClampMax(value);
    c->SetParamMax(k, newMax);
    c->SetParamNow(k, play::ClampNow(k, static_cast<std::int64_t>(c->ParamNow(k)) + (newMax - oldMax)));
    return newMax;
}

std::int32_t PlayTable::SetNow(int k, std::int64_t value) { return SetNowOf(FCurrent, k, value); }
std::int32_t PlayTable::SetMax(int k, std::int64_t value) { return SetMaxOf(FCurrent, k, value); }

void PlayTable::AddModifier(const TTRPGBuff& buff) {
    TDecodedTRPGCharactorData* c = CurrentCharactor();
    if (!c) return;
    c->Buffs().Add()->Assign(&buff);
}

void PlayTable::ReplaceModifier(int row, const TTRPGBuff& buff) {
    TDecodedTRPGCharactorData* c = CurrentCharactor();
    TTRPGBuff* b = c ? c->Buffs().Items(row) : nullptr;
    if (b) b->Assign(&buff);
}

bool PlayTable::CheckModifier(int row, bool checked) {
    TDecodedTRPGCharactorData* c = CurrentCharactor();
    TTRPGBuff* b = c ? c->Buffs().Items(row) : nullptr;
    if (!b || b->Checked() == checked) return false;
    b->SetChecked(checked);
    return true;
}

void PlayTable::RemoveModifier(int row) {
    TDecodedTRPGCharactorData* c = CurrentCharactor();
    if (c && c->Buffs().Items(row)) c->Buffs().Delete(row);
}

void PlayTable::ClearModifiers() {
    if (TDecodedTRPGCharactorData* c = CurrentCharactor()) c->Buffs().Clear();
}

void PlayTable::AdvanceRound() {
    if (FRound < INT32_MAX) ++FRound;
    for (int i = 0; i < FCharactors->Count(); ++i) FCharactors->Items(i)->Buffs().AdvanceRound();
}

void PlayTable::ResetRound() { FRound = 0; }

void PlayTable::SetTurn(const TurnSettings& turn) {
    turn_ = turn;
    turn_.FateCount = Clamp32(turn.FateCount, 0, play::kMaxFateCount);
    for (AdHocModifier& a : turn_.AdHoc) a.Bonus = Clamp32(a.Bonus, -play::kBonusLimit, play::kBonusLimit);
}

void PlayTable::PickMacro(int index) {
    const TDecodedTRPGCharactorData* c = CurrentCharactor();
    macro_ = c && c->Message().Items(index) ? index : -1;
}

std::optional<ComposeResult> PlayTable::Compose() const {
    const TDecodedTRPGCharactorData* c = CurrentCharactor();
    const TTRPGResLine* macro = c ? c->Message().Items(macro_) : nullptr;
    if (!macro) return std::nullopt;
    ComposeInputs in = InputsOf(turn_);
    in.Macro = macro;
    in.Modifiers = &c->Buffs();
    return ComposeCommandText(in);
}

std::string PlayTable::PickedMacroLine() const {
    const TTRPGCharactorData* stored = StoredOf(FCurrent);
    if (!stored || macro_ < 0) return {};
    const std::vector<std::string> lines = MacroLines(*stored);
    return static_cast<std::size_t>(macro_) < lines.size() ? lines[static_cast<std::size_t>(macro_)] : std::string();
}

void PlayTable::CaptureInto(session::Session& s, const std::string& command) const {
    s.charactors.clear();
    for (int i = 0; i < FCharactors->Count(); ++i) {
        session::Charactor c = PlayOf(*FCharactors->Items(i));
        c.entry = EntryOf(i);
        s.charactors.push_back(std::move(c));
    }
    s.current = FCurrent;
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
    s.commandEdited = !composed || composed->Text != command;
}

int PlayTable::FindKeptMacro(const session::Session& s) const {
    const TTRPGCharactorData* stored = StoredOf(FCurrent);
    if (!stored || s.macro < 0) return -1;
    const std::vector<std::string> lines = MacroLines(*stored);
    if (s.macroLine.empty()) {
        // A session of the first format keeps the index alone: the macro
        // there is taken only while it still composes what the box held,
        // so that a changed file never has another macro picked.
        if (static_cast<std::size_t>(s.macro) >= lines.size()) return -1;
        const TDecodedTRPGCharactorData* c = CurrentCharactor();
        ComposeInputs in = InputsOf(turn_);
        in.Macro = c->Message().Items(s.macro);
        in.Modifiers = &c->Buffs();
        return in.Macro && ComposeCommandText(in).Text == s.command ? s.macro : -1;
    }
    // By its line; among equal lines the one nearest to where it was.
    int found = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != s.macroLine) continue;
        const int at = static_cast<int>(i);
        if (found < 0 || std::abs(at - s.macro) < std::abs(found - s.macro)) found = at;
    }
    return found;
}

std::vector<std::string> PlayTable::Restore(const session::Session& s, const ReadEntry& read) {
    std::vector<std::string> leftOut;
    Clear();
    int current = -1;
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
        const bool isCurrent = static_cast<std::int32_t>(i) == s.current;
        auto stored = std::make_unique<TTRPGCharactorData>();
        TDecodedTRPGCharactorData* c = FCharactors->Add();
        if (isCurrent) {
            stored->LoadFromText(bytes);
            c->Assign(stored.get());
        } else {
            // The name and the resources, what the GM list shows; the rest
            // of the file is read when the character is first shown.
            stored->LoadHeaderFromText(bytes);
            stored->AssignTo(c);
        }
        ApplyPlay(*c, kept);
        Kept k;
        k.stored = std::move(stored);
        k.entry = kept.entry;
        k.decoded = isCurrent;
        if (!isCurrent) k.bytes = std::move(bytes);
        kept_.push_back(std::move(k));
        if (isCurrent) current = FCharactors->Count() - 1;
    }
    FCurrent = current;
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

    macro_ = FindKeptMacro(s);
    return leftOut;
}

PlayTable::StatusPreview PlayTable::PreviewStatus(std::string_view line) const {
    StatusPreview p;
    auto refuse = [&p](const std::string& why) {
        p.rows.push_back("× " + why);
        p.valid = false;
        return p;
    };

    // Whose: the current character, or the one "@" names.
    const auto folded = [](std::string_view s) { return text::FoldForSearch(s); };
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
    command = status::Parse(line, [&](std::string_view name) { return resourceOf(name) >= 0; });
    if (!command.error.empty()) return refuse(command.error);

    const std::string who = command.addressed ? "[" + c->Name() + "] " : "";
    for (int k = 0; k < ParamCount; ++k) p.after[static_cast<std::size_t>(k)] = {c->ParamNow(k), c->ParamMax(k)};
    p.valid = true;
    std::string announced;
    for (const status::Change& change : command.changes) {
        const int k = resourceOf(change.name);
        std::string why;
        std::optional<std::int64_t> value;
        if (k < 0) {
            std::string names;
            for (int j = 0; j < ParamCount; ++j)
                if (c->ParamType(j) != tpcNone && !c->ParamName(j).empty())
                    names += (names.empty() ? "" : "、") + c->ParamName(j);
            why = "「" + change.name + "」というステータスはありません" + (names.empty() ? "" : "（" + names + "）");
        } else if (c->ParamType(k) == tpcNone) {
            why = "「" + c->ParamName(k) + "」は「定義しない」になっています";
        } else if (change.field == status::Field::Max && c->ParamType(k) != tpcNowMax) {
            why = "「" + c->ParamName(k) + "」には最大値がありません";
        } else {
            status::Value v = status::Evaluate(change.expression, c->Values());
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
        const std::int64_t base = change.field == status::Field::Max ? max : now;
        const std::int64_t wanted = change.op == '+' ? base + *value : change.op == '-' ? base - *value : *value;
        std::string limit;
        if (change.field == status::Field::Max) {
            max = play::ClampMax(wanted);
            const std::int64_t follows = static_cast<std::int64_t>(now) + (max - oldMax);
            now = play::ClampNow(k, follows);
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
    if (p.valid) p.announcement = "[" + c->Name() + "] " + announced;
    return p;
}

PlayTable::StatusPreview PlayTable::ApplyStatus(std::string_view line) {
    StatusPreview p = PreviewStatus(line);
    TDecodedTRPGCharactorData* c = Charactor(p.target);
    if (!p.valid || !c) return p;
    for (int k = 0; k < ParamCount; ++k) {
        c->SetParamMax(k, p.after[static_cast<std::size_t>(k)].second);
        c->SetParamNow(k, p.after[static_cast<std::size_t>(k)].first);
    }
    return p;
}

std::string PlayTable::CommandToShow(const session::Session& s) const {
    if (s.commandEdited) return s.command;
    const std::optional<ComposeResult> composed = Compose();
    return composed ? composed->Text : std::string();
}

}  // namespace karvelo

// The table of play without the window: resources within their limits,
// modifiers and rounds, the current character as characters come and go,
// this turn's settings, the picked macro, and the session captured and
// restored (the macro found again when the character's file has changed).
#include "app/play_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "text/error.h"

namespace karvelo {
namespace {

using Lines = std::vector<std::string>;

// A character record as a file gives it: HP now/max, MP now/max, the
// variables and the message lines.
void Fill(TTRPGCharactorData& d, const std::string& name, std::int32_t hp, std::int32_t hpMax, const Lines& values,
          const Lines& messages) {
    // Sets the display names of all four resources, so a record filled again starts from HP, MP,
    // FP and FMP. The FP and FMP types are not reset, so values set on a reused record carry over.
    d.SetName(name);
    d.SetHP_Name("HP");
    d.SetMP_Name("MP");
    d.SetFP_Name("FP");
    d.SetFMP_Name("FMP");
    d.SetHP_Now(hp);
    d.SetHP_Max(hpMax);
    // MP is always 10 of 12, and the resource steps start from that. For example, MP set to -40
    // and its maximum raised from 12 to 20 moves the current value up by 8, to -32.
    d.SetMP_Now(10);
    d.SetMP_Max(12);
    // Values and messages are cleared before the new lines go in, so a record filled twice holds
    // only the second character's lines.
    d.Values().Clear();
    for (const std::string& v : values) d.Values().Add(v);
    d.Message().Clear();
    for (const std::string& m : messages) d.Message().Add(m);
}

// The blank third line is not a macro, so macro 0 is 命中判定, 1 is ダメージ and 2 is 回避判定. With
// kFighterValues, macro 1 composes to "2d6+3 ダメージ".
const Lines kFighter = {"2d6+{命中} 命中判定", "2d6+{ダメージ} ダメージ", "", "2d6+{回避} 回避判定"};
// The variables that kFighter's macros reference: 命中 2, ダメージ 3, 回避 4.
const Lines kFighterValues = {"命中 = 2", "ダメージ = 3", "回避 = 4"};

// A modifier adding `dice` dice and `bonus` to the macros it is tagged for, with `rounds` rounds
// left. The rounds test shows that 0 makes it lasting.
std::unique_ptr<TTRPGBuff> Buff(const std::string& name, std::int32_t dice, std::int32_t bonus, const std::string& tag,
                                std::int32_t rounds) {
    auto b = std::make_unique<TTRPGBuff>();
    b->SetName(name);
    b->SetEffectDices(dice);
    b->SetEffectVal(bonus);
    b->Tags().Add(tag);
    // Each AdvanceRound counts this down, and the modifier is removed once it runs out.
    b->SetLeft(rounds);
    return b;
}

class PlayTableTest : public ::testing::Test {
protected:
    // Fills a character with kFighterValues and the given macros, then adds it under `entry`, or
    // under its own name when none is given. It returns whatever table.Add returns.
    int Add(const std::string& name, std::int32_t hp = 25, std::int32_t hpMax = 30, const Lines& messages = kFighter,
            const std::string& entry = "") {
        TTRPGCharactorData d;
        Fill(d, name, hp, hpMax, kFighterValues, messages);
        return table.Add(d, entry.empty() ? name : entry);
    }
    // "(none)" stands for no result, so a test expecting a command shows that text in its failure
    // message instead of an empty string.
    std::string Composed() const {
        const std::optional<ComposeResult> r = table.Compose();
        return r ? r->Text : "(none)";
    }
    PlayTable table;
};

// For k 0 (HP) the current value stops at -9999 and 9999. The other resources stop only at the
// 32-bit range, and every maximum stops at 0 and 9999. For example, 12000 gives HP 9999, MP 12000
// and a maximum of 9999.
TEST(PlayLimits, ValuesAreClampedAsTheNumberBoxesShowThem) {
    // clang-format off
    struct Case {
        int k;
        std::int64_t value, now, max;
    } cases[] = {
        {0, 12000, 9999, 9999}, {0, -12000, -9999, 0}, {0, 25, 25, 25},
        {1, 12000, 12000, 9999}, {3, -40, -40, 0},
        {1, std::int64_t{INT32_MAX} + 5, INT32_MAX, 9999}, {2, std::int64_t{INT32_MIN} - 5, INT32_MIN, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(play::ClampNow(c.k, c.value), c.now) << c.k << " " << c.value;
        EXPECT_EQ(play::ClampMax(c.value), c.max) << c.value;
    }
}

TEST_F(PlayTableTest, ACharacterComesIntoPlayWithinTheLimitsAndNotCurrent) {
    // 12000 of 20000 is shown as 9999 of 9999, while the stored record keeps the file's numbers.
    Add("巨人", 12000, 20000);
    EXPECT_EQ(table.Current(), -1);
    EXPECT_EQ(table.Charactor(0)->HP_Now(), 9999);
    EXPECT_EQ(table.Charactor(0)->HP_Max(), 9999);
    EXPECT_EQ(table.EntryOf(0), "巨人");
    ASSERT_NE(table.StoredOf(0), nullptr);
    EXPECT_EQ(table.StoredOf(0)->HP_Now(), 12000) << "the record keeps what the file says";
}

// Each step starts from the one before. HP goes from 25/30 to 20/30, then max 35 lifts the current
// value by 5 to 25. Max 20 takes 15 off, leaving 10. -20000 stops at -9999. Max -5 stops at 0, and
// the current value stays at its floor. Finally max 12000 becomes 9999, and -9999 + 9999 gives 0.
TEST_F(PlayTableTest, ResourcesOfTheCurrentCharacterFollowTheBoxesRules) {
    Add("アリス");
    // No character current: nothing changes.
    EXPECT_EQ(table.SetNow(0, 3), 0);
    EXPECT_EQ(table.Charactor(0)->HP_Now(), 25);
    table.Select(0);
    struct Step {
        const char* what;
        bool maximum;
        int k;
        std::int64_t value;
        std::int32_t now, max;  // resource k afterwards
    } steps[] = {
        {"current value", false, 0, 20, 20, 30},
        {"raising the maximum raises the current value", true, 0, 35, 25, 35},
        {"lowering it lowers it", true, 0, 20, 10, 20},
        {"HP stops at -9999", false, 0, -20000, -9999, 20},
        {"a maximum stops at 0", true, 0, -5, -9999, 0},
        {"and at 9999", true, 0, 12000, 0, 9999},
        {"MP has no bound of its own", false, 1, -40, -40, 12},
        {"its maximum moves it too", true, 1, 20, -32, 20},
        {"the 32-bit range holds", false, 1, std::int64_t{1} << 40, INT32_MAX, 20},
    };
    // SetMax moves the current value by the same amount the maximum actually moved after clamping,
    // then clamps that value too.
    for (const Step& s : steps) {
        if (s.maximum) table.SetMax(s.k, s.value);
        else table.SetNow(s.k, s.value);
        EXPECT_EQ(table.Charactor(0)->ParamNow(s.k), s.now) << s.what;
        EXPECT_EQ(table.Charactor(0)->ParamMax(s.k), s.max) << s.what;
    }
}

// Each case builds a fresh A, B, C table, makes one of them current, picks macro 0 and removes
// one. Indices after the removed row shift down by one.
TEST_F(PlayTableTest, TheCurrentCharacterAfterARemoval) {
    struct Case {
        const char* what;
        int current, removed;
        int currentAfter;
        const char* currentName;
    } cases[] = {
        {"the current one removed: none current", 1, 1, -1, ""},
        {"one before it: the same character stays current", 2, 0, 1, "C"},
        {"one after it: unchanged", 0, 2, 0, "A"},
        {"none current: none", -1, 1, -1, ""},
        {"out of range: nothing removed", 1, 5, 1, "B"},
    };
    for (const Case& c : cases) {
        PlayTable t;
        for (const char* name : {"A", "B", "C"}) {
            TTRPGCharactorData d;
            // One macro each, so PickMacro(0) is valid for every character.
            Fill(d, name, 10, 10, {}, {"2d6 x"});
            t.Add(d, name);
        }
        t.Select(c.current);
        t.PickMacro(0);
        t.Remove(c.removed);
        EXPECT_EQ(t.Current(), c.currentAfter) << c.what;
        EXPECT_EQ(t.CurrentCharactor() ? t.CurrentCharactor()->Name() : "", c.currentName) << c.what;
        // An index from 0 to 2 removes one of the three characters; 5 removes nothing.
        EXPECT_EQ(t.Count(), c.removed < 3 ? 2 : 3) << c.what;
        // The pick survives exactly when a character is still current afterwards, even when that
        // character's index shifted.
        EXPECT_EQ(t.PickedMacro(), c.currentAfter < 0 ? -1 : 0) << c.what;
        // Entries shift together with their characters, so every row keeps its own entry.
        for (int i = 0; i < t.Count(); ++i) EXPECT_EQ(t.EntryOf(i), t.Charactor(i)->Name()) << c.what;
    }
}

// Alice has 祝福 (3 rounds), 加護 (lasting) and 毒 (1 round, unchecked); Bob has 鈍足 (2 rounds). After
// round 1 毒 is gone, after round 2 鈍足, and after round 3 祝福. An unchecked modifier counts down
// like any other.
TEST_F(PlayTableTest, RoundsCountEveryCharactersModifiersDown) {
    Add("アリス");
    Add("ボブ");
    table.Select(0);
    table.AddModifier(*Buff("祝福", 0, 1, "命中", 3));
    table.AddModifier(*Buff("加護", 0, 1, "回避", 0));  // lasting
    std::unique_ptr<TTRPGBuff> off = Buff("毒", 0, -1, "命中", 1);
    off->SetChecked(false);
    table.AddModifier(*off);
    table.Select(1);
    table.AddModifier(*Buff("鈍足", 0, -2, "回避", 2));
    struct After {
        int round;
        int aliceCount, bobCount;
    } expected[] = {{1, 2, 1}, {2, 2, 0}, {3, 1, 0}, {4, 1, 0}};
    for (const After& a : expected) {
        table.AdvanceRound();
        EXPECT_EQ(table.Round(), a.round);
        EXPECT_EQ(table.Charactor(0)->Buffs().Count(), a.aliceCount) << a.round;
        EXPECT_EQ(table.Charactor(1)->Buffs().Count(), a.bobCount) << a.round;
    }
    EXPECT_EQ(table.Charactor(0)->Buffs().Items(0)->Name(), "加護") << "a lasting modifier stays";
    // ResetRound sets only the counter to 0; the modifiers are untouched.
    table.ResetRound();
    EXPECT_EQ(table.Round(), 0);
    EXPECT_EQ(table.Charactor(0)->Buffs().Count(), 1) << "resetting the counter leaves the modifiers";

    // With no character current the round still counts, and every
    // character's modifiers with it.
    table.Select(-1);
    // With no character current, AddModifier does nothing, so Alice keeps just 加護.
    table.AddModifier(*Buff("x", 0, 1, "命中", 1));
    EXPECT_EQ(table.Charactor(0)->Buffs().Count(), 1) << "no current character: no modifier added";
    table.AdvanceRound();
    EXPECT_EQ(table.Round(), 1);
}

// Only the round matters here; the reader returns empty text.
TEST_F(PlayTableTest, TheRoundStopsAtTheLimit) {
    session::Session s;
    s.round = INT32_MAX;
    table.Restore(s, [](const std::string&) { return std::string(); });
    // At INT32_MAX the round saturates instead of overflowing.
    table.AdvanceRound();
    EXPECT_EQ(table.Round(), INT32_MAX);
}

// Without a pick, Compose has no result. Macro 1 then composes as 2d6 with the variable ダメージ (3).
TEST_F(PlayTableTest, TheComposedCommandFollowsTheTurnTheModifiersAndThePick) {
    Add("アリス");
    table.Select(0);
    EXPECT_FALSE(table.Compose()) << "no macro picked";
    table.PickMacro(1);
    EXPECT_EQ(Composed(), "2d6+3 ダメージ");
    // Fate adds 2 dice and the switched-on ad hoc row adds 1 die with bonus 2, so 2d6 becomes
    // 5d6+2+3. Each source adds its label in brackets.
    TurnSettings turn;
    turn.FateOn = true;
    turn.FateCount = 2;
    turn.AdHoc[0] = {true, 1, 2, "援護"};
    table.SetTurn(turn);
    EXPECT_EQ(Composed(), "5d6+2+3 ダメージ[フェイト2][援護]");
    // The modifier's bonus of 1 follows the ad hoc bonus and comes before the variable's value.
    table.AddModifier(*Buff("祝福", 0, 1, "ダメージ", 3));
    EXPECT_EQ(Composed(), "5d6+2+1+3 ダメージ[フェイト2][援護][祝福]");
    // CheckModifier returns true only when the check state actually changes. Unchecked, 祝福 no
    // longer counts.
    EXPECT_TRUE(table.CheckModifier(0, false));
    EXPECT_FALSE(table.CheckModifier(0, false)) << "no change";
    EXPECT_EQ(Composed(), "5d6+2+3 ダメージ[フェイト2][援護]");
    // 加速 brings one die and no bonus: 5d6 becomes 6d6, and no +0 term is written.
    table.ReplaceModifier(0, *Buff("加速", 1, 0, "ダメージ", 2));
    EXPECT_EQ(Composed(), "6d6+2+3 ダメージ[フェイト2][援護][加速]");
    table.RemoveModifier(0);
    table.RemoveModifier(5);  // no such row
    EXPECT_EQ(table.Charactor(0)->Buffs().Count(), 0);
    // The macro list's blank line is no macro: macro 2 is the third line
    // that has text.
    table.PickMacro(2);
    // Macro 2 counts only lines with text, so it is kFighter's fourth line.
    EXPECT_EQ(table.PickedMacroLine(), "2d6+{回避} 回避判定");
    table.PickMacro(3);
    EXPECT_EQ(table.PickedMacro(), -1) << "out of range picks none";
    // Adding a character and making it current clears the pick, since a pick belongs to the
    // character that was current.
    table.PickMacro(0);
    Add("ボブ");
    table.Select(1);
    EXPECT_EQ(table.PickedMacro(), -1) << "another character current: nothing picked";
}

// The fate count is held to 0 to 999 and ad hoc bonuses to -99 to 99. Ad hoc dice are stored as
// given.
TEST_F(PlayTableTest, TheTurnIsClampedToTheBoxesRanges) {
    TurnSettings turn;
    turn.FateCount = 5000;
    turn.AdHoc[1].Bonus = -300;
    turn.AdHoc[2].Bonus = 120;
    turn.AdHoc[0].Dice = -40;
    table.SetTurn(turn);
    EXPECT_EQ(table.Turn().FateCount, 999);
    EXPECT_EQ(table.Turn().AdHoc[1].Bonus, -99);
    EXPECT_EQ(table.Turn().AdHoc[2].Bonus, 99);
    EXPECT_EQ(table.Turn().AdHoc[0].Dice, -40) << "dice have no bound";
    turn.FateCount = -3;
    table.SetTurn(turn);
    EXPECT_EQ(table.Turn().FateCount, 0);
}

// Alice's play here is HP 5 of 30 plus one modifier. The edited file says 25 of 40 and has a new
// macro.
TEST_F(PlayTableTest, AReplacedCharacterKeepsItsPlayOnlyWhenAskedTo) {
    Add("アリス");
    table.Select(0);
    table.SetNow(0, 5);
    table.AddModifier(*Buff("祝福", 0, 1, "命中", 3));
    TTRPGCharactorData edited;
    Fill(edited, "アリス", 25, 40, kFighterValues, {"2d6+{命中}+1 命中判定"});
    // With keep true, the resources and modifiers stay, but the macros come from the new record,
    // with variables substituted: {命中} is 2.
    table.Replace(0, edited, "アリス", true);
    EXPECT_EQ(table.Charactor(0)->HP_Now(), 5);
    EXPECT_EQ(table.Charactor(0)->HP_Max(), 30) << "play kept: the maximum too";
    EXPECT_EQ(table.Charactor(0)->Buffs().Count(), 1);
    EXPECT_EQ(table.Charactor(0)->Message().Items(0)->Text(), "2d6+2+1 命中判定") << "the new macros";
    // With keep false, the record's own numbers are used, no modifiers carry over, and the entry
    // changes to the one given.
    table.Replace(0, edited, "ボブ", false);
    EXPECT_EQ(table.Charactor(0)->HP_Now(), 25);
    EXPECT_EQ(table.Charactor(0)->HP_Max(), 40);
    EXPECT_EQ(table.Charactor(0)->Buffs().Count(), 0) << "a character taking its place starts afresh";
    EXPECT_EQ(table.EntryOf(0), "ボブ");
    // RenameEntry looks the row up by its old entry text.
    table.RenameEntry("ボブ", "ロバート");
    EXPECT_EQ(table.EntryOf(0), "ロバート");
}

// ---------------------------------------------------------------- the session

class PlayTableSessionTest : public PlayTableTest {
protected:
    // The files a resume reads, by entry: their message lines, and the
    // variables they all have.
    std::map<std::string, Lines> files;
    // Every file the reader builds gets these variables; cases change them to test recomposition.
    Lines values = kFighterValues;
    // The lambda captures `this`, so it reads `files` and `values` at call time, not when Reader
    // is made. An entry with no file throws FileError, and Restore lists such entries in its
    // returned vector.
    PlayTable::ReadEntry Reader() {
        return [this](const std::string& entry) {
            auto it = files.find(entry);
            if (it == files.end()) throw FileError(entry);
            TTRPGCharactorData d;
            // Every file gives HP 25 of 30, so the numbers that come back after a restore are the
            // session's, not the file's.
            Fill(d, entry, 25, 30, values, it->second);
            return d.SaveToText();
        };
    }
    // A session of Alice with macro `macro` picked, composed into the box
    // (or edited by hand).
    session::Session Kept(int macro, const std::string& edit = "") {
        // Kept uses a table of its own, separate from the fixture's. Alice is at HP 12, with 祝福
        // (+1 to ダメージ, 2 rounds) and the given macro picked. Callers always pass a macro that
        // exists, so Compose has a result.
        PlayTable t;
        TTRPGCharactorData d;
        Fill(d, "アリス", 25, 30, kFighterValues, kFighter);
        t.Add(d, "アリス");
        t.Select(0);
        t.SetNow(0, 12);
        t.AddModifier(*Buff("祝福", 0, 1, "ダメージ", 2));
        t.PickMacro(macro);
        session::Session s;
        // The second argument is the command box text. Passing the composed text itself leaves
        // commandEdited false.
        t.CaptureInto(s, edit.empty() ? t.Compose()->Text : edit);
        return s;
    }
};

TEST_F(PlayTableSessionTest, WhatIsCapturedComesBack) {
    const session::Session s = Kept(1);
    EXPECT_EQ(s.macro, 1);
    EXPECT_EQ(s.macroLine, "2d6+{ダメージ} ダメージ");
    EXPECT_FALSE(s.commandEdited);
    files["アリス"] = kFighter;
    // An empty list means every entry's file was read.
    EXPECT_TRUE(table.Restore(s, Reader()).empty());
    EXPECT_EQ(table.Current(), 0);
    EXPECT_EQ(table.Charactor(0)->HP_Now(), 12);
    EXPECT_EQ(table.Charactor(0)->Buffs().Count(), 1);
    EXPECT_EQ(table.PickedMacro(), 1);
    // The stored command is rebuilt from the restored state: 2d6, then 祝福's +1, then ダメージ's 3.
    EXPECT_EQ(table.CommandToShow(s), "2d6+1+3 ダメージ[祝福]");
    session::Session again;
    // Capturing the restored table with the same box text gives a session equal to the first.
    table.CaptureInto(again, "2d6+1+3 ダメージ[祝福]");
    EXPECT_EQ(again, s);
}

// The session keeps macro 1's line text; on restore the macro is looked up by that text in the new
// file. With a line added above, the match is at 2. Between copies at 2 and 5, the nearer to the
// old index 1 wins (2). Between 0 and 2, both one away, the first wins (0).
TEST_F(PlayTableSessionTest, TheMacroIsFoundByItsLineWhenTheFileHasChanged) {
    struct Case {
        const char* what;
        Lines file;
        std::string edit;  // the command box edited by hand, or not
        int pick;
        std::string command;
        // This defaults to kFighterValues; only the last case sets other variables.
        Lines values = kFighterValues;
    } cases[] = {
        {"as it was", kFighter, "", 1, "2d6+1+3 ダメージ[祝福]"},
        {"a line added above it",
         {"1d6 キック", "2d6+{命中} 命中判定", "2d6+{ダメージ} ダメージ"},
         "",
         2,
         "2d6+1+3 ダメージ[祝福]"},
        {"its text edited: no pick, and nothing old to send",
         {"2d6+{命中} 命中判定", "2d6+{ダメージ}+1 ダメージ"},
         "",
         -1,
         ""},
        {"its text edited, the box edited by hand: the box kept",
         {"2d6+{命中} 命中判定", "2d6+{ダメージ}+1 ダメージ"},
         "2d6+3 ダメージ 二刀流",
         -1,
         "2d6+3 ダメージ 二刀流"},
        {"the box edited by hand, the macro still there", kFighter, "2d6+3 ダメージ 二刀流", 1,
         "2d6+3 ダメージ 二刀流"},
        {"equal lines: the nearest to where it was",
         {"1d6 キック", "x", "2d6+{ダメージ} ダメージ", "y", "z", "2d6+{ダメージ} ダメージ"},
         "",
         2,
         "2d6+1+3 ダメージ[祝福]"},
        {"equal lines as near: the first",
         {"2d6+{ダメージ} ダメージ", "1d6 キック", "2d6+{ダメージ} ダメージ"},
         "",
         0,
         "2d6+1+3 ダメージ[祝福]"},
        {"a variable changed: found, and composed with the new value",
         kFighter,
         "",
         1,
         "2d6+1+5 ダメージ[祝福]",
         {"命中 = 2", "ダメージ = 5", "回避 = 4"}},
    };
    // Each case restores into its own fresh table `t`; the fixture's table is not used.
    for (const Case& c : cases) {
        files["アリス"] = c.file;
        values = c.values;
        PlayTable t;
        const session::Session s = Kept(1, c.edit);
        t.Restore(s, Reader());
        EXPECT_EQ(t.PickedMacro(), c.pick) << c.what;
        // When the macro is no longer found, a hand-edited box is still shown. An unedited box is
        // shown as empty, so the old command cannot be sent.
        EXPECT_EQ(t.CommandToShow(s), c.command) << c.what;
    }
}

// A first-format session has no macro line, so its index is trusted only while the file's line at
// that index still composes to the stored command. With a line added above, index 1 is 命中判定, which
// fails the check.
TEST_F(PlayTableSessionTest, AFirstFormatSessionPicksItsIndexOnlyWhileItStillComposesTheBox) {
    session::Session s = Kept(1);
    // Clearing macroLine and marking the command edited make the session read like the first
    // format.
    s.macroLine.clear();  // as the first format reads
    s.commandEdited = true;
    struct Case {
        const char* what;
        Lines file;
        int pick;
    } cases[] = {
        {"the file as it was", kFighter, 1},
        {"a line added above it", {"1d6 キック", "2d6+{命中} 命中判定", "2d6+{ダメージ} ダメージ"}, -1},
        {"beyond the file", {"1d6 キック"}, -1},
    };
    for (const Case& c : cases) {
        files["アリス"] = c.file;
        PlayTable t;
        t.Restore(s, Reader());
        EXPECT_EQ(t.PickedMacro(), c.pick) << c.what;
        // Whatever is picked, the box shows the stored command.
        EXPECT_EQ(t.CommandToShow(s), s.command) << c.what << ": the box as it was";
    }
}

// Three entries, with no file for 消えた. Each entry stores HP as 20000 now, 40 max.
TEST_F(PlayTableSessionTest, CharactersWhoseFilesAreGoneAreLeftOutAndTheOthersWaitToBeDecoded) {
    session::Session s;
    for (const char* entry : {"アリス", "消えた", "ボブ"}) {
        session::Charactor c;
        c.entry = entry;
        c.resources[0] = {20000, 40};
        // `added` records the adding order, which here is the order pushed.
        c.added = static_cast<std::int32_t>(s.charactors.size());
        s.charactors.push_back(c);
    }
    // `current` indexes the session's list, so ボブ at 2 becomes 1 once 消えた is left out.
    s.current = 2;
    files["アリス"] = kFighter;
    files["ボブ"] = {"1d20 ボブの攻撃"};
    EXPECT_EQ(table.Restore(s, Reader()), std::vector<std::string>{"消えた"});
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Current(), 1) << "the current character follows";
    // 20000 is clamped to 9999 on restore.
    EXPECT_EQ(table.Charactor(1)->HP_Now(), 9999) << "clamped";
    // Until it is made current, a restored character has no macros. Its resources still come from
    // the session.
    EXPECT_FALSE(table.Decoded(0));
    EXPECT_EQ(table.Charactor(0)->Message().Count(), 0);
    EXPECT_EQ(table.Charactor(0)->HP_Max(), 40);
    table.Select(0);
    EXPECT_TRUE(table.Decoded(0));
    // 3 is the number of kFighter's lines that have text.
    EXPECT_EQ(table.Charactor(0)->Message().Count(), 3) << "decoded as it becomes current";
    EXPECT_EQ(table.Charactor(0)->HP_Max(), 40) << "with its play kept";
}

// ボブ is never made current, so he is never decoded. The status command still reads his variable
// ダメージ (3): 20 − 3 = 17.
TEST_F(PlayTableSessionTest, AStatusCommandForACharacterNotYetShownReadsItsVariables) {
    session::Session s;
    for (const char* entry : {"アリス", "ボブ"}) {
        session::Charactor c;
        c.entry = entry;
        c.resources[0] = {20, 30};
        c.added = static_cast<std::int32_t>(s.charactors.size());
        s.charactors.push_back(c);
    }
    s.gmMode = true;
    s.current = 0;
    files["アリス"] = kFighter;
    files["ボブ"] = kFighter;
    ASSERT_TRUE(table.Restore(s, Reader()).empty());
    table.SetGmMode(true);
    ASSERT_FALSE(table.Decoded(1));
    const PlayTable::StatusPreview p = table.ApplyStatus(":HP-{ダメージ} @ボブ");
    // On failure, the first row, which gives the reason, is printed.
    ASSERT_TRUE(p.valid) << p.rows.front();
    EXPECT_EQ(p.rows, std::vector<std::string>{"[ボブ] HP 20 → 17"});
    EXPECT_EQ(table.Charactor(1)->HP_Now(), 17);
    EXPECT_EQ(table.Current(), 0) << "the current character stays";
}

// ---------------------------------------------------------------- status commands

class StatusTest : public PlayTableTest {
protected:
    // レオン has HP 24/30, MP named 気力 at 10, an FP with only a current value (3), and an FMP set to
    // not defined. His variables make 防御 = 装甲 + 1 = 4. Two goblins share a name prefix, so @ゴブ is
    // ambiguous. GM mode lets lines name another character.
    void SetUp() override {
        TTRPGCharactorData d;
        Fill(d, "レオン", 24, 30, {"装甲 = 3", "防御 = {装甲}+1"}, kFighter);
        d.SetMP_Name("気力");
        d.SetFP_Name("FP");
        d.SetFP_Type(tpcNow);
        d.SetFP_Now(3);
        d.SetFMP_Type(tpcNone);
        table.Add(d, "leon");
        Fill(d, "ゴブリン", 8, 8, {}, {"2d6 攻撃"});
        table.Add(d, "goblin");
        Fill(d, "ゴブリンB", 8, 8, {}, {"2d6 攻撃"});
        table.Add(d, "goblin2");
        table.Select(0);
        table.SetGmMode(true);
    }
};

// Worked values: {防御}*2 is 8, so 24 → 16. 12−{装甲} is 9, so 24 → 15. HP/=20000 caps the maximum at
// 9999 and moves the current value by the same 9969, giving 9993. HP/-40 floors the maximum at 0
// and moves the current value by the 30 it actually fell, giving -6. A row marks a clamp with （上限）
// or （下限）; the announcement does not.
TEST_F(StatusTest, APreviewShowsEachChangeAndChangesNothing) {
    struct Case {
        const char* what;
        std::string line;
        std::vector<std::string> rows;
        std::string announcement;
    } cases[] = {
        {"lower", ":HP-5", {"HP 24 → 19"}, "[レオン] HP : 24 → 19"},
        {"raise", ":HP+3", {"HP 24 → 27"}, "[レオン] HP : 24 → 27"},
        {"set", ":HP=10", {"HP 24 → 10"}, "[レオン] HP : 24 → 10"},
        {"names ignore case and width",
         ":ｈｐ-1 hp-1",
         {"HP 24 → 23", "HP 23 → 22"},
         "[レオン] HP : 24 → 23、HP : 23 → 22"},
        {"the sheet's own names", "：気力－２", {"気力 10 → 8"}, "[レオン] 気力 : 10 → 8"},
        {"several", ":HP-5 気力-2", {"HP 24 → 19", "気力 10 → 8"}, "[レオン] HP : 24 → 19、気力 : 10 → 8"},
        {"a reference, parentheses", ":HP-(12-{装甲})", {"HP 24 → 15"}, "[レオン] HP : 24 → 15"},
        {"a variable is one number", ":HP-{防御}*2", {"HP 24 → 16"}, "[レオン] HP : 24 → 16"},
        {"the lower limit", ":HP-20000", {"HP 24 → -9999（下限）"}, "[レオン] HP : 24 → -9999"},
        {"the upper limit", ":HP=12000", {"HP 24 → 9999（上限）"}, "[レオン] HP : 24 → 9999"},
        {"the maximum moves the current value", ":HP/+5", {"HP 24/30 → 29/35"}, "[レオン] HP : 24/30 → 29/35"},
        {"a maximum at its limit", ":HP/=20000", {"HP 24/30 → 9993/9999（上限）"}, "[レオン] HP : 24/30 → 9993/9999"},
        {"a maximum below 0", ":HP/-40", {"HP 24/30 → -6/0（下限）"}, "[レオン] HP : 24/30 → -6/0"},
        {"a current value only", ":FP+2", {"FP 3 → 5"}, "[レオン] FP : 3 → 5"},
        {"another character, by a part of its name",
         ":HP-3 @ゴブリンb",
         {"[ゴブリンB] HP 8 → 5"},
         "[ゴブリンB] HP : 8 → 5"},
        {"its whole name among longer ones", ":HP-3 ＠ゴブリン", {"[ゴブリン] HP 8 → 5"}, "[ゴブリン] HP : 8 → 5"},
    };
    for (const Case& c : cases) {
        const PlayTable::StatusPreview p = table.PreviewStatus(c.line);
        EXPECT_TRUE(p.valid) << c.what;
        EXPECT_EQ(p.rows, c.rows) << c.what;
        EXPECT_EQ(p.announcement, c.announcement) << c.what;
        // A preview alone leaves レオン's HP at 24.
        EXPECT_EQ(table.Charactor(0)->HP_Now(), 24) << c.what << ": nothing changed";
    }
}

// Each expected string only needs to appear within its row. A row that is fine is still listed
// next to the refused one, but the whole line is applied or none of it.
TEST_F(StatusTest, ARefusalSaysWhyInItsRowAndNothingIsApplied) {
    struct Case {
        const char* what;
        std::string line;
        std::vector<std::string> rows;  // a part of each
    } cases[] = {
        {"unknown name", ":HQ-5", {"× HQ-5：「HQ」というステータスはありません（HP、気力、FP、イニシアティブ）"}},
        {"not defined", ":FMP-1", {"「FMP」は「定義しない」になっています"}},
        {"no maximum", ":FP/+1", {"「FP」には最大値がありません"}},
        {"bad expression", ":HP-abc", {"「abc」は式として読めません"}},
        {"division by zero", ":HP-1/0", {"0で割ることはできません"}},
        {"out of range", ":HP-3000000000", {"数が大きすぎます"}},
        {"dice", ":HP-2d6", {"ダイスは振りません。ダイスボットで振って、出た数を書いてください"}},
        {"unknown variable", ":HP-{鎧}", {"変数「鎧」がありません"}},
        {"one bad change spoils the line", ":HP-5 MP-x", {"HP 24 → 19", "× MP-x："}},
        {"no operator", ":HP", {"「HP」のあとに + - = と数を書いてください"}},
        {"an ambiguous name", ":HP-1 @ゴブ", {"「ゴブ」に当たるキャラクターが2人います（ゴブリン、ゴブリンB）"}},
        {"an unknown name", ":HP-1 @オーク", {"「オーク」に当たるキャラクターがいません"}},
    };
    for (const Case& c : cases) {
        const PlayTable::StatusPreview p = table.ApplyStatus(c.line);
        EXPECT_FALSE(p.valid) << c.what;
        ASSERT_EQ(p.rows.size(), c.rows.size()) << c.what;
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_NE(p.rows[i].find(c.rows[i]), std::string::npos) << c.what << ": " << p.rows[i];
        EXPECT_EQ(p.announcement, "") << c.what;
        // HP and MP stay at 24 and 10, so not even the valid half of a spoiled line was applied.
        EXPECT_EQ(table.Charactor(0)->HP_Now(), 24) << c.what;
        EXPECT_EQ(table.Charactor(0)->MP_Now(), 10) << c.what;
    }
}

TEST_F(StatusTest, ApplyingChangesTheCharacterAsTheNumberBoxesWould) {
    // HP 24 − 5 = 19 and 気力 10 − 2 = 8. Then HP/+5 raises the maximum to 35 and the current value
    // to 24.
    EXPECT_TRUE(table.ApplyStatus(":HP-5 気力-2").valid);
    EXPECT_EQ(table.Charactor(0)->HP_Now(), 19);
    EXPECT_EQ(table.Charactor(0)->MP_Now(), 8);
    EXPECT_TRUE(table.ApplyStatus(":HP/+5").valid);
    EXPECT_EQ(table.Charactor(0)->HP_Now(), 24);
    EXPECT_EQ(table.Charactor(0)->HP_Max(), 35);
    // `target` is the index of the character changed, here ゴブリンB at 2. The current character does
    // not change.
    const PlayTable::StatusPreview p = table.ApplyStatus(":HP=0 @ゴブリンB");
    EXPECT_EQ(p.target, 2);
    EXPECT_EQ(table.Charactor(2)->HP_Now(), 0);
    EXPECT_EQ(table.Charactor(1)->HP_Now(), 8);
    EXPECT_EQ(table.Current(), 0) << "the current character stays";
}

// In PL mode, naming another character is refused, while a change to the current one still works.
// With none current, every line is refused with a single row.
TEST_F(StatusTest, PLModeAndNoCurrentCharacter) {
    table.SetGmMode(false);
    EXPECT_NE(table.PreviewStatus(":HP-1 @ゴブリン").rows.front().find("GM用モードだけです"), std::string::npos);
    EXPECT_TRUE(table.PreviewStatus(":HP-1").valid) << "the current one, as in GM mode";
    table.Select(-1);
    const PlayTable::StatusPreview p = table.PreviewStatus(":HP-1");
    EXPECT_FALSE(p.valid);
    EXPECT_EQ(p.rows, std::vector<std::string>{"× キャラクターが選ばれていません"});
}

// ---------------------------------------------------------------- the order of play

class OrderTest : public ::testing::Test {
public:  // the cases' steps act on the fixture
    // A character whose variable イニシアティブ is `initiative` (none: no
    // such variable).
    int Add(const std::string& name, std::optional<int> initiative, const std::string& variable = "イニシアティブ") {
        // Every character has 敏捷 = 3, so switching the initiative variable to 敏捷 ties them all.
        // Leaving out `initiative` means the variable is absent.
        TTRPGCharactorData d;
        Lines values = {"敏捷 = 3"};
        if (initiative) values.push_back(variable + " = " + std::to_string(*initiative));
        Fill(d, name, 10, 10, values, {"2d6 " + name});
        return table.Add(d, name);
    }
    // Names are listed in index order, which follows initiative while that ordering is on.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < table.Count(); ++i) names.push_back(table.Charactor(i)->Name());
        return names;
    }
    // An empty string stands for nobody holding the turn (TurnHolder -1).
    std::string Holder() const { return table.TurnHolder() < 0 ? "" : table.Charactor(table.TurnHolder())->Name(); }
    std::string CurrentName() const { return table.CurrentCharactor() ? table.CurrentCharactor()->Name() : ""; }
    PlayTable table;
};

// Order is by highest value first. Ties keep the adding order, and characters with no value go
// last, also in adding order. A negative value still ranks ahead of no value, so D (-2) precedes A
// and C.
TEST_F(OrderTest, CharactersStandInInitiativeOrderHighestFirstTiesAsAddedNoneLast) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::optional<int>>> added;
        std::vector<std::string> order;
    } cases[] = {
        {"highest first", {{"A", 5}, {"B", 12}, {"C", 8}}, {"B", "C", "A"}},
        {"equal values as added", {{"A", 7}, {"B", 9}, {"C", 7}, {"D", 7}}, {"B", "A", "C", "D"}},
        {"no value last, as added",
         {{"A", std::nullopt}, {"B", 3}, {"C", std::nullopt}, {"D", -2}},
         {"B", "D", "A", "C"}},
        {"negative values", {{"A", -5}, {"B", 0}}, {"B", "A"}},
    };
    for (const Case& c : cases) {
        PlayTable t;
        // Move-assigning a fresh table starts each case empty.
        table = std::move(t);
        for (const auto& [name, value] : c.added) Add(name, value);
        EXPECT_EQ(Names(), c.order) << c.what;
        // The order off: as added.
        table.SetOrderByInitiative(false);
        std::vector<std::string> asAdded;
        for (const auto& a : c.added) asAdded.push_back(a.first);
        EXPECT_EQ(Names(), asAdded) << c.what;
        table.SetOrderByInitiative(true);
        EXPECT_EQ(Names(), c.order) << c.what;
    }
}

TEST_F(OrderTest, ChangingAValueMovesTheCharacterAndKeepsWhoIsCurrent) {
    Add("A", 10);
    Add("B", 8);
    Add("C", 6);
    table.Select(2);  // C
    // C (index 2) at 11 moves to the front, and the current index follows it from 2 to 0.
    table.SetInitiative(2, 11);
    EXPECT_EQ(Names(), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(CurrentName(), "C");
    EXPECT_EQ(table.Current(), 0);
    // Index 0 is C now; with no value it drops to last.
    table.SetInitiative(0, std::nullopt);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(table.InitiativeOf(2), std::nullopt);
    // Another variable for this session: every value taken from it again.
    table.SetInitiativeName("敏捷");
    EXPECT_EQ(table.InitiativeName(), "敏捷");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(table.InitiativeOf(i), 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"})) << "equal: as added";
    table.SetInitiativeName("DEX");
    EXPECT_EQ(table.InitiativeOf(0), std::nullopt) << "no such variable";
}

// C's haste has one round left. With nobody current, the first NextTurn starts at A. Round 0 lasts
// until C's turn has passed. Moving on to A starts round 1, and that removes the haste.
TEST_F(OrderTest, NextTurnWalksTheOrderIntoTheNextRoundCountingModifiersDown) {
    Add("A", 12);
    Add("B", 10);
    Add("C", 8);
    table.Select(2);
    std::unique_ptr<TTRPGBuff> haste = Buff("加速", 1, 0, "x", 1);
    table.AddModifier(*haste);  // C's, one round left
    table.Select(-1);
    struct Step {
        std::string holder;
        int round;
        int cModifiers;
    } steps[] = {{"A", 0, 1}, {"B", 0, 1}, {"C", 0, 1}, {"A", 1, 0}, {"B", 1, 0}};
    for (const Step& s : steps) {
        table.NextTurn();
        EXPECT_EQ(Holder(), s.holder);
        EXPECT_EQ(CurrentName(), s.holder) << "the one whose turn it is is shown";
        EXPECT_EQ(table.Round(), s.round) << s.holder;
        EXPECT_EQ(table.Charactor(2)->Buffs().Count(), s.cModifiers) << s.holder;
    }
    // Looking at another character keeps the turn where it is.
    table.Select(0);
    // NextTurn moves on from the turn holder (B), not from the shown character (A), so C is next.
    table.NextTurn();
    EXPECT_EQ(Holder(), "C");
    // ラウンド進行 by hand: the new round starts before the first.
    table.AdvanceRound();
    // A round advanced by hand clears the holder. The next NextTurn then starts that round at A
    // without advancing it again.
    EXPECT_EQ(table.TurnHolder(), -1);
    table.NextTurn();
    EXPECT_EQ(Holder(), "A");
    EXPECT_EQ(table.Round(), 2);
}

// Each case starts from A 12, B 10, C 8 with B holding the turn in round 0. D at 9 lands after B
// and still acts this round; D at 11 lands before B, so its turn is already past.
TEST_F(OrderTest, ACharacterAddedOrRemovedMidRoundTakesOrPassesTheTurn) {
    struct Case {
        const char* what;
        std::function<void(OrderTest&)> act;
        std::string holder, current;
        int round;
        std::vector<std::string> order;
    } cases[] = {
        {"added after the one whose turn it is: acts this round",
         [](OrderTest& t) { t.Add("D", 9); },
         "B",
         "B",
         0,
         {"A", "B", "D", "C"}},
        {"added before it: its turn is past", [](OrderTest& t) { t.Add("D", 11); }, "B", "B", 0, {"A", "D", "B", "C"}},
        {"the one whose turn it is removed: the next has it",
         [](OrderTest& t) { t.table.Remove(1); },
         "C",
         "C",
         0,
         {"A", "C"}},
        {"one before it removed", [](OrderTest& t) { t.table.Remove(0); }, "B", "B", 0, {"B", "C"}},
        {"one after it removed", [](OrderTest& t) { t.table.Remove(2); }, "B", "B", 0, {"A", "B"}},
        {"the last removed while its turn: the next round",
         [](OrderTest& t) {
             // After this, C holds the last turn of the round; removing C wraps the turn to A and
             // advances the round to 1.
             t.table.NextTurn();  // C
             t.table.Remove(2);
         },
         "A",
         "A",
         1,
         {"A", "B"}},
        {"holding the turn but not shown: the next holds it, the shown one stays shown",
         [](OrderTest& t) {
             // A is shown while B holds the turn. Removing B passes the turn to C, and A stays
             // shown.
             t.table.Select(0);
             t.table.Remove(1);
         },
         "C",
         "A",
         0,
         {"A", "C"}},
    };
    for (const Case& c : cases) {
        PlayTable fresh;
        table = std::move(fresh);
        Add("A", 12);
        Add("B", 10);
        Add("C", 8);
        // The first call gives A the turn and the second gives it to B. Each also makes the holder
        // current.
        table.NextTurn();
        table.NextTurn();  // B
        c.act(*this);
        EXPECT_EQ(Names(), c.order) << c.what;
        EXPECT_EQ(Holder(), c.holder) << c.what;
        EXPECT_EQ(CurrentName(), c.current) << c.what;
        EXPECT_EQ(table.Round(), c.round) << c.what;
    }
}

// B has no value, so a relative change is refused; "=" sets it. The status name matches in
// hiragana too. At 12, B moves ahead of A (10), and `target` is B's new index, 0.
TEST_F(OrderTest, TheInitiativeIsAStatusToo) {
    Add("A", 10);
    Add("B", std::nullopt);
    table.Select(1);
    table.SetGmMode(true);
    PlayTable::StatusPreview p = table.PreviewStatus(":イニシアティブ+2");
    EXPECT_FALSE(p.valid);
    EXPECT_NE(p.rows.front().find("値がまだありません"), std::string::npos);
    p = table.ApplyStatus(":いにしあてぃぶ=12 HP-1");
    ASSERT_TRUE(p.valid) << p.rows.front();
    EXPECT_EQ(p.rows, (std::vector<std::string>{"イニシアティブ なし → 12", "HP 10 → 9"}));
    EXPECT_EQ(p.announcement, "[B] イニシアティブ : なし → 12、HP : 10 → 9");
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "A"})) << "B moved up";
    EXPECT_EQ(p.target, 0);
    EXPECT_EQ(CurrentName(), "B");
    // A's value, 10 − 5, leaves A at 5, still last in the order.
    p = table.ApplyStatus(":イニシアティブ-5 @A");
    EXPECT_EQ(p.rows, std::vector<std::string>{"[A] イニシアティブ 10 → 5"});
    EXPECT_EQ(table.PreviewStatus(":イニシアティブ/+1").rows.front(),
              "× イニシアティブ/+1：「イニシアティブ」には最大値がありません");
}

// Values are none, 10 and 12, giving the order C, B, A. Two turns leave B holding at index 1.
// Giving A 3 keeps it last, behind B's 10.
TEST_F(OrderTest, TheSessionKeepsValuesTheOrderAndWhoseTurnItIs) {
    Add("A", std::nullopt);
    Add("B", 10);
    Add("C", 12);
    table.NextTurn();           // C
    table.NextTurn();           // B
    table.SetInitiative(2, 3);  // A, last: now after B
    table.SetOrderByInitiative(true);
    session::Session s;
    table.CaptureInto(s, "");
    EXPECT_EQ(s.turnHolder, 1);
    ASSERT_EQ(s.charactors.size(), 3u);
    // The session lists characters in table order, while `added` keeps the adding order: A is at 2
    // with added 0, C at 0 with added 2.
    EXPECT_EQ(s.charactors[2].entry, "A");
    EXPECT_EQ(s.charactors[2].initiative, 3);
    EXPECT_EQ(s.charactors[2].added, 0);
    EXPECT_EQ(s.charactors[0].added, 2);
    // Back from the file: the values, the order added, whose turn.
    const session::Session back = session::FromJson(session::ToJson(s));
    PlayTable again;
    // The reader's records have no initiative variable. The C, B, A order that comes back
    // therefore shows the values were taken from the session.
    again.Restore(back, [](const std::string& entry) {
        TTRPGCharactorData d;
        Fill(d, entry, 10, 10, {}, {"2d6"});
        return d.SaveToText();
    });
    table = std::move(again);
    EXPECT_EQ(Names(), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(Holder(), "B");
    table.SetOrderByInitiative(false);
    // With the ordering off, `added` rebuilds A, B, C. NextTurn then moves from B to C.
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"})) << "the order added came back too";
    table.NextTurn();
    EXPECT_EQ(Holder(), "C");
}

}  // namespace
}  // namespace karvelo

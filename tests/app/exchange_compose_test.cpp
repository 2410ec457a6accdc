// A character copied from a web table (web_character.json, in the shape
// sheet sites put on the clipboard) is imported, saved, read back and
// decoded; its macros then compose exactly the commands that the same
// character typed by hand composes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../scratch_folder.h"
#include "app/compose.h"
#include "model/decoded.h"
#include "model/exchange.h"
#include "text/file_io.h"

namespace karvelo {
namespace {

using Lines = std::vector<std::string>;

// The same character as a user types it into Karvelo (Shift-JIS).
const char kTypedByHand[] =
    "探索者 佐藤 花子\r\n[Params]\r\nHP=11/12\r\nMP=14/14\r\nSAN=60/99\r\n幸運=55\r\n[Values]\r\n"
    "STR = 9\r\nCON = 12\r\nPOW = 14\r\nDEX = 13\r\nINT = 16\r\nEDU = 17\r\nDB = +0\r\n回避 = 26\r\n目星 = 75\r\n"
    "図書館 = 80\r\nソード表 = 1d6\r\nSAN = 60\r\n幸運 = 55\r\n耐久 = 3\r\nイニシアティブ = 13\r\n[Messages]\r\n"
    "1d100<={SAN} 【正気度ロール】\r\nCCB<={幸運} 【幸運】\r\nCCB<={INT}*5 【アイデア】\r\nCCB<={EDU}*5 【知識】\r\n"
    "CCB<={回避} 【回避】\r\nCCB<={目星} 【目星】\r\nCCB<={図書館} 【図書館】\r\n1d3+{DB} 【こぶし】\r\n"
    "CCB<={STR}*5 【STR×5】\r\nCCB<={CON}*5 【CON×5】\r\nCCB<={POW}*5 【POW×5】\r\nCCB<={DEX}*5 【DEX×5】\r\n"
    "{ソード表} 【ソード表】\r\n1d{耐久} 【耐久】\r\n";

std::vector<ComposeResult> ComposeAll(const TDecodedTRPGCharactorData& c, const TTRPGBuffList& buffs,
                                      const ComposeInputs& turn) {
    std::vector<ComposeResult> out;
    for (int i = 0; i < c.Message().Count(); ++i) {
        ComposeInputs in = turn;
        in.Macro = c.Message().Items(i);
        in.Modifiers = &buffs;
        out.push_back(ComposeCommandText(in));
    }
    return out;
}

TEST(ExchangeComposeTest, AnImportedCharacterComposesAsTheOneTypedByHand) {
    const std::string json = ReadWholeFile(KARVELO_WEB_CHARACTER);
    testing::ScratchFolder scratch("karvelo_exchange_");
    const std::string file = scratch.Path().generic_string() + "/imported.txt";

    // A new entry of the character dialog: a blank character, then the import.
    {
        TTRPGCharactorData blank;
        blank.SetName("新しいキャラ");
        ImportReport report = ApplyImport(blank, ImportCharactor(json, ExchangeFormat::Auto), ImportMode::Replace);
        EXPECT_TRUE(report.replacedLines.empty());
        blank.SaveToFile(file);
    }
    EXPECT_EQ(ReadWholeFile(file), kTypedByHand);

    TTRPGCharactorData imported, typed;
    imported.LoadFromFile(file);
    typed.LoadFromText(kTypedByHand);
    TDecodedTRPGCharactorData a, b;
    a.Assign(&imported);
    b.Assign(&typed);
    ASSERT_EQ(a.Message().Count(), 14);
    Lines texts;
    for (int i = 0; i < a.Message().Count(); ++i) texts.push_back(a.Message().Items(i)->Text());
    EXPECT_EQ(texts, (Lines{"1d100<=60 【正気度ロール】", "CCB<=55 【幸運】", "CCB<=16*5 【アイデア】",
                            "CCB<=17*5 【知識】", "CCB<=26 【回避】", "CCB<=75 【目星】", "CCB<=80 【図書館】",
                            "1d3++0 【こぶし】", "CCB<=9*5 【STR×5】", "CCB<=12*5 【CON×5】", "CCB<=14*5 【POW×5】",
                            "CCB<=13*5 【DEX×5】", "1d6 【ソード表】", "1d3 【耐久】"}));

    // A turn with fate dice, an ad-hoc modifier and an active modifier that
    // applies to the macros tagged 回避 (through the variable's name).
    TTRPGBuffList buffs;
    TTRPGBuff* evade = buffs.Add();
    evade->SetName("加速");
    evade->SetEffectVal(10);
    evade->Tags().Add("回避");
    evade->SetChecked(true);
    ComposeInputs turn;
    turn.FateOn = true;
    turn.FateCount = 1;
    turn.AdHoc[0] = {true, 1, -5, "暗闇"};
    for (const ComposeInputs& in : {ComposeInputs{}, turn}) {
        const std::vector<ComposeResult> fromImport = ComposeAll(a, buffs, in), byHand = ComposeAll(b, buffs, in);
        ASSERT_EQ(fromImport.size(), byHand.size());
        for (std::size_t i = 0; i < byHand.size(); ++i) {
            EXPECT_EQ(fromImport[i].Text, byHand[i].Text) << i;
            EXPECT_EQ(fromImport[i].Letters, byHand[i].Letters) << i;
        }
        EXPECT_EQ(fromImport[0].Text,
                  in.FateOn ? "3d100-5<=60 【正気度ロール】[フェイト1][暗闇]" : "1d100<=60 【正気度ロール】");
        EXPECT_EQ(fromImport[4].Text,
                  in.FateOn ? "CCB<=28-5+10 【回避】[フェイト1][暗闇][加速]" : "CCB<=26+10 【回避】[加速]");
    }
}

}  // namespace
}  // namespace karvelo

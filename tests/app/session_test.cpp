// The session's file: what is written reads back the same, and anything that
// is not exactly such a file is refused as a whole with a message saying
// what is wrong, in bounded time and memory. The thread that writes it.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/session.h"
#include "app/session_writer.h"
#include "text/encoding.h"
#include "text/error.h"
#include "text/file_io.h"

namespace karvelo::session {
namespace {

using Json = nlohmann::ordered_json;

// Narrow literals are Shift-JIS, as the program holds its texts; the file
// holds UTF-8.
std::string U(const char* sjis) { return text::SjisToUtf8(sjis); }

// Builds a session in which nearly every field is set, with the edge values the reader must
// accept: a resource below zero (-5 of 24) and one above its maximum (3 of 0), a modifier with no
// name, the same character twice, and a window to the left of the main screen. The round trip,
// JSON and empty-entry tests below all start from it.
Session Full() {
    Session s;
    s.gmMode = true;
    // Kind 5 is written as "other", as the JSON test below checks; the last field is the clipboard
    // switch.
    s.target = {5, "notepad", "無題 - メモ帳", true};
    Charactor fighter;
    fighter.entry = "戦士";
    // Each character holds exactly four resources; the reader refuses three, as one of the refused
    // cases shows.
    fighter.resources = {Resource{-5, 24}, Resource{8, 8}, Resource{3, 0}, Resource{0, 0}};
    fighter.modifiers.push_back({"祝福", 1, 2, {"命中", "近接"}, 3, true});
    fighter.modifiers.push_back({"", 0, -1, {"回避"}, 0, false});
    Charactor goblin;
    goblin.entry = "a.b";
    // Only the first resource is set; the other three stay at their defaults.
    goblin.resources[0] = {12000, 20000};
    // Three characters, so the reader takes -1 to 2 for current and turnHolder, the range the
    // refused cases name.
    s.charactors = {fighter, goblin, goblin};
    s.current = 1;
    s.round = 4;
    s.turn.fate = true;
    s.turn.fateCount = 2;
    s.turn.adHoc[0] = {true, 1, 2, "援護"};
    s.turn.adHoc[2] = {false, 0, 0, "限界突破"};
    s.turn.swapped = true;
    s.command = "2d6+3 攻撃[祝福]";
    s.macro = 1;
    s.macroLine = "2d6+{命中} 攻撃";
    s.commandEdited = false;
    s.announceStatus = true;
    s.initiativeName = "敏捷";
    s.orderByInitiative = false;
    s.turnHolder = 2;
    // 'K' is a key code, and the reader takes only 0 to 255 there; sendKey is all zero and false.
    s.frontKey = {true, 'K', true, false, true};
    s.sendKey = {false, 0, false, false, false};
    // The added numbers 2, 0, 1 differ from the list's order, so a reader that filled them from
    // the position would fail the round trip.
    s.charactors[0].initiative = 12;
    s.charactors[0].added = 2;
    s.charactors[1].added = 0;
    s.charactors[2].initiative = -3;
    s.charactors[2].added = 1;
    s.search = "回避 ｶﾞｰﾄﾞ";
    // In order: known, left -1200, top 40, width 758, height 560, maximized, list width 250,
    // bottom height 180, dpi 144. The fixed-file test reads its window fields in this same order.
    s.window = {true, -1200, 40, 758, 560, true, 250, 180, 144};
    // An entry the dialog can preselect; ".." is dropped instead, as a later test shows.
    s.charactorDialogEntry = "戦士";
    return s;
}

TEST(SessionFile, WhatIsWrittenReadsBackTheSame) {
    const Session full = Full();
    // Compares whole sessions with Session's operator==, so any field that the writer drops or the
    // reader misplaces fails here.
    EXPECT_EQ(FromJson(ToJson(full)), full);
    Session fresh;  // nothing in play, placement not known
    EXPECT_EQ(FromJson(ToJson(fresh)), fresh);
}

// A file of format 1 as Karvelo 1.1.0 wrote it (session_v1.json, its bytes
// as they came from that version): each field read where it belongs. A key
// renamed or a meaning changed on both sides of the writer and the reader
// passes the round trips above, and would refuse or misread every session
// saved so far.
TEST(SessionFile, AFileAsVersionOnePointOneWroteItReadsFieldByField) {
    // KARVELO_SESSION_V1 is the fixed file's path, handed in by the build. Its values differ from
    // Full() (HP -3 not -5, the second modifier named), so a field read from the wrong key cannot
    // pass by chance.
    const Session s = FromJson(ReadWholeFile(KARVELO_SESSION_V1));
    EXPECT_TRUE(s.gmMode);
    EXPECT_EQ(s.target.kind, 5) << "other";
    EXPECT_EQ(s.target.exe, "notepad");
    EXPECT_EQ(s.target.title, "無題 - メモ帳");
    EXPECT_TRUE(s.target.clipboard);
    ASSERT_EQ(s.charactors.size(), 2u);
    const Charactor& fighter = s.charactors[0];
    EXPECT_EQ(fighter.entry, "戦士");
    EXPECT_EQ(fighter.resources[0], (Resource{-3, 24}));
    EXPECT_EQ(fighter.resources[1], (Resource{8, 10}));
    EXPECT_EQ(fighter.resources[2], (Resource{2, 5}));
    EXPECT_EQ(fighter.resources[3], (Resource{1, 1}));
    ASSERT_EQ(fighter.modifiers.size(), 2u);
    const Modifier& blessed = fighter.modifiers[0];
    EXPECT_EQ(blessed.name, "祝福");
    EXPECT_EQ(blessed.dice, 1);
    EXPECT_EQ(blessed.bonus, 2);
    EXPECT_EQ(blessed.tags, (std::vector<std::string>{"命中", "近接"}));
    EXPECT_EQ(blessed.rounds, 3);
    EXPECT_TRUE(blessed.checked);
    const Modifier& cursed = fighter.modifiers[1];
    EXPECT_EQ(cursed.name, "呪い");
    EXPECT_EQ(cursed.dice, 0);
    EXPECT_EQ(cursed.bonus, -1);
    EXPECT_EQ(cursed.tags, std::vector<std::string>{"回避"});
    EXPECT_EQ(cursed.rounds, 0) << "永久";
    EXPECT_FALSE(cursed.checked);
    const Charactor& goblin = s.charactors[1];
    EXPECT_EQ(goblin.entry, "goblin");
    // The goblin's file sets HP only; the three other resources read back as zero.
    EXPECT_EQ(goblin.resources, (std::array<Resource, ParamCount>{Resource{12, 12}, {}, {}, {}}));
    EXPECT_TRUE(goblin.modifiers.empty());
    EXPECT_EQ(s.current, 1);
    EXPECT_EQ(s.round, 4);
    EXPECT_TRUE(s.turn.fate);
    EXPECT_EQ(s.turn.fateCount, 2);
    EXPECT_EQ(s.turn.adHoc[0], (AdHoc{true, 1, 2, "援護"}));
    EXPECT_EQ(s.turn.adHoc[1], (AdHoc{false, 0, -3, ""}));
    EXPECT_EQ(s.turn.adHoc[2], (AdHoc{true, 2, 0, "限界突破"}));
    EXPECT_TRUE(s.turn.swapped);
    EXPECT_EQ(s.command, "2d6+3 攻撃[祝福]");
    EXPECT_EQ(s.macro, 1);
    EXPECT_EQ(s.search, "回避 ｶﾞｰﾄﾞ");
    EXPECT_TRUE(s.window.known);
    EXPECT_EQ(s.window.left, -1200);
    EXPECT_EQ(s.window.top, 40);
    EXPECT_EQ(s.window.width, 758);
    EXPECT_EQ(s.window.height, 560);
    EXPECT_TRUE(s.window.maximized);
    EXPECT_EQ(s.window.gmListWidth, 250);
    EXPECT_EQ(s.window.bottomHeight, 180);
    EXPECT_EQ(s.window.dpi, 144);
    EXPECT_EQ(s.charactorDialogEntry, "戦士");
}

// Texts are compared through U because the program holds Shift-JIS and the file UTF-8; a session
// with gmMode set writes its mode as "GM".
TEST(SessionFile, IsUtf8JsonWithItsFormatAndVersion) {
    const std::string bytes = ToJson(Full());
    EXPECT_TRUE(text::IsUtf8(bytes));
    const Json j = Json::parse(bytes);
    EXPECT_EQ(j["karvelo"], "session");
    EXPECT_EQ(j["version"], kFormatVersion);
    EXPECT_EQ(j["mode"], "GM");
    EXPECT_EQ(j["characters"][0]["entry"], U("戦士"));
    EXPECT_EQ(j["characters"][0]["modifiers"][0]["tags"][0], U("命中"));
    EXPECT_EQ(j["target"]["kind"], "other");
    EXPECT_EQ(j["target"]["title"], U("無題 - メモ帳"));
}

// The reader refuses an empty entry (see the refused cases), so the dropping is done while
// writing, and the indices that point into the list are shifted with it.
TEST(SessionFile, ACharacterFromNoEntryIsNotKept) {
    Session s = Full();
    s.charactors[0].entry.clear();  // the dialog's OK with no character open
    s.current = 1;
    const Session back = FromJson(ToJson(s));
    ASSERT_EQ(back.charactors.size(), 2u);
    EXPECT_EQ(back.charactors[0].entry, "a.b");
    // The goblin at index 1 moves to index 0 once the fighter is dropped, so current 1 becomes 0.
    EXPECT_EQ(back.current, 0) << "the current character follows";
    s.current = 0;
    // A current pointing at the dropped character points at nothing: -1.
    EXPECT_EQ(FromJson(ToJson(s)).current, -1);
}

// The UTF-8 byte order mark EF BB BF before the JSON is skipped.
TEST(SessionFile, AByteOrderMarkIsNoObstacle) {
    const Session full = Full();
    EXPECT_EQ(FromJson("\xEF\xBB\xBF" + ToJson(full)), full);
}

// The written form of Full() with one edit applied to its JSON.
std::string Edited(const std::function<void(Json&)>& edit) {
    Json j = Json::parse(ToJson(Full()));
    edit(j);
    return j.dump();
}

// Joins n copies with commas between open and close: Repeated("0", 3, "[", "]") gives "[0,0,0]".
std::string Repeated(const std::string& piece, std::size_t n, const std::string& open, const std::string& close) {
    std::string s = open;
    for (std::size_t i = 0; i < n; ++i) {
        if (i) s += ',';
        s += piece;
    }
    return s + close;
}

// The written form of Full() with n copies of its second character, made as
// text: a document of that many would take long to build.
std::string WithCharacters(std::size_t n) {
    // Current is set to -1 so that it stays valid for any n; the second character is a goblin with
    // no modifiers.
    Json j = Json::parse(ToJson(Full()));
    const std::string one = j["characters"][1].dump();
    j["characters"] = Json::array();
    j["current"] = -1;
    std::string text = j.dump();
    // With no spaces in dump()'s output, the emptied list reads exactly like this, and the n
    // copies are spliced in as text.
    const std::string empty = "\"characters\":[]";
    text.replace(text.find(empty), empty.size(), "\"characters\":" + Repeated(one, n, "[", "]"));
    return text;
}

TEST(SessionFile, AnythingElseIsRefusedWithWhatIsWrong) {
    // The "truncated" case cuts this in half, inside the JSON.
    const std::string good = ToJson(Full());
    // Each case names the input, its bytes, and a piece of the message, which is Shift-JIS like
    // the program's own texts.
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;  // a part of the message
    };
    // The limits are 4MB per file, 1000 characters and eight levels of nesting. 100,000 goblins
    // pass 4MB and are refused for size before they are counted; 1,001 are not. The 600,000 zeros
    // make about 1.2MB and 200,000 brackets make 200KB, both under the size limit, so the value
    // count and the depth refuse them. Entries are refused when they could lead outside the folder
    // or name a device.
    const std::vector<Case> cases = {
        {"empty", "", "JSONとして読み込めません（1行目）"},
        {"truncated", good.substr(0, good.size() / 2), "JSONとして読み込めません"},
        {"not JSON", "HP=25/30\r\n", "JSONとして読み込めません"},
        {"another JSON", R"({"kind":"character","data":{}})", "Karvelo のセッションではありません"},
        {"an array", "[1,2]", "Karvelo のセッションではありません"},
        {"invalid UTF-8", "{\"karvelo\":\"session\",\"command\":\"\x82\xa0\"}", "UTF-8として読めない文字があります"},
        {"newer format", Edited([](Json& j) { j["version"] = 3; }), "新しい版の Karvelo のセッションです（形式 3。"},
        {"format 2 without the macro's line", Edited([](Json& j) { j.erase("macroLine"); }),
         "「macroLine」がありません"},
        {"text for a switch", Edited([](Json& j) { j["commandEdited"] = "no"; }),
         "「commandEdited」の型が正しくありません（true か false"},
        {"turn beyond the list", Edited([](Json& j) { j["turnHolder"] = 3; }), "「turnHolder」は-1～2の整数"},
        {"a key beyond the keys", Edited([](Json& j) { j["hotKeys"]["send"]["key"] = 256; }),
         "「hotKeys.send.key」は0～255の整数"},
        {"text for an initiative", Edited([](Json& j) { j["characters"][1]["initiative"] = "5"; }),
         "「characters[1].initiative」の型が正しくありません（整数"},
        {"field missing", Edited([](Json& j) { j.erase("round"); }), "「round」がありません"},
        {"text for a number", Edited([](Json& j) { j["round"] = "3"; }), "「round」の型が正しくありません（整数"},
        {"fraction", Edited([](Json& j) { j["characters"][0]["resources"][1]["now"] = 1.5; }),
         "「characters[0].resources[1].now」の型が正しくありません"},
        {"object for an array", Edited([](Json& j) { j["characters"] = Json::object(); }),
         "「characters」の型が正しくありません（配列"},
        {"negative round", Edited([](Json& j) { j["round"] = -1; }), "「round」は0～2147483647の整数"},
        {"huge number", Edited([](Json& j) { j["characters"][1]["resources"][0]["max"] = 2147483648LL; }),
         "「characters[1].resources[0].max」は-2147483648～2147483647の整数"},
        {"huge unsigned", Edited([](Json& j) { j["turn"]["fateCount"] = 18446744073709551615ULL; }),
         "「turn.fateCount」は"},
        {"negative rounds", Edited([](Json& j) { j["characters"][0]["modifiers"][0]["rounds"] = -3; }),
         "「characters[0].modifiers[0].rounds」は0～"},
        {"current beyond the list", Edited([](Json& j) { j["current"] = 3; }), "「current」は-1～2の整数"},
        {"three resources", Edited([](Json& j) { j["characters"][0]["resources"].erase(3); }),
         "「characters[0].resources」は4つ"},
        {"entry with a separator", Edited([](Json& j) { j["characters"][1]["entry"] = "..\\karvelo"; }),
         "「characters[1].entry」はキャラクターのファイルの名前として使えません"},
        {"entry with a slash", Edited([](Json& j) { j["characters"][0]["entry"] = "a/b"; }), "として使えません"},
        {"entry up a folder", Edited([](Json& j) { j["characters"][0]["entry"] = ".."; }), "として使えません"},
        {"entry with a drive", Edited([](Json& j) { j["characters"][0]["entry"] = "C:x"; }), "として使えません"},
        {"device name", Edited([](Json& j) { j["characters"][0]["entry"] = "CON"; }), "として使えません"},
        {"device name with extension", Edited([](Json& j) { j["characters"][0]["entry"] = "nul.txt"; }),
         "として使えません"},
        {"empty entry", Edited([](Json& j) { j["characters"][0]["entry"] = ""; }), "として使えません"},
        {"unknown kind", Edited([](Json& j) { j["target"]["kind"] = "IRC"; }), "送り先の種類ではありません"},
        {"unknown mode", Edited([](Json& j) { j["mode"] = "gm"; }), "「mode」は"},
        {"line break in a name", Edited([](Json& j) { j["characters"][0]["modifiers"][0]["name"] = "a\nb"; }),
         "改行や制御文字があります"},
        {"empty tag", Edited([](Json& j) { j["characters"][0]["modifiers"][0]["tags"][0] = ""; }),
         "タグとして使えません"},
        {"window of no size", Edited([](Json& j) { j["window"]["width"] = 0; }), "「window.width」は1～"},
        {"number for the search", Edited([](Json& j) { j["search"] = 3; }), "「search」の型が正しくありません（文字列"},
        {"100,000 characters", WithCharacters(100000), "ファイルが大きすぎます（4MBまで）"},
        {"1,001 characters", WithCharacters(1001), "キャラクターが多すぎます（1000まで）"},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), "入れ子が深すぎます（8段まで）"},
        {"many values", Repeated("0", 600000, "[", "]"), "項目が多すぎます"},
        {"too large", std::string(kMaxFileBytes + 1, ' '), "ファイルが大きすぎます（4MBまで）"},
    };
    // Reading without throwing fails the case. A SessionError must carry the expected piece, and
    // it is converted to UTF-8 only for the failure output; any other exception ends the test.
    for (const Case& c : cases) {
        try {
            FromJson(c.bytes);
            ADD_FAILURE() << c.what << ": read";
        } catch (const SessionError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << U(e.what());
        }
    }
}

// A missing "search" key is taken as empty rather than refused, and macro is still read as the
// macro's index.
TEST(SessionFile, AFileFromBeforeTheSearchBoxHasNone) {
    const Session back = FromJson(Edited([](Json& j) { j.erase("search"); }));
    EXPECT_EQ(back.search, "");
    EXPECT_EQ(back.macro, 1) << "the macro's index, which the row was while every macro showed";
}

// An entry the dialog cannot preselect is dropped on its own, whereas a bad character entry
// refuses the whole file.
TEST(SessionFile, AnEntryTheDialogCouldNotPreselectIsDropped) {
    Session s = Full();
    s.charactorDialogEntry = "..";
    EXPECT_EQ(FromJson(ToJson(s)).charactorDialogEntry, "");
}

// Format 1 lacks three keys: macroLine reads as empty, commandEdited as true and announceStatus as
// false, and the command text is kept.
TEST(SessionFile, AFileOfTheFirstFormatKeepsItsCommandBoxAndHasNoMacroLine) {
    const Session back = FromJson(Edited([](Json& j) {
        j["version"] = 1;
        j.erase("macroLine");
        j.erase("commandEdited");
        j.erase("announceStatus");
    }));
    EXPECT_EQ(back.macro, 1);
    EXPECT_EQ(back.macroLine, "") << "found again by its index and the command it composes";
    EXPECT_TRUE(back.commandEdited) << "the box's text is kept as the first format kept it";
    EXPECT_FALSE(back.announceStatus);
    EXPECT_EQ(back.command, Full().command);
}

// ---------------------------------------------------------------- the writer

struct Record {
    // Guards both lists, because the callbacks run on the writer's thread while the test reads
    // them on its own.
    std::mutex mutex;
    std::vector<std::string> written;
    // For each reported write: its submission number, then the error text, which is empty on
    // success.
    std::vector<std::pair<std::uint64_t, std::string>> done;
};

// The first callback writes the bytes and the second reports the result. A FileError thrown by the
// write is reported with its message, and the bytes are not tried again: after the flag is cleared
// only "two" is written.
TEST(SessionWriter, WritesWhatItIsHandedAndSaysHowItWent) {
    Record r;
    bool fail = true;
    SessionWriter writer(
        [&](const std::string& bytes) {
            std::lock_guard lock(r.mutex);
            if (fail) throw FileError("書き込めません");
            r.written.push_back(bytes);
        },
        [&](std::uint64_t n, const std::string& error) {
            std::lock_guard lock(r.mutex);
            r.done.emplace_back(n, error);
        });
    EXPECT_EQ(writer.Submit("one"), 1u);
    // Flush returns only once the write handed over has been done and reported, so the checks
    // below need no waiting.
    writer.Flush();
    {
        std::lock_guard lock(r.mutex);
        EXPECT_TRUE(r.written.empty());
        ASSERT_EQ(r.done.size(), 1u);
        EXPECT_EQ(r.done[0], (std::pair<std::uint64_t, std::string>{1, "書き込めません"}));
        // Changed under the mutex that the write takes, so the writer thread sees the new value.
        fail = false;
    }
    EXPECT_EQ(writer.Submit("two"), 2u);
    writer.Flush();
    std::lock_guard lock(r.mutex);
    EXPECT_EQ(r.written, std::vector<std::string>{"two"});
    ASSERT_EQ(r.done.size(), 2u);
    EXPECT_EQ(r.done[1], (std::pair<std::uint64_t, std::string>{2, ""}));
}

TEST(SessionWriter, WhatIsHandedOverDuringAWriteReplacesWhatWaits) {
    Record r;
    std::promise<void> started, release;
    std::shared_future<void> go = release.get_future().share();
    // Read and changed only on the writer thread, inside the first write.
    bool first = true;
    SessionWriter writer(
        [&](const std::string& bytes) {
            if (first) {
                first = false;
                started.set_value();
                go.wait();
            }
            std::lock_guard lock(r.mutex);
            r.written.push_back(bytes);
        },
        [&](std::uint64_t n, const std::string&) {
            std::lock_guard lock(r.mutex);
            r.done.emplace_back(n, "");
        });
    writer.Submit("1");
    // Without this wait, "1" might still be waiting when "2" and "3" arrive, and it would be
    // replaced as well.
    started.get_future().wait();  // the first write is under way
    writer.Submit("2");
    writer.Submit("3");
    release.set_value();
    writer.Flush();
    std::lock_guard lock(r.mutex);
    // "2" was replaced by "3" while "1" was being written, so it is never written and its number 2
    // is never reported.
    EXPECT_EQ(r.written, (std::vector<std::string>{"1", "3"}));
    ASSERT_EQ(r.done.size(), 2u);
    EXPECT_EQ(r.done[1].first, 3u);
}

// Destroying the writer writes what is still waiting before it ends; a null report callback is
// accepted.
TEST(SessionWriter, StoppingFinishesWhatWasHandedOver) {
    Record r;
    {
        SessionWriter writer(
            [&](const std::string& bytes) {
                std::lock_guard lock(r.mutex);
                r.written.push_back(bytes);
            },
            nullptr);
        writer.Submit("last");
    }
    EXPECT_EQ(r.written, std::vector<std::string>{"last"});
}

}  // namespace
}  // namespace karvelo::session

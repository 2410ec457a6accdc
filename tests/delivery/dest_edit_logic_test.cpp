// The target dialog's logic against an in-memory desktop: discovery of the
// clients and their input boxes, the choice in Execute, and SendText's calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "delivery/dest_edit_logic.h"
#include "fake_desktop.h"

namespace karvelo::delivery {
namespace {

using testing::FakeDesktop;
using testing::FakeView;
using testing::Node;

// Each client's tree as its real windows are laid out: the walk leads to
// "anchor" and from there to "input"; "decoy" nodes sit where a wrong step
// would land.
// clang-format off
Node LimeChat1Tree() {
    // The anchor is reached by taking the second child, then the second child, then the first
    // child. Input is the sibling right after the anchor. Each decoy sits where taking a first
    // child one level too early would land.
    return {"", {{"", {{"decoy"}}},
                 {"", {{"", {{"decoy"}}},
                       {"", {{"anchor"}, {"input"}, {"decoy"}}}}}}};
}
// The anchor is five levels down, reached through the first child and then the second child (the
// first one holds a decoy), followed by two only-children. Input follows the anchor as its next
// sibling.
Node LimeChat2LongTree() {
    return {"", {{"", {{"", {{"", {{"decoy"}}},
                             {"", {{"", {{"", {{"", {{"anchor"}, {"input"}, {"decoy"}}}}}}}}}}}}}}};
}
Node LimeChat2ShortTree() {
    // The long walk gets three children deep and then finds no next sibling.
    return {"", {{"", {{"", {{"", {{"decoy"}}}}},
                       {"", {{"", {{"", {{"", {{"anchor"}, {"input"}}}}}}}}}}}}};
}
// Both walks reach an anchor here. The case that uses this tree expects "input", the long walk's
// box, not "shortInput", so the long walk's result wins.
Node LimeChat2BothTree() {
    return {"", {{"", {{"", {{"", {{"decoy"}}},
                             {"", {{"", {{"", {{"", {{"anchor"}, {"input"}}}}}}}}}}},
                       {"", {{"", {{"", {{"", {{"shortAnchor"}, {"shortInput"}}}}}}}}}}}}};
}
// Unlike the other trees, the anchor is a labelled node with children of its own. Input is the
// anchor's first child, not its sibling, and a decoy follows input.
Node CHOCOATree() {
    return {"", {{"", {{"", {{"", {{"decoy"}}}, {"anchor", {{"input"}, {"decoy"}}}}}}}}};
}
// The anchor is the first child two levels below the top, with input as its next sibling and a
// decoy after that.
Node TakIRCTree() {
    return {"", {{"", {{"", {{"anchor"}, {"input"}, {"decoy"}}}}}}};
}
// clang-format on

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// desktop and view are declared before logic, so both are already constructed when logic binds to
// them, because members are initialised in declaration order.
struct Fixture : ::testing::Test {
    FakeDesktop desktop;
    FakeView view;
    DestEditLogic logic{desktop, view};
};

// --- discovery ---------------------------------------------------------------

struct DiscoveryCase {
    const char* name;
    std::string exe;
    Node tree;
    int kind;                // kKind* expected to be found, 0 for none
    const char* inputLabel;  // expected input, nullptr for a null input
};

class Discovery : public Fixture, public ::testing::WithParamInterface<DiscoveryCase> {};

// Maps a kind to the matching per-client field of the logic. Kind 0, or any kind without a field,
// gives kNoWindow, so the test loop can compare every kind the same way.
WindowHandle FoundWnd(const DestEditLogic& l, int kind) {
    // clang-format off
    switch (kind) {
        case kKindLimeChat1: return l.LimeChat1Wnd;
        case kKindLimeChat2: return l.LimeChat2Wnd;
        case kKindCHOCOA: return l.CHOCOAWnd;
        case kKindTakIRC: return l.TakIRCWnd;
    }
    // clang-format on
    return kNoWindow;
}
WindowHandle FoundInput(const DestEditLogic& l, int kind) {
    // clang-format off
    switch (kind) {
        case kKindLimeChat1: return l.LimeChat1Input;
        case kKindLimeChat2: return l.LimeChat2Input;
        case kKindCHOCOA: return l.CHOCOAInput;
        case kKindTakIRC: return l.TakIRCInput;
    }
    // clang-format on
    return kNoWindow;
}

// Adds one top-level window and refreshes. Only the expected kind may hold that window. Every
// other kind must stay kNoWindow, which catches a tree matched as the wrong client.
TEST_P(Discovery, FindsTheClientAndItsInputBox) {
    const DiscoveryCase& c = GetParam();
    // labels maps each label in the tree, plus "top" for the top-level window itself, to the
    // handle the fake desktop gave it.
    auto labels = desktop.AddTopLevel(c.exe, "title", c.tree);
    logic.RefreshTargets();
    for (int kind : {kKindLimeChat2, kKindCHOCOA, kKindTakIRC, kKindLimeChat1}) {
        SCOPED_TRACE(kind);
        if (kind == c.kind) {
            EXPECT_EQ(FoundWnd(logic, kind), labels["top"]);
            // With a null inputLabel the input must be kNoWindow. at() throws for a label missing
            // from the tree, so a mistyped label fails loudly instead of comparing a default
            // handle.
            EXPECT_EQ(FoundInput(logic, kind), c.inputLabel ? labels.at(c.inputLabel) : kNoWindow);
        } else {
            EXPECT_EQ(FoundWnd(logic, kind), kNoWindow);
        }
    }
}

// Each name becomes the suffix of one generated test through the lambda passed to
// INSTANTIATE_TEST_SUITE_P. The names must therefore be unique and made only of letters, digits
// and underscores.
const DiscoveryCase kDiscoveryCases[] = {
    {"LimeChat1", "LimeChat.exe", LimeChat1Tree(), kKindLimeChat1, "input"},
    {"LimeChat2Long", "LimeChat2.exe", LimeChat2LongTree(), kKindLimeChat2, "input"},
    {"LimeChat2Short", "LimeChat2.exe", LimeChat2ShortTree(), kKindLimeChat2, "input"},
    {"LimeChat2LongWalkWins", "LimeChat2.exe", LimeChat2BothTree(), kKindLimeChat2, "input"},
    {"CHOCOA", "CHOCOA.exe", CHOCOATree(), kKindCHOCOA, "input"},
    {"TakIRC", "TakIRC.exe", TakIRCTree(), kKindTakIRC, "input"},
    // The extension is compared ignoring case, the base name is not.
    {"ExtensionInCapitals", "CHOCOA.EXE", CHOCOATree(), kKindCHOCOA, "input"},
    {"ExtensionMixedCase", "TakIRC.eXe", TakIRCTree(), kKindTakIRC, "input"},
    {"BaseNameInOtherCase", "limechat.exe", LimeChat1Tree(), 0, nullptr},
    {"BaseNameInCapitals", "TAKIRC.exe", TakIRCTree(), 0, nullptr},
    {"NoExtension", "LimeChat", LimeChat1Tree(), 0, nullptr},
    {"OtherExtension", "LimeChat.com", LimeChat1Tree(), 0, nullptr},
    {"ExeNotLast", "LimeChat.exe.bak", LimeChat1Tree(), 0, nullptr},
    {"EmptyName", "", LimeChat1Tree(), 0, nullptr},
    {"ShapeOfAnotherClient", "LimeChat.exe", TakIRCTree(), 0, nullptr},
    // Broken trees: no anchor means no client; an anchor without the last
    // step still counts, with a null input.
    {"LimeChat1MissingLevel", "LimeChat.exe", {"", {{""}, {"", {{""}, {""}}}}}, 0, nullptr},
    {"LimeChat2NeitherWalk", "LimeChat2.exe", {"", {{"", {{"", {{""}}}}}}}, 0, nullptr},
    {"TakIRCNoInput", "TakIRC.exe", {"", {{"", {{"", {{"anchor"}}}}}}}, kKindTakIRC, nullptr},
    {"CHOCOANoInput", "CHOCOA.exe", {"", {{"", {{"", {{""}, {"anchor"}}}}}}}, kKindCHOCOA, nullptr},
    {"NoChildren", "CHOCOA.exe", {}, 0, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Clients, Discovery, ::testing::ValuesIn(kDiscoveryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two windows of the same kind and shape. The one added later, "lower", replaces "upper" in the
// fields, so the last match in enumeration order is the one kept.
TEST_F(Fixture, TheInstanceReportedLastWins) {
    auto upper = desktop.AddTopLevel("TakIRC.exe", "upper", TakIRCTree());
    auto lower = desktop.AddTopLevel("TakIRC.exe", "lower", TakIRCTree());
    logic.RefreshTargets();
    EXPECT_EQ(logic.TakIRCWnd, lower["top"]);
    EXPECT_EQ(logic.TakIRCInput, lower["input"]);
    // radio[2] is the third radio, the TakIRC kind's. Its caption is the kind name, a colon and
    // the window title.
    EXPECT_EQ(view.radio[2].caption, "TakIRC:lower");

    // A later window without the shape does not undo the earlier match.
    desktop.AddTopLevel("TakIRC.exe", "broken", Node{"", {{""}}});
    logic.RefreshTargets();
    EXPECT_EQ(logic.TakIRCWnd, lower["top"]);
}

// A null handle in the top-level list must be skipped before any lookup. Otherwise the fake would
// log "exe 0" when asked for its executable.
TEST_F(Fixture, RefreshSkipsNullHandlesAndClearsClientsThatWentAway) {
    desktop.topLevel.push_back(kNoWindow);
    auto lime = desktop.AddTopLevel("LimeChat2.exe", "t", LimeChat2LongTree());
    logic.RefreshTargets();
    EXPECT_EQ(logic.LimeChat2Wnd, lime["top"]);
    EXPECT_EQ(std::count(desktop.log.begin(), desktop.log.end(), "exe 0"), 0);

    // With no windows left, the next refresh clears the earlier match. The first radio goes back
    // to its bare name and is disabled, so no stale handle stays selectable.
    desktop.topLevel.clear();
    logic.RefreshTargets();
    EXPECT_EQ(logic.LimeChat2Wnd, kNoWindow);
    EXPECT_FALSE(view.radio[0].enabled);
    EXPECT_EQ(view.radio[0].caption, "LimeChat2");
}

// An empty title still gets the colon ("LimeChat1:"). A kind that is not running shows only its
// name and is disabled. Index 3 is the fourth radio.
TEST_F(Fixture, RadioButtonsShowWhichClientsRunWithTheirTitles) {
    desktop.AddTopLevel("CHOCOA.exe", "#trpg - CHOCOA", CHOCOATree());
    desktop.AddTopLevel("LimeChat.exe", "", LimeChat1Tree());
    logic.RefreshTargets();
    const FakeView::Radio expected[4] = {{false, false, "LimeChat2"},
                                         {true, false, "CHOCOA:#trpg - CHOCOA"},
                                         {false, false, "TakIRC"},
                                         {true, false, "LimeChat1:"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(view.radio[i].enabled, expected[i].enabled);
        EXPECT_EQ(view.radio[i].caption, expected[i].caption);
    }
}

// Captions keep at most 255 bytes of the title, cut between whole characters. For example, 253 'a'
// plus two 2-byte characters is 257 bytes: the first character ends at 255 and fits, the second is
// dropped.
TEST_F(Fixture, CaptionKeepsAtMost255BytesOfTheTitleAndNoHalfCharacter) {
    struct Case {
        std::string title, expected;
    } cases[] = {
        {std::string(300, 'a'), std::string(255, 'a')},
        {std::string(255, 'a'), std::string(255, 'a')},
        // 254 bytes and a two-byte character: the character does not fit.
        {std::string(254, 'a') + "攻撃", std::string(254, 'a')},
        {std::string(253, 'a') + "攻撃", std::string(253, 'a') + "攻"},
        // "ャ" is 0x83 0x83: its trail byte looks like a lead byte, so the
        // cut cannot be judged from the last byte alone.
        {"a" + Repeat("ャ", 128), "a" + Repeat("ャ", 127)},
        {Repeat("ャ", 128), Repeat("ャ", 127)},
    };
    for (const Case& c : cases) {
        // A fresh desktop for each case makes its titled window the only one, and a fresh logic
        // object reads that desktop.
        FakeDesktop d;
        auto w = d.AddTopLevel("x.exe", c.title);
        DestEditLogic l(d, view);
        EXPECT_EQ(l.TargetCaption("TakIRC", w["top"]), "TakIRC:" + c.expected);
    }
    // A null window gives the bare kind name, with no colon and no title.
    EXPECT_EQ(logic.TargetCaption("CHOCOA", kNoWindow), "CHOCOA");
}

TEST(CutShiftJis, CutsOnlyBetweenWholeCharacters) {
    // Trail bytes of "表" (0x95 0x5C), "ー" (0x81 0x5B) and "院" (0x89 0x40)
    // look like ASCII; "ﾃ" (0xC3) is a one-byte katakana.
    const std::string text = "表ーaﾃ院";
    ASSERT_EQ(text.size(), 8u);
    struct Case {
        std::size_t max;
        std::string expected;
    } cases[] = {{0, ""},      {1, ""},       {2, "表"},     {3, "表"}, {4, "表ー"},
                 {5, "表ーa"}, {6, "表ーaﾃ"}, {7, "表ーaﾃ"}, {8, text}, {100, text}};
    // Bytes run 表 0–1, ー 2–3, a 4, ﾃ 5, 院 6–7. So max 1 keeps nothing, max 3 keeps only 表, and max
    // 7 stops before 院, which needs byte 7 as well.
    for (const Case& c : cases) EXPECT_EQ(CutShiftJis(text, c.max), c.expected) << c.max;
    // A trail byte in the lead-byte range ("ャ" is 0x83 0x83) is not a lead byte.
    const std::string kana = "ャャ";
    // Byte 2 starts the second character, so 3 bytes keep one. The trail byte at index 1 is in the
    // lead-byte range but must not be taken as the start of a character.
    EXPECT_EQ(CutShiftJis(kana, 3), "ャ");
}

// --- Execute -------------------------------------------------------------------

struct Running {
    WindowHandle lime1 = kNoWindow, lime2 = kNoWindow, chocoa = kNoWindow, takirc = kNoWindow;
    WindowHandle lime1In = kNoWindow, lime2In = kNoWindow, chocoaIn = kNoWindow, takircIn = kNoWindow;
};

// Adds one window of each client with titles "one" to "four". LimeChat.exe is added first, so it
// is topmost, yet preselection follows radio order and picks radio 1.
Running StartAll(FakeDesktop& d) {
    Running r;
    auto a = d.AddTopLevel("LimeChat.exe", "one", LimeChat1Tree());
    auto b = d.AddTopLevel("LimeChat2.exe", "two", LimeChat2LongTree());
    auto c = d.AddTopLevel("CHOCOA.exe", "three", CHOCOATree());
    auto t = d.AddTopLevel("TakIRC.exe", "four", TakIRCTree());
    r.lime1 = a["top"], r.lime1In = a["input"], r.lime2 = b["top"], r.lime2In = b["input"];
    r.chocoa = c["top"], r.chocoaIn = c["input"], r.takirc = t["top"], r.takircIn = t["input"];
    return r;
}

// notepad.exe carries a client's tree, but the executable name decides. With only it running,
// Execute shows the message, starts no modal run and clears the target set beforehand.
TEST_F(Fixture, NoClientRunningShowsTheMessageAndForgetsTheTarget) {
    logic.DestWnd = 0x50, logic.DestInput = 0x54, logic.DestKind = kKindCHOCOA;
    desktop.AddTopLevel("notepad.exe", "x", TakIRCTree());
    EXPECT_FALSE(logic.Execute());
    EXPECT_EQ(view.messages,
              std::vector<std::string>{"対応しているプロセスがありません。先にIRCツールを起動してください。"});
    EXPECT_EQ(view.modalRuns, 0);
    EXPECT_EQ(logic.DestWnd, kNoWindow);
    EXPECT_EQ(logic.DestInput, kNoWindow);
    EXPECT_EQ(logic.DestKind, kKindNone);
    EXPECT_EQ(logic.DestName(), "プロセス設定なし");
}

// Radio order is 1 LimeChat2, 2 CHOCOA, 3 TakIRC, 4 LimeChat1. For example, LimeChat plus TakIRC
// gives 3, because radio 3 comes before radio 4 whatever order the windows were added in.
TEST_F(Fixture, PreselectsTheFirstRunningClientInRadioOrder) {
    struct Case {
        std::vector<std::string> running;
        int preselected;
    } cases[] = {
        {{"TakIRC"}, 3},
        {{"LimeChat"}, 4},
        {{"CHOCOA", "LimeChat2"}, 1},
        {{"LimeChat", "TakIRC", "CHOCOA"}, 2},
        {{"LimeChat", "TakIRC"}, 3},
    };
    for (const Case& c : cases) {
        FakeDesktop d;
        FakeView v;
        for (const std::string& name : c.running) {
            Node tree = name == "TakIRC"      ? TakIRCTree()
                        : name == "CHOCOA"    ? CHOCOATree()
                        : name == "LimeChat2" ? LimeChat2LongTree()
                                              : LimeChat1Tree();
            d.AddTopLevel(name + ".exe", name, tree);
        }
        // Whatever was checked before (the user's earlier choice) is ignored.
        v.radio[3].checked = true;
        int seen = 0;
        // The user callback runs while the dialog is up and records the checked radio before it
        // changes anything, which shows the preselection.
        v.user = [&](FakeView& self) { seen = self.Checked(); };
        DestEditLogic l(d, v);
        l.Execute();
        EXPECT_EQ(seen, c.preselected) << c.running.front();
    }
}

// One logic object runs Execute four times. Each OK therefore overwrites the previous case's
// handles, kind and name, and every field is checked after each run.
TEST_F(Fixture, OkStoresTheClientOfTheCheckedRadioButton) {
    Running r = StartAll(desktop);
    struct Case {
        int radio;
        WindowHandle wnd, input;
        std::uint8_t kind;
        const char* name;
    } cases[] = {{1, r.lime2, r.lime2In, kKindLimeChat2, "LimeChat2"},
                 {2, r.chocoa, r.chocoaIn, kKindCHOCOA, "CHOCOA"},
                 {3, r.takirc, r.takircIn, kKindTakIRC, "TakIRC"},
                 {4, r.lime1, r.lime1In, kKindLimeChat1, "LimeChat1"}};
    for (const Case& c : cases) {
        view.user = [&](FakeView& v) { v.CheckRadio(c.radio); };
        EXPECT_TRUE(logic.Execute());
        EXPECT_EQ(logic.DestWnd, c.wnd);
        EXPECT_EQ(logic.DestInput, c.input);
        EXPECT_EQ(logic.DestKind, c.kind);
        EXPECT_EQ(logic.DestName(), c.name);
    }
}

// Cancel leaves DestWnd, DestInput and DestKind on the first run's handles. The refresh during the
// cancelled run still updates CHOCOAWnd to the restarted window's handle.
TEST_F(Fixture, CancelRestoresTheCheckBoxAndKeepsTheTarget) {
    Running r = StartAll(desktop);
    view.user = [](FakeView& v) { v.CheckRadio(2); };
    ASSERT_TRUE(logic.Execute());
    ASSERT_EQ(logic.DestWnd, r.chocoa);

    // The client restarts: new handles are found, but Cancel keeps the old target.
    desktop.topLevel.clear();
    Running again = StartAll(desktop);
    // With okPressed false the fake's modal run ends as a cancel. The radio and check-box changes
    // made during that run are then discarded.
    view.okPressed = false;
    view.user = [](FakeView& v) {
        v.CheckRadio(3);
        v.SetClipboardMode(true);
    };
    EXPECT_FALSE(logic.Execute());
    // The check box ticked during the cancelled run is put back to its state before Execute, which
    // was unticked.
    EXPECT_FALSE(view.clipboardMode);
    EXPECT_EQ(logic.DestWnd, r.chocoa);
    EXPECT_EQ(logic.DestInput, r.chocoaIn);
    EXPECT_EQ(logic.DestKind, kKindCHOCOA);
    EXPECT_EQ(logic.CHOCOAWnd, again.chocoa);

    // A box checked before Execute is put back checked.
    view.clipboardMode = true;
    view.user = [](FakeView& v) { v.SetClipboardMode(false); };
    EXPECT_FALSE(logic.Execute());
    EXPECT_TRUE(view.clipboardMode);
}

// On OK the box keeps the user's change. The user checked no radio, so the preselected first
// client in radio order, LimeChat2, is stored.
TEST_F(Fixture, OkKeepsTheCheckBoxAsTheUserLeftIt) {
    StartAll(desktop);
    view.user = [](FakeView& v) { v.SetClipboardMode(true); };
    EXPECT_TRUE(logic.Execute());
    EXPECT_TRUE(view.clipboardMode);
    EXPECT_EQ(logic.DestKind, kKindLimeChat2);
}

TEST(KindName, NamesEveryKind) {
    EXPECT_EQ(KindName(0), "プロセス設定なし");
    EXPECT_EQ(KindName(1), "LimeChat2");
    EXPECT_EQ(KindName(2), "CHOCOA");
    EXPECT_EQ(KindName(3), "TakIRC");
    EXPECT_EQ(KindName(4), "LimeChat1");
    // Any kind without a name, such as 9, gives the same text as kind 0.
    EXPECT_EQ(KindName(9), "プロセス設定なし");
}

// --- SendText ------------------------------------------------------------------

struct Send : Fixture {
    WindowHandle top = kNoWindow, input = kNoWindow;
    // Points the logic at a new window directly, without Execute. The TakIRC-shaped tree only
    // supplies an input node, because the kind is set by hand.
    void Target(std::uint8_t kind, const std::string& oldText = "") {
        auto w = desktop.AddTopLevel("x.exe", "t", TakIRCTree());
        top = w["top"], input = w["input"];
        // oldText is what the box already holds, so tests can see whether SendText replaces it,
        // appends to it or leaves it alone.
        desktop.windows[input].text = oldText;
        logic.DestWnd = top, logic.DestInput = input, logic.DestKind = kind;
        // The log is cleared so that Effects lists only what the following SendText does.
        desktop.log.clear();
    }
    std::string Front() const { return "front " + std::to_string(top); }
    std::string Set(const std::string& t) const { return "settext " + std::to_string(input) + " " + t; }
};

// Home, then Shift+End, selects the current line, and Ctrl+V pastes over that selection. This is
// why the line's old text is replaced rather than added to.
const std::vector<std::string> kPasteKeys = {"key Home down", "key Home up",   "key Shift down",   "key End down",
                                             "key End up",    "key Shift up",  "key Control down", "key V down",
                                             "key V up",      "key Control up"};
// Ctrl+End moves the caret to the very end of a multi-line box before its text is set.
const std::vector<std::string> kCtrlEnd = {"key Control down", "key End down", "key End up", "key Control up"};
const std::vector<std::string> kEnter = {"key Return down", "key Return up"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// DestKind was never set, so in either mode SendText leaves both the log and the clipboard
// untouched.
TEST_F(Send, WithoutATargetNothingHappens) {
    for (bool clip : {false, true}) {
        view.clipboardMode = clip;
        logic.SendText("2d6", true);
        EXPECT_TRUE(desktop.log.empty());
        EXPECT_EQ(desktop.clipboard, "");
    }
}

// Both the top window and the input are marked not alive, so no effect at all may follow, not even
// bringing forward or Enter.
TEST_F(Send, ATargetWhoseWindowIsGoneGetsNoKeysAndNoEnter) {
    for (std::uint8_t kind : {kKindLimeChat2, kKindTakIRC}) {
        for (bool clip : {false, true}) {
            Target(kind);
            desktop.windows[top].alive = false;
            desktop.windows[input].alive = false;
            view.clipboardMode = clip;
            logic.SendText("2d6", true);
            EXPECT_TRUE(desktop.Effects().empty()) << int(kind) << clip;
        }
    }
}

// Every kind follows the same sequence: front, clipboard set, paste keys, then Enter only if
// asked. An empty text is still put on the clipboard and pasted, which replaces the line with
// nothing.
TEST_F(Send, ClipboardModePastesOverTheFocusedLine) {
    view.clipboardMode = true;
    for (std::uint8_t kind : {kKindLimeChat2, kKindCHOCOA, kKindTakIRC, kKindLimeChat1}) {
        for (bool enter : {false, true}) {
            for (const std::string text : {"2d6+3 攻撃[祝福]", ""}) {
                Target(kind, "old");
                logic.SendText(text, enter);
                EXPECT_EQ(
                    desktop.Effects(),
                    Join({{Front(), "clipboard " + text}, kPasteKeys, enter ? kEnter : std::vector<std::string>{}}))
                    << int(kind);
                // DestInput is neither read nor written in this mode.
                EXPECT_EQ(desktop.windows[input].text, "old");
            }
        }
    }
}

// When the clipboard cannot be opened, the client has already been brought forward. Nothing is
// typed after that, and ClipboardError carries the message.
TEST_F(Send, ClipboardThatCannotBeOpenedStopsAfterBringingTheClientForward) {
    view.clipboardMode = true;
    Target(kKindCHOCOA);
    desktop.clipboardLocked = true;
    try {
        logic.SendText("2d6", true);
        FAIL() << "no error";
    } catch (const ClipboardError& e) {
        EXPECT_STREQ(e.what(), "クリップボードを開くことができません");
    }
    EXPECT_EQ(desktop.Effects(), std::vector<std::string>{Front()});
}

// Message mode sets the whole box, so earlier text with line breaks is overwritten. The old text
// is not read: no gettext appears in the log. TakIRC is left out because it appends.
TEST_F(Send, MessageModeReplacesTheInputBox) {
    for (std::uint8_t kind : {kKindLimeChat2, kKindCHOCOA, kKindLimeChat1}) {
        for (bool enter : {false, true}) {
            Target(kind, "something typed\r\nbefore");
            logic.SendText("2d6+3 攻撃[祝福]", enter);
            EXPECT_EQ(desktop.Effects(),
                      Join({{Front(), Set("2d6+3 攻撃[祝福]")}, enter ? kEnter : std::vector<std::string>{}}));
            EXPECT_EQ(desktop.windows[input].text, "2d6+3 攻撃[祝福]");
            EXPECT_EQ(std::count_if(desktop.log.begin(), desktop.log.end(),
                                    [](const std::string& l) { return l.rfind("gettext", 0) == 0; }),
                      0);
        }
    }
}

// Whether CR LF is inserted depends on the byte before the last. If it is CR or LF, nothing is
// inserted ("ab\rc" gives "ab\rc2d6"). Otherwise CR LF goes in, even after a lone trailing LF. An
// empty box takes the text alone.
TEST_F(Send, TakIRCAppendsToWhatTheBoxHolds) {
    const std::string longText = std::string(4000, 'a') + std::string(1000, 'b');
    struct Case {
        const char* name;
        std::string old, expected;
    } cases[] = {
        {"three letters", "abc", "abc\r\n2d6"},
        {"ends in CR LF", "abc\r\n", "abc\r\n2d6"},
        {"LF is next-to-last", "abc\r\nd", "abc\r\nd2d6"},
        {"CR is next-to-last", "ab\rc", "ab\rc2d6"},
        {"ends in a lone LF", "abc\n", "abc\n\r\n2d6"},
        {"one letter", "x", "x\r\n2d6"},
        {"one LF", "\n", "\n\r\n2d6"},
        {"empty", "", "2d6"},
        {"longer than 4095 bytes", longText, longText.substr(0, 4095) + "\r\n2d6"},
        {"4095 bytes, cut inside a character", std::string(4094, 'a') + "攻", std::string(4094, 'a') + "\r\n2d6"},
        {"Japanese", "攻撃", "攻撃\r\n2d6"},
    };
    for (const Case& c : cases) {
        for (bool enter : {false, true}) {
            Target(kKindTakIRC, c.old);
            logic.SendText("2d6", enter);
            EXPECT_EQ(desktop.Effects(),
                      Join({{Front()}, kCtrlEnd, {Set(c.expected)}, enter ? kEnter : std::vector<std::string>{}}))
                << c.name;
            EXPECT_EQ(desktop.windows[input].text, c.expected) << c.name;
            // The box is read exactly once with a 4095-byte limit, whether or not Enter is asked
            // for.
            EXPECT_EQ(std::count(desktop.log.begin(), desktop.log.end(), "gettext " + std::to_string(input) + " 4095"),
                      1)
                << c.name;
        }
    }
}

// Without an input handle no text can be set. The window is still brought forward and Enter
// pressed, TakIRC still gets Ctrl+End, and nothing is read.
TEST_F(Send, NullInputStillBringsForwardAndPressesTheKeys) {
    struct Case {
        std::uint8_t kind;
        std::vector<std::string> keys;
    } cases[] = {{kKindLimeChat2, {}}, {kKindCHOCOA, {}}, {kKindLimeChat1, {}}, {kKindTakIRC, kCtrlEnd}};
    for (const Case& c : cases) {
        Target(c.kind);
        logic.DestInput = kNoWindow;
        logic.SendText("2d6", true);
        EXPECT_EQ(desktop.Effects(), Join({{Front()}, c.keys, kEnter})) << int(c.kind);
        EXPECT_EQ(std::count_if(desktop.log.begin(), desktop.log.end(),
                                [](const std::string& l) { return l.rfind("gettext", 0) == 0; }),
                  0);
    }
}

TEST_F(Send, ShiftAndCtrlTheUserStillHoldsAreLetGoOnceTheClientIsInFront) {
    // Shift+Enter or Ctrl+Enter in Karvelo asked for the send; the keys
    // typed for the client must not come to it with Shift or Ctrl.
    struct Case {
        std::set<std::uint8_t> held;
        std::vector<std::string> released;
    } cases[] = {
        {{}, {}},
        {{kVkLShift}, {"key LShift up"}},
        {{kVkRControl}, {"key RControl up"}},
        {{kVkRShift, kVkLControl}, {"key RShift up", "key LControl up"}},
    };
    for (const Case& c : cases) {
        for (bool clip : {false, true}) {
            Target(kKindLimeChat2);
            view.clipboardMode = clip;
            // held lists the keys the fake reports as down. Each is released after the window
            // comes forward and before any typing, and the set ends up empty.
            desktop.held = c.held;
            logic.SendText("2d6", true);
            const std::vector<std::string> typed =
                clip ? Join({{"clipboard 2d6"}, kPasteKeys, kEnter}) : Join({{Set("2d6")}, kEnter});
            EXPECT_EQ(desktop.Effects(), Join({{Front()}, c.released, typed})) << c.released.size() << clip;
            EXPECT_TRUE(desktop.held.empty());
        }
    }
}

// The check box is read at each call: the second send pastes through the clipboard because
// clipboardMode was switched between the two calls.
TEST_F(Send, ModeIsReadAtEachCall) {
    Target(kKindCHOCOA);
    logic.SendText("a", false);
    view.clipboardMode = true;
    logic.SendText("b", false);
    EXPECT_EQ(desktop.Effects(), Join({{Front(), Set("a"), Front(), "clipboard b"}, kPasteKeys}));
}

// --- other windows -------------------------------------------------------------

constexpr ProcessId kNotepad = 40, kBrowser = 41, kTakIRCProcess = 42;

struct OtherCase {
    const char* name;
    std::string exe, title;
    ProcessId process;
    bool visible, hung;
    bool listed;
};

// A window is listed only if it is visible, titled, answering, has a readable executable name and
// belongs to another process. A client's own window and a name with no extension are listed too,
// in Z order.
TEST_F(Fixture, OtherWindowsAreTheVisibleTitledWindowsOfOtherProgramsThatAnswer) {
    const OtherCase cases[] = {
        {"notepad", "notepad.exe", "無題 - メモ帳", kNotepad, true, false, true},
        {"own window", "karvelo.exe", "Karvelo : プロセス設定なし", desktop.ownProcess, true, false, false},
        {"hidden", "browser.exe", "hidden", kBrowser, false, false, false},
        {"untitled", "browser.exe", "", kBrowser, true, false, false},
        {"executable unreadable", "", "elevated", kBrowser, true, false, false},
        {"does not answer", "browser.exe", "hung", kBrowser, true, true, false},
        {"an IRC client too", "TakIRC.exe", "#trpg", kTakIRCProcess, true, false, true},
        {"capital extension", "BROWSER.EXE", "a & b", kBrowser, true, false, true},
        {"no extension", "chat", "chat", kBrowser, true, false, true},
    };
    std::vector<WindowHandle> expected;
    for (const OtherCase& c : cases) {
        // Only the TakIRC.exe case gets a client tree, so it is found both as a client and as a
        // list row.
        Node tree = c.exe == "TakIRC.exe" ? TakIRCTree() : Node{};
        auto w = desktop.AddTopLevel(c.exe, c.title, tree, c.process, c.visible);
        desktop.SetHung(w["top"], c.hung);
        if (c.listed) expected.push_back(w["top"]);
    }
    logic.RefreshTargets();
    std::vector<WindowHandle> listed;
    for (const OtherWindow& o : logic.OtherWindows) listed.push_back(o.window);
    EXPECT_EQ(listed, expected) << "in Z order, the topmost first";
    // Of the nine cases, four pass every rule and make the rows below.
    ASSERT_EQ(view.otherWindows.size(), 4u);
    struct Row {
        ProcessId process;
        // baseName is the executable name without its extension. "chat" has none, so both fields
        // read the same.
        std::string exe, base, title;
    } rows[] = {{kNotepad, "notepad.exe", "notepad", "無題 - メモ帳"},
                {kTakIRCProcess, "TakIRC.exe", "TakIRC", "#trpg"},
                {kBrowser, "BROWSER.EXE", "BROWSER", "a & b"},
                {kBrowser, "chat", "chat", "chat"}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(view.otherWindows[i].process, rows[i].process);
        EXPECT_EQ(view.otherWindows[i].exeName, rows[i].exe);
        EXPECT_EQ(view.otherWindows[i].baseName, rows[i].base);
        EXPECT_EQ(view.otherWindows[i].title, rows[i].title);
    }
    EXPECT_TRUE(view.radio[4].enabled);
    EXPECT_EQ(view.radio[4].caption, "その他のウィンドウ");
    // The client is offered among the four as well.
    EXPECT_NE(logic.TakIRCWnd, kNoWindow);

    // With no windows at all, the list empties and radio 5 is disabled.
    desktop.topLevel.clear();
    logic.RefreshTargets();
    EXPECT_TRUE(view.otherWindows.empty());
    EXPECT_FALSE(view.radio[4].enabled);
}

TEST_F(Fixture, ALongTitleIsCutInTheListAsInTheCaptions) {
    desktop.AddTopLevel("browser.exe", std::string(254, 'a') + "攻撃", {}, kBrowser, true);
    logic.RefreshTargets();
    ASSERT_EQ(logic.OtherWindows.size(), 1u);
    // 254 'a' plus two 2-byte characters is 258 bytes. Cutting at 255 would split the first
    // character, so 254 bytes remain, the same as in the captions.
    EXPECT_EQ(logic.OtherWindows[0].title, std::string(254, 'a'));
}

// The hung "lower" would otherwise win as the later match, but hung windows are skipped, so
// "upper" stays. The hung LimeChat2 leaves radio 1 bare and disabled.
TEST_F(Fixture, AClientThatDoesNotAnswerIsLeftOutAndTheOthersAreFound) {
    auto upper = desktop.AddTopLevel("TakIRC.exe", "upper", TakIRCTree(), kTakIRCProcess);
    auto lower = desktop.AddTopLevel("TakIRC.exe", "lower", TakIRCTree(), kTakIRCProcess + 1);
    auto lime = desktop.AddTopLevel("LimeChat2.exe", "two", LimeChat2LongTree(), kTakIRCProcess + 2);
    desktop.SetHung(lower["top"], true);
    desktop.SetHung(lime["top"], true);
    logic.RefreshTargets();
    EXPECT_EQ(logic.TakIRCWnd, upper["top"]);
    EXPECT_EQ(view.radio[2].caption, "TakIRC:upper");
    EXPECT_EQ(logic.LimeChat2Wnd, kNoWindow);
    EXPECT_FALSE(view.radio[0].enabled);
    EXPECT_EQ(view.radio[0].caption, "LimeChat2");
    // Each title is asked for once.
    EXPECT_EQ(std::count(desktop.log.begin(), desktop.log.end(), "title " + std::to_string(upper["top"])), 1);
}

struct OtherTarget : Fixture {
    WindowHandle notepad = kNoWindow, browser = kNoWindow;
    // Two plain windows without any client. Notepad is added first, so it is topmost and comes
    // first in the list.
    void SetUp() override {
        notepad = desktop.AddTopLevel("notepad.exe", "無題 - メモ帳", {}, kNotepad, true)["top"];
        browser = desktop.AddTopLevel("browser.exe", "卓 - browser", {}, kBrowser, true)["top"];
    }
    // Picks the list's row of the window through the dialog.
    void Choose(WindowHandle window) {
        view.user = [window](FakeView& v) {
            v.CheckRadio(kOtherWindowRadio);
            for (std::size_t i = 0; i < v.otherWindows.size(); ++i)
                if (v.otherWindows[i].window == window) v.SelectOtherWindow(static_cast<int>(i));
        };
        ASSERT_TRUE(logic.Execute());
        view.user = nullptr;
        desktop.log.clear();
    }
};

// Without clients, radio 5 is preselected with row 0, the topmost window. The stored target has no
// input handle, keeps the window's process, and is named after the executable without ".exe".
TEST_F(OtherTarget, WithoutAClientTheTopmostWindowIsPreselectedAndOkStoresIt) {
    int checked = 0, row = -2;
    view.user = [&](FakeView& v) {
        checked = v.Checked();
        row = v.SelectedOtherWindow();
    };
    EXPECT_TRUE(logic.Execute());
    EXPECT_EQ(checked, kOtherWindowRadio);
    EXPECT_EQ(row, 0);
    EXPECT_TRUE(view.messages.empty()) << "the dialog opens";
    EXPECT_EQ(logic.DestKind, kKindOtherWindow);
    EXPECT_EQ(logic.DestWnd, notepad);
    EXPECT_EQ(logic.DestInput, kNoWindow);
    EXPECT_EQ(logic.DestProcess, kNotepad);
    EXPECT_EQ(logic.DestName(), "notepad");
    EXPECT_EQ(KindName(kKindOtherWindow), "プロセス設定なし") << "the kind alone names nothing";
}

// The steps run in order on one desktop, and each change stays for the next step. SetUp put
// notepad and browser at positions 0 and 1, so the swap makes browser row 0.
TEST_F(OtherTarget, StaysPreselectedWhileItExistsThenTheClientsRulesHold) {
    Running clients = StartAll(desktop);
    Choose(browser);
    ASSERT_EQ(logic.DestName(), "browser");

    struct Step {
        const char* name;
        std::function<void()> change;
        int checked, row;
    } steps[] = {
        {"still there", [] {}, kOtherWindowRadio, 1},
        {"moved to the top", [&] { std::swap(desktop.topLevel[0], desktop.topLevel[1]); }, kOtherWindowRadio, 0},
        {"handle now another program's", [&] { desktop.ReuseHandle(browser, kNotepad + 100); }, 1, -1},
        {"gone", [&] { desktop.windows[browser].alive = false; }, 1, -1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        int checked = 0, row = -2;
        view.okPressed = false;
        view.user = [&](FakeView& v) {
            checked = v.Checked();
            row = v.SelectedOtherWindow();
        };
        EXPECT_FALSE(logic.Execute());
        EXPECT_EQ(checked, step.checked);
        EXPECT_EQ(row, step.row);
        // Cancel keeps the target.
        EXPECT_EQ(logic.DestWnd, browser);
        EXPECT_EQ(logic.DestKind, kKindOtherWindow);
        EXPECT_EQ(logic.DestName(), "browser");
    }
    (void)clients;
}

// OK with radio 5 but no row selected returns false, and no target is stored.
TEST_F(OtherTarget, OkWithNoRowPickedStoresNothing) {
    view.user = [](FakeView& v) { v.SelectOtherWindow(-1); };
    EXPECT_FALSE(logic.Execute());
    EXPECT_EQ(logic.DestKind, kKindNone);
    EXPECT_EQ(logic.DestWnd, kNoWindow);
}

// Choosing a client after another window replaces the stored process with the client's. The name
// comes from the kind again, not from the executable.
TEST_F(OtherTarget, AClientChosenAfterwardsForgetsTheExecutable) {
    Choose(notepad);
    auto t = desktop.AddTopLevel("TakIRC.exe", "four", TakIRCTree(), kTakIRCProcess);
    view.user = [](FakeView& v) { v.CheckRadio(3); };
    ASSERT_TRUE(logic.Execute());
    EXPECT_EQ(logic.DestKind, kKindTakIRC);
    EXPECT_EQ(logic.DestWnd, t["top"]);
    EXPECT_EQ(logic.DestInput, t["input"]);
    EXPECT_EQ(logic.DestProcess, kTakIRCProcess);
    EXPECT_EQ(logic.DestName(), "TakIRC");
}

// Only Ctrl+V, with no Home or Shift+End beforehand, so another window pastes at its caret instead
// of over a selected line.
const std::vector<std::string> kCtrlV = {"key Control down", "key V down", "key V up", "key Control up"};

// Another window gets the clipboard and Ctrl+V whatever the check box says. It is restored before
// being brought to the front, and the held Shift is let go before the clipboard is set.
TEST_F(OtherTarget, TextGoesThroughTheClipboardAndCtrlVAtTheCaret) {
    Choose(notepad);
    for (bool checkBox : {false, true}) {
        for (bool enter : {false, true}) {
            SCOPED_TRACE(std::to_string(checkBox) + std::to_string(enter));
            view.clipboardMode = checkBox;
            desktop.log.clear();
            // Shift held from the Shift+Enter that asked for it is let go
            // first: Ctrl+Shift+V pastes without formatting, or not at all.
            desktop.held = {kVkLShift};
            logic.SendText("2d6+3 攻撃[フェイト1]", enter);
            EXPECT_EQ(desktop.Effects(),
                      Join({{"restore " + std::to_string(notepad), "front " + std::to_string(notepad), "key LShift up",
                             "clipboard 2d6+3 攻撃[フェイト1]"},
                            kCtrlV,
                            enter ? kEnter : std::vector<std::string>{}}));
        }
    }
}

// A window that will not come forward gets an error named after its executable. Nothing follows
// the restore and the front attempt, and the clipboard keeps its earlier content.
TEST_F(OtherTarget, AWindowThatDoesNotComeToTheFrontGetsNothingAndIsNamed) {
    Choose(notepad);
    desktop.clipboard = "before";
    desktop.windows[notepad].comesToFront = false;
    try {
        logic.SendText("2d6", true);
        FAIL() << "no error";
    } catch (const NotAnsweringError& e) {
        EXPECT_STREQ(e.what(), "notepad が応答しません");
    }
    EXPECT_EQ(desktop.Effects(),
              (std::vector<std::string>{"restore " + std::to_string(notepad), "front " + std::to_string(notepad)}));
    EXPECT_EQ(desktop.clipboard, "before");
}

// --- targets that do not answer or have gone -------------------------------------

struct Unanswered : Fixture {
    Running clients;
    WindowHandle notepad = kNoWindow;
    void SetUp() override {
        clients = StartAll(desktop);
        notepad = desktop.AddTopLevel("notepad.exe", "メモ", {}, kNotepad, true)["top"];
        // Every client top and its input report one process, kTakIRCProcess, which is different
        // from the notepad window's.
        for (WindowHandle top : {clients.lime1, clients.lime2, clients.chocoa, clients.takirc})
            desktop.windows[top].process = kTakIRCProcess;
        for (WindowHandle input : {clients.lime1In, clients.lime2In, clients.chocoaIn, clients.takircIn})
            desktop.windows[input].process = kTakIRCProcess;
    }
    void Choose(int radio) {
        view.user = [radio](FakeView& v) {
            v.CheckRadio(radio);
            // Rows follow Z order, and notepad was added after the four clients, so the last row
            // is notepad's.
            if (radio == kOtherWindowRadio) v.SelectOtherWindow(static_cast<int>(v.otherWindows.size()) - 1);
        };
        ASSERT_TRUE(logic.Execute());
        desktop.log.clear();
    }
};

// Each radio paired with the name that DestName, and the error text, give for its target.
const struct {
    int radio;
    const char* name;
} kEveryTarget[] = {{1, "LimeChat2"}, {2, "CHOCOA"}, {3, "TakIRC"}, {4, "LimeChat1"}, {kOtherWindowRadio, "notepad"}};

// For every target and mode, a hung top window gives a named error, with no logged effect and no
// clipboard change. Once it answers again, the next send runs through to the Enter key's release.
TEST_F(Unanswered, ATargetThatDoesNotAnswerIsNamedAndNothingIsTyped) {
    for (const auto& target : kEveryTarget) {
        for (bool clip : {false, true}) {
            SCOPED_TRACE(std::string(target.name) + (clip ? " clipboard" : " message"));
            Choose(target.radio);
            view.clipboardMode = clip;
            desktop.clipboard = "before";
            desktop.SetHung(logic.DestWnd, true);
            try {
                logic.SendText("2d6", true);
                ADD_FAILURE() << "no error";
            } catch (const NotAnsweringError& e) {
                EXPECT_EQ(std::string(e.what()), std::string(target.name) + " が応答しません");
            }
            EXPECT_TRUE(desktop.Effects().empty());
            EXPECT_EQ(desktop.clipboard, "before");
            desktop.SetHung(logic.DestWnd, false);
            // It answers again: the next send goes through.
            logic.SendText("2d6", true);
            EXPECT_EQ(desktop.Effects().back(), "key Return up");
        }
    }
}

TEST_F(Unanswered, AClientNotBroughtToTheFrontGetsNoKeysAndItsBoxStillTakesAPaste) {
    for (const auto& target : kEveryTarget) {
        if (target.radio == kOtherWindowRadio) continue;  // keys alone: refused whatever is sent
        for (bool clip : {false, true}) {
            SCOPED_TRACE(std::string(target.name) + (clip ? " clipboard" : " message"));
            Choose(target.radio);
            view.clipboardMode = clip;
            desktop.clipboard = "before";
            const std::string front = "front " + std::to_string(logic.DestWnd);
            // Windows refused the switch, or it was not through in time: the
            // keys would land in the window that is in front.
            desktop.windows[logic.DestWnd].comesToFront = false;
            try {
                logic.SendText("2d6", true);
                ADD_FAILURE() << "no error";
            } catch (const NotAnsweringError& e) {
                EXPECT_EQ(std::string(e.what()), std::string(target.name) + " が応答しません");
            }
            EXPECT_EQ(desktop.Effects(), std::vector<std::string>{front}) << "nothing typed, no key pressed";
            EXPECT_EQ(desktop.clipboard, "before");
            // Without Enter, a box that is set by a message and needs no key
            // (TakIRC's caret is sent to its end) takes the text all the same.
            desktop.log.clear();
            // Only message mode without Enter, outside TakIRC, needs no key at all and succeeds.
            // TakIRC needs Ctrl+End and clipboard mode needs the paste keys, so both throw after
            // the front attempt.
            if (!clip && target.radio != 3) {
                EXPECT_NO_THROW(logic.SendText("2d6", false));
                EXPECT_EQ(desktop.Effects(),
                          (std::vector<std::string>{front, "settext " + std::to_string(logic.DestInput) + " 2d6"}));
            } else {
                EXPECT_THROW(logic.SendText("2d6", false), NotAnsweringError);
                EXPECT_EQ(desktop.Effects(), std::vector<std::string>{front});
            }
            desktop.windows[logic.DestWnd].comesToFront = true;
        }
    }
}

// losesFront makes the target lose the front after its text or clipboard step. SendText must bring
// it forward again before any key, and Enter comes last.
TEST_F(Unanswered, ATargetThatLostTheFrontWhileItsTextWasSetIsBroughtBackBeforeAnyKey) {
    for (const auto& target : kEveryTarget) {
        for (bool clip : {false, true}) {
            if (target.radio == kOtherWindowRadio && !clip) continue;  // always the clipboard
            SCOPED_TRACE(std::string(target.name) + (clip ? " clipboard" : " message"));
            Choose(target.radio);
            view.clipboardMode = clip;
            const std::string front = "front " + std::to_string(logic.DestWnd);
            desktop.losesFront = true;
            EXPECT_TRUE(logic.SendText("2d6", true));
            // Brought to the front again after the text or the clipboard,
            // before the keys that follow; Enter comes last.
            const std::vector<std::string> effects = desktop.Effects();
            const auto first = std::find(effects.begin(), effects.end(), front);
            ASSERT_NE(first, effects.end());
            const auto again = std::find(first + 1, effects.end(), front);
            ASSERT_NE(again, effects.end()) << "brought to the front again";
            EXPECT_TRUE(std::any_of(first, again, [](const std::string& e) {
                return e.rfind("settext ", 0) == 0 || e.rfind("clipboard ", 0) == 0;
            })) << "after the text";
            EXPECT_EQ(effects.back(), "key Return up");

            // When it cannot be brought back, no key goes to the window that
            // took the front.
            desktop.log.clear();
            // With one bring-forward allowed, the first succeeds and the second is refused.
            // SendText then throws before Enter, leaving exactly two front entries in the log.
            desktop.frontsLeft = 1;
            EXPECT_THROW(logic.SendText("2d6", true), NotAnsweringError);
            const std::vector<std::string> refused = desktop.Effects();
            EXPECT_EQ(std::count(refused.begin(), refused.end(), front), 2) << "brought once, refused once";
            for (const std::string& e : refused)
                EXPECT_NE(e, "key Return down") << "Enter pressed while another window was in front";
            desktop.frontsLeft = -1;
            desktop.losesFront = false;
        }
    }
}

// Once the input box stops answering, the send stops right after the top window is brought
// forward. No keys are recorded for either kind, not even TakIRC's Ctrl+End.
TEST_F(Unanswered, AnInputBoxThatStopsAnsweringStopsTheSendBeforeEnter) {
    struct Case {
        int radio;
        // A pointer to the member of Running that holds this case's input handle, read from the
        // fixture's clients.
        WindowHandle Running::*input;
        const char* name;
        std::vector<std::string> keys;  // typed before the box failed
    } cases[] = {{1, &Running::lime2In, "LimeChat2", {}}, {3, &Running::takircIn, "TakIRC", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(c.radio);
        desktop.SetHung(clients.*c.input, true);
        EXPECT_THROW(logic.SendText("2d6", true), NotAnsweringError);
        EXPECT_EQ(desktop.Effects(), Join({{"front " + std::to_string(logic.DestWnd)}, c.keys}));
        desktop.SetHung(clients.*c.input, false);
    }
}

// After the reuse, sends in both modes leave no effect and return without throwing. The handle
// counts as gone rather than as a window that is not answering.
TEST_F(Unanswered, AHandleReusedByAnotherProgramCountsAsGone) {
    for (const auto& target : kEveryTarget) {
        SCOPED_TRACE(target.name);
        // A fresh desktop each time: the reuse changes the windows for good.
        FakeDesktop d;
        FakeView v;
        DestEditLogic l(d, v);
        auto t = d.AddTopLevel("TakIRC.exe", "four", TakIRCTree(), kTakIRCProcess);
        auto c = d.AddTopLevel("CHOCOA.exe", "three", CHOCOATree(), kTakIRCProcess);
        auto a = d.AddTopLevel("LimeChat.exe", "one", LimeChat1Tree(), kTakIRCProcess);
        auto b = d.AddTopLevel("LimeChat2.exe", "two", LimeChat2LongTree(), kTakIRCProcess);
        d.AddTopLevel("notepad.exe", "メモ", {}, kNotepad, true);
        (void)t, (void)c, (void)a, (void)b;
        int radio = target.radio;
        v.user = [radio](FakeView& view) {
            view.CheckRadio(radio);
            if (radio == kOtherWindowRadio) view.SelectOtherWindow(static_cast<int>(view.otherWindows.size()) - 1);
        };
        ASSERT_TRUE(l.Execute());
        ASSERT_EQ(l.DestName(), target.name);
        d.ReuseHandle(l.DestWnd, kNotepad + 7);
        d.log.clear();
        for (bool clip : {false, true}) {
            v.clipboardMode = clip;
            l.SendText("2d6", true);
            EXPECT_TRUE(d.Effects().empty());
        }
    }
}

// --- finding a target again ------------------------------------------------

TEST_F(Fixture, TheChosenClientStaysCheckedWhileItRuns) {
    // Nothing chosen yet gives radio 1. After CHOCOA is chosen it stays checked while alive, and
    // once marked not alive the choice falls back to radio 1.
    Running r = StartAll(desktop);
    int seen = 0;
    view.user = [&](FakeView& v) {
        seen = v.Checked();
        v.CheckRadio(2);  // CHOCOA
    };
    ASSERT_TRUE(logic.Execute());
    EXPECT_EQ(seen, 1) << "nothing chosen yet: the first running client";
    view.user = [&](FakeView& v) { seen = v.Checked(); };
    view.okPressed = false;
    logic.Execute();
    EXPECT_EQ(seen, 2) << "CHOCOA, as chosen";
    desktop.windows[r.chocoa].alive = false;
    logic.Execute();
    EXPECT_EQ(seen, 1) << "CHOCOA gone: the first running client";
}

// Two TakIRC windows, #a above #b, a CHOCOA and two notepads; some windows
// that must never be taken.
struct Refind : Fixture {
    // "#c" runs as TakIRC.exe but has no tree, so it is not a client. memo2's executable differs
    // from memo1's only in case.
    std::map<std::string, WindowHandle> a, b, chocoa;
    WindowHandle memo1 = kNoWindow, memo2 = kNoWindow;
    void SetUp() override {
        a = desktop.AddTopLevel("TakIRC.exe", "#a", TakIRCTree(), kTakIRCProcess);
        b = desktop.AddTopLevel("TakIRC.exe", "#b", TakIRCTree(), kTakIRCProcess + 1);
        desktop.AddTopLevel("TakIRC.exe", "#c", {}, kTakIRCProcess + 2);  // not the client's shape
        chocoa = desktop.AddTopLevel("CHOCOA.exe", "#ch", CHOCOATree(), kTakIRCProcess + 3);
        memo1 = desktop.AddTopLevel("notepad.exe", "メモ1", {}, kNotepad, true)["top"];
        memo2 = desktop.AddTopLevel("Notepad.exe", "メモ2", {}, kNotepad + 1, true)["top"];
        desktop.AddTopLevel("notepad.exe", "メモ3", {}, kNotepad + 2, false);       // not shown
        desktop.AddTopLevel("notepad.exe", "メモ4", {}, desktop.ownProcess, true);  // this program's
    }
};

// A target is found by its kind and title, or, if the title changed, only when exactly one of its
// kind runs. For other windows the executable is compared ignoring case. A failed search leaves
// DestKind as none.
TEST_F(Refind, SameKindAndTitleOrTheOnlyOneOfItsKind) {
    struct Case {
        const char* what;
        std::uint8_t kind;
        const char* exe;
        const char* title;
        std::function<WindowHandle()> found;  // kNoWindow: none
    } cases[] = {
        {"title of the second", kKindTakIRC, "", "#b", [&] { return b["top"]; }},
        {"title of the first", kKindTakIRC, "", "#a", [&] { return a["top"]; }},
        {"title changed, two of the kind", kKindTakIRC, "", "#x", [] { return kNoWindow; }},
        {"title changed, the only one", kKindCHOCOA, "", "#old", [&] { return chocoa["top"]; }},
        {"kind not running", kKindLimeChat2, "", "#a", [] { return kNoWindow; }},
        {"another window by title", kKindOtherWindow, "notepad", "メモ2", [&] { return memo2; }},
        {"executable in another case", kKindOtherWindow, "NOTEPAD", "メモ1", [&] { return memo1; }},
        {"title changed, two of the executable", kKindOtherWindow, "notepad", "メモ", [] { return kNoWindow; }},
        {"a hidden window or this program's", kKindOtherWindow, "notepad", "メモ3", [] { return kNoWindow; }},
        {"no kind", kKindNone, "", "#a", [] { return kNoWindow; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new logic object for each case, so one case's find does not carry over into the next.
        DestEditLogic l(desktop, view);
        const WindowHandle want = c.found();
        EXPECT_EQ(l.Refind(c.kind, c.exe, c.title), want != kNoWindow);
        EXPECT_EQ(l.DestWnd, want);
        if (want == kNoWindow) {
            EXPECT_EQ(l.DestKind, kKindNone);
            continue;
        }
        EXPECT_EQ(l.DestKind, c.kind);
        EXPECT_EQ(l.DestProcess, desktop.windows[want].process);
        EXPECT_EQ(l.DestTitle, desktop.windows[want].title);
        if (c.kind == kKindTakIRC) {
            EXPECT_EQ(l.DestInput, want == a["top"] ? a["input"] : b["input"]);
        }
        if (c.kind == kKindOtherWindow) {
            // DestExeName is taken from the window that was found, not from the spelling passed to
            // Refind.
            EXPECT_EQ(l.DestExeName, want == memo1 ? "notepad" : "Notepad") << "as the program is named";
            EXPECT_EQ(l.DestInput, kNoWindow);
        }
    }
}

// Once the client is gone, SendText returns false, does nothing, and keeps the target. The
// restarted client has a new title but is the only one of its kind, so it is found and DestTitle
// updated.
TEST_F(Send, AClientRestartedIsFoundAgainAndNothingElseGetsTheText) {
    auto first = desktop.AddTopLevel("TakIRC.exe", "#trpg", TakIRCTree(), kTakIRCProcess);
    view.user = [](FakeView& v) { v.CheckRadio(3); };
    ASSERT_TRUE(logic.Execute());
    ASSERT_EQ(logic.DestTitle, "#trpg");
    // The client ends; a notepad is in front.
    desktop.windows[first["top"]].alive = false;
    desktop.AddTopLevel("notepad.exe", "メモ", {}, kNotepad, true);
    desktop.log.clear();
    EXPECT_FALSE(logic.SendText("2d6", true));
    EXPECT_TRUE(desktop.Effects().empty());
    EXPECT_EQ(logic.DestName(), "TakIRC") << "still the target, looked for at the next send";

    // It starts again, with another title until it joins the channel.
    auto second = desktop.AddTopLevel("TakIRC.exe", "TakIRC", TakIRCTree(), kTakIRCProcess + 1);
    desktop.log.clear();
    EXPECT_TRUE(logic.SendText("2d6", false));
    EXPECT_EQ(desktop.Effects(), Join({{"front " + std::to_string(second["top"])},
                                       kCtrlEnd,
                                       {"settext " + std::to_string(second["input"]) + " 2d6"}}));
    EXPECT_EQ(logic.DestWnd, second["top"]);
    EXPECT_EQ(logic.DestTitle, "TakIRC");

    // Gone again, and two of it start: neither is known for the target.
    desktop.windows[second["top"]].alive = false;
    desktop.AddTopLevel("TakIRC.exe", "#x", TakIRCTree(), kTakIRCProcess + 2);
    desktop.AddTopLevel("TakIRC.exe", "#y", TakIRCTree(), kTakIRCProcess + 3);
    desktop.log.clear();
    // The two new windows have titles other than "TakIRC", and there are two of the kind, so
    // neither is taken and nothing is sent.
    EXPECT_FALSE(logic.SendText("2d6", true));
    EXPECT_TRUE(desktop.Effects().empty());
}

// Resume with no matching window stores the wish in Pending and leaves the target empty. A later
// send finds the window, sends to it and clears Pending.
TEST_F(Send, ATargetOfAnEarlierRunIsWantedUntilItRuns) {
    EXPECT_FALSE(logic.Resume(kKindOtherWindow, "notepad", "卓"));
    EXPECT_EQ(logic.DestName(), "プロセス設定なし");
    EXPECT_EQ(logic.DestWnd, kNoWindow);
    EXPECT_EQ(logic.Pending.kind, kKindOtherWindow);
    desktop.log.clear();
    EXPECT_FALSE(logic.SendText("2d6", true)) << "not running yet";
    EXPECT_TRUE(desktop.Effects().empty());

    const WindowHandle memo = desktop.AddTopLevel("notepad.exe", "卓", {}, kNotepad, true)["top"];
    desktop.log.clear();
    EXPECT_TRUE(logic.SendText("2d6", false));
    EXPECT_EQ(desktop.Effects(),
              Join({{"restore " + std::to_string(memo), "front " + std::to_string(memo), "clipboard 2d6"}, kCtrlV}));
    EXPECT_EQ(logic.DestName(), "notepad");
    EXPECT_EQ(logic.Pending.kind, kKindNone);

    // Found at once when it runs; the dialog forgets what was wanted.
    DestEditLogic l(desktop, view);
    EXPECT_TRUE(l.Resume(kKindOtherWindow, "notepad", "卓"));
    EXPECT_EQ(l.DestWnd, memo);
    l.Resume(kKindTakIRC, "", "#trpg");
    ASSERT_EQ(l.Pending.kind, kKindTakIRC);
    view.user = [](FakeView& v) { v.CheckRadio(kOtherWindowRadio); };
    ASSERT_TRUE(l.Execute());
    EXPECT_EQ(l.Pending.kind, kKindNone);
    EXPECT_EQ(l.DestTitle, "卓");
}

// The pending TakIRC is checked as radio 3 even though radio 1 runs, and a cancel keeps it
// pending. With no windows at all, Execute shows the message and clears Pending.
TEST_F(Fixture, AWantedClientIsCheckedWhenItRunsAndNothingAtAllForgetsIt) {
    logic.Resume(kKindTakIRC, "", "#trpg");
    StartAll(desktop);
    int seen = 0;
    view.okPressed = false;
    view.user = [&](FakeView& v) { seen = v.Checked(); };
    logic.Execute();
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(logic.Pending.kind, kKindTakIRC) << "cancelled: still wanted";

    FakeDesktop empty;
    DestEditLogic l(empty, view);
    l.Resume(kKindTakIRC, "", "#trpg");
    EXPECT_FALSE(l.Execute());
    EXPECT_EQ(l.Pending.kind, kKindNone);
}

}  // namespace
}  // namespace karvelo::delivery

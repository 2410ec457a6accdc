// The system-wide keys' names and which keys may be chosen, and what the
// dialog "手番の設定" refuses.
#include "app/hot_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace karvelo::hotkeys {
namespace {

// Name writes the held keys in the order Ctrl, Shift, Alt, then the key itself; a Key whose first
// field is false or whose key code is 0 is named なし. The braces give that switch, the key code,
// then Ctrl, Shift and Alt.
TEST(HotKeys, NamesAsTheKeyboardLabelsThem) {
    struct Case {
        Key key;
        std::string name;
    } cases[] = {
        {kDefaultFront, "Ctrl+Shift+F11"},
        {kDefaultSend, "Ctrl+Shift+F12"},
        {{true, 'K', true, false, true}, "Ctrl+Alt+K"},
        {{true, kVkReturn, true, true, false}, "Ctrl+Shift+Enter"},
        {{true, kVkSpace, false, false, true}, "Alt+Space"},
        {{true, 0x68, true, false, false}, "Ctrl+テンキー8"},
        {{true, 0xBB, true, false, false}, "Ctrl+;"},
        {{false, 'K', true, false, false}, "なし"},
        {{true, 0, true, false, false}, "なし"},
    };
    for (const Case& c : cases) EXPECT_EQ(Name(c.key), c.name);
}

// Refusal(Key) returns "" for a key that may be chosen and a message otherwise. A letter with
// Shift alone or with no modifier would take typing, F1 alone and keys Windows uses are refused, a
// key that is off is accepted, and code 0 asks for a key to be pressed.
TEST(HotKeys, AKeyThatWouldTakeTypingOrWindowsOwnIsRefused) {
    struct Case {
        Key key;
        const char* why;  // a part of it; "" for a key that may be chosen
    } cases[] = {
        {kDefaultFront, ""},
        {{true, 'K', true, false, false}, ""},
        {{true, 'K', false, false, true}, ""},
        {{true, 0x7B, false, false, false}, ""},  // F12 alone
        {{false, 'K', false, false, false}, ""},  // off: anything
        {{true, 'K', false, true, false}, "ほかのプログラムでその文字が打てなくなります"},
        {{true, 'K', false, false, false}, "ほかのプログラムでその文字が打てなくなります"},
        {{true, kVkF1, false, false, false}, "ヘルプのキー"},
        {{true, 0x2E, true, false, true}, "Windows が使うキー"},   // Ctrl+Alt+Delete
        {{true, 0x09, false, false, true}, "Windows が使うキー"},  // Alt+Tab
        {{true, 0x1B, true, true, false}, "Windows が使うキー"},   // Ctrl+Shift+Esc
        {{true, 0, false, false, false}, "キーを押して選んでください"},
    };
    // Only a part of each message is checked, with find, so the wording around it can change
    // without failing the test.
    for (const Case& c : cases) {
        const std::string why = Refusal(c.key);
        if (std::string(c.why).empty()) EXPECT_EQ(why, "") << Name(c.key);
        else EXPECT_NE(why.find(c.why), std::string::npos) << Name(c.key) << ": " << why;
    }
}

// Refusal(TurnSetup) checks the variable name and both keys: a blank name, { or = in it, a key
// refused on its own, and the same key for both roles are refused. A second key that is off does
// not clash with the first.
TEST(HotKeys, TheTurnSetupRefusesWhatCouldNeverWork) {
    struct Case {
        TurnSetup setup;
        const char* why;
    } cases[] = {
        {{"イニシアティブ", kDefaultFront, kDefaultSend}, ""},
        {{"ボーナス", kDefaultFront, kDefaultSend}, ""},  // ボ's second byte is "{"
        {{"  ", kDefaultFront, kDefaultSend}, "変数名を書いてください"},
        {{"a{b", kDefaultFront, kDefaultSend}, "「{」は使えません"},
        {{"a=b", kDefaultFront, kDefaultSend}, "「=」は使えません"},
        {{"DEX", kDefaultFront, kDefaultFront}, "同じキー「Ctrl+Shift+F11」"},
        {{"DEX", kDefaultFront, {false, kDefaultFront.vk, true, true, false}}, ""},
        {{"DEX", {true, 'A', false, false, false}, kDefaultSend}, "打てなくなります"},
    };
    for (const Case& c : cases) {
        const std::string why = Refusal(c.setup);
        if (std::string(c.why).empty()) EXPECT_EQ(why, "") << c.setup.initiativeName;
        else EXPECT_NE(why.find(c.why), std::string::npos) << c.setup.initiativeName << ": " << why;
    }
    // TakenMessage gives the whole text shown when another program holds a role's key, with the
    // key's name and the role's task in it.
    EXPECT_EQ(TakenMessage(Role::Send, kDefaultSend),
              "「Ctrl+Shift+F12」（コマンド欄の文を送る）はほかのプログラムが使っているため使えません。"
              "メニュー「手番」→「手番の設定」でほかのキーを選んでください");
}

}  // namespace
}  // namespace karvelo::hotkeys

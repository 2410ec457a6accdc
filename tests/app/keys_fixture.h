#pragma once
// Shared by the tests that play turns with real keys (main_form_keys_test,
// main_form_turn_test): key strokes sent as a user types them (SendInput)
// into the real main window, shown and in front, its messages handled as
// the program's message loop handles them; a fighter's macros; and, for the
// sends, a stand-in chat client running as a program of its own.
#include "../controls/test_window.h"
#include "../delivery/standin.h"
#include "main_form_fixture.h"

namespace karvelo {
namespace keystest {

using namespace karvelo::testing;
using delivery::testing::StandIn;
using test::Chord;
using test::PumpAsTheProgram;
using test::Typed;

inline void Keys(std::vector<INPUT> inputs) {
    test::SendInputs(inputs.data(), static_cast<UINT>(inputs.size()), false, PumpAsTheProgram);
}
inline void Press(WORD vk) { Keys(Chord({}, vk)); }
inline void Type(const std::wstring& text) { Keys(Typed(text)); }
inline void Ctrl(WORD vk) { Keys(Chord({VK_CONTROL}, vk)); }

// The fighter's macros (命中 = 2, ダメージ = 3, 回避 = 4): katakana notes,
// kanji, a half-width name, full-width letters.
const std::vector<std::string> kFighter = {
    "2d6+{命中} 命中判定[ロングソード]",
    "2d6+{ダメージ} ダメージ[ロングソード]",
    "2d6+{回避} 回避判定",
    "2d6+2 パンチ【素手】",
    "1d6 ｷｯｸ",
    "ＣＣＢ<=50 聞き耳",
};
const std::wstring kAim = L"2d6+2 命中判定[ロングソード]";
const std::wstring kDamage = L"2d6+3 ダメージ[ロングソード]";

class KeysTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        form.SetDialogs(&dest, &charactorForm, &buffForm);
        dest.Create(form.Handle());
        form.Show();
        BringForward();
    }
    void TearDown() override { form.SetDialogs(nullptr, &charactorForm, &buffForm); }

    // The main window in front, as the user clicks its caption; what the X
    // server reported of the client that was in front is handled first.
    void BringForward() {
        test::SettleFocusEvents();
        SetForegroundWindow(form.Handle());
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form.Handle() && GetFocus() != nullptr; }));
        PumpAsTheProgram();
    }
    // A character with the fighter's variables and `more` (its initiative,
    // for one).
    void AddCharactor(const std::string& name, const std::vector<std::string>& macros,
                      const std::vector<std::string>& more = {}) {
        FillDialogData(name);
        TTRPGCharactorData& d = charactorForm.Data();
        d.Values().Clear();
        d.Values().Add("命中 = 2");
        d.Values().Add("ダメージ = 3");
        d.Values().Add("回避 = 4");
        for (const std::string& v : more) d.Values().Add(v);
        d.Message().Clear();
        for (const std::string& m : macros) d.Message().Add(m);
        form.AddCharactor();
    }
    std::vector<std::wstring> Rows() const {
        std::vector<std::wstring> rows;
        for (int i = 0; i < form.ListBox1.Count(); ++i) rows.push_back(W(form.ListBox1.Item(i)));
        return rows;
    }
    std::wstring Selected() const {
        const int row = form.ListBox1.SelectedIndex();
        return row < 0 ? L"" : W(form.ListBox1.Item(row));
    }
    std::wstring Box() const { return WindowTextOf(form.Memo1.Handle()); }
    std::wstring Search() const { return WindowTextOf(form.SearchBox1.Handle()); }
    // The search box has the focus and its whole text is selected.
    bool SearchBoxReadyForTyping() const {
        DWORD start = 1, end = 0;
        SendMessageW(form.SearchBox1.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return GetFocus() == form.SearchBox1.Handle() && start == 0 &&
               end == static_cast<DWORD>(GetWindowTextLengthW(form.SearchBox1.Handle()));
    }

    TDestEditForm dest;
};

class SendKeysTest : public KeysTest {
protected:
    // Keys that send: the send brings the client to the front, and what is
    // left of them (their releases) goes there. The window's messages are
    // handled until the client shows what came.
    static bool Sending(std::vector<INPUT> inputs, const std::function<bool()>& arrived) {
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        return test::PumpAsTheProgramUntil(arrived);
    }
    void SetUp() override {
        KeysTest::SetUp();
        ASSERT_TRUE(client.Started());
        ASSERT_TRUE(dest.Resume(delivery::kKindLimeChat2, "", "#trpg"));
        AddCharactor("レオン", kFighter);
        form.SelectCharactor(0);
        BringForward();
    }
    // After a send the client is in front; the user comes back.
    void ComeBack() {
        BringForward();
        EXPECT_TRUE(SearchBoxReadyForTyping()) << "the next turn starts by typing";
    }
    // Nothing more reached the client than it reported: a key sent after
    // everything else has come to it.
    void ClientIsDone() {
        ASSERT_TRUE(client.BringToFront());
        ASSERT_TRUE(client.SentinelArrives(++sentinels));
        BringForward();
    }

    StandIn client{L"clients\\LimeChat2.exe", L"#trpg"};
    std::size_t sentinels = 0;
};

}  // namespace keystest
}  // namespace karvelo

// The search box under Wine, driven with real key strokes (SendInput) in a
// form whose message loop does the keyboard navigation of the program's
// windows (IsDialogMessage), beside the list its moving keys act on and a
// default and a cancel button that Enter and Esc must not reach.
#include "ui/search_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_window.h"
#include "ui/application.h"
#include "ui/form.h"

namespace karvelo::ui {
namespace {

// Wine on a bare X server takes two seconds to hide a shown top-level
// window: one shown form for every test, never destroyed.
Form& SharedForm() {
    static Form* form = [] {
        InitControls();
        auto* f = new Form;
        f->Create(nullptr, "search", 320, 240, FormStyle::Sizeable);
        f->Show();
        return f;
    }();
    return *form;
}

using test::Chord;
using test::KeyInput;
using test::PumpAsTheProgram;

// Real input through the system's input queue; returns once every key event
// has come as a message (bounded), and what it caused has been handled.
void SendKeys(std::vector<INPUT> inputs) {
    test::SendInputs(inputs.data(), static_cast<UINT>(inputs.size()), false, PumpAsTheProgram);
}

INPUT Key(WORD vk, bool up) { return KeyInput(vk, up); }

// A key pressed and released, with Shift held when asked.
void Press(WORD vk, bool shift = false) { SendKeys(shift ? Chord({VK_SHIFT}, vk) : Chord({}, vk)); }

// Characters typed as an input method hands them over.
void Type(const std::wstring& text) { SendKeys(test::Typed(text)); }

class SearchBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetForegroundWindow(form.Handle());
        ASSERT_TRUE(box.Create(form.Handle(), 100, Rect::FromSize(8, 8, 200, 21)));
        ASSERT_TRUE(list.Create(form.Handle(), 101, Rect::FromSize(8, 36, 200, 120)));
        ASSERT_TRUE(ok.Create(form.Handle(), 102, Rect::FromSize(8, 170, 75, 25), "OK"));
        ASSERT_TRUE(cancel.Create(form.Handle(), 103, Rect::FromSize(90, 170, 75, 25), "キャンセル"));
        form.SetDefaultButton(&ok);
        form.SetCancelButton(&cancel);
        ok.onClick = [this] { ++okClicks; };
        cancel.onClick = [this] { ++cancelClicks; };
        for (int i = 0; i < 40; ++i) list.Add("2d6+" + std::to_string(i) + " 攻撃");
        list.onSelectionChanged = [this] { selections.push_back(list.SelectedIndex()); };
        box.SetList(&list);
        box.onChange = [this] { texts.push_back(box.Text()); };
        box.onEnter = [this](bool shift) { enters.push_back(shift); };
        box.Focus();
        PumpAsTheProgram();
        ASSERT_TRUE(box.Focused());
    }
    void TearDown() override {
        form.SetDefaultButton(nullptr);
        form.SetCancelButton(nullptr);
    }
    std::pair<DWORD, DWORD> Selection() const {
        DWORD s = 0, e = 0;
        SendMessageW(box.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        return {s, e};
    }

    Form& form = SharedForm();
    SearchBox box;
    ListBox list;
    Button ok, cancel;
    std::vector<std::string> texts;
    std::vector<int> selections;
    std::vector<bool> enters;
    int okClicks = 0, cancelClicks = 0;
};

TEST_F(SearchBoxTest, EachTypedCharacterIsReported) {
    Type(L"pa");
    Type(L"ぱ");
    EXPECT_EQ(texts, (std::vector<std::string>{"p", "pa", "paぱ"}));
    EXPECT_EQ(box.Text(), "paぱ");
    box.SetText("回避");
    EXPECT_EQ(texts.back(), "回避");
}

TEST_F(SearchBoxTest, MovingKeysMoveTheListWhileTheFocusStaysInTheBox) {
    Type(L"kou");
    list.SetSelectedIndex(3);
    struct Step {
        WORD key;
        int row;  // -1: past the first page
    } steps[] = {
        {VK_DOWN, 4}, {VK_UP, 3}, {VK_END, 39}, {VK_HOME, 0}, {VK_NEXT, -1}, {VK_PRIOR, 0},
    };
    for (const Step& step : steps) {
        Press(step.key);
        if (step.row >= 0) {
            EXPECT_EQ(list.SelectedIndex(), step.row) << step.key;
        } else {
            EXPECT_GT(list.SelectedIndex(), 1) << step.key;
        }
        ASSERT_FALSE(selections.empty()) << step.key;
        EXPECT_EQ(selections.back(), list.SelectedIndex()) << step.key;
    }
    EXPECT_EQ(selections.size(), std::size(steps));
    EXPECT_TRUE(box.Focused());
    EXPECT_EQ(box.Text(), "kou");
    EXPECT_EQ(Selection(), std::make_pair(DWORD{3}, DWORD{3}));  // the caret where typing left it
}

TEST_F(SearchBoxTest, WithShiftTheKeysActInTheBox) {
    Type(L"kou");
    list.SetSelectedIndex(3);
    Press(VK_HOME, true);
    EXPECT_EQ(Selection(), std::make_pair(DWORD{0}, DWORD{3}));
    Press(VK_END, true);
    EXPECT_EQ(Selection(), std::make_pair(DWORD{3}, DWORD{3}));
    Press(VK_LEFT);
    EXPECT_EQ(Selection(), std::make_pair(DWORD{2}, DWORD{2}));
    EXPECT_EQ(list.SelectedIndex(), 3);
    EXPECT_TRUE(selections.empty());
}

TEST_F(SearchBoxTest, EnterAndShiftEnterAreReportedAndPressNoButton) {
    Type(L"kaihi");
    Press(VK_RETURN);
    Press(VK_RETURN, true);
    EXPECT_EQ(enters, (std::vector<bool>{false, true}));
    // A held key repeats its press: it acts once.
    SendKeys({Key(VK_RETURN, false), Key(VK_RETURN, false), Key(VK_RETURN, false), Key(VK_RETURN, true)});
    EXPECT_EQ(enters, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(okClicks, 0);
    EXPECT_EQ(box.Text(), "kaihi");
    EXPECT_TRUE(box.Focused());
}

TEST_F(SearchBoxTest, EscEmptiesTheBoxThenGivesTheFocusToTheList) {
    Type(L"kaihi");
    texts.clear();
    Press(VK_ESCAPE);
    EXPECT_EQ(box.Text(), "");
    EXPECT_EQ(texts, std::vector<std::string>{""});
    EXPECT_TRUE(box.Focused());
    Press(VK_ESCAPE);
    EXPECT_TRUE(list.Focused());
    EXPECT_EQ(cancelClicks, 0);
}

}  // namespace
}  // namespace karvelo::ui

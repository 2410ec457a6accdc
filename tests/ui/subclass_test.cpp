// Subclassing through the in-process table, with real windows: the handler
// sees the messages, the window's own procedure still answers the rest, and
// taking the handler out leaves every window working, whatever stands in
// front of it.
#include "ui/subclass.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace karvelo::ui {
namespace {

constexpr UINT kPing = WM_APP + 1;   // answered by the handler
constexpr UINT kEcho = WM_APP + 2;   // answered by the window's own procedure
constexpr UINT kLeave = WM_APP + 3;  // the handler takes itself out, then passes it on

LRESULT CALLBACK OwnProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kEcho || msg == kLeave) return static_cast<LRESULT>(wParam) + 1000;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

struct Owner {
    std::vector<UINT> seen;
    int destroyed = 0;
};

LRESULT Handler(void* owner, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* o = static_cast<Owner*>(owner);
    if (msg == kPing || msg == kEcho || msg == kLeave) o->seen.push_back(msg);
    if (msg == WM_NCDESTROY) ++o->destroyed;
    if (msg == kPing) return 7;
    if (msg == kLeave) RemoveSubclass(hwnd);
    return CallOriginalProc(hwnd, msg, wParam, lParam);
}

// A procedure put in front by someone else, the old way.
WNDPROC g_behind = nullptr;
LRESULT CALLBACK Foreign(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(g_behind, hwnd, msg, wParam, lParam);
}

class SubclassTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = OwnProc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"KarveloSubclassTest";
            return RegisterClassW(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        hwnd = CreateWindowExW(0, L"KarveloSubclassTest", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(hwnd, nullptr);
    }
    void TearDown() override {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    LRESULT Send(UINT msg, WPARAM wParam = 0) { return SendMessageW(hwnd, msg, wParam, 0); }
    WNDPROC Proc() const { return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)); }

    HWND hwnd = nullptr;
    Owner owner;
};

TEST_F(SubclassTest, TheHandlerAnswersWhatItTakesAndPassesOnTheRest) {
    ASSERT_TRUE(Subclass(hwnd, &Handler, &owner));
    EXPECT_EQ(Send(kPing), 7);
    EXPECT_EQ(Send(kEcho, 5), 1005);
    EXPECT_EQ(owner.seen, (std::vector<UINT>{kPing, kEcho}));
    // Once only per window.
    Owner other;
    EXPECT_FALSE(Subclass(hwnd, &Handler, &other));
    EXPECT_EQ(Send(kPing), 7);
    EXPECT_TRUE(other.seen.empty());
}

TEST_F(SubclassTest, RemovingRestoresTheWindowsOwnProcedure) {
    ASSERT_TRUE(Subclass(hwnd, &Handler, &owner));
    EXPECT_NE(Proc(), &OwnProc);
    RemoveSubclass(hwnd);
    EXPECT_EQ(Proc(), &OwnProc);
    EXPECT_EQ(Send(kPing), 0);  // DefWindowProc: the handler is gone
    EXPECT_TRUE(owner.seen.empty());
    // And the window can be subclassed afresh.
    ASSERT_TRUE(Subclass(hwnd, &Handler, &owner));
    EXPECT_EQ(Send(kPing), 7);
}

TEST_F(SubclassTest, TheHandlerMayTakeItselfOutWhileHandlingAMessage) {
    ASSERT_TRUE(Subclass(hwnd, &Handler, &owner));
    EXPECT_EQ(Send(kLeave, 1), 1001);  // passed on after the removal
    EXPECT_EQ(Proc(), &OwnProc);
    EXPECT_EQ(Send(kPing), 0);
    EXPECT_EQ(owner.seen, (std::vector<UINT>{kLeave}));
}

TEST_F(SubclassTest, WithAnotherProcedureInFrontRemovingOnlySkipsTheHandler) {
    ASSERT_TRUE(Subclass(hwnd, &Handler, &owner));
    g_behind = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Foreign)));
    EXPECT_EQ(Send(kPing), 7);
    RemoveSubclass(hwnd);
    EXPECT_EQ(Proc(), &Foreign);  // the chain in front is left alone
    EXPECT_EQ(Send(kPing), 0);
    EXPECT_EQ(Send(kEcho, 2), 1002);
    EXPECT_EQ(owner.seen, (std::vector<UINT>{kPing}));
}

TEST_F(SubclassTest, TheHandlerSeesTheWindowGoAndNothingAfter) {
    ASSERT_TRUE(Subclass(hwnd, &Handler, &owner));
    DestroyWindow(hwnd);
    EXPECT_EQ(owner.destroyed, 1);
    // The entry went with the window: a new window, perhaps with the same
    // handle value, starts unsubclassed.
    HWND again = CreateWindowExW(0, L"KarveloSubclassTest", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(again, nullptr);
    Owner fresh;
    EXPECT_TRUE(Subclass(again, &Handler, &fresh));
    EXPECT_EQ(SendMessageW(again, kPing, 0, 0), 7);
    DestroyWindow(again);
    EXPECT_EQ(owner.destroyed, 1);
    EXPECT_EQ(fresh.destroyed, 1);
}

TEST_F(SubclassTest, NothingHappensForWindowsNotSubclassedHere) {
    EXPECT_FALSE(Subclass(nullptr, &Handler, &owner));
    EXPECT_FALSE(Subclass(hwnd, nullptr, &owner));
    RemoveSubclass(hwnd);  // never subclassed
    EXPECT_EQ(Proc(), &OwnProc);
    EXPECT_EQ(CallOriginalProc(hwnd, kEcho, 3, 0), 1003);
}

}  // namespace
}  // namespace karvelo::ui

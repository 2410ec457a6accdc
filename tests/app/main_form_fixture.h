#pragma once
// Shared by the main window's tests: what a user reads off the window, a
// pretend desktop with one IRC client, and a fixture with the main window and
// the dialogs it calls.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../ui/box_watcher.h"
#include "app/main_form.h"
#include "delivery/desktop.h"
#include "delivery/dest_edit_form.h"
#include "editors/buff_form.h"
#include "editors/charactor_form.h"
#include "text/codepage.h"
#include "ui/application.h"

namespace karvelo::testing {

inline std::wstring W(const std::string& sjis) { return text::SjisToWide(sjis); }

inline std::wstring MenuString(HMENU menu, UINT item, UINT flags) {
    wchar_t buf[256] = {};
    GetMenuStringW(menu, item, buf, 256, flags);
    return buf;
}

inline MENUITEMINFOW MenuInfo(HMENU menu, UINT id) {
    MENUITEMINFOW mii{sizeof mii};
    mii.fMask = MIIM_FTYPE | MIIM_STATE;
    GetMenuItemInfoW(menu, id, FALSE, &mii);
    return mii;
}

inline std::wstring HeaderText(HWND listView, int column) {
    wchar_t buf[256] = {};
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    col.pszText = buf;
    col.cchTextMax = 256;
    SendMessageW(listView, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col));
    return buf;
}

inline std::wstring CellText(HWND listView, int row, int column) {
    wchar_t buf[256] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buf;
    item.cchTextMax = 256;
    SendMessageW(listView, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buf;
}

inline bool StyleVisible(HWND h) { return GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE; }

inline SIZE WindowSize(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// One IRC client on a pretend desktop: TakIRC, whose input control is the
// next sibling of the third first-child down from its top-level window.
class OneTakIrcDesktop : public delivery::Desktop {
public:
    std::vector<delivery::WindowHandle> TopLevelWindows() override { return {1}; }
    std::string ExeBaseName(delivery::WindowHandle w) override { return w == 1 ? "TakIRC.exe" : ""; }
    delivery::ProcessId ProcessOf(delivery::WindowHandle w) override { return WindowExists(w) ? 7 : 0; }
    delivery::ProcessId OwnProcess() override { return 1; }
    bool ShownToUser(delivery::WindowHandle) override { return false; }
    delivery::WindowHandle FirstChild(delivery::WindowHandle w) override { return w >= 1 && w <= 3 ? w + 1 : 0; }
    delivery::WindowHandle NextSibling(delivery::WindowHandle w) override { return w == 4 ? 5 : 0; }
    bool WindowExists(delivery::WindowHandle w) override { return w >= 1 && w <= 5; }
    std::optional<std::string> WindowTitle(delivery::WindowHandle w) override { return w == 1 ? "#trpg" : ""; }
    bool Answers(delivery::WindowHandle) override { return answering; }
    void Restore(delivery::WindowHandle) override {}
    bool BringToFront(delivery::WindowHandle) override { return true; }
    bool InFront(delivery::WindowHandle) override { return true; }
    std::optional<std::string> ControlText(delivery::WindowHandle, std::size_t) override { return std::string(); }
    bool SetControlText(delivery::WindowHandle w, const std::string& text) override {
        typed.emplace_back(w, text);
        return true;
    }
    void KeyEvent(std::uint8_t vk, bool up) override {
        if (!up) keys.push_back(vk);
    }
    bool KeyHeld(std::uint8_t) override { return false; }
    void SetClipboardText(const std::string&) override {}

    std::vector<std::pair<delivery::WindowHandle, std::string>> typed;  // WM_SETTEXT into a control
    std::vector<std::uint8_t> keys;                                     // keys pressed, in order
    bool answering = true;                                              // false: TakIRC hangs
    bool Entered() const { return std::find(keys.begin(), keys.end(), delivery::kVkReturn) != keys.end(); }
};

// A desktop with no IRC client at all.
class EmptyDesktop : public OneTakIrcDesktop {
public:
    std::vector<delivery::WindowHandle> TopLevelWindows() override { return {}; }
};

// A desktop with no IRC client but another program's window, 9.
class NotepadDesktop : public OneTakIrcDesktop {
public:
    std::vector<delivery::WindowHandle> TopLevelWindows() override { return {9}; }
    std::string ExeBaseName(delivery::WindowHandle w) override { return w == 9 ? "notepad.exe" : ""; }
    delivery::ProcessId ProcessOf(delivery::WindowHandle w) override { return w == 9 ? 8 : 0; }
    bool ShownToUser(delivery::WindowHandle w) override { return w == 9; }
    bool WindowExists(delivery::WindowHandle w) override { return w == 9; }
    std::optional<std::string> WindowTitle(delivery::WindowHandle w) override { return w == 9 ? "無題 - メモ帳" : ""; }
};

// A folder of the test's own holding a Settings folder, removed with all it
// holds at the end (ASCII file names in it: under LANG=C, Wine cannot store
// Japanese ones).
class TestRoot {
public:
    explicit TestRoot(const std::wstring& prefix) {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        static int counter = 0;
        path_ = std::wstring(temp) + prefix + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter) + L"\\";
        Remove(path_);  // left by a run that was ended, whose process id came round again
        created_ = CreateDirectoryW(path_.c_str(), nullptr) && CreateDirectoryW((path_ + L"Settings").c_str(), nullptr);
    }
    ~TestRoot() { Remove(path_); }
    TestRoot(const TestRoot&) = delete;
    TestRoot& operator=(const TestRoot&) = delete;
    bool Created() const { return created_; }
    // Ends in "\".
    const std::wstring& Path() const { return path_; }
    // A file below the folder ("Settings\\alice.txt"), made or replaced.
    bool Put(const std::wstring& name, const std::string& bytes) const {
        HANDLE f = CreateFileW((path_ + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(f);
        return written == bytes.size();
    }

private:
    static void Remove(const std::wstring& folder) {
        WIN32_FIND_DATAW f{};
        HANDLE find = FindFirstFileW((folder + L"*").c_str(), &f);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = f.cFileName;
                if (name == L"." || name == L"..") continue;
                SetFileAttributesW((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
                if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Remove(folder + name + L"\\");
                else DeleteFileW((folder + name).c_str());
            } while (FindNextFileW(find, &f));
            FindClose(find);
        }
        RemoveDirectoryW(folder.c_str());
    }
    std::wstring path_;
    bool created_ = false;
};

// The main window ends the message loop when it is destroyed: the WM_QUIT a
// finished test leaves behind must not end the modal runs of the next one.
inline void DropQuitMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        DropQuitMessages();
        ui::SetApplicationTitle("Karvelo");
        ASSERT_TRUE(form.Create());
        ASSERT_TRUE(charactorForm.Create(form.Handle()));
        ASSERT_TRUE(buffForm.Create(form.Handle()));
        form.SetDialogs(nullptr, &charactorForm, &buffForm);
    }
    // An item of the menu bar chosen, as the menu sends it to the window.
    void Choose(ui::MenuItem* item) { SendMessageW(form.Handle(), WM_COMMAND, item->Id(), 0); }
    int ClientWidth() const { return form.ClientRect().Width(); }

    // A stored character as the character dialog would hand it over.
    void FillDialogData(const std::string& name, TTRPGParamCodes hpType = tpcNowMax,
                        TTRPGParamCodes fpType = tpcNowMax) {
        TTRPGCharactorData& d = charactorForm.Data();
        d.SetName(name);
        d.SetHP_Name("体力");
        d.SetMP_Name("MP");
        d.SetFP_Name("FP");
        d.SetFMP_Name("FMP");
        d.SetHP_Type(hpType);
        d.SetHP_Now(25);
        d.SetHP_Max(30);
        d.SetMP_Type(tpcNow);
        d.SetMP_Now(10);
        d.SetMP_Max(12);
        d.SetFP_Type(fpType);
        d.SetFP_Now(3);
        d.SetFP_Max(5);
        d.SetFMP_Type(tpcNone);
        d.Values().Clear();
        d.Values().Add("命中 = 2");
        d.Message().Clear();
        d.Message().Add("2d6+{命中} 攻撃");
        d.Message().Add("3B6 射撃");
    }

    // A modifier of character `character`, as the modifier dialog makes it.
    TTRPGBuff* AddBuff(int character, const char* name, const char* tag, std::int32_t dice, std::int32_t bonus,
                       std::int32_t left, bool checked = true) {
        TTRPGBuff* b = form.Play().Charactor(character)->Buffs().Add();
        b->SetName(name);
        b->Tags().Add(tag);
        b->SetEffectDices(dice);
        b->SetEffectVal(bonus);
        b->SetLeft(left);
        b->SetChecked(checked);
        return b;
    }

    TMainForm form;
    TCharactorForm charactorForm;
    TBuffForm buffForm;
};

}  // namespace karvelo::testing

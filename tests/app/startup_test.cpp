// karvelo.exe itself: started from a folder of its own, it creates the
// Settings folder beside itself, shows the main window, and ends when the
// window closes.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../ui/box_watcher.h"
#include "karvelo_process.h"
#include "text/codepage.h"

namespace karvelo {
namespace {

using namespace karvelo::testing;

struct StartResult {
    bool started = false;
    DWORD processId = 0;
    bool windowShown = false;
    std::wstring caption;
    DWORD exitCode = STILL_ACTIVE;
};

// Starts the program in folder, waits for its main window, closes it and
// waits for the process to end.
StartResult StartAndClose(const std::wstring& folder, const std::function<void()>& whileRunning = {}) {
    StartResult run;
    std::wstring exe = folder + L"karvelo.exe";
    std::wstring cmd = L"\"" + exe + L"\"";
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
        return run;
    run.started = true;
    run.processId = pi.dwProcessId;
    HWND main = nullptr;
    WaitUntil([&] { return (main = MainWindowOf(pi.dwProcessId)) != nullptr; });
    if (main) {
        run.windowShown = true;
        run.caption = WindowTextOf(main);
        if (whileRunning) whileRunning();
        PostMessageW(main, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(pi.hProcess, kPatienceMs) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
    GetExitCodeProcess(pi.hProcess, &run.exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return run;
}

TEST(Startup, FirstStartCreatesSettingsBesideTheExecutable) {
    FreshFolder fresh(L"first");
    const std::wstring folder = fresh.Path();
    ASSERT_TRUE(CopyFileW(BuiltExecutable().c_str(), (folder + L"karvelo.exe").c_str(), FALSE));
    ASSERT_FALSE(IsDirectory(folder + L"Settings"));
    bool settingsWhileRunning = false;
    StartResult run = StartAndClose(folder, [&] { settingsWhileRunning = IsDirectory(folder + L"Settings"); });
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.windowShown);
    EXPECT_EQ(run.caption, L"Karvelo : プロセス設定なし");
    EXPECT_TRUE(settingsWhileRunning);
    EXPECT_EQ(run.exitCode, 0u) << "closing the window ends the program";

    // A second start leaves the existing folder and its files alone.
    HANDLE f = CreateFileW((folder + L"Settings\\アリス.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
    run = StartAndClose(folder);
    EXPECT_TRUE(run.windowShown);
    EXPECT_TRUE(IsFile(folder + L"Settings\\アリス.txt"));
}

TEST(Startup, WhatAnInterruptedSaveLeftInSettingsGoesAtTheNextStartAndNothingElseDoes) {
    FreshFolder fresh(L"leftovers");
    const std::wstring folder = fresh.Path();
    ASSERT_TRUE(CopyFileW(BuiltExecutable().c_str(), (folder + L"karvelo.exe").c_str(), FALSE));
    // A run of the program that has ended: what its save of a character
    // left when it was ended half-way, beside the character and files of
    // the user's that only look alike.
    StartResult earlier = StartAndClose(folder);
    ASSERT_TRUE(earlier.windowShown);
    const std::wstring suffix = L".~" + std::to_wstring(earlier.processId) + L"-1.tmp";
    const std::wstring settings = folder + L"Settings\\";
    const std::wstring leftover = settings + L"alice.txt" + suffix;
    const std::vector<std::wstring> kept = {settings + L"alice.txt", settings + L"alice.txt.tmp",
                                            settings + L"notes" + suffix};
    for (const std::wstring& path : kept) {
        HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        CloseHandle(f);
    }
    HANDLE f = CreateFileW(leftover.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
    bool goneWhileRunning = false;
    StartResult run = StartAndClose(folder, [&] { goneWhileRunning = !IsFile(leftover); });
    EXPECT_TRUE(run.windowShown);
    EXPECT_TRUE(goneWhileRunning);
    for (const std::wstring& path : kept) EXPECT_TRUE(IsFile(path)) << text::WideToSjis(path);
}

TEST(Startup, InAFolderThatCodePage932CannotNameSettingsIsCreatedThere) {
    // "Zoë" and "테스트": no Shift-JIS form; the folder must stay in UTF-16.
    FreshFolder fresh(L"Zo\u00eb-\ud14c\uc2a4\ud2b8");
    const std::wstring folder = fresh.Path();
    if (!IsDirectory(folder)) GTEST_SKIP() << "the file system here cannot store such a name";
    ASSERT_TRUE(CopyFileW(BuiltExecutable().c_str(), (folder + L"karvelo.exe").c_str(), FALSE));
    bool settingsWhileRunning = false;
    StartResult run = StartAndClose(folder, [&] { settingsWhileRunning = IsDirectory(folder + L"Settings"); });
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.windowShown);
    EXPECT_TRUE(settingsWhileRunning);
    EXPECT_EQ(run.exitCode, 0u);
}

TEST(Startup, AFolderThatCannotBeMadeIsNoObstacle) {
    // A file named Settings is in the way: the folder cannot be created, and
    // the program starts all the same, leaving the file as it was.
    FreshFolder fresh(L"blocked");
    const std::wstring folder = fresh.Path();
    ASSERT_TRUE(CopyFileW(BuiltExecutable().c_str(), (folder + L"karvelo.exe").c_str(), FALSE));
    HANDLE f = CreateFileW((folder + L"Settings").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
    StartResult run = StartAndClose(folder);
    EXPECT_TRUE(run.windowShown);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(IsFile(folder + L"Settings"));
}

TEST(Startup, MissingParentsAreCreated) {
    FreshFolder fresh(L"parents");
    const std::wstring folder = fresh.Path();
    std::wstring deep = folder + L"a\\b\\日本語\\Settings\\";
    CreateFolderWithParents(deep);
    EXPECT_TRUE(IsDirectory(deep));
    CreateFolderWithParents(deep);  // already there: nothing happens
    EXPECT_TRUE(IsDirectory(deep));
}

}  // namespace
}  // namespace karvelo

// The unpacked release, as a player meets it (run by package_test.sh under
// Wine, KARVELO_PACKAGE_FOLDER naming the unpacked folder): karvelo.exe
// carries the project's version, starts from there, and its character dialog,
// opened from the menu with the keyboard, lists the sample characters of the
// Settings folder and loads each without an error box. Closing the dialog
// writes the character shown back: the samples are byte for byte what the
// program writes.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../read_bytes.h"
#include "../remote_windows.h"
#include "../wait_until.h"

namespace {

using karvelo::testfiles::ReadBytes;
using namespace karvelo::testing;

std::wstring Env(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value ? value : L"";
}

std::wstring PackageFolder() {
    std::wstring folder = Env(L"KARVELO_PACKAGE_FOLDER");
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

std::wstring FromCodePage932(const std::string& s) {
    int n = MultiByteToWideChar(932, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(932, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

// The window `find` finds, polled for; null when none comes.
HWND WaitForWindow(const std::function<HWND()>& find) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = find()) != nullptr; });
    return found;
}

void Key(BYTE vk, bool up) { keybd_event(vk, static_cast<BYTE>(MapVirtualKeyW(vk, 0)), up ? KEYEVENTF_KEYUP : 0, 0); }

// A running karvelo.exe, ended at the end of the test whatever happens.
class Program {
public:
    explicit Program(const std::wstring& folder) {
        std::wstring exe = folder + L"karvelo.exe";
        std::wstring cmd = L"\"" + exe + L"\"";
        STARTUPINFOW si{sizeof si};
        started_ =
            CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi_);
    }
    ~Program() {
        if (!started_) return;
        if (WaitForSingleObject(pi_.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi_.hProcess, 99);
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    bool Started() const { return started_; }
    DWORD Pid() const { return pi_.dwProcessId; }
    // Waits for the end; the exit code, or STILL_ACTIVE.
    DWORD WaitForExit() {
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(pi_.hProcess, kPatienceMs) == WAIT_OBJECT_0) GetExitCodeProcess(pi_.hProcess, &code);
        return code;
    }

private:
    bool started_ = false;
    PROCESS_INFORMATION pi_{};
};

TEST(Package, TheExecutableCarriesTheProjectVersion) {
    const std::wstring version = Env(L"KARVELO_VERSION");
    ASSERT_FALSE(version.empty()) << "KARVELO_VERSION not given";
    const std::wstring exe = PackageFolder() + L"karvelo.exe";
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version information in karvelo.exe";
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, data.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    std::wstring numbers = std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                           std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
                           std::to_wstring(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numbers, version);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    for (const wchar_t* key :
         {L"\\StringFileInfo\\041104B0\\FileVersion", L"\\StringFileInfo\\041104B0\\ProductVersion"}) {
        wchar_t* text = nullptr;
        ASSERT_TRUE(VerQueryValueW(data.data(), key, reinterpret_cast<void**>(&text), &length)) << key;
        EXPECT_EQ(std::wstring(text), version) << key;
    }
}

TEST(Package, TheSamplesAreListedAndLoadWithoutError) {
    const std::wstring folder = PackageFolder();
    ASSERT_FALSE(folder.empty()) << "KARVELO_PACKAGE_FOLDER not given";

    // The samples as unpacked: list entry -> the file's bytes.
    std::map<std::wstring, std::string> samples;
    WIN32_FIND_DATAW d{};
    HANDLE find = FindFirstFileW((folder + L"Settings\\*.txt").c_str(), &d);
    ASSERT_NE(find, INVALID_HANDLE_VALUE) << "no Settings\\*.txt";
    do {
        std::wstring name = d.cFileName;
        samples[name.substr(0, name.size() - 4)] = ReadBytes(folder + L"Settings\\" + name);
    } while (FindNextFileW(find, &d));
    FindClose(find);
    ASSERT_GE(samples.size(), 2u);

    Program program(folder);
    ASSERT_TRUE(program.Started()) << GetLastError();
    const DWORD pid = program.Pid();
    HWND main = WaitForWindow([&]() -> HWND {
        auto w = WindowsOf(pid, [](HWND h) { return TextOf(h).rfind(L"Karvelo : ", 0) == 0; });
        return w.empty() ? nullptr : w[0];
    });
    ASSERT_NE(main, nullptr) << "the main window did not show";

    // "ファイル(&F)" > "キャラクターの設定(&C)" with the keyboard.
    auto dialogShown = [&]() -> HWND {
        auto w = WindowsOf(pid, [](HWND h) { return TextOf(h) == L"キャラクターの設定"; });
        return w.empty() ? nullptr : w[0];
    };
    const DWORD programThread = GetWindowThreadProcessId(main, nullptr);
    auto inMenu = [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(programThread, &info) && (info.flags & GUI_INMENUMODE);
    };
    HWND dialog = nullptr;
    for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
        SetForegroundWindow(main);
        WaitUntil([&] { return GetForegroundWindow() == main; });
        Key(VK_MENU, false);
        Key('F', false);
        Key('F', true);
        Key(VK_MENU, true);
        // The menu opens on the program's thread; 'C' must reach it there.
        WaitUntil(inMenu);
        Key('C', false);
        Key('C', true);
        WaitUntil([&] { return (dialog = dialogShown()) != nullptr; });
    }
    ASSERT_NE(dialog, nullptr) << "the character dialog did not open";

    // The file list is the dialog's own list view; the pages hold others.
    HWND list = FindWindowExW(dialog, nullptr, L"SysListView32", nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(RemoteMemory(list, 16).Valid());

    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    std::vector<std::wstring> listed;
    for (int i = 0; i < rows; ++i) listed.push_back(Cell(list, i, 0));
    std::vector<std::wstring> expected;
    for (const auto& [caption, bytes] : samples) expected.push_back(caption);
    std::vector<std::wstring> sortedListed = listed;
    std::sort(sortedListed.begin(), sortedListed.end());
    EXPECT_EQ(sortedListed, expected);

    auto errorBoxes = [&] { return WindowsOf(pid, [](HWND h) { return ClassOf(h) == L"#32770"; }); };
    for (int row = 0; row < rows; ++row) {
        const std::wstring caption = listed[static_cast<size_t>(row)];
        SCOPED_TRACE(testing::PrintToString(caption));
        SelectRow(list, row);
        // The character's name (the file's first line) in the name box.
        const std::string& bytes = samples[caption];
        const std::wstring name = FromCodePage932(bytes.substr(0, bytes.find("\r\n")));
        const bool shown = WaitUntil([&] {
            for (HWND c : Descendants(dialog))
                if (ClassOf(c) == L"Edit" && TextOf(c) == name) return true;
            return false;
        });
        EXPECT_TRUE(shown) << "the name " << testing::PrintToString(name) << " is not shown";
        auto boxes = errorBoxes();
        EXPECT_TRUE(boxes.empty()) << "an error box: "
                                   << (boxes.empty() ? "" : testing::PrintToString(TextOf(boxes[0])));
    }

    // Cancel writes the character shown back to its file.
    HWND cancel = nullptr;
    for (HWND c : Descendants(dialog))
        if (ClassOf(c) == L"Button" && TextOf(c) == L"キャンセル") cancel = c;
    ASSERT_NE(cancel, nullptr);
    PostMessageW(cancel, BM_CLICK, 0, 0);
    WaitUntil([&] { return !IsWindowVisible(dialog); });
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_TRUE(errorBoxes().empty());
    for (const auto& [caption, bytes] : samples)
        EXPECT_EQ(ReadBytes(folder + L"Settings\\" + caption + L".txt"), bytes)
            << testing::PrintToString(caption) << " is not as the program writes it";

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), 0u);
}

}  // namespace

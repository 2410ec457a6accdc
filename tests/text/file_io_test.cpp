#include "text/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../scratch_folder.h"
#include "text/error.h"

#ifdef _WIN32
#include <windows.h>

#include "text/codepage.h"
#else
#include <signal.h>
#include <sys/resource.h>
#endif

namespace karvelo {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test with an ASCII path; file names inside may be
// Japanese (Shift-JIS), which the file functions convert themselves.
class FileIoTest : public ::testing::Test {
protected:
    // Shift-JIS path of a file in the folder.
    std::string Path(const std::string& name) const { return dir_.generic_string() + "/" + name; }
    std::vector<fs::path> Entries() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename());
        return out;
    }
    void WritePlain(const std::string& name, const std::string& data) {
        std::ofstream(dir_ / name, std::ios::binary) << data;
    }

    testing::ScratchFolder scratch_{"karvelo_file_io_"};
    const fs::path& dir_ = scratch_.Path();
};

TEST_F(FileIoTest, WriteThenReadGivesTheBytes) {
    const std::string data("name\r\n[Params]\r\n\x83\x7B\0\xFF", 20);
    WriteWholeFile(Path("a.txt"), data);
    EXPECT_EQ(ReadWholeFile(Path("a.txt")), data);
    EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(FileIoTest, EmptyFile) {
    WriteWholeFile(Path("empty.txt"), "");
    EXPECT_EQ(ReadWholeFile(Path("empty.txt")), "");
}

TEST_F(FileIoTest, ReplacesAnExistingFile) {
    WritePlain("a.txt", std::string(10000, 'x'));
    WriteWholeFile(Path("a.txt"), "short");
    EXPECT_EQ(ReadWholeFile(Path("a.txt")), "short");
    EXPECT_EQ(Entries().size(), 1u);  // no temporary file left
}

TEST_F(FileIoTest, JapaneseFileName) {
    const std::string name = "キャラ　ソ.txt";
#ifdef _WIN32
    {
        // Wine keeps file names in the Unix locale's character set; under
        // LANG=C that cannot hold any non-ASCII name, whatever the program does.
        const std::wstring probe = (dir_ / L"\x30d7.probe").wstring();
        HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) GTEST_SKIP() << "the file system here cannot store Japanese file names";
        CloseHandle(h);
        DeleteFileW(probe.c_str());
    }
#endif
    WriteWholeFile(Path(name), "abc");
    EXPECT_EQ(ReadWholeFile(Path(name)), "abc");
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
#ifdef _WIN32
    EXPECT_EQ(entries[0].wstring(), text::SjisToWide(name));
#else
    EXPECT_EQ(entries[0].string(), name);
#endif
}

#ifdef _WIN32
TEST_F(FileIoTest, WidePathsReachAFolderThatShiftJisCannotName) {
    // "Zoë-테스트": code page 932 has neither letter.
    const std::wstring folder = (dir_ / L"Zo\u00eb-\ud14c\uc2a4\ud2b8").wstring();
    if (!CreateDirectoryW(folder.c_str(), nullptr))
        GTEST_SKIP() << "the file system here cannot store such a name";
    const std::wstring file = folder + L"\\アリス.txt";
    const std::string data = "アリス\r\n[Params]\r\n";
    WriteWholeFile(file, data);
    EXPECT_EQ(ReadWholeFile(file), data);
    WriteWholeFile(file, "short");
    EXPECT_EQ(ReadWholeFile(file), "short");
    // Through Shift-JIS the folder's name is lost ("Zo?-???"): no such file.
    EXPECT_THROW(ReadWholeFile(text::WideToSjis(file)), FileError);
    try {
        ReadWholeFile(folder + L"\\missing.txt");
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.txt"), std::string::npos) << e.what();
    }
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
}
#endif

TEST_F(FileIoTest, ReadingAMissingFileNamesIt) {
    try {
        ReadWholeFile(Path("missing.txt"));
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.txt"), std::string::npos) << e.what();
    }
}

TEST_F(FileIoTest, AFileOverTheSizeGivenIsRefusedNamingIt) {
    // 200000 bytes: several reads, so that the limit holds across them.
    const std::string data(200000, 'x');
    WritePlain("big.txt", data);
    EXPECT_EQ(ReadWholeFile(Path("big.txt"), 200000), data);
    EXPECT_EQ(ReadWholeFile(Path("big.txt")), data);
    for (const std::size_t limit : {std::size_t{199999}, std::size_t{65536}, std::size_t{0}}) {
        try {
            ReadWholeFile(Path("big.txt"), limit);
            FAIL() << "no error at " << limit;
        } catch (const FileTooLargeError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("big.txt"), std::string::npos) << text;
            EXPECT_NE(text.find(std::to_string(limit) + " バイト"), std::string::npos) << text;
        }
    }
    WritePlain("empty.txt", "");
    EXPECT_EQ(ReadWholeFile(Path("empty.txt"), 0), "");
}

TEST_F(FileIoTest, ASizeInWholeMegabytesIsSaidSo) {
    try {
        throw FileTooLargeError("C:\\a.txt", 2 * 1024 * 1024);
    } catch (const FileError& e) {
        EXPECT_STREQ(e.what(),
                     "ファイル \"C:\\a.txt\" を読み込めません (ファイルが大きすぎます。読み込めるのは 2 MB までです)");
    }
}

TEST_F(FileIoTest, WritingIntoAMissingFolderFails) {
    EXPECT_THROW(WriteWholeFile(Path("no/such/folder.txt"), "x"), FileError);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(FileIoTest, AFolderInTheWayIsLeftAloneAndNoTemporaryRemains) {
    fs::create_directories(dir_ / "taken.txt" / "inner");
    try {
        WriteWholeFile(Path("taken.txt"), "data");
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("taken.txt"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "taken.txt" / "inner"));
    EXPECT_EQ(Entries().size(), 1u);
}

// A file marked read-only is refused: it keeps its bytes and its mark, and
// no temporary file is left beside it.
TEST_F(FileIoTest, AReadOnlyFileIsRefusedAndKeptAsItWas) {
    WritePlain("locked.txt", "old content\r\n");
    const fs::path file = dir_ / "locked.txt";
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ASSERT_EQ(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);
    try {
        WriteWholeFile(Path("locked.txt"), "new content");
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("locked.txt"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadWholeFile(Path("locked.txt")), "old content\r\n");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none) << "still read-only";
    EXPECT_EQ(Entries().size(), 1u);
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

#ifdef _WIN32
// Another program holding the file open without delete sharing: the file
// cannot be replaced, and what it held stays whole.
TEST_F(FileIoTest, AFileThatCannotBeReplacedKeepsItsContent) {
    WritePlain("held.txt", "old content");
    const std::wstring wide = (dir_ / "held.txt").wstring();
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_THROW(WriteWholeFile(Path("held.txt"), "new content, longer than before"), FileError);
    CloseHandle(h);
    EXPECT_EQ(ReadWholeFile(Path("held.txt")), "old content");
    EXPECT_EQ(Entries().size(), 1u);
}
#else
// The write itself fails half-way (here: the file size limit): the old file
// is untouched and the partial temporary file is gone.
TEST_F(FileIoTest, AFailedWriteKeepsTheOldContent) {
    WritePlain("big.txt", "old content");
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    bool threw = false;
    try {
        WriteWholeFile(Path("big.txt"), std::string(100000, 'n'));
    } catch (const FileError&) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_TRUE(threw);
    EXPECT_EQ(ReadWholeFile(Path("big.txt")), "old content");
    EXPECT_EQ(Entries().size(), 1u);
}
#endif

}  // namespace
}  // namespace karvelo

/*
 * Tests whole-file reading and writing, the naming of temporary files, and the removal of
 * temporary files left behind. WriteWholeFile and ReadWholeFile must round-trip exact bytes, throw
 * FileError naming the file, and honour an optional size limit through FileTooLargeError.
 * TemporaryFileSuffix and TemporaryFileWriter encode and parse a writer's process id in a
 * temporary name. RemoveLeftoverTemporaryFiles must delete only the files of writers that have
 * ended, which the tests check using child processes that are either finished or kept running.
 * Each fixture test gets its own scratch folder and counts Entries() to show that no temporary
 * file is left beside the target.
 */
#include "text/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../scratch_folder.h"
#include "text/error.h"

#ifdef _WIN32
#include <windows.h>

#include "../wait_until.h"

#include "text/codepage.h"
#else
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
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
    // Gives bare names rather than full paths, files and folders alike, in whatever order the
    // directory yields them; tests compare only the count or sort the names first.
    std::vector<fs::path> Entries() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename());
        return out;
    }
    // Writes through the standard library instead of the code under test, so setup does not depend
    // on WriteWholeFile. Binary mode keeps CR LF unchanged on Windows, and the temporary stream
    // closes at the end of the statement, so the bytes are on disk before the next line runs.
    void WritePlain(const std::string& name, const std::string& data) {
        std::ofstream(dir_ / name, std::ios::binary) << data;
    }

    // Declared before dir_ because members are built in declaration order; dir_ refers to the path
    // this object holds, so scratch_ must exist first.
    testing::ScratchFolder scratch_{"karvelo_file_io_"};
    const fs::path& dir_ = scratch_.Path();
};

TEST_F(FileIoTest, WriteThenReadGivesTheBytes) {
    // The length is given explicitly because the text has a zero byte at position 19. The count is
    // 4 + 2 + 8 + 2 + 4 = 20; building from a plain char pointer would stop at the zero and drop
    // the last two bytes.
    const std::string data("name\r\n[Params]\r\n\x83\x7B\0\xFF", 20);
    WriteWholeFile(Path("a.txt"), data);
    EXPECT_EQ(ReadWholeFile(Path("a.txt")), data);
    // One entry means the write left no temporary file beside the target.
    EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(FileIoTest, EmptyFile) {
    WriteWholeFile(Path("empty.txt"), "");
    EXPECT_EQ(ReadWholeFile(Path("empty.txt")), "");
}

TEST_F(FileIoTest, ReplacesAnExistingFile) {
    // The old file is 10000 bytes and the new content is 5, so reading back exactly "short" shows
    // the file was replaced rather than overwritten in place with the old tail left behind.
    WritePlain("a.txt", std::string(10000, 'x'));
    WriteWholeFile(Path("a.txt"), "short");
    EXPECT_EQ(ReadWholeFile(Path("a.txt")), "short");
    EXPECT_EQ(Entries().size(), 1u);  // no temporary file left
}

TEST_F(FileIoTest, JapaneseFileName) {
    // The name includes a full-width space, and Path passes it on as Shift-JIS bytes for the file
    // functions to convert.
    const std::string name = "キャラ　ソ.txt";
#ifdef _WIN32
    {
        // Wine keeps file names in the Unix locale's character set; under
        // LANG=C that cannot hold any non-ASCII name, whatever the program does.
        const std::wstring probe = (dir_ / L"\x30d7.probe").wstring();
        // Creating a file with a katakana name through the wide API checks whether this file
        // system can store it at all. If it cannot, the test is skipped rather than blamed on the
        // code under test.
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
    // On Windows the stored name is compared in UTF-16 with the converted literal, which shows the
    // bytes were converted and not stored raw; elsewhere the bytes are compared as they are.
    EXPECT_EQ(entries[0].wstring(), text::SjisToWide(name));
#else
    EXPECT_EQ(entries[0].string(), name);
#endif
}

#ifdef _WIN32
TEST_F(FileIoTest, WidePathsReachAFolderThatShiftJisCannotName) {
    // "Zoë-테스트": code page 932 has neither letter.
    const std::wstring folder = (dir_ / L"Zo\u00eb-\ud14c\uc2a4\ud2b8").wstring();
    // CreateDirectoryW returns zero on failure, for example when the file system cannot hold these
    // characters.
    if (!CreateDirectoryW(folder.c_str(), nullptr)) GTEST_SKIP() << "the file system here cannot store such a name";
    const std::wstring file = folder + L"\\アリス.txt";
    const std::string data = "アリス\r\n[Params]\r\n";
    // Uses the wide-path overloads, which reach a folder whose name no Shift-JIS path can spell.
    WriteWholeFile(file, data);
    EXPECT_EQ(ReadWholeFile(file), data);
    // A shorter second write checks that replacing a file also works through the wide path.
    WriteWholeFile(file, "short");
    EXPECT_EQ(ReadWholeFile(file), "short");
    // Through Shift-JIS the folder's name is lost ("Zo?-???"): no such file.
    EXPECT_THROW(ReadWholeFile(text::WideToSjis(file)), FileError);
    // Even when given a wide path, a missing file's error message must contain its name.
    try {
        ReadWholeFile(folder + L"\\missing.txt");
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.txt"), std::string::npos) << e.what();
    }
    DeleteFileW(file.c_str());
    // The file is deleted first because RemoveDirectoryW removes only empty folders.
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
    // Each limit below the 200000-byte size must be refused. 199999 is one byte short, 65536 falls
    // inside the reads, and 0 is a real limit rather than "no limit", as the empty file accepted
    // at limit 0 below shows.
    for (const std::size_t limit : {std::size_t{199999}, std::size_t{65536}, std::size_t{0}}) {
        try {
            ReadWholeFile(Path("big.txt"), limit);
            FAIL() << "no error at " << limit;
        } catch (const FileTooLargeError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("big.txt"), std::string::npos) << text;
            // The message must include the limit in decimal followed by the unit text.
            EXPECT_NE(text.find(std::to_string(limit) + " バイト"), std::string::npos) << text;
        }
    }
    WritePlain("empty.txt", "");
    EXPECT_EQ(ReadWholeFile(Path("empty.txt"), 0), "");
}

TEST_F(FileIoTest, ASizeInWholeMegabytesIsSaidSo) {
    try {
        // 2 * 1024 * 1024 = 2097152 bytes, which the message states as 2 MB. Catching the error as
        // FileError also requires FileTooLargeError to derive from it.
        throw FileTooLargeError("C:\\a.txt", 2 * 1024 * 1024);
    } catch (const FileError& e) {
        EXPECT_STREQ(e.what(),
                     "ファイル \"C:\\a.txt\" を読み込めません (ファイルが大きすぎます。読み込めるのは 2 MB までです)");
    }
}

TEST_F(FileIoTest, ASizeRefusedForWritingIsSaidSo) {
    // When::Writing switches the message to the writing form; the two-argument constructor above
    // gives the reading form.
    EXPECT_STREQ(FileTooLargeError("C:\\a.txt", 2 * 1024 * 1024, FileTooLargeError::When::Writing).what(),
                 "ファイル \"C:\\a.txt\" に書き込めません (ファイルが大きすぎます。書き込めるのは 2 MB までです)");
}

TEST(TemporaryFileNameTest, OnlyTheWritersOwnNamesOfTheGivenTargetsAreItsTemporaryFiles) {
    // The suffix is ".~", then the writer id, "-", the counter and ".tmp"; TemporaryFileWriter
    // reads the id back only when the name also has the given extension before the suffix.
    EXPECT_EQ(TemporaryFileSuffix(4120, 1), ".~4120-1.tmp");
    EXPECT_EQ(TemporaryFileWriter("アリス.txt" + TemporaryFileSuffix(4120, 1), ".txt"), 4120u);
    struct Case {
        std::string name;
        std::optional<std::uint32_t> writer;
    } cases[] = {
        {"アリス.txt.~4120-1.tmp", 4120u},
        {"a.b.TXT.~7-30.tmp", 7u},
        {"x.txt.~4294967295-4294967295.tmp", 4294967295u},
        {"a.txt.~0-1.tmp", 0u},
        // A user's files, or names of another form.
        {"a.txt.tmp", std::nullopt},
        {"a.txt.~12.tmp", std::nullopt},
        {"a.txt.~x-1.tmp", std::nullopt},
        {"a.txt.~-1.tmp", std::nullopt},
        {"a.txt.~1-.tmp", std::nullopt},
        {"a.txt.~+1-2.tmp", std::nullopt},
        {"a.txt.~01-2.tmp", std::nullopt},
        {"a.txt.~1-2-3.tmp", std::nullopt},
        {"a.txt.~4294967296-1.tmp", std::nullopt},
        {"a.txt.~1-2.TMP", std::nullopt},
        {"a.txt.~1-2.tmp.bak", std::nullopt},
        {"notes.~1-2.tmp", std::nullopt},
        {"a.json.~1-2.tmp", std::nullopt},
        {".txt.~1-2.tmp", std::nullopt},
    };
    // Accepted names include an upper-case target extension, the full uint32 range and a zero id.
    // Rejected names include a missing part, non-digits, a sign, a leading zero, a third part, a
    // value past 4294967295, an upper-case TMP, trailing text, another extension or none, and an
    // empty base name.
    for (const Case& c : cases) {
        // Puts the case's name into any failure reported inside the loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TemporaryFileWriter(c.name, ".txt"), c.writer);
    }
}

// A process id that no process has now: a child that has ended and been
// waited for.
std::uint32_t EndedProcessId() {
#ifdef _WIN32
    // cb is the first member and must hold the structure's size.
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    // A writable array, because CreateProcessW may modify the command-line buffer it is given.
    wchar_t command[] = L"cmd.exe /c exit";
    // 0 reports failure, and the caller asserts against it.
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
        return 0;
    WaitForSingleObject(pi.hProcess, testing::kPatienceMs);
    const auto id = static_cast<std::uint32_t>(pi.dwProcessId);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return id;
#else
    const pid_t child = fork();
    // The child leaves at once with _exit, so it runs none of the parent's exit handlers and
    // flushes none of its buffers.
    if (child == 0) _exit(0);
    int status = 0;
    // Reaping the child means its id no longer names even a finished process.
    waitpid(child, &status, 0);
    return static_cast<std::uint32_t>(child);
#endif
}

TEST_F(FileIoTest, LeftoversOfEndedWritersAreRemovedAndNothingElse) {
    const std::uint32_t ended = EndedProcessId();
    ASSERT_NE(ended, 0u);
    // This process's own: its files are written on the thread that cleans up.
    const auto self = static_cast<std::uint32_t>(testing::CurrentProcessId());
    // Three files, with ids of an ended writer and of this process, and with both cases of the
    // extension; the call below must remove exactly these.
    const std::vector<std::string> leftovers = {
        "a.txt" + TemporaryFileSuffix(ended, 1),
        "B.TXT" + TemporaryFileSuffix(ended, 12),
        "a.txt" + TemporaryFileSuffix(self, 3),
    };
    // These survive: a plain file, malformed suffixes, a base name without the extension, and a
    // different extension.
    const std::vector<std::string> kept = {
        "a.txt",
        "a.txt.tmp",
        "a.txt.~x-1.tmp",
        "notes" + TemporaryFileSuffix(ended, 1),
        "a.json" + TemporaryFileSuffix(ended, 1),
    };
    for (const std::string& name : leftovers) WritePlain(name, "");
    for (const std::string& name : kept) WritePlain(name, "user's");
    // A folder with a matching name must be left alone, which the expected list below checks.
    fs::create_directories(dir_ / ("dir.txt" + TemporaryFileSuffix(ended, 1)));
    EXPECT_EQ(RemoveLeftoverTemporaryFiles(dir_.generic_string(), ".txt"), leftovers.size());
    std::vector<std::string> left;
    for (const fs::path& p : Entries()) left.push_back(p.string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = kept;
    expected.push_back("dir.txt" + TemporaryFileSuffix(ended, 1));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    // A missing folder yields 0 rather than an error; an exception would fail the test.
    EXPECT_EQ(RemoveLeftoverTemporaryFiles((dir_ / "missing").generic_string(), ".txt"), 0u);
}

TEST_F(FileIoTest, ATemporaryFileOfAWriterThatStillRunsIsKept) {
#ifdef _WIN32
    // A child that waits for its input: running until the pipe closes.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // The pipe keeps the child running. Its input is the read end, and it ends once every write
    // end is closed.
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
    // The write end is made non-inheritable so the child holds no copy of it; otherwise closing
    // ours would never end the child's input.
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{sizeof si};
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = readEnd;
    PROCESS_INFORMATION pi{};
    wchar_t command[] = L"cmd.exe /c set /p x=";
    ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi));
    // The child has its own copy of the read end, so the parent's copy is no longer needed.
    CloseHandle(readEnd);
    const auto writer = static_cast<std::uint32_t>(pi.dwProcessId);
#else
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    // The child closes its copy of the write end and blocks on a one-byte read until the parent
    // closes the other copy.
    if (child == 0) {
        char c;
        close(fds[1]);
        (void)!read(fds[0], &c, 1);
        _exit(0);
    }
    close(fds[0]);
    const auto writer = static_cast<std::uint32_t>(child);
#endif
    const std::string name = "a.txt" + TemporaryFileSuffix(writer, 1);
    WritePlain(name, "being written");
    // The writer is still running, so its file counts as in use and nothing is removed.
    EXPECT_EQ(RemoveLeftoverTemporaryFiles(dir_.generic_string(), ".txt"), 0u);
    EXPECT_TRUE(fs::exists(dir_ / name));
#ifdef _WIN32
    CloseHandle(writeEnd);
    WaitForSingleObject(pi.hProcess, testing::kPatienceMs);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
#else
    // Closing the last write end makes the child's read return at end of input, and the child
    // exits; waitpid then reaps it.
    close(fds[1]);
    int status = 0;
    waitpid(child, &status, 0);
#endif
    // Once it has ended, what it left goes.
    EXPECT_EQ(RemoveLeftoverTemporaryFiles(dir_.generic_string(), ".txt"), 1u);
    EXPECT_FALSE(fs::exists(dir_ / name));
}

TEST_F(FileIoTest, WritingIntoAMissingFolderFails) {
    // The error must come before anything is created, so the folder stays empty.
    EXPECT_THROW(WriteWholeFile(Path("no/such/folder.txt"), "x"), FileError);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(FileIoTest, AFolderInTheWayIsLeftAloneAndNoTemporaryRemains) {
    // A folder with content sits where the target file would go.
    fs::create_directories(dir_ / "taken.txt" / "inner");
    try {
        WriteWholeFile(Path("taken.txt"), "data");
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("taken.txt"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "taken.txt" / "inner"));
    // The only entry is the folder, so no temporary file remains.
    EXPECT_EQ(Entries().size(), 1u);
}

// A file marked read-only is refused: it keeps its bytes and its mark, and
// no temporary file is left beside it.
TEST_F(FileIoTest, AReadOnlyFileIsRefusedAndKeptAsItWas) {
    WritePlain("locked.txt", "old content\r\n");
    const fs::path file = dir_ / "locked.txt";
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Confirms the permission change took effect before relying on it.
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
    // Restores the owner's write permission. It runs unless the assertion above stopped the test,
    // because the other checks are non-fatal.
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

#ifdef _WIN32
// Another program holding the file open without delete sharing: the file
// cannot be replaced, and what it held stays whole.
TEST_F(FileIoTest, AFileThatCannotBeReplacedKeepsItsContent) {
    WritePlain("held.txt", "old content");
    const std::wstring wide = (dir_ / "held.txt").wstring();
    // The handle shares reading and writing but not deleting, so the file cannot be removed or
    // renamed over while it is open.
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The new content is longer than the old, so a partial overwrite would show up in the read
    // below.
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
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    // Ignoring SIGXFSZ turns a write past the size limit into a failed write call instead of a
    // signal that ends the process.
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Files may grow to only 4096 bytes, so the 100000-byte write fails part-way.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    // A flag is used instead of EXPECT_THROW so that the limit and the signal handler are restored
    // before any check runs.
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

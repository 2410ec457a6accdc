#pragma once
// Whole-file reading and writing, the program's only file access. Paths are
// Shift-JIS; on Windows they are converted to UTF-16 and opened with the W
// API, so that a path in Japanese works whatever the system code page.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace karvelo {

// The file's bytes. Throws karvelo::FileError naming the file when it cannot
// be opened or read, and karvelo::FileTooLargeError when it holds more than
// maxBytes (found before reading, or while reading should it grow).
std::string ReadWholeFile(const std::string& path, std::size_t maxBytes = static_cast<std::size_t>(-1));

// Creates or replaces the file with `data` without ever leaving a partly
// written file behind: the bytes go to a new temporary file in the same
// folder, which is flushed to disk and then put in the target's place in one
// step. On any failure the old file is left as it was, the temporary file is
// removed, and karvelo::FileError names the file. A read-only file (on
// POSIX: one whose owner has no write permission) is refused the same way
// and keeps its bytes and its mark.
void WriteWholeFile(const std::string& path, std::string_view data);

// What WriteWholeFile puts after the target's file name to name the
// temporary file it writes first, in the target's folder:
// ".~<process id>-<count>.tmp" ("アリス.txt.~4120-1.tmp"). A writer ended
// half-way (the process killed during a save) leaves that file behind.
std::string TemporaryFileSuffix(std::uint32_t processId, std::uint32_t count);

// The writing process's id when the name is exactly such a temporary name
// for a target whose name ends in the extension given (".txt", letters in
// any case); nothing for any other name (a user's "a.txt.tmp",
// "a.txt.~12.tmp" or "a.txt.~x-1.tmp" included).
std::optional<std::uint32_t> TemporaryFileWriter(std::string_view fileName, std::string_view targetExtension);

// Removes from the folder what writes of files with the given extension
// (".txt", letters in any case) left behind when they were ended half-way:
// files whose name is exactly WriteWholeFile's temporary name for such a
// target, written by this process or by one that no longer runs (a running
// one may be writing it right now). Nothing else is touched; a file that
// cannot be removed stays. Returns how many were removed. A folder that
// cannot be listed removes nothing.
std::size_t RemoveLeftoverTemporaryFiles(const std::string& folder, std::string_view targetExtension);

#ifdef _WIN32
// The same with a path already in UTF-16: a folder's name may hold
// characters that Shift-JIS cannot ("Zoë", "테스트"). The messages name the
// file in Shift-JIS as well as it goes.
std::string ReadWholeFile(const std::wstring& path, std::size_t maxBytes = static_cast<std::size_t>(-1));
void WriteWholeFile(const std::wstring& path, std::string_view data);
std::size_t RemoveLeftoverTemporaryFiles(const std::wstring& folder, std::string_view targetExtension);
// Gives a file another name in the same folder or another; never replaces a
// file. Throws karvelo::FileError naming the file ("ファイル "…" の名前を変更
// できません (…)") when it did not happen: another program holds it open,
// a file of the new name exists, the folder takes no writing.
void RenameFile(const std::wstring& from, const std::wstring& to);
// The system's text for a Win32 error code, without its line break ("エラー
// <code>" when the system has none): what the messages put in parentheses.
std::string SystemErrorText(unsigned long error);
#endif

}  // namespace karvelo

#pragma once
// Whole-file reading and writing, the program's only file access. Paths are
// Shift-JIS; on Windows they are converted to UTF-16 and opened with the W
// API, so that a path in Japanese works whatever the system code page.
#include <cstddef>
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

#ifdef _WIN32
// The same with a path already in UTF-16: a folder's name may hold
// characters that Shift-JIS cannot ("Zoë", "테스트"). The messages name the
// file in Shift-JIS as well as it goes.
std::string ReadWholeFile(const std::wstring& path, std::size_t maxBytes = static_cast<std::size_t>(-1));
void WriteWholeFile(const std::wstring& path, std::string_view data);
#endif

}  // namespace karvelo

#pragma once
// The program's own errors. Each carries its message as Shift-JIS bytes
// (what()), which the application's standard error box shows.
#include <cstddef>
#include <stdexcept>
#include <string>

namespace karvelo {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The copy protocol's assignment error ("%s を %s に代入することはできません").
class ConvertError : public Error {
public:
    using Error::Error;
};

// A file that cannot be opened, read, created or written.
class FileError : public Error {
public:
    using Error::Error;
};

// A file larger than its reader accepts, refused before any of it is read;
// or, when writing, data that would make a file larger than its reader
// accepts, refused before anything is written.
class FileTooLargeError : public FileError {
public:
    enum class When { Reading, Writing };
    FileTooLargeError(const std::string& path, std::size_t maxBytes, When when = When::Reading)
        : FileError(std::string("ファイル \"") + path + "\" " +
                    (when == When::Reading ? "を読み込めません" : "に書き込めません") + " (ファイルが大きすぎます。" +
                    (when == When::Reading ? "読み込める" : "書き込める") + "のは " + SizeText(maxBytes) +
                    " までです)") {}

private:
    static std::string SizeText(std::size_t bytes) {
        constexpr std::size_t kMiB = 1024 * 1024;
        if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MB";
        return std::to_string(bytes) + " バイト";
    }
};

// A data object's byte stream ended before the object it holds (a short or
// damaged stream).
class StreamError : public Error {
public:
    using Error::Error;
};

// The clipboard could not be opened.
class ClipboardError : public Error {
public:
    using Error::Error;
};

}  // namespace karvelo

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

// A file larger than its reader accepts, refused before any of it is read.
class FileTooLargeError : public FileError {
public:
    FileTooLargeError(const std::string& path, std::size_t maxBytes)
        : FileError(std::string("ファイル \"") + path + "\" を読み込めません (ファイルが大きすぎます。読み込めるのは " +
                    SizeText(maxBytes) + " までです)") {}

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

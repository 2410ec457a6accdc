#pragma once
// The program's own errors. Each carries its message as Shift-JIS bytes
// (what()), which the application's standard error box shows.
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

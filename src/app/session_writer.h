#pragma once
// Writes the session file on a thread of its own. A write is flushed to disk
// before it is put in place, and a flush takes from a few to tens of
// milliseconds (more on a busy disk): on the user-interface thread, a dial
// held down would stutter at every write. The window hands over the bytes
// and goes on; a newer session handed over while one is being written
// replaces the one still waiting, so the file always ends as the last one.
// Portable (std::thread); the window learns the outcome through `done`.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace karvelo::session {

class SessionWriter {
public:
    // Writes the bytes in place, atomically; throws karvelo::Error (the
    // message says why) when it cannot.
    using WriteFn = std::function<void(const std::string& bytes)>;
    // After each attempt, on the writer's thread: the number Submit gave the
    // bytes, and the error's message, empty when the write succeeded.
    using DoneFn = std::function<void(std::uint64_t number, const std::string& error)>;

    SessionWriter(WriteFn write, DoneFn done);
    // Finishes what was handed over, then stops.
    ~SessionWriter();
    SessionWriter(const SessionWriter&) = delete;
    SessionWriter& operator=(const SessionWriter&) = delete;

    // Hands the bytes over to be written; returns their number (1, 2, ...).
    // Bytes handed over earlier and not yet taken up are dropped.
    std::uint64_t Submit(std::string bytes);
    // Waits until everything handed over so far has been written or has
    // failed.
    void Flush();

private:
    void Run();

    WriteFn write_;
    DoneFn done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<std::string> waiting_;
    std::uint64_t submitted_ = 0;  // the number of the last bytes handed over
    std::uint64_t finished_ = 0;   // the number of the last bytes done with
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace karvelo::session

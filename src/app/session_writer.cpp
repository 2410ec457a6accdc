/*
 * Writes submitted bytes on a thread of its own. Submit overwrites a one-slot mailbox and counts
 * it. Run takes the slot, writes outside the lock and reports through done_. Flush waits until
 * finished_ catches up with submitted_. The destructor sets stopping_, but Run still writes
 * whatever is waiting before it returns.
 */
#include "app/session_writer.h"

#include <exception>

namespace karvelo::session {

SessionWriter::SessionWriter(WriteFn write, DoneFn done)
    : write_(std::move(write)), done_(std::move(done)), thread_([this] { Run(); }) {}

SessionWriter::~SessionWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::uint64_t SessionWriter::Submit(std::string bytes) {
    std::uint64_t number;
    {
        std::lock_guard lock(mutex_);
        waiting_ = std::move(bytes);
        number = ++submitted_;
    }
    wake_.notify_all();
    return number;
}

void SessionWriter::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return finished_ == submitted_; });
}

void SessionWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return waiting_.has_value() || stopping_; });
        if (!waiting_) return;  // stopping, and nothing left to write
        std::string bytes = std::move(*waiting_);
        waiting_.reset();
        // The slot holds only the newest bytes, so their number is submitted_ itself; e.g. with 2
        // and 3 handed over during a write, the next pass writes 3 as number 3 and done_ never
        // sees 2.
        const std::uint64_t number = submitted_;
        lock.unlock();
        std::string error;
        try {
            write_(bytes);
        } catch (const std::exception& e) {
            error = e.what();
            if (error.empty()) error = "?";
        } catch (...) {
            error = "?";
        }
        if (done_) done_(number, error);
        lock.lock();
        // Bytes handed over while these were written wait their turn: a
        // Flush goes on waiting for them.
        finished_ = number;
        idle_.notify_all();
    }
}

}  // namespace karvelo::session

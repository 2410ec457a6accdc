#pragma once
// Detaches a callback for the lifetime of a scope and puts it back afterwards,
// also when the scope is left by an exception. A window that changes its own
// controls in code (filling the rows of a list whose check boxes report to a
// handler) uses it so that its own changes are not taken for the user's.
#include <utility>

namespace karvelo::ui {

template <typename Callback>
class DetachGuard {
public:
    explicit DetachGuard(Callback& slot) : slot_(slot), saved_(std::move(slot)) { slot_ = Callback{}; }
    ~DetachGuard() { slot_ = std::move(saved_); }
    DetachGuard(const DetachGuard&) = delete;
    DetachGuard& operator=(const DetachGuard&) = delete;

private:
    Callback& slot_;
    Callback saved_;
};

}  // namespace karvelo::ui

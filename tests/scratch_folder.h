#pragma once
// A scratch folder for one test, of its own: ctest runs tests in parallel,
// and the same test program at once under two locales, so a folder named
// after the test alone would be shared (and one run's clean-up would pull
// files from under the other). The process id keeps the runs apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace karvelo::testing {

inline long CurrentProcessId() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<long>(getpid());
#endif
}

// <temp>/<prefix><process id>_<test name>, empty at the start of the test
// and removed with its contents at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::path(::testing::TempDir()) /
                (prefix + std::to_string(CurrentProcessId()) + "_" + (info ? info->name() : "suite"));
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);  // left by a killed run whose id came round again
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace karvelo::testing

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "text/error.h"
#include "text/file_io.h"

namespace karvelo {

namespace {

[[noreturn]] void Fail(const char* what, const std::string& path, int err) {
    throw FileError(std::string("ファイル \"") + path + "\" " + what + " (" + std::strerror(err) + ")");
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }
    int Close() {
        int r = 0;
        if (fd_ >= 0) r = ::close(fd_);
        fd_ = -1;
        return r;
    }

private:
    int fd_;
};

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Whether another process of that id runs now: it may be writing its
// temporary file this moment (one of another user's counts as running).
bool IsRunningWriter(std::uint32_t processId) {
    const auto pid = static_cast<pid_t>(processId);
    if (pid <= 0 || pid == ::getpid()) return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

std::string ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) Fail("を開けません", path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) Fail("を開けません", path, EISDIR);
        if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > maxBytes)
            throw FileTooLargeError(path, maxBytes);
    }
    std::string data;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("を読み込めません", path, errno);
        }
        if (n == 0) break;
        if (static_cast<std::size_t>(n) > maxBytes - data.size()) throw FileTooLargeError(path, maxBytes);
        data.append(buf, static_cast<std::size_t>(n));
    }
    return data;
}

void WriteWholeFile(const std::string& path, std::string_view data) {
    // A file its owner may not write is read-only, and stays as it is: the
    // rename below would replace it all the same (only the folder's
    // permissions count for that), and so would a process run as root.
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) && !(existing.st_mode & S_IWUSR))
        Fail("に書き込めません", path, EACCES);
    // Named as on Windows, so that a leftover is recognised the same way.
    static std::atomic<std::uint32_t> counter{0};
    std::string temp;
    Fd fd(-1);
    for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
        temp = path + TemporaryFileSuffix(static_cast<std::uint32_t>(::getpid()), ++counter);
        fd.Reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (fd.get() < 0 && errno != EEXIST) Fail("を作成できません", path, errno);
    }
    if (fd.get() < 0) Fail("を作成できません", path, EEXIST);
    auto failAndRemove = [&](int err) {
        fd.Close();
        ::unlink(temp.c_str());
        Fail("に書き込めません", path, err);
    };
    // An existing file keeps its permission bits; a new one gets the usual
    // ones rather than the temporary file's owner-only mode.
    struct stat st {};
    mode_t mode = 0666;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    ::fchmod(fd.get(), mode);
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd.get(), data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            failAndRemove(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0) failAndRemove(errno);
    if (fd.Close() != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        Fail("に書き込めません", path, err);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        Fail("に書き込めません", path, err);
    }
    // The rename itself is durable only once the folder is synced.
    Fd dir(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

std::size_t RemoveLeftoverTemporaryFiles(const std::string& folder, std::string_view targetExtension) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(dir)) {
        const auto writer = TemporaryFileWriter(entry->d_name, targetExtension);
        if (!writer || IsRunningWriter(*writer)) continue;
        struct stat st {};
        const std::string path = prefix + entry->d_name;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) leftovers.push_back(path);
    }
    ::closedir(dir);
    std::size_t removed = 0;
    for (const std::string& path : leftovers)
        if (::unlink(path.c_str()) == 0) ++removed;
    return removed;
}

}  // namespace karvelo

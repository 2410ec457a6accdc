#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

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

}  // namespace

std::string ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) Fail("を開けません", path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) Fail("を開けません", path, EISDIR);
        if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > maxBytes) throw FileTooLargeError(path, maxBytes);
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
    std::string temp = path + ".XXXXXX";
    Fd fd(::mkstemp(temp.data()));
    if (fd.get() < 0) Fail("を作成できません", path, errno);
    auto failAndRemove = [&](int err) {
        fd.Close();
        ::unlink(temp.c_str());
        Fail("に書き込めません", path, err);
    };
    // An existing file keeps its permission bits; a new one gets the usual
    // ones rather than mkstemp's owner-only mode.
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

}  // namespace karvelo

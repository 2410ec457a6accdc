#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "text/codepage.h"
#include "text/error.h"
#include "text/file_io.h"

namespace karvelo {

namespace {

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    void Reset(HANDLE h) {
        Close();
        h_ = h;
    }
    bool Close() {
        bool ok = true;
        if (valid()) ok = CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

}  // namespace

std::string SystemErrorText(unsigned long err) {
    wchar_t* buf = nullptr;
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, err, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    std::wstring text;
    if (n > 0 && buf) text.assign(buf, n);
    if (buf) LocalFree(buf);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    if (text.empty()) return "エラー " + std::to_string(err);
    return text::WideToSjis(text);
}

namespace {

[[noreturn]] void Fail(const char* what, const std::string& path, DWORD err) {
    throw FileError(std::string("ファイル \"") + path + "\" " + what + " (" + SystemErrorText(err) + ")");
}

// Whether another process of that id runs now: it may be writing its
// temporary file this moment. One that cannot be looked into (another
// user's) counts as running; so does one whose id has been given to a
// program that is not Karvelo, which only keeps a leftover a little longer.
bool IsRunningWriter(std::uint32_t processId) {
    // This process writes its files on the one thread that also cleans up.
    if (processId == GetCurrentProcessId()) return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

}  // namespace

std::string ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    return ReadWholeFile(text::SjisToWide(path), maxBytes);
}

std::string ReadWholeFile(const std::wstring& wide, std::size_t maxBytes) {
    const std::string path = text::WideToSjis(wide);  // for the messages
    Handle file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) Fail("を開けません", path, GetLastError());
    std::string data;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
        if (static_cast<unsigned long long>(size.QuadPart) > maxBytes) throw FileTooLargeError(path, maxBytes);
        data.reserve(static_cast<size_t>(size.QuadPart));
    }
    char buf[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buf, sizeof buf, &got, nullptr)) Fail("を読み込めません", path, GetLastError());
        if (got == 0) break;
        if (got > maxBytes - data.size()) throw FileTooLargeError(path, maxBytes);
        data.append(buf, got);
    }
    return data;
}

void WriteWholeFile(const std::string& path, std::string_view data) { WriteWholeFile(text::SjisToWide(path), data); }

void WriteWholeFile(const std::wstring& target, std::string_view data) {
    const std::string path = text::WideToSjis(target);  // for the messages
    if (target.empty()) Fail("を作成できません", path, ERROR_INVALID_NAME);
    // A read-only file is refused before anything is written. Windows
    // refuses the final move onto it, but Wine performs that move (and the
    // file loses its read-only mark), so the attribute is checked here.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        (attributes & FILE_ATTRIBUTE_READONLY))
        Fail("に書き込めません", path, ERROR_ACCESS_DENIED);

    // The temporary file sits beside the target, so that the final move is a
    // rename within one volume and cannot fail half-way.
    static LONG counter = 0;
    std::wstring temp;
    Handle file(INVALID_HANDLE_VALUE);
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        const std::string suffix =
            TemporaryFileSuffix(GetCurrentProcessId(), static_cast<std::uint32_t>(InterlockedIncrement(&counter)));
        temp = target + std::wstring(suffix.begin(), suffix.end());  // ASCII
        file.Reset(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid()) break;
        const DWORD err = GetLastError();
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) Fail("を作成できません", path, err);
    }
    if (!file.valid()) Fail("を作成できません", path, ERROR_FILE_EXISTS);

    auto failAndRemove = [&](DWORD err) {
        file.Close();
        DeleteFileW(temp.c_str());
        Fail("に書き込めません", path, err);
    };
    std::size_t done = 0;
    while (done < data.size()) {
        const std::size_t left = data.size() - done;
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD wrote = 0;
        if (!WriteFile(file.get(), data.data() + done, chunk, &wrote, nullptr)) failAndRemove(GetLastError());
        if (wrote == 0) failAndRemove(ERROR_WRITE_FAULT);
        done += wrote;
    }
    if (!FlushFileBuffers(file.get())) failAndRemove(GetLastError());
    if (!file.Close()) failAndRemove(GetLastError());
    // MOVEFILE_WRITE_THROUGH: the call returns only once the rename is on
    // disk. A target that is open without FILE_SHARE_DELETE or a folder
    // makes the move fail and stays as it was.
    if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failAndRemove(GetLastError());
}

void RenameFile(const std::wstring& from, const std::wstring& to) {
    if (!MoveFileW(from.c_str(), to.c_str())) Fail("の名前を変更できません", text::WideToSjis(from), GetLastError());
}

std::size_t RemoveLeftoverTemporaryFiles(const std::string& folder, std::string_view targetExtension) {
    return RemoveLeftoverTemporaryFiles(text::SjisToWide(folder), targetExtension);
}

std::size_t RemoveLeftoverTemporaryFiles(const std::wstring& folder, std::string_view targetExtension) {
    std::wstring prefix = folder;
    if (!prefix.empty() && prefix.back() != L'\\' && prefix.back() != L'/') prefix += L'\\';
    WIN32_FIND_DATAW entry{};
    HANDLE find = FindFirstFileW((prefix + L"*.tmp").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return 0;
    std::vector<std::wstring> leftovers;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // The suffix is ASCII: a name whose other characters Shift-JIS
        // cannot hold still shows it (and the extension) as they are.
        const auto writer = TemporaryFileWriter(text::WideToSjis(entry.cFileName), targetExtension);
        if (writer && !IsRunningWriter(*writer)) leftovers.push_back(prefix + entry.cFileName);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    std::size_t removed = 0;
    for (const std::wstring& path : leftovers)
        if (DeleteFileW(path.c_str())) ++removed;
    return removed;
}

}  // namespace karvelo

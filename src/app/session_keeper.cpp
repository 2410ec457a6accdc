#include "app/session_keeper.h"

#include <commctrl.h>

#include <ctime>
#include <exception>

#include "text/codepage.h"
#include "text/error.h"
#include "text/file_io.h"

namespace karvelo {

namespace {

constexpr UINT_PTR kTimerId = 0x5E55;
// From the writer's thread: an outcome waits in outcomes_.
constexpr UINT kWrittenMessage = WM_APP + 0x230;

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// "20250101-213000": when a bad file was put aside.
std::wstring Stamp() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    wchar_t buf[32];
    swprintf(buf, 32, L"%04u%02u%02u-%02u%02u%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    return buf;
}

}  // namespace

TSessionKeeper::TSessionKeeper(std::wstring folder) : folder_(std::move(folder)) {}

TSessionKeeper::~TSessionKeeper() {
    writer_.reset();  // finishes what was handed over
    if (lock_ != INVALID_HANDLE_VALUE) CloseHandle(lock_);
}

bool TSessionKeeper::Lock() {
    // Opened without sharing and deleted when closed: Windows closes it when
    // the process ends in any way, so a crash leaves no lock behind.
    const std::wstring path = folder_ + kLockName;
    lock_ = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (lock_ != INVALID_HANDLE_VALUE) return true;
    const DWORD err = GetLastError();
    // A lock file there and not to be had is another Karvelo's; one that
    // cannot even be made (a folder that takes no writing) is no one's, and
    // the writes will tell the user.
    return !((err == ERROR_SHARING_VIOLATION || err == ERROR_ACCESS_DENIED) && Exists(path));
}

void TSessionKeeper::RemoveLeftovers() {
    // A write goes to session.json.~<process>-<n>.tmp beside it and is then
    // put in place; a process ended half-way leaves that file. Only such
    // names of writers that no longer run are removed (the lock keeps any
    // other Karvelo from writing here).
    RemoveLeftoverTemporaryFiles(folder_, ".json");
}

std::wstring TSessionKeeper::KeepAside() {
    // session-<when>.bad.json, and -2, -3... should that be taken: a file
    // kept aside is never overwritten, not even by one put aside later.
    const std::wstring stem = L"session-" + Stamp();
    for (int n = 1; n < 1000; ++n) {
        const std::wstring name = stem + (n > 1 ? L"-" + std::to_wstring(n) : std::wstring()) + L".bad.json";
        if (MoveFileW(FilePath().c_str(), (folder_ + name).c_str())) return name;
        const DWORD err = GetLastError();
        if (err != ERROR_ALREADY_EXISTS && err != ERROR_FILE_EXISTS) break;
    }
    return {};
}

std::optional<session::Session> TSessionKeeper::Open() {
    if (!Lock()) {
        keeping_ = false;
        secondInstance_ = true;
        return std::nullopt;  // the other one's session is its own
    }
    RemoveLeftovers();
    if (!Exists(FilePath())) return std::nullopt;
    std::string why;
    try {
        return session::FromJson(ReadWholeFile(FilePath(), session::kMaxFileBytes));
    } catch (const FileTooLargeError&) {
        why = "ファイルが大きすぎます（" + std::to_string(session::kMaxFileBytes >> 20) + "MBまで）";
    } catch (const std::exception& e) {
        why = e.what();
    }
    const std::wstring kept = KeepAside();
    if (kept.empty()) {
        keeping_ = false;
        openNotice_ = "セッションファイル session.json を読み込めないため、新しいセッションで始めました（" + why +
                      "）。ファイルを別の名前にできないので、このあいだの状態は保存しません";
    } else {
        openNotice_ = "セッションファイル session.json を読み込めないため、新しいセッションで始めました（" + why +
                      "）。元のファイルは " + text::WideToSjis(kept) + " として残しています";
    }
    return std::nullopt;
}

void TSessionKeeper::Attach(TMainForm& form, const TMainForm::ResumeReport& report) {
    form_ = &form;
    form.SetSessionKeeper(this);
    std::string resume = openNotice_;
    if (!report.leftOut.empty()) {
        std::string names;
        for (const std::string& entry : report.leftOut) names += "「" + entry + "」";
        if (!resume.empty()) resume += "　";
        resume += "前回のキャラクター" + names + "は、ファイルがないか読み込めないため外しました";
    }
    Notice(TMainForm::Notice::Resume, resume);
    if (!report.missingTarget.empty())
        Notice(TMainForm::Notice::Target,
               "前回の送り先「" + report.missingTarget + "」が見つかりません。起動すれば、送るときに探します");
    if (secondInstance_)
        Notice(TMainForm::Notice::Instance,
               "このフォルダーの Karvelo がもう 1 つ動いているため、このウィンドウの状態は保存しません");
    if (!keeping_) return;
    HWND window = form.Handle();
    writer_ = std::make_unique<session::SessionWriter>(
        [path = FilePath()](const std::string& bytes) { WriteWholeFile(path, bytes); },
        [this, window](std::uint64_t, const std::string& error) {
            {
                std::lock_guard lock(mutex_);
                outcomes_.push_back(error);
            }
            PostMessageW(window, kWrittenMessage, 0, 0);
        });
    // What the window shows now is what was resumed: nothing to write until
    // it changes.
    last_ = form.CaptureSession();
}

void TSessionKeeper::Notice(TMainForm::Notice kind, std::string text) {
    if (form_) form_->SetNotice(kind, std::move(text));
}

void TSessionKeeper::Touch() {
    if (!writer_ || !form_ || !form_->Handle() || timer_) return;
    timer_ = SetTimer(form_->Handle(), kTimerId, kDelayMs, nullptr) != 0;
}

void TSessionKeeper::Tick() {
    if (!writer_ || !form_) return;
    session::Session now = form_->CaptureSession();
    if (last_ && *last_ == now) return;
    writer_->Submit(session::ToJson(now));
    last_ = std::move(now);
}

void TSessionKeeper::SaveNow() {
    if (!writer_ || !form_ || !form_->Handle()) return;
    if (timer_) KillTimer(form_->Handle(), kTimerId), timer_ = false;
    Tick();
    writer_->Flush();
}

void TSessionKeeper::Written() {
    std::vector<std::string> outcomes;
    {
        std::lock_guard lock(mutex_);
        outcomes.swap(outcomes_);
    }
    for (const std::string& error : outcomes) {
        if (error.empty()) {
            if (failureShown_) Notice(TMainForm::Notice::Session, {});
            failureShown_ = false;
            continue;
        }
        if (!failureShown_)
            Notice(TMainForm::Notice::Session,
                   "セッションを保存できません（" + error + "）。保存できるようになるまで続けて試します");
        failureShown_ = true;
        // Written again, whatever changes meanwhile, as soon as it can be.
        last_.reset();
        if (form_ && form_->Handle() && !timer_) timer_ = SetTimer(form_->Handle(), kTimerId, kRetryMs, nullptr) != 0;
    }
}

bool TSessionKeeper::Intercept(UINT msg, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (msg) {
        case WM_TIMER:
            if (wParam != kTimerId) return false;
            if (form_ && form_->Handle()) KillTimer(form_->Handle(), kTimerId);
            timer_ = false;
            Tick();
            result = 0;
            return true;
        case kWrittenMessage:
            Written();
            result = 0;
            return true;
        case WM_CLOSE:
            SaveNow();
            return false;  // and the window closes
        case WM_QUERYENDSESSION:
            // Windows is about to restart or shut down: the session goes to
            // disk before it asks whether it may.
            SaveNow();
            result = TRUE;
            return true;
        case WM_ENDSESSION:
            if (wParam) SaveNow();
            return false;
        default:
            return false;
    }
}

void TSessionKeeper::Observe(UINT msg, WPARAM, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:  // menus, buttons, check boxes, edits, the dial spin edits
        case WM_SIZE:
        case WM_MOVE:
            Touch();
            break;
        case WM_NOTIFY: {
            // The list views' rows; not their drawing, which notifies often.
            const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
            if (code == LVN_ITEMCHANGED || code == LVN_INSERTITEM || code == LVN_DELETEITEM ||
                code == LVN_DELETEALLITEMS)
                Touch();
            break;
        }
        default:
            break;
    }
}

}  // namespace karvelo

#pragma once
// Keeps the session file beside the executable: at the start it takes the
// folder's lock (a second Karvelo in the folder keeps nothing and says so),
// removes what an interrupted write left, and reads the file (a file that is
// no session is moved aside under a name of its own, never overwritten, and
// the start is a fresh one). While the main window runs it writes what the
// window holds shortly after every change: a change starts a short timer,
// and when it fires the window's state is written if it differs from what
// was written last, on the writer's thread. At the close and when Windows
// ends the session, it writes at once. A write that fails is told once on
// the main window's notice line, tried again every few seconds, and the
// notice goes with the next write that succeeds.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "app/session.h"
#include "app/session_writer.h"

namespace karvelo {

class TSessionKeeper {
public:
    // folder: where session.json goes, ending in "\" (the executable's).
    explicit TSessionKeeper(std::wstring folder);
    ~TSessionKeeper();
    TSessionKeeper(const TSessionKeeper&) = delete;
    TSessionKeeper& operator=(const TSessionKeeper&) = delete;

    // At the start, before any window: the lock, the leftovers, the file.
    // The session to resume, or none for a fresh start.
    std::optional<session::Session> Open();
    // False for a second Karvelo in the folder, or when a file that could
    // not be read could not be moved aside either: nothing is written then.
    bool Keeping() const { return keeping_; }

    // Once the window shows what it resumed: tells on its notice line what
    // the start could not bring back and starts watching it.
    void Attach(TMainForm& form, const TMainForm::ResumeReport& report);

    // From TMainForm::HandleMessage, before the window handles a message:
    // the keeper's own messages, and the close and the end of the Windows
    // session, when it writes at once. True when the message is answered
    // (with result).
    bool Intercept(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // After the window handled it: a message that may have changed what the
    // window holds starts the timer.
    void Observe(UINT msg, WPARAM wParam, LPARAM lParam);
    // A change: the window is written within kDelayMs unless it is as
    // written last.
    void Touch();
    // Writes what the window holds now, if it changed, and waits for it.
    void SaveNow();

    // The file's name and the names bad files are kept under.
    std::wstring FilePath() const { return folder_ + kFileName; }
    static constexpr const wchar_t* kFileName = L"session.json";
    static constexpr const wchar_t* kLockName = L"session.lock";
    // A change is written this long after it at the latest (a few writes a
    // second during a burst).
    static constexpr UINT kDelayMs = 250;
    // A write that failed is tried again this often.
    static constexpr UINT kRetryMs = 2000;

private:
    void Tick();
    void Written();
    void Notice(TMainForm::Notice kind, std::string text);
    bool Lock();
    void RemoveLeftovers();
    // Moves a file that is no session aside; the name it now has, empty when
    // it could not be moved.
    std::wstring KeepAside();

    std::wstring folder_;
    HANDLE lock_ = INVALID_HANDLE_VALUE;
    bool keeping_ = true;
    bool secondInstance_ = false;
    std::string openNotice_;  // what the start has to tell about the file
    TMainForm* form_ = nullptr;
    std::unique_ptr<session::SessionWriter> writer_;
    // What was handed to the writer last; none forces the next write.
    std::optional<session::Session> last_;
    bool timer_ = false;
    bool failureShown_ = false;
    // The writer's outcomes, taken by the window's thread.
    std::mutex mutex_;
    std::vector<std::string> outcomes_;  // error messages; empty for a success
};

}  // namespace karvelo

// The main window and the session: what it holds, captured for the session
// file, and brought back from it at a start; the play state a character
// keeps when it is reloaded; and "新しいセッション(&N)".
#include <shellscalingapi.h>

#include <algorithm>
#include <climits>

#include "app/main_form.h"
#include "delivery/dest_edit_form.h"
#include "editors/charactor_form.h"
#include "text/codepage.h"
#include "text/error.h"
#include "text/file_io.h"
#include "ui/application.h"
#include "ui/callback_guard.h"

namespace karvelo {

using ui::Rect;

namespace {

// The character dialog's folder for its files when it has not been handed
// over yet (its System is never set).
constexpr const char* kSettingsFolder = "Settings\\";

// The monitors' work areas in the coordinates of window placements
// (relative to the primary monitor's work area), the primary's first, with
// their scales.
std::vector<mainform::Monitor> Monitors() {
    struct Found {
        std::vector<mainform::Monitor> monitors;
        POINT workspace{};
    } found;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM p) -> BOOL {
            auto* f = reinterpret_cast<Found*>(p);
            MONITORINFO mi{sizeof mi};
            if (!GetMonitorInfoW(monitor, &mi)) return TRUE;
            UINT dpiX = 0, dpiY = 0;
            if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) dpiX = 0;
            const mainform::Monitor m{{mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom},
                                      static_cast<int>(dpiX)};
            if (mi.dwFlags & MONITORINFOF_PRIMARY) {
                f->monitors.insert(f->monitors.begin(), m);
                f->workspace = {mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top};
            } else {
                f->monitors.push_back(m);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    for (mainform::Monitor& m : found.monitors) {
        Rect& r = m.workArea;
        r.left -= found.workspace.x, r.right -= found.workspace.x;
        r.top -= found.workspace.y, r.bottom -= found.workspace.y;
    }
    return found.monitors;
}

}  // namespace

session::Target TMainForm::CapturedTarget() const {
    session::Target target;
    if (!FDestEditForm) return target;
    const delivery::DestEditLogic& t = FDestEditForm->Target();
    if (t.DestKind != delivery::kKindNone) target = {t.DestKind, t.DestExeName, t.DestTitle, false};
    else if (t.Pending.kind != delivery::kKindNone) target = {t.Pending.kind, t.Pending.exe, t.Pending.title, false};
    target.clipboard = FDestEditForm->ClipboardMode();
    return target;
}

session::Session TMainForm::CaptureSession() const {
    session::Session s;
    s.gmMode = GMG1 && GMG1->Checked();
    s.target = CapturedTarget();
    FPlay.CaptureInto(s, Memo1.Text());
    s.search = SearchBox1.Text();
    s.frontKey = frontKey_;
    s.sendKey = sendKey_;
    s.announceStatus = T9 && T9->Checked();
    WINDOWPLACEMENT wp{sizeof wp};
    if (Handle() && GetWindowPlacement(Handle(), &wp)) {
        const RECT& r = wp.rcNormalPosition;
        s.window.known = true;
        s.window.left = r.left, s.window.top = r.top;
        s.window.width = std::max<LONG>(1, r.right - r.left), s.window.height = std::max<LONG>(1, r.bottom - r.top);
        s.window.maximized =
            wp.showCmd == SW_SHOWMAXIMIZED || (IsIconic(Handle()) && (wp.flags & WPF_RESTORETOMAXIMIZED));
        s.window.gmListWidth = gmListWidth_;
        s.window.bottomHeight = bottomHeight_;
        s.window.dpi = Dpi();
    }
    if (FCharactorForm) s.charactorDialogEntry = FCharactorForm->OpenName();
    return s;
}

PlayTable::ReadEntry TMainForm::SettingsReader(const std::wstring& rootFolder, const std::string& settingsFolder) {
    return [rootFolder, settingsFolder](const std::string& entry) {
        return ReadWholeFile(rootFolder + text::SjisToWide(settingsFolder + entry + ".txt"), kMaxCharactorFileBytes);
    };
}

TMainForm::ResumeReport TMainForm::RestoreSession(const session::Session& s, const std::wstring& rootFolder) {
    // The characters, re-read from their files: edits made since take
    // effect.
    const std::string folder = FCharactorForm ? FCharactorForm->SettingsFolder() : std::string(kSettingsFolder);
    return RestoreSession(s, RestorePlay(s, SettingsReader(rootFolder, folder)));
}

TMainForm::ResumeReport TMainForm::RestoreSession(const session::Session& s, RestoredPlay play) {
    ResumeReport report;
    HWND h = Handle();
    if (!h) return report;

    // The kept frame already has the GM list's width in it: the mode is set
    // first, and the place's resize lays the window out once (each layout
    // of sixty windows costs a start under Wine about a frame).
    if (s.gmMode && s.window.known) {
        GMG1->SetChecked(true);
        gmListVisible_ = true;
        Splitter1.SetVisible(true);
        ListView1.SetVisible(true);
    }
    const Rect before = ClientRect();
    if (s.window.known) PlaceKept(s.window, s.gmMode);
    if (s.gmMode && !s.window.known) {
        PLP1Click(*GMG1);  // widens the window as the menu does, and lays it out
    } else if (ClientRect() == before) {
        Relayout();
    }

    // The characters as read from their files: only the current one is
    // decoded; the others when first shown.
    FPlay = std::move(play.table);
    report.leftOut = std::move(play.leftOut);
    FPlay.SetGmMode(GMG1->Checked());
    // The order of play's settings, then the rows, in its order, the current
    // character's selected as a click would leave it (the table has it
    // current already, its macro picked).
    T11->SetChecked(FPlay.OrderByInitiative());
    SetInitiativeHeader();
    FillGmList();
    SetHotKeys(s.frontKey, s.sendKey);
    ShowTurn();
    T9->SetChecked(s.announceStatus);
    // The search box's words before the character shows: its list comes
    // filtered by them.
    {
        ui::DetachGuard typing(SearchBox1.onChange);
        SearchBox1.SetText(s.search);
    }
    ShowCharactor();
    // The macro found again in the character's file, when the search still
    // shows it; one it hides is picked by none.
    if (FPlay.PickedMacro() >= 0 && ListBox1.RowOf(FPlay.PickedMacro()) < 0) FPlay.PickMacro(-1);
    ComposeCommand();  // the letters beside the dice
    // The command box as it was when edited by hand; else composed afresh
    // from the file as it is now.
    Memo1.SetText(FPlay.CommandToShow(s));
    FocusSearchBox();
    return report;
}

void TMainForm::PlaceKept(const session::Placement& kept, bool gmMode) {
    HWND h = Handle();
    // The kept sizes are pixels of the monitor the window was on then: on
    // one of another scale (the same screen set to 150 %, another screen)
    // they are scaled to it, so that the window and its parts keep the size
    // they had to the eye, and raised to what the window needs there.
    const Rect frame = Rect::FromSize(kept.left, kept.top, kept.width, kept.height);
    const std::vector<mainform::Monitor> monitors = Monitors();
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    const int now = Dpi();
    const int dpi = mainform::LandingDpi(frame, monitors, caption, now);
    mainform::Input in = InputAt(dpi);
    in.gmListVisible = gmMode;
    in.gmListWidth = ui::RescaleDpi(kept.gmListWidth, kept.dpi, dpi);
    in.bottomHeight = ui::RescaleDpi(kept.bottomHeight, kept.dpi, dpi);
    const mainform::Splits splits = mainform::RaiseSplits(in);
    // Pixels of the window as it is now: a move to another scale rescales
    // them with the rest.
    gmListWidth_ = ui::RescaleDpi(splits.gmListWidth, dpi, now);
    bottomHeight_ = ui::RescaleDpi(splits.bottomHeight, dpi, now);
    std::vector<Rect> areas;
    for (const mainform::Monitor& m : monitors) areas.push_back(m.workArea);
    const Rect placed = mainform::PlaceOnMonitors(
        mainform::ScaleKeptFrame(frame, kept.dpi, dpi, FrameOf(mainform::MinimumClientSize(in), dpi)), areas, caption);
    WINDOWPLACEMENT wp{sizeof wp};
    GetWindowPlacement(h, &wp);
    wp.rcNormalPosition = {placed.left, placed.top, placed.right, placed.bottom};
    wp.showCmd = SW_HIDE;
    wp.flags = 0;
    SetWindowPlacement(h, &wp);
    // Moved onto a monitor of another scale, the window took the size the
    // system scaled for it (WM_DPICHANGED): the one worked out here already
    // is for that scale.
    if (Dpi() != now) SetWindowPlacement(h, &wp);
    placedMaximized_ = kept.maximized;
}

void TMainForm::RestoreTarget(const session::Session& s, ResumeReport& report) {
    if (FDestEditForm) {
        FDestEditForm->SetClipboardMode(s.target.clipboard);
        if (s.target.kind != delivery::kKindNone && !FDestEditForm->Resume(s.target.kind, s.target.exe, s.target.title))
            report.missingTarget = session::TargetName(s.target);
        SetText("Karvelo : " + FDestEditForm->DestName());
    }
    if (FCharactorForm) FCharactorForm->SetOpenName(s.charactorDialogEntry);
}

void TMainForm::ShowPlaced() {
    if (!Handle()) return;
    if (!placedMaximized_) {
        Show();
        return;
    }
    ShowWindow(Handle(), SW_SHOWMAXIMIZED);
    UpdateWindow(Handle());
}

void TMainForm::N5Click() {
    if (ui::MessageBoxSjis(Handle(),
                           "新しいセッションを始めますか？\r\n遊んでいるキャラクターを外し、その追加効果とラウンドを"
                           "消します（キャラクターのファイルはそのままです）。",
                           MB_YESNO) != IDYES)
        return;
    FPlay.Clear();
    FillGmList();  // and the round's header
    ClearMacros();
    FillBuffItems();
    // The strip as at the start, with no character behind it.
    ShowParam(tpcNowMax, HPDSE, MHPDSE, HPLA, HPLB, 0, 0);
    ShowParam(tpcNowMax, MPDSE, MMPDSE, MPLA, MPLB, 0, 0);
    ShowParam(tpcNowMax, FPDSE, MFPDSE, FPLA, FPLB, 0, 0);
    ShowParam(tpcNowMax, FMPDSE, MFMPDSE, FMPLA, FMPLB, 0, 0);
    HPLA.SetText("HP");
    MPLA.SetText("MP");
    FPLA.SetText("FP");
    FMPLA.SetText("FMP");
    for (ui::Label* l : {&Label9, &Label10, &Label11}) l->SetText("d");
    Memo1.SetText("");
    SetNotice(Notice::Resume, {});
    SessionChanged();
}

}  // namespace karvelo

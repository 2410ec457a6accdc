// The main window and the session: what it holds, captured for the session
// file, and brought back from it at a start; the play state a character
// keeps when it is reloaded; and "新しいセッション(&N)".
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

std::int32_t Narrow(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// What play did to a character: its resources and its modifiers.
session::Charactor PlayOf(const TDecodedTRPGCharactorData& c) {
    session::Charactor play;
    for (int k = 0; k < ParamCount; ++k) play.resources[static_cast<std::size_t>(k)] = {c.ParamNow(k), c.ParamMax(k)};
    for (int i = 0; i < c.Buffs().Count(); ++i) {
        const TTRPGBuff* b = c.Buffs().Items(i);
        session::Modifier m;
        m.name = b->Name();
        m.dice = b->EffectDices();
        m.bonus = b->EffectVal();
        m.tags.assign(b->Tags().begin(), b->Tags().end());
        m.rounds = std::max(0, b->Left());
        m.checked = b->Checked();
        play.modifiers.push_back(std::move(m));
    }
    return play;
}

// Re-applies it over a character decoded afresh: the values as the
// resource edits would clamp them, the modifiers as they were.
void ApplyPlay(TDecodedTRPGCharactorData& c, const session::Charactor& play) {
    for (int k = 0; k < ParamCount; ++k) {
        const session::Resource& r = play.resources[static_cast<std::size_t>(k)];
        c.SetParamNow(k, session::ClampNow(k, r.now));
        c.SetParamMax(k, session::ClampMax(r.max));
    }
    c.Buffs().Clear();
    for (const session::Modifier& m : play.modifiers) {
        TTRPGBuff* b = c.Buffs().Add();
        b->SetName(m.name);
        b->SetEffectDices(m.dice);
        b->SetEffectVal(m.bonus);
        for (const std::string& tag : m.tags) b->Tags().Add(tag);
        b->SetLeft(m.rounds);
        b->SetChecked(m.checked);
    }
}

// The monitors' work areas in the coordinates of window placements
// (relative to the primary monitor's work area), the primary's first.
std::vector<Rect> WorkAreas() {
    struct Found {
        std::vector<Rect> areas;
        POINT workspace{};
    } found;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM p) -> BOOL {
            auto* f = reinterpret_cast<Found*>(p);
            MONITORINFO mi{sizeof mi};
            if (!GetMonitorInfoW(monitor, &mi)) return TRUE;
            const Rect area{mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
            if (mi.dwFlags & MONITORINFOF_PRIMARY) {
                f->areas.insert(f->areas.begin(), area);
                f->workspace = {mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top};
            } else {
                f->areas.push_back(area);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    for (Rect& r : found.areas) {
        r.left -= found.workspace.x, r.right -= found.workspace.x;
        r.top -= found.workspace.y, r.bottom -= found.workspace.y;
    }
    return found.areas;
}

}  // namespace

std::string TMainForm::EntryOf(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= inPlay_.size()) return {};
    return inPlay_[static_cast<std::size_t>(index)].entry;
}

bool TMainForm::Decoded(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= inPlay_.size()) return true;
    return inPlay_[static_cast<std::size_t>(index)].decoded;
}

void TMainForm::ReloadKeepingPlay(int index, const TTRPGCharactorData& data) {
    TDecodedTRPGCharactorData* c = FCharactors ? FCharactors->Items(index) : nullptr;
    if (!c) return;
    const session::Charactor play = PlayOf(*c);
    c->Assign(&data);
    ApplyPlay(*c, play);
}

void TMainForm::EnsureDecoded(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= inPlay_.size()) return;
    InPlay& p = inPlay_[static_cast<std::size_t>(index)];
    if (p.decoded || !p.stored) return;
    ReloadKeepingPlay(index, *p.stored);
    p.decoded = true;
}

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
    if (FCharactors) {
        for (int i = 0; i < FCharactors->Count(); ++i) {
            session::Charactor c = PlayOf(*FCharactors->Items(i));
            c.entry = EntryOf(i);
            s.charactors.push_back(std::move(c));
        }
    }
    s.current = FCurrent;
    s.round = FRound;
    s.turn.fate = CheckBox1.Checked();
    s.turn.fateCount = Narrow(FateDSE.Value());
    const ui::CheckBox* on[3] = {&CheckBox3, &CheckBox4, &CheckBox5};
    const TDialSpinEdit* dice[3] = {&B1DSE, &B2DSE, &B3DSE};
    const TDialSpinEdit* bonus[3] = {&B1BDSE, &B2BDSE, &B3BDSE};
    const ui::Edit* note[3] = {&Edit1, &Edit2, &Edit3};
    for (std::size_t k = 0; k < 3; ++k)
        s.turn.adHoc[k] = {on[k]->Checked(), Narrow(dice[k]->Value()), Narrow(bonus[k]->Value()), note[k]->Text()};
    s.turn.swapped = CheckBox2.Checked();
    s.command = Memo1.Text();
    s.macro = SelectedMacro();
    s.search = SearchBox1.Text();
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

TMainForm::ResumeReport TMainForm::RestoreSession(const session::Session& s, const std::wstring& rootFolder) {
    ResumeReport report;
    HWND h = Handle();
    if (!h || !FCharactors) return report;

    // The place first, then the mode: the kept frame already has the GM
    // list's width in it.
    if (s.window.known) {
        gmListWidth_ = ui::RescaleDpi(s.window.gmListWidth, s.window.dpi, Dpi());
        bottomHeight_ = ui::RescaleDpi(s.window.bottomHeight, s.window.dpi, Dpi());
        WINDOWPLACEMENT wp{sizeof wp};
        GetWindowPlacement(h, &wp);
        const Rect frame =
            mainform::PlaceOnMonitors(Rect::FromSize(s.window.left, s.window.top, s.window.width, s.window.height),
                                      WorkAreas(), GetSystemMetrics(SM_CYCAPTION));
        wp.rcNormalPosition = {frame.left, frame.top, frame.right, frame.bottom};
        wp.showCmd = SW_HIDE;
        wp.flags = 0;
        SetWindowPlacement(h, &wp);
        placedMaximized_ = s.window.maximized;
    }
    if (s.gmMode) {
        if (s.window.known) {
            GMG1->SetChecked(true);
            gmListVisible_ = true;
            Splitter1.SetVisible(true);
            ListView1.SetVisible(true);
        } else {
            PLP1Click(*GMG1);  // widens the window as the menu does
        }
    }
    Relayout();

    // The characters, re-read from their files: edits made since take
    // effect. Only the current one is decoded now; the others when first
    // shown, from what was read now.
    const std::string folder = FCharactorForm ? FCharactorForm->SettingsFolder() : std::string(kSettingsFolder);
    int current = -1;
    for (std::size_t i = 0; i < s.charactors.size(); ++i) {
        const session::Charactor& kept = s.charactors[i];
        auto stored = std::make_unique<TTRPGCharactorData>();
        try {
            // A session file cannot name a file outside Settings: it was
            // refused as a whole if any entry could.
            if (!session::IsResumableEntry(kept.entry)) throw FileError(kept.entry);
            stored->LoadFromText(
                ReadWholeFile(rootFolder + text::SjisToWide(folder + kept.entry + ".txt"), kMaxCharactorFileBytes));
        } catch (const Error&) {
            report.leftOut.push_back(kept.entry);
            continue;
        }
        const bool isCurrent = static_cast<std::int32_t>(i) == s.current;
        TDecodedTRPGCharactorData* c = FCharactors->Add();
        if (isCurrent) {
            c->Assign(stored.get());
        } else {
            stored->AssignTo(c);  // name and resources: what the GM list shows
        }
        ApplyPlay(*c, kept);
        const int index = FCharactors->Count() - 1;
        inPlay_.resize(static_cast<std::size_t>(index) + 1);
        inPlay_.back() = {std::move(stored), kept.entry, isCurrent};
        UpdateCharactorItem(ListView1.AddRow(""));
        if (isCurrent) current = index;
    }
    FRound = s.round;
    UpdateRoundCaption();
    // The search box's words before the character shows: its list comes
    // filtered by them.
    SearchBox1.SetText(s.search);
    if (current >= 0) {
        // Selecting the row makes the character current, as a click does.
        ListView1.SetSelected(current, true);
        if (FCurrent != current) SelectCharactor(current);
    }

    // This turn's settings before the macro: each of them recomposes.
    CheckBox1.SetChecked(s.turn.fate);
    FateDSE.SetValue(s.turn.fateCount);
    ui::CheckBox* on[3] = {&CheckBox3, &CheckBox4, &CheckBox5};
    TDialSpinEdit* dice[3] = {&B1DSE, &B2DSE, &B3DSE};
    TDialSpinEdit* bonus[3] = {&B1BDSE, &B2BDSE, &B3BDSE};
    ui::Edit* note[3] = {&Edit1, &Edit2, &Edit3};
    for (std::size_t k = 0; k < 3; ++k) {
        on[k]->SetChecked(s.turn.adHoc[k].on);
        dice[k]->SetValue(s.turn.adHoc[k].dice);
        bonus[k]->SetValue(s.turn.adHoc[k].bonus);
        note[k]->SetText(s.turn.adHoc[k].note);
    }
    CheckBox2.SetChecked(s.turn.swapped);
    CheckBox2Click();
    // The macro by its index among the character's: it is found whatever
    // rows the search left. One the search no longer shows (its file has
    // changed) is picked by none.
    const int row = FCurrent >= 0 ? ListBox1.RowOf(s.macro) : -1;
    ListBox1.SetSelectedIndex(row);
    if (row >= 0) ComposeCommand();  // the letters beside the dice
    // The command box as it was, edits by hand included.
    Memo1.SetText(s.command);
    FocusSearchBox();
    return report;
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
    {
        ui::DetachGuard selecting(ListView1.onItemSelected);
        ui::DetachGuard ticking(ListView2.onItemChecked);
        ListView1.Clear();
        FitColumns();
        ClearMacros();
        ListView2.Clear();
    }
    if (FCharactors) FCharactors->Clear();
    inPlay_.clear();
    FCurrent = -1;
    FRound = 0;
    UpdateRoundCaption();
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

/*
 * Builds the About box once and runs it modally on each request. Create lays the controls out at
 * 96-DPI rectangles scaled to the window's DPI. Execute, which creates the window if needed, fills
 * the read-only path boxes and stores the Settings path that the folder button opens later.
 * ProgramVersion reads the product version from the executable's version resource.
 */
#include "app/about_form.h"

#include <vector>

#include "app/about.h"
#include "ui/application.h"
#include "ui/geometry.h"
#include "ui/shell.h"

namespace karvelo {

namespace {

using ui::Rect;

enum : int { idLabel1 = 101, idLabel2, idLabel3, idEdit1, idButton2, idLabel4, idEdit2 };

// The box at 96 DPI.
constexpr int kClientWidth = 420, kClientHeight = 196;
constexpr Rect kLabel1 = Rect::FromSize(12, 12, 396, 15);
constexpr Rect kLabel2 = Rect::FromSize(12, 32, 396, 15);
constexpr Rect kLabel3 = Rect::FromSize(12, 60, 396, 15);
constexpr Rect kEdit1 = Rect::FromSize(12, 77, 280, 21);
constexpr Rect kButton2 = Rect::FromSize(298, 76, 110, 23);
constexpr Rect kLabel4 = Rect::FromSize(12, 108, 396, 15);
constexpr Rect kEdit2 = Rect::FromSize(12, 125, 396, 21);
constexpr Rect kButton1 = Rect::FromSize(333, 162, 75, 25);

}  // namespace

bool TAboutForm::Create(HWND owner) {
    // A call after a successful Create does nothing, which lets Execute create the box on demand.
    if (Handle()) return true;
    if (!ui::Form::Create(owner, "バージョン情報", kClientWidth, kClientHeight, ui::FormStyle::Dialog)) return false;
    auto At = [this](const Rect& r96) { return ui::ScaleDpi(r96, Dpi()); };
    HWND h = Handle();
    // Creation order is the tab order; the paths can be selected and copied.
    bool ok = Label1.Create(h, idLabel1, At(kLabel1), about::VersionLine(ProgramVersion()));
    ok &= Label2.Create(h, idLabel2, At(kLabel2), about::kLicenceLine);
    // OK first in the tab order: the box opens with it focused.
    ok &= Button1.Create(h, IDOK, At(kButton1), "OK");
    ok &= Label3.Create(h, idLabel3, At(kLabel3), "キャラクターのファイル（Settings フォルダー）：");
    ok &= Edit1.Create(h, idEdit1, At(kEdit1), "", {.readOnly = true});
    ok &= Button2.Create(h, idButton2, At(kButton2), "フォルダーを開く(&O)");
    ok &= Label4.Create(h, idLabel4, At(kLabel4), "遊んでいる途中の状態（セッション）：");
    ok &= Edit2.Create(h, idEdit2, At(kEdit2), "", {.readOnly = true});
    if (!ok) return false;
    // OK is the default and the cancel button, so both Enter and Escape close the box with OK.
    Button1.SetModalResult(ui::ModalResult::OK);
    SetDefaultButton(&Button1);
    SetCancelButton(&Button1);
    // settings_ is read at click time, so the button opens the folder that the last Execute set.
    Button2.onClick = [this] { ui::OpenInShell(Handle(), settings_); };
    return true;
}

void TAboutForm::Execute(const std::wstring& programFolder, const std::wstring& sessionPath) {
    if (!Handle() && !Create(nullptr)) return;
    // While the box is already running modally, a second Execute returns at once and leaves the
    // shown paths unchanged.
    if (InModalRun()) return;
    settings_ = about::SettingsPath(programFolder);
    Edit1.SetWideText(settings_);
    Edit2.SetWideText(sessionPath);
    ShowModal();
}

std::string TAboutForm::ProgramVersion() {
    const std::wstring exe = ui::ExecutablePath();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    if (size == 0) return {};
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(exe.c_str(), 0, size, data.data())) return {};
    // The block of the language the resource declares (Japanese, Unicode).
    wchar_t* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\StringFileInfo\\041104B0\\ProductVersion", reinterpret_cast<void**>(&text),
                        &length) ||
        !text || length == 0)
        return {};
    std::string version;
    // ASCII code units are kept and any other becomes '?', so L"1.1.0" gives "1.1.0".
    for (const wchar_t* c = text; *c; ++c) version += static_cast<char>(*c < 0x80 ? *c : '?');
    return version;
}

}  // namespace karvelo

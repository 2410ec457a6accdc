#pragma once
// What the Help menu decides, portable: where the guide and the files the
// program keeps are, and the texts of the About box "バージョン情報" and of
// the box that says the guide is missing. The windows (TMainForm's H2Click,
// TAboutForm) show them and ask Windows to open the guide or the folder.
#include <string>
#include <string_view>

namespace karvelo::about {

// Paths below the program's folder (ending in "\"), as the release zip lays
// them out beside karvelo.exe.
std::wstring GuidePath(std::wstring_view programFolder);     // "guide.html"
std::wstring SettingsPath(std::wstring_view programFolder);  // "Settings\"
std::wstring SessionPath(std::wstring_view programFolder);   // "session.json"

// "Karvelo バージョン 1.1.0", from the version the program's version
// information gives; "Karvelo" alone when it gives none. Shift-JIS.
std::string VersionLine(std::string_view version);

// The licence in one line. Shift-JIS.
inline constexpr const char* kLicenceLine = "MIT ライセンスで配布しています（条文は同じフォルダーの LICENSE）";

// The box when the guide is not where it was expected; `path` is where
// that was (Shift-JIS, as well as code page 932 holds it).
std::string GuideMissingMessage(std::string_view path);

}  // namespace karvelo::about

/*
 * Derives the Help menu's paths and texts. Below joins a folder and a name, and the three path
 * functions call it with fixed names, so the Settings path ends in a backslash.
 */
#include "app/about.h"

namespace karvelo::about {

namespace {
std::wstring Below(std::wstring_view folder, std::wstring_view name) {
    std::wstring path(folder);
    // A separator is added only when the folder is non-empty and lacks one: "C:\k" gives
    // "C:\k\guide.html", "C:\k\" gets no second backslash, and an empty folder yields the bare
    // name.
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    path += name;
    return path;
}
}  // namespace

std::wstring GuidePath(std::wstring_view programFolder) { return Below(programFolder, L"guide.html"); }
std::wstring SettingsPath(std::wstring_view programFolder) { return Below(programFolder, L"Settings\\"); }
std::wstring SessionPath(std::wstring_view programFolder) { return Below(programFolder, L"session.json"); }

std::string VersionLine(std::string_view version) {
    std::string line = "Karvelo";
    if (!version.empty()) {
        line += " バージョン ";
        line += version;
    }
    return line;
}

std::string GuideMissingMessage(std::string_view path) {
    std::string text = "使い方ガイドが見つかりません。\r\n";
    text += path;
    text +=
        "\r\nにあるはずのファイルです。配布された zip の中身を、karvelo.exe と同じフォルダーに"
        "すべて展開してください";
    return text;
}

}  // namespace karvelo::about

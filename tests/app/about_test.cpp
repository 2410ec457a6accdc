// What the Help menu shows and opens: the paths beside the program, the
// version line and the box of a guide that is not there.
#include "app/about.h"

#include <gtest/gtest.h>

#include <string>

namespace karvelo::about {
namespace {

// The cases cover a folder ending in a backslash, one with no separator, a share ending in a
// forward slash, and an empty folder; a backslash is added only when the folder lacks a separator,
// and the existing one is kept.
TEST(AboutTest, ThePathsLieBesideTheProgramWithOrWithoutItsFolderSeparator) {
    struct Case {
        std::wstring folder;
        std::wstring guide, settings, session;
    } cases[] = {
        {L"C:\\Games\\karvelo-1.1.0\\", L"C:\\Games\\karvelo-1.1.0\\guide.html",
         L"C:\\Games\\karvelo-1.1.0\\Settings\\", L"C:\\Games\\karvelo-1.1.0\\session.json"},
        {L"D:\\ドキュメント\\Karvelo", L"D:\\ドキュメント\\Karvelo\\guide.html",
         L"D:\\ドキュメント\\Karvelo\\Settings\\", L"D:\\ドキュメント\\Karvelo\\session.json"},
        {L"\\\\server\\share\\k/", L"\\\\server\\share\\k/guide.html", L"\\\\server\\share\\k/Settings\\",
         L"\\\\server\\share\\k/session.json"},
        // No folder: the current one.
        {L"", L"guide.html", L"Settings\\", L"session.json"},
    };
    for (const Case& c : cases) {
        // Every case fails on the same lines, so the trace names the folder that failed.
        SCOPED_TRACE(testing::PrintToString(c.folder));
        EXPECT_EQ(GuidePath(c.folder), c.guide);
        EXPECT_EQ(SettingsPath(c.folder), c.settings);
        EXPECT_EQ(SessionPath(c.folder), c.session);
    }
}

TEST(AboutTest, TheVersionLineNamesTheVersionTheProgramCarries) {
    EXPECT_EQ(VersionLine("1.1.0"), "Karvelo バージョン 1.1.0");
    EXPECT_EQ(VersionLine("12.0.3"), "Karvelo バージョン 12.0.3");
    // With an empty version, the line is the program's name alone, with no trailing words.
    EXPECT_EQ(VersionLine(""), "Karvelo") << "no version information: no number made up";
}

TEST(AboutTest, AMissingGuideSaysWhereItWasExpectedAndWhatToDo) {
    // The expected message puts the path on a line of its own, between two CR LF breaks.
    const std::string message = GuideMissingMessage("C:\\Games\\karvelo-1.1.0\\guide.html");
    EXPECT_EQ(message,
              "使い方ガイドが見つかりません。\r\nC:\\Games\\karvelo-1.1.0\\guide.html\r\nにあるはずのファイルです。"
              "配布された zip の中身を、karvelo.exe と同じフォルダーにすべて展開してください");
}

}  // namespace
}  // namespace karvelo::about

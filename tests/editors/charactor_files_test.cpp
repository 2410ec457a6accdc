// How the character dialog names its files: captions, the extension check,
// which typed names may become a file, and the enumeration's path rules.
#include "editors/charactor_files.h"

#include <gtest/gtest.h>

#include <string>

namespace karvelo::charaform {
namespace {

// CaptionOfFileName drops only what follows the last dot. So "a.b.txt" keeps "a.b", "a..txt" keeps
// one dot as "a.", ".txt" leaves an empty caption, and a name with no dot comes back whole. The
// dropped part need not be "txt": "x.y" gives "x".
TEST(CharactorFilesTest, CaptionIsTheFileNameWithoutItsLastExtension) {
    struct Case {
        std::string file, caption;
    } cases[] = {
        {"アリス.txt", "アリス"}, {"a.b.txt", "a.b"}, {".txt", ""},     {"noext", "noext"},
        {"A.TXT", "A"},           {"a..txt", "a."},   {"表.txt", "表"}, {"x.y", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(CaptionOfFileName(c.file), c.caption);
    }
}

// HasFileExtension compares the ending without regard to case ("A.TXT", "a.Txt"). It needs the
// dot, so a bare "txt" is refused. A ".txt" that has more letters after it, or another extension
// after it, is not a character file.
TEST(CharactorFilesTest, OnlyNamesThatEndInTxtAreCharacterFiles) {
    struct Case {
        std::string file;
        bool character;
    } cases[] = {
        {"a.txt", true},     {"A.TXT", true}, {"a.Txt", true}, {".txt", true},           {"a.txt1", false},
        {"a.txtold", false}, {"txt", false},  {"a.tx", false}, {"notes.txt.bak", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(HasFileExtension(c.file), c.character);
    }
}

// The accepted cases show that the check walks Shift-JIS characters, not bytes: a trail byte equal
// to the byte of "\" is no separator. Device names are refused in any case, and also with an
// extension or a trailing space ("prn.x", "aux "). Longer names that only begin with a device name
// ("console", "COM10") pass, as do the port names with digit zero. A name is blank only if it
// holds nothing but ASCII or ideographic spaces; one other character makes it valid.
TEST(CharactorFilesTest, TypedNamesThatWouldLeaveTheFolderOrAreNoFileNamesAreRefused) {
    // clang-format off
    struct Case {
        std::string name;
        bool valid;
    } cases[] = {
        {"アリス", true},
        {"Bob 2", true},
        {"a.b", true},
        {" lead", true},
        {"trail ", true},
        {"a..b", true},
        {"ソード", true},  // second byte of "ソ" is 0x5C, the byte of "\"
        {"表示", true},    // "表" is 0x95 0x5C
        {"能力", true},    // "能" is 0x94 0x5C
        {"console", true},
        {"COM10", true},
        {"LPT0", true},
        {"", false},
        {" ", false},
        {"   ", false},
        {"\x81\x40", false},      // an ideographic space
        {" \x81\x40 ", false},
        {" a ", true},
        {"\x81\x40" "a", true},
        {".", false},
        {"..", false},
        {"..\\x", false},
        {"a\\b", false},
        {"a/b", false},
        {"C:x", false},
        {"a*", false},
        {"a?", false},
        {"a\"b", false},
        {"<a>", false},
        {"a|b", false},
        {std::string("a\x01", 2), false},
        {"a\tb", false},
        {"a\nb", false},
        {"CON", false},
        {"con", false},
        {"Nul", false},
        {"prn.x", false},
        {"aux ", false},
        {"COM1", false},
        {"lpt9", false},
        {"CONIN$", false},
        {"conout$", false},
        {"\x83", false},  // a lead byte without its trail byte
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidEntryName(c.name), c.valid);
    }
}

// CheckEntryName sorts the name into a problem, and EntryNameMessage turns that problem into the
// user's text. A blank that contains a tab is reported as a character problem, not as blank, and
// "." counts as reserved. The None row shows the text used when the name's file already exists.
TEST(CharactorFilesTest, ARefusedNameSaysWhy) {
    struct Case {
        std::string name;
        EntryNameProblem problem;
        std::string message;
    } cases[] = {
        {"a|b", EntryNameProblem::Character, "名前に \\ / : * ? \" < > | と制御文字は使えません"},
        {"a\tb", EntryNameProblem::Character, "名前に \\ / : * ? \" < > | と制御文字は使えません"},
        {"\x83", EntryNameProblem::Character, "名前に \\ / : * ? \" < > | と制御文字は使えません"},
        {"lpt1.txt", EntryNameProblem::Reserved, "「lpt1.txt」は Windows が使う名前のため、名前にできません"},
        {".", EntryNameProblem::Reserved, "「.」は Windows が使う名前のため、名前にできません"},
        {std::string(252, 'a'), EntryNameProblem::TooLong, "名前が長すぎます（251文字まで）"},
        {"", EntryNameProblem::Empty, "名前がありません"},
        {" ", EntryNameProblem::Blank, "空白だけの名前は付けられません"},
        {"\x81\x40 ", EntryNameProblem::Blank, "空白だけの名前は付けられません"},
        {" \t", EntryNameProblem::Character, "名前に \\ / : * ? \" < > | と制御文字は使えません"},
        // A name that may name a file is refused only when its file exists.
        {"アリス", EntryNameProblem::None, "「アリス」はすでにあります。ほかの名前を付けてください"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckEntryName(c.name), c.problem);
        EXPECT_EQ(EntryNameMessage(c.problem, c.name), c.message);
    }
}

// The limit counts characters, not bytes. 251 two-byte kanji (502 bytes) pass and a 252nd fails,
// exactly as with ASCII letters.
TEST(CharactorFilesTest, NamesTooLongForOneComponentAreRefused) {
    // 251 characters + ".txt" is 255, the most one path component holds.
    EXPECT_TRUE(IsValidEntryName(std::string(251, 'a')));
    EXPECT_FALSE(IsValidEntryName(std::string(252, 'a')));
    std::string kanji;
    for (int i = 0; i < 251; ++i) kanji += "漢";  // two bytes, one character each
    EXPECT_TRUE(IsValidEntryName(kanji));
    EXPECT_FALSE(IsValidEntryName(kanji + "漢"));
}

// A path with a "\" splits after its last one. A path that ends in "\", a drive such as "C:", or
// an empty path is taken as the folder itself and gets "*.*", with a "\" put in where it lacks
// one. A bare pattern such as "*.txt" keeps an empty folder. The last two rows show that the trail
// byte of "ソ" or "表" is skipped when the last separator is sought.
TEST(CharactorFilesTest, EnumerationSplitsItsPathIntoFolderAndPattern) {
    struct Case {
        std::string path, folder, pattern;
    } cases[] = {
        {"C:\\k\\Settings\\*.txt", "C:\\k\\Settings\\", "C:\\k\\Settings\\*.txt"},
        {"C:\\k\\Settings\\", "C:\\k\\Settings\\", "C:\\k\\Settings\\*.*"},
        {"C:", "C:", "C:\\*.*"},
        {"", "", "\\*.*"},
        {"*.txt", "", "*.txt"},
        // A "\" inside a two-byte character is no separator.
        {"C:\\ソ\\表*.txt", "C:\\ソ\\", "C:\\ソ\\表*.txt"},
        {"C:\\k\\表", "C:\\k\\", "C:\\k\\表"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FindSpec spec = MakeFindSpec(c.path);
        EXPECT_EQ(spec.folder, c.folder);
        EXPECT_EQ(spec.pattern, c.pattern);
    }
}

// With a zero mask, read-only, archive and bits the mask has no kind for still match, while hidden
// entries do not. A hidden entry needs the hidden bit in the mask, but that bit alone does not
// admit a directory. kAttrAnyFile admits every kind tried here, the volume bit included.
TEST(CharactorFilesTest, AttributeMaskChoosesTheKindsOfEntries) {
    struct Case {
        std::uint32_t attributes, mask;
        bool match;
    } cases[] = {
        {kAttrArchive, 0, true},
        {kAttrReadOnly, 0, true},
        {kAttrHidden, 0, false},
        {kAttrHidden, kAttrHidden, true},
        {kAttrDirectory, kAttrHidden, false},
        {kAttrDirectory | kAttrHidden, kAttrAnyFile, true},
        {kAttrSystem | kAttrArchive, kAttrAnyFile, true},
        {kAttrVolume, kAttrAnyFile, true},
        {0x80, 0, true},  // "normal" and other bits beyond the mask's kinds
    };
    for (const Case& c : cases) {
        // The rows have no names, so both numbers go into the trace to tell a failing row apart.
        SCOPED_TRACE(testing::Message() << c.attributes << " / " << c.mask);
        EXPECT_EQ(AttributesMatch(c.attributes, c.mask), c.match);
    }
}

}  // namespace
}  // namespace karvelo::charaform

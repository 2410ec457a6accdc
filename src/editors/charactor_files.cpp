/*
 * Checks and converts the names the character dialog shows and types, working on Shift-JIS bytes.
 * CheckEntryName walks the text one character at a time and steps over each two-byte character
 * whole, so a trail byte is never taken for a forbidden sign. It counts characters, not bytes, for
 * the length limit. EntryNameMessage turns a problem into error text, MakeFindSpec splits an
 * enumeration path into folder and pattern, and AttributesMatch filters entries by mask.
 */
#include "editors/charactor_files.h"

#include <array>

#include "text/sjis.h"

namespace karvelo::charaform {

namespace {

using text::EqualsAsciiNoCase;

// Device names that Windows resolves in every folder, whatever extension
// follows them.
bool IsReservedDeviceName(std::string_view stem) {
    // Blanks before the extension do not make another name: "CON .txt" is
    // the console as well.
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    // Compared case-insensitively in ASCII, so "con" and "Nul" match as well.
    static constexpr std::array<std::string_view, 6> kPlain = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (std::string_view r : kPlain)
        if (EqualsAsciiNoCase(stem, r)) return true;
    // COM or LPT followed by exactly one digit 1 to 9: "com1" matches, "COM0" and "COM10" do not.
    if (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9' &&
        (EqualsAsciiNoCase(stem.substr(0, 3), "COM") || EqualsAsciiNoCase(stem.substr(0, 3), "LPT")))
        return true;
    return false;
}

// Spaces and ideographic spaces ("　", 0x81 0x40) alone: a file name Windows
// takes, which the list would show as an empty entry.
bool IsBlanksOnly(std::string_view sjis) {
    for (std::size_t i = 0; i < sjis.size(); ++i) {
        if (sjis[i] == ' ') continue;
        // A 0x81 as the last byte, without its 0x40 partner, falls through and makes the name
        // count as not blank.
        if (sjis[i] == '\x81' && i + 1 < sjis.size() && sjis[i + 1] == '\x40') {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace

std::string CaptionOfFileName(std::string_view fileName) {
    // "." is never the trail byte of a two-byte character (those start at 0x40).
    std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return std::string(fileName);
    return std::string(fileName.substr(0, dot));
}

bool HasFileExtension(std::string_view fileName) {
    if (fileName.size() < kFileExtension.size()) return false;
    return EqualsAsciiNoCase(fileName.substr(fileName.size() - kFileExtension.size()), kFileExtension);
}

EntryNameProblem CheckEntryName(std::string_view sjis) {
    if (sjis.empty()) return EntryNameProblem::Empty;
    if (IsBlanksOnly(sjis)) return EntryNameProblem::Blank;
    if (sjis == "." || sjis == "..") return EntryNameProblem::Reserved;
    std::size_t characters = 0;
    std::size_t stemEnd = std::string_view::npos;  // the first "." outside a two-byte character
    // Each one- or two-byte character counts once: with a limit of 251, 251 two-byte characters
    // (502 bytes) pass, while 252 characters of any kind are TooLong.
    for (std::size_t i = 0; i < sjis.size(); ++i, ++characters) {
        unsigned char c = static_cast<unsigned char>(sjis[i]);
        if (text::IsLeadByte(c)) {
            if (i + 1 >= sjis.size()) return EntryNameProblem::Character;  // a lead byte without its trail byte
            ++i;
            continue;
        }
        if (c < 0x20) return EntryNameProblem::Character;
        switch (c) {
            case '\\':
            case '/':
            case ':':
            case '*':
            case '?':
            case '"':
            case '<':
            case '>':
            case '|':
                return EntryNameProblem::Character;
            case '.':
                // Only the first dot ends the stem, so "con.a.txt" is checked as "con" and
                // refused; with no dot the whole name is checked.
                if (stemEnd == std::string_view::npos) stemEnd = i;
                break;
            default:
                break;
        }
    }
    if (characters > kMaxEntryNameCharacters) return EntryNameProblem::TooLong;
    if (IsReservedDeviceName(sjis.substr(0, stemEnd))) return EntryNameProblem::Reserved;
    return EntryNameProblem::None;
}

std::string EntryNameMessage(EntryNameProblem problem, std::string_view sjis) {
    const std::string quoted = "「" + std::string(sjis) + "」";
    switch (problem) {
        case EntryNameProblem::None:
            return quoted + "はすでにあります。ほかの名前を付けてください";
        case EntryNameProblem::Empty:
            return "名前がありません";
        case EntryNameProblem::Blank:
            return "空白だけの名前は付けられません";
        case EntryNameProblem::Character:
            return "名前に \\ / : * ? \" < > | と制御文字は使えません";
        case EntryNameProblem::Reserved:
            return quoted + "は Windows が使う名前のため、名前にできません";
        case EntryNameProblem::TooLong:
            return "名前が長すぎます（" + std::to_string(kMaxEntryNameCharacters) + "文字まで）";
    }
    return {};
}

FindSpec MakeFindSpec(std::string_view path) {
    std::size_t lastBackslash = text::FindLast("\\", path);
    std::size_t lastColon = text::FindLast(":", path);
    std::size_t end = lastBackslash > lastColon ? lastBackslash : lastColon;  // 1-based, 0 when none
    FindSpec spec;
    // Because positions are 1-based, end is the length of the folder part including its separator:
    // "a\b\*.txt" gives end 4 and folder "a\b\".
    spec.folder = std::string(path.substr(0, end));
    // The folder is the whole path when the path ends in "\" or ":" or is empty: "C:" gives
    // pattern "C:\*.*" and "" gives "\*.*".
    if (spec.folder.size() == path.size()) {
        spec.pattern = std::string(path);
        if (!text::EndsWith("\\", spec.pattern)) spec.pattern += '\\';
        spec.pattern += "*.*";
    } else {
        spec.pattern = std::string(path);
    }
    return spec;
}

bool AttributesMatch(std::uint32_t attributes, std::uint32_t mask) {
    // Holds the four special bits that the mask leaves out: with mask 0x10, hidden, system and
    // volume entries are dropped but directories pass, and read-only and archive bits are never
    // tested.
    const std::uint32_t excluded = ~mask & (kAttrHidden | kAttrSystem | kAttrVolume | kAttrDirectory);
    return (attributes & excluded) == 0;
}

}  // namespace karvelo::charaform

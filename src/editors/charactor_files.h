#pragma once
// The character files in the Settings folder as the character dialog names
// them: a list entry's caption is the file name without its last extension,
// and a caption the user types becomes part of a path. Portable; the Win32
// side (find_file.h, charactor_files_win32.cpp) does the file work.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace karvelo::charaform {

// The extension of every character file, and the enumeration's pattern.
inline constexpr std::string_view kFileExtension = ".txt";
inline constexpr std::string_view kFilePattern = "*.txt";

// Attribute bits of directory entries, as Windows numbers them.
inline constexpr std::uint32_t kAttrReadOnly = 0x01;
inline constexpr std::uint32_t kAttrHidden = 0x02;
inline constexpr std::uint32_t kAttrSystem = 0x04;
inline constexpr std::uint32_t kAttrVolume = 0x08;
inline constexpr std::uint32_t kAttrDirectory = 0x10;
inline constexpr std::uint32_t kAttrArchive = 0x20;
// Every kind of entry: the mask the dialog enumerates with.
inline constexpr std::uint32_t kAttrAnyFile = 63;

// The file name without its last extension: "a.b.txt" gives "a.b", ".txt"
// gives the empty text, a name without a dot stays whole.
std::string CaptionOfFileName(std::string_view fileName);

// Whether the name really ends in ".txt" (letters in any case). A "*.txt"
// search also returns files whose generated 8.3 short name ends in .TXT
// ("notes.txt1", "a.txtold"); those are not character files.
bool HasFileExtension(std::string_view fileName);

// Whether a caption typed by the user may name a character file in the
// Settings folder (the file is caption + ".txt"), and if not, why. Refused:
// the empty text, a text of blanks only (spaces, ideographic spaces), which
// would show as an empty entry, "." and "..", path separators and drive colons ("\" "/"
// ":"), the other characters Windows forbids in file names (* ? " < > |),
// control characters, a two-byte character cut off at the end, names
// Windows reserves for devices (CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$,
// CONOUT$, also with an extension: "con.txt" is the console), and names too
// long for one path component once ".txt" is added. Shift-JIS aware: the
// trail byte of a two-byte character ("ソ" is 0x83 0x5C) is never taken for
// a "\".
enum class EntryNameProblem {
    None,
    Empty,
    Blank,      // spaces and ideographic spaces only
    Character,  // a forbidden or control character, or a cut two-byte one
    Reserved,   // ".", "..", or a device name
    TooLong,
};
EntryNameProblem CheckEntryName(std::string_view sjis);
inline bool IsValidEntryName(std::string_view sjis) { return CheckEntryName(sjis) == EntryNameProblem::None; }

// The most characters of a caption: one path component holds 255, and
// ".txt" follows the caption.
inline constexpr std::size_t kMaxEntryNameCharacters = 255 - kFileExtension.size();

// What the error box says when a caption typed for a new or renamed entry
// is refused: why, for the problem or, when there is none, for an entry
// whose file exists already. Shift-JIS.
std::string EntryNameMessage(EntryNameProblem problem, std::string_view sjis);

// How a directory enumeration reads its path argument: Folder is the part
// up to and including the last "\" or ":" (never inside a two-byte
// character); when that is the whole path (a folder, or empty), the pattern
// is the path with a "\" added when missing, followed by "*.*"; otherwise the
// path itself is the pattern (a file mask).
struct FindSpec {
    std::string folder;
    std::string pattern;
};
FindSpec MakeFindSpec(std::string_view path);

// Whether an entry with these attributes is returned for the mask: hidden,
// system, volume-label and directory entries only when the mask names them;
// read-only and archive entries always.
bool AttributesMatch(std::uint32_t attributes, std::uint32_t mask);

}  // namespace karvelo::charaform

#pragma once
// A character in and out of the two text forms that web tables and
// character-sheet sites exchange:
// - the character JSON that sheet sites put on the clipboard for a web
//   table: {"kind":"character","data":{"name":…,"initiative":…,"status":
//   [{"label","value","max"}…],"params":[{"label","value"}…],"commands":
//   "…"}}, every field of data optional, other fields ignored;
// - a chat palette: one command a line, "//NAME=value" defining a variable
//   that other lines use as {NAME}; empty lines skipped.
// Both are UTF-8 outside the program. Portable: the dialogs move the texts
// between the clipboard and these functions.
//
// Import reads a text into an ImportedCharactor, then ApplyImport puts it
// into a stored character, replacing it or adding to it:
// - name becomes the name; the first four status entries the four
//   resources (label the display name, value the current value, max the
//   maximum; "最大値と現在値を定義" with max, "現在値のみ定義" without), the
//   resources after the last entry staying as they are;
// - each params entry, each status entry after the fourth, and each of the
//   first four whose label the commands or the params refer to as {label},
//   becomes a variable line "label = value" (params first; a label already
//   defined is not defined again);
// - the lines of commands become message lines as they are, except that a
//   line "//NAME=value" defines a variable as in a chat palette (web tables
//   read the commands as a chat palette);
// - "initiative" becomes the variable イニシアティブ (kInitiativeVariable),
//   which the main window's order of play reads;
// - a chat palette: "//NAME=value" a variable line "NAME = value", every
//   other non-empty line a message line.
// Text becomes Shift-JIS; a character that Shift-JIS cannot hold becomes "?"
// and the line it is in is reported. Line breaks and other control
// characters in a name, a label or a value become blanks, since each is one
// line of the character file.
//
// Export writes a stored character: resources as status (those of type
// "定義しない" left out), variables as params with their values expanded
// (so that a table that replaces {NAME} only once still gets the whole
// text), message lines as commands as they are written, {NAME} references
// kept. Tags, which only Karvelo's modifiers use, have no place in either
// form and are dropped.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/charactor.h"
#include "text/error.h"

namespace karvelo {

// What one import may take: a text is refused before it is read when it is
// longer, and reading stops with an error at the nesting depth or the count
// of kept items (status and params entries, command and palette lines) that
// is too many. No real character comes near them; they bound the memory an
// import takes to a small multiple of its text.
inline constexpr std::size_t kMaxImportBytes = std::size_t{8} << 20;
inline constexpr int kMaxImportDepth = 64;
inline constexpr std::size_t kMaxImportItems = 10000;

enum class ExchangeFormat {
    Auto,  // JSON when the text starts with "{", or with "[" and reads as JSON; else a chat palette
    Json,
    ChatPalette,
};

enum class ImportMode {
    Replace,  // the character becomes the imported one (the default)
    Add,      // variables and message lines are added; name and resources stay
};

// Why an import was refused.
enum class ImportProblem { TooLarge, NotUtf8, Empty, Syntax, TooDeep, TooMany, WrongType, NotCharacter };

// An import refused, with a message for the standard error box (Shift-JIS).
// Nothing has been changed.
class ImportError : public Error {
public:
    ImportError(ImportProblem problem, const std::string& message) : Error(message), problem_(problem) {}
    ImportProblem Problem() const { return problem_; }

private:
    ImportProblem problem_;
};

// The message of ImportProblem::NotUtf8, also for a text that reaches the
// program as UTF-16 with a lone surrogate.
std::string NotUtf8Message();
// The message of ImportProblem::TooLarge, also for a paste that a box or the
// clipboard holds beyond kMaxImportBytes.
std::string TooLargeMessage();
// The message of ImportProblem::TooLarge for a text that would make the
// character's file larger than a character file may be
// (kMaxCharactorFileBytes): the dialog could neither save it nor open it
// again.
std::string CharactorTooLargeMessage();

// A Shift-JIS text of the import; `replaced`: some character became "?".
struct ImportedText {
    std::string text;
    bool replaced = false;
};

struct ImportedStatus {
    ImportedText label;
    std::int32_t value = 0;
    std::optional<std::int32_t> max;
};

struct ImportedParam {
    ImportedText label;
    ImportedText value;
};

struct ImportedCharactor {
    std::optional<ImportedText> name;
    std::vector<ImportedStatus> status;
    // The params entries, then the palette's "//NAME=value" lines.
    std::vector<ImportedParam> params;
    // The other non-empty lines of the commands or of the palette.
    std::vector<ImportedText> commands;
    // The character JSON's "initiative".
    std::optional<std::int32_t> initiative;
};

// The variable a character JSON's "initiative" comes into and goes out of.
inline constexpr const char* kInitiativeVariable = "イニシアティブ";

// Reads a UTF-8 text in the given form. Throws ImportError.
ImportedCharactor ImportCharactor(std::string_view utf8, ExchangeFormat format);

// What ApplyImport has to tell the user.
struct ImportReport {
    // The character's lines that got a "?" for a character Shift-JIS cannot
    // hold, each with what it is: "名前：…", "パラメータ名：…", "変数：…",
    // "メッセージ：…".
    std::vector<std::string> replacedLines;
    // Add: the variables not added since the character has one of that name.
    std::vector<std::string> keptNames;
};

// Puts the import into the character (rules above). Replace leaves the name
// when the import has none, and the resources after its status entries.
// Add leaves the name and the resources, adds every status entry as a
// variable as well, adds no variable whose name the character already has
// (reported) and no message line it already has.
ImportReport ApplyImport(TTRPGCharactorData& c, const ImportedCharactor& imported, ImportMode mode);

// The notice to show after an import; empty when there is nothing to say.
std::string ImportNotice(const ImportReport& report);

// The character as the web table's character JSON (UTF-8, on one line).
// `initiative`, when given, is written as the JSON's "initiative" (the
// value in play); else the variable イニシアティブ's value when it is a
// number.
std::string ExportCharactorJson(const TTRPGCharactorData& c, std::optional<std::int32_t> initiative = std::nullopt);
// The character as a chat palette (UTF-8, lines joined with CR LF): a
// "//NAME=value" line per variable, then the message lines. Name and
// resources have no place in it.
std::string ExportChatPalette(const TTRPGCharactorData& c);

}  // namespace karvelo

// Fuzzing the import of web tables' character JSON and chat palettes: any
// text is read in every form, put into a character both ways, and the
// character written out and read back. A crash, a hang, a sanitizer report,
// an exception other than the import's refusal, or a broken invariant below
// (__builtin_trap) is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/charactor.h"
#include "model/exchange.h"
#include "text/encoding.h"

namespace {

using namespace karvelo;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// One line of the character file: no line break and no zero byte.
bool OneLine(const std::string& s) { return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos; }

void CheckLines(const TTRPGCharactorData& c) {
    Check(OneLine(c.Name()));
    for (int i = 0; i < ParamCount; ++i) Check(OneLine(c.ParamName(i)));
    for (const std::string& line : c.Values()) Check(OneLine(line) && !line.empty());
    for (const std::string& line : c.Message()) Check(OneLine(line) && !line.empty());
}

// What an export writes is read back without complaint.
void ExportAndReadBack(const TTRPGCharactorData& c) {
    const std::string json = ExportCharactorJson(c);
    Check(text::IsUtf8(json));
    const ImportedCharactor back = ImportCharactor(json, ExchangeFormat::Json);
    Check(back.name && back.name->text == c.Name());
    const std::string palette = ExportChatPalette(c);
    Check(text::IsUtf8(palette));
    try {
        ImportCharactor(palette, ExchangeFormat::ChatPalette);
    } catch (const ImportError& e) {
        Check(e.Problem() == ImportProblem::Empty);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (ExchangeFormat format : {ExchangeFormat::Auto, ExchangeFormat::Json, ExchangeFormat::ChatPalette}) {
        ImportedCharactor in;
        try {
            in = ImportCharactor(input, format);
        } catch (const ImportError&) {
            continue;
        }
        Check(in.status.size() + in.params.size() + in.commands.size() <= kMaxImportItems);
        for (ImportMode mode : {ImportMode::Replace, ImportMode::Add}) {
            // A character to replace or add to, in Shift-JIS bytes (clang
            // leaves the literals UTF-8): 前, 命中 = 2 {攻撃}, 2d6+{命中}.
            TTRPGCharactorData c;
            c.SetName("\x91\x4f");
            c.Values().Add("\x96\xbd\x92\x86 = 2 {\x8d\x55\x8c\x82}");
            c.Message().Add("2d6+{\x96\xbd\x92\x86}");
            const ImportReport report = ApplyImport(c, in, mode);
            CheckLines(c);
            (void)ImportNotice(report);
            ExportAndReadBack(c);
        }
    }
    return 0;
}

/*
 * Parses and writes a character's text file and the integers in its parameter lines. Load reads
 * the first line as the name and then walks the remaining lines. The params header hands lines to
 * readParams, the values and messages headers hand them to readSection, and blank lines are
 * skipped. The first other line stops the reading. SaveToText writes the same layout back with
 * CRLF endings, and SaveToFile checks the size limit before anything is written.
 */
#include "model/charactor.h"

#include <cstdint>
#include <limits>

#include "text/error.h"
#include "text/file_io.h"
#include "text/sjis.h"

namespace karvelo {

namespace {

// kMax is the int32 maximum held as int64, so digit arithmetic and the negative limit kMax + 1
// cannot overflow.
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

int DigitValue(char c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16) {
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    }
    return -1;
}

// A line counts as blank when every byte is 32 or below, and an empty line is blank. Bytes above
// 127 compare as unsigned, so they count as text.
bool IsBlankLine(std::string_view line) {
    for (char c : line)
        if (static_cast<unsigned char>(c) > 32) return false;
    return true;
}

bool IsHeader(std::string_view line) {
    return line == kParamsHeader || line == kValuesHeader || line == kMessagesHeader;
}

const char* const kCrLf = "\r\n";

}  // namespace

// The whole string must be an optional sign followed by digits, and "$", "0x" or "0X" switches to
// hex. Whitespace is rejected. For example, "-$80000000" gives INT32_MIN, "2147483648" gives
// nullopt, and "0x" alone gives nullopt.
std::optional<std::int32_t> ParseInteger(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size()) return std::nullopt;
    const std::int64_t limit = negative ? kMax + 1 : kMax;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const int d = DigitValue(text[i], base);
        if (d < 0) return std::nullopt;
        value = value * base + d;
        // The limit is checked after every digit, so value never exceeds limit × 16 + 15 and
        // cannot overflow int64.
        if (value > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::int32_t ParseIntegerOrLeadingDigits(std::string_view text) {
    // The fallback keeps the leading decimal digits: "12kg" gives 12, a run above kMax gives kMax,
    // and text with no digits gives 0.
    if (const auto v = ParseInteger(text)) return *v;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kMax) return static_cast<std::int32_t>(kMax);
    }
    return static_cast<std::int32_t>(value);
}

const std::string& TBaceTRPGCharactorData::EmptyName() {
    static const std::string empty;
    return empty;
}

void TBaceTRPGCharactorData::AssignTo(TSongData* target) const {
    auto* t = dynamic_cast<TBaceTRPGCharactorData*>(target);
    if (!t) ThrowAssignError(ClassName(), ClassNameOf(target));
    t->name_ = name_;
    t->paramNames_ = paramNames_;
    t->paramTypes_ = paramTypes_;
    t->paramNow_ = paramNow_;
    t->paramMax_ = paramMax_;
}

void TBaceTRPGCharactorData::ReadFromStream(ByteStream&) {
    throw Error("TBaceTRPGCharactorData はストリームから読み込めません");
}

void TBaceTRPGCharactorData::WriteToStream(ByteStream&) const {
    throw Error("TBaceTRPGCharactorData はストリームに書き込めません");
}

void TTRPGCharactorData::AssignTo(TSongData* target) const {
    TBaceTRPGCharactorData::AssignTo(target);
    // The base part copies the name and parameters, and it throws when target is not a
    // TBaceTRPGCharactorData. Messages and values are copied only when target is the full class.
    if (auto* t = dynamic_cast<TTRPGCharactorData*>(target)) {
        t->message_.Assign(message_);
        t->values_.Assign(values_);
    }
}

void TTRPGCharactorData::LoadFromFile(const std::string& fileName) {
    LoadFromText(ReadWholeFile(fileName, kMaxCharactorFileBytes));
}

void TTRPGCharactorData::LoadFromText(std::string_view bytes) { Load(bytes, true); }

void TTRPGCharactorData::LoadHeaderFromText(std::string_view bytes) { Load(bytes, false); }

void TTRPGCharactorData::Load(std::string_view bytes, bool withLines) {
    // The lines are read where they stand in the text, one at a time (the
    // line rules of text::SplitLines); only the sections' lines are copied,
    // each once, into lists of their final size.
    const std::size_t nul = bytes.find('\0');
    // Everything from the first NUL byte onward is ignored.
    const std::string_view text = nul == std::string_view::npos ? bytes : bytes.substr(0, nul);
    struct Line {
        std::string_view text;
        std::size_t next;  // where the line after it starts
    };
    // A line ends at CR, LF or CRLF, and a CRLF is taken as one break. For "a\r\nb", the first
    // line is "a" and the next line starts at 3.
    auto lineAt = [&text](std::size_t pos) {
        const std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) return Line{text.substr(pos), text.size()};
        std::size_t next = end + 1;
        if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
        return Line{text.substr(pos, end - pos), next};
    };

    // An empty text clears only the name. Parameters, values and messages are left as they were,
    // as they are for any section missing from a non-empty text.
    if (text.empty()) {
        SetName("");
        return;
    }
    const Line first = lineAt(0);
    SetName(first.text);

    // A text section: the lines up to the next header, without the blank
    // lines at its end. Returns where the header (or the end) is.
    auto readSection = [&](std::size_t pos, text::LineList& list) {
        // count is the number of lines in the section, and kept is the count up to its last
        // non-blank line. For "x", "", "" the count is 3 and kept is 1.
        std::size_t end = pos, count = 0, kept = 0;
        while (end < text.size()) {
            const Line line = lineAt(end);
            if (IsHeader(line.text)) break;
            ++count;
            if (!IsBlankLine(line.text)) kept = count;
            end = line.next;
        }
        list.Clear();
        // The list is emptied even when only the header is loaded, so LoadHeaderFromText clears
        // each values or messages section it meets.
        if (!withLines) return end;
        // A sorted list orders the lines as they come in; its blank lines at
        // the end are those after the sorting.
        const std::size_t take = list.Sorted() ? count : kept;
        std::vector<std::string> lines;
        lines.reserve(take);
        for (std::size_t i = 0, at = pos; i < take; ++i) {
            const Line line = lineAt(at);
            lines.emplace_back(line.text);
            at = line.next;
        }
        if (list.Sorted()) {
            list.AddAll(std::move(lines));
            while (list.Count() > 0 && IsBlankLine(list[list.Count() - 1])) list.Delete(list.Count() - 1);
        } else {
            list.AssignRaw(std::move(lines));
        }
        return end;
    };

    // Up to four parameter lines; "[Params]" itself does not end them.
    auto readParams = [&](std::size_t pos) {
        // A blank line uses up a parameter slot too. A second params header line is read as a
        // parameter, because only the values and messages headers stop the loop.
        for (int i = 0; i < ParamCount && pos < text.size(); ++i) {
            const Line current = lineAt(pos);
            const std::string_view line = current.text;
            if (line == kValuesHeader || line == kMessagesHeader) break;
            std::string_view name = line, valueText = line;
            // As used here, the position is 1-based and 0 means not found. For "HP=10/12", eq is
            // 3, the name is "HP" and the value is "10/12". A line without "=" serves as both name
            // and value.
            if (const std::size_t eq = text::FindLast("=", line)) {
                name = line.substr(0, eq - 1);
                valueText = line.substr(eq);
            }
            SetParamName(i, name);
            // For "10/12", slash is 3, so Now reads "10" and Max reads "12". Each side falls back
            // to leading digits rather than failing.
            if (const std::size_t slash = text::FindFrom("/", valueText, 1)) {
                SetParamType(i, tpcNowMax);
                SetParamNow(i, ParseIntegerOrLeadingDigits(text::TrimBlank(valueText.substr(0, slash - 1))));
                SetParamMax(i, ParseIntegerOrLeadingDigits(text::TrimBlank(valueText.substr(slash))));
            } else if (const auto v = ParseInteger(text::TrimBlank(valueText))) {
                SetParamType(i, tpcNow);
                SetParamNow(i, *v);
                SetParamMax(i, 0);
            } else {
                SetParamType(i, tpcNone);
                SetParamNow(i, 0);
                SetParamMax(i, 0);
            }
            pos = current.next;
        }
        return pos;
    };

    std::size_t pos = first.next;
    while (pos < text.size()) {
        const Line line = lineAt(pos);
        if (line.text == kMessagesHeader) {
            pos = readSection(line.next, message_);
        } else if (line.text == kParamsHeader) {
            pos = readParams(line.next);
        } else if (line.text == kValuesHeader) {
            pos = readSection(line.next, values_);
        } else if (IsBlankLine(line.text)) {
            pos = line.next;
        } else {
            break;  // anything else ends the reading, later sections included
        }
    }
}

std::string TTRPGCharactorData::SaveToText() const {
    std::string out;
    auto line = [&out](std::string_view text) {
        out += text;
        out += kCrLf;
    };
    line(Name());
    line(kParamsHeader);
    for (int i = 0; i < ParamCount; ++i) {
        switch (ParamType(i)) {
            case tpcNowMax:
                line(ParamName(i) + "=" + std::to_string(ParamNow(i)) + "/" + std::to_string(ParamMax(i)));
                break;
            case tpcNow:
                line(ParamName(i) + "=" + std::to_string(ParamNow(i)));
                break;
            case tpcNone:
                // An empty value reads back as tpcNone, and "name=10" reads back as tpcNow, so
                // both round-trip through Load.
                line(ParamName(i) + "=");
                break;
            default:
                break;  // a type the editors never set: no line
        }
    }
    line(kValuesHeader);
    for (const std::string& v : values_) line(v);
    line(kMessagesHeader);
    for (const std::string& m : message_) line(m);
    return out;
}

void TTRPGCharactorData::SaveToFile(const std::string& fileName) const {
    const std::string bytes = SaveToText();
    // The size is checked before WriteWholeFile is called, so text over the limit leaves the file
    // untouched.
    CheckCharactorFileSize(bytes, fileName);
    WriteWholeFile(fileName, bytes);
}

void CheckCharactorFileSize(std::string_view bytes, const std::string& fileName) {
    if (bytes.size() > kMaxCharactorFileBytes)
        throw FileTooLargeError(fileName, kMaxCharactorFileBytes, FileTooLargeError::When::Writing);
}

}  // namespace karvelo

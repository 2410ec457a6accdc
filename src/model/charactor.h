#pragma once
// The character record: name and four resource parameters
// (TBaceTRPGCharactorData), and the stored form with the raw variable and
// message lines (TTRPGCharactorData) with the character file's reader and
// writer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/song_data.h"
#include "text/line_list.h"

namespace karvelo {

// Resource parameters: index 0 HP, 1 MP, 2 FP, 3 FMP.
inline constexpr int ParamCount = 4;

enum TTRPGParamCodes : std::uint8_t {
    tpcNowMax = 0,  // current and maximum value
    tpcNow = 1,     // current value only
    tpcNone = 2,    // not defined
};

class TBaceTRPGCharactorData : public TSongData {
public:
    TBaceTRPGCharactorData() = default;
    const char* ClassName() const override { return "TBaceTRPGCharactorData"; }

    // Target must be a TBaceTRPGCharactorData or a descendant; copies the
    // name and the four parameters.
    void AssignTo(TSongData* target) const override;

    // A base record has no stream form: both throw karvelo::Error.
    void ReadFromStream(ByteStream& stream) override;
    void WriteToStream(ByteStream& stream) const override;

    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = std::string(name); }

    // Parameter i in 0..ParamCount-1. Callers pass nothing else; should one
    // slip through, reading gives the defaults and writing does nothing,
    // rather than touching memory outside the record.
    const std::string& ParamName(int i) const { return In(i) ? paramNames_[Slot(i)] : EmptyName(); }
    void SetParamName(int i, std::string_view name) {
        if (In(i)) paramNames_[Slot(i)] = std::string(name);
    }
    TTRPGParamCodes ParamType(int i) const { return In(i) ? paramTypes_[Slot(i)] : tpcNowMax; }
    void SetParamType(int i, TTRPGParamCodes type) {
        if (In(i)) paramTypes_[Slot(i)] = type;
    }
    std::int32_t ParamNow(int i) const { return In(i) ? paramNow_[Slot(i)] : 0; }
    void SetParamNow(int i, std::int32_t value) {
        if (In(i)) paramNow_[Slot(i)] = value;
    }
    std::int32_t ParamMax(int i) const { return In(i) ? paramMax_[Slot(i)] : 0; }
    void SetParamMax(int i, std::int32_t value) {
        if (In(i)) paramMax_[Slot(i)] = value;
    }

    const std::string& HP_Name() const { return ParamName(0); }
    const std::string& MP_Name() const { return ParamName(1); }
    const std::string& FP_Name() const { return ParamName(2); }
    const std::string& FMP_Name() const { return ParamName(3); }
    void SetHP_Name(std::string_view v) { SetParamName(0, v); }
    void SetMP_Name(std::string_view v) { SetParamName(1, v); }
    void SetFP_Name(std::string_view v) { SetParamName(2, v); }
    void SetFMP_Name(std::string_view v) { SetParamName(3, v); }

    TTRPGParamCodes HP_Type() const { return ParamType(0); }
    TTRPGParamCodes MP_Type() const { return ParamType(1); }
    TTRPGParamCodes FP_Type() const { return ParamType(2); }
    TTRPGParamCodes FMP_Type() const { return ParamType(3); }
    void SetHP_Type(TTRPGParamCodes v) { SetParamType(0, v); }
    void SetMP_Type(TTRPGParamCodes v) { SetParamType(1, v); }
    void SetFP_Type(TTRPGParamCodes v) { SetParamType(2, v); }
    void SetFMP_Type(TTRPGParamCodes v) { SetParamType(3, v); }

    std::int32_t HP_Now() const { return ParamNow(0); }
    std::int32_t MP_Now() const { return ParamNow(1); }
    std::int32_t FP_Now() const { return ParamNow(2); }
    std::int32_t FMP_Now() const { return ParamNow(3); }
    void SetHP_Now(std::int32_t v) { SetParamNow(0, v); }
    void SetMP_Now(std::int32_t v) { SetParamNow(1, v); }
    void SetFP_Now(std::int32_t v) { SetParamNow(2, v); }
    void SetFMP_Now(std::int32_t v) { SetParamNow(3, v); }

    std::int32_t HP_Max() const { return ParamMax(0); }
    std::int32_t MP_Max() const { return ParamMax(1); }
    std::int32_t FP_Max() const { return ParamMax(2); }
    std::int32_t FMP_Max() const { return ParamMax(3); }
    void SetHP_Max(std::int32_t v) { SetParamMax(0, v); }
    void SetMP_Max(std::int32_t v) { SetParamMax(1, v); }
    void SetFP_Max(std::int32_t v) { SetParamMax(2, v); }
    void SetFMP_Max(std::int32_t v) { SetParamMax(3, v); }

private:
    static bool In(int i) { return i >= 0 && i < ParamCount; }
    static std::size_t Slot(int i) { return static_cast<std::size_t>(i); }
    static const std::string& EmptyName();

    std::string name_;
    std::array<std::string, ParamCount> paramNames_{};
    std::array<TTRPGParamCodes, ParamCount> paramTypes_{tpcNowMax, tpcNowMax, tpcNowMax, tpcNowMax};
    std::array<std::int32_t, ParamCount> paramNow_{};
    std::array<std::int32_t, ParamCount> paramMax_{};
};

// The largest character file that is read. A real character takes a few KB
// and a very large one 1 MB; twice that is accepted. At this size the most
// awkward content still loads and decodes in a fraction of a second and
// well under 256 MiB (bench/bounds_bench.cpp), where a file of any size
// would be read whole and could take all the memory there is.
inline constexpr std::size_t kMaxCharactorFileBytes = 2 * 1024 * 1024;

// The character file's section headers.
inline constexpr std::string_view kParamsHeader = "[Params]";
inline constexpr std::string_view kValuesHeader = "[Values]";
inline constexpr std::string_view kMessagesHeader = "[Messages]";

class TTRPGCharactorData : public TBaceTRPGCharactorData {
public:
    TTRPGCharactorData() = default;
    const char* ClassName() const override { return "TTRPGCharactorData"; }

    // To a TTRPGCharactorData: the base copy and both line lists; to any
    // other target: the base copy only.
    void AssignTo(TSongData* target) const override;

    // A stored character is never streamed: both do nothing.
    void ReadFromStream(ByteStream&) override {}
    void WriteToStream(ByteStream&) const override {}

    // The "[Messages]" and "[Values]" lines, raw. The setters copy.
    const text::LineList& Message() const { return message_; }
    text::LineList& Message() { return message_; }
    void SetMessage(const text::LineList& lines) { message_.Assign(lines); }
    const text::LineList& Values() const { return values_; }
    text::LineList& Values() { return values_; }
    void SetValues(const text::LineList& lines) { values_.Assign(lines); }

    // Reads a character file. A file that cannot be read throws
    // karvelo::FileError, one larger than kMaxCharactorFileBytes
    // karvelo::FileTooLargeError (before any of it is read); either leaves
    // the record as it was. Its content never raises an error.
    void LoadFromFile(const std::string& fileName);
    // The same reading from the file's bytes.
    void LoadFromText(std::string_view bytes);
    // The name and the parameters alone, the line lists left empty: what a
    // list of characters shows, read without copying their lines.
    void LoadHeaderFromText(std::string_view bytes);

    // Writes the record as a character file, replacing it safely (the old
    // file stays whole when writing fails; karvelo::FileError). A record
    // whose file would be too large to be read again is refused first
    // (CheckCharactorFileSize).
    void SaveToFile(const std::string& fileName) const;
    // The file's bytes as SaveToFile writes them.
    std::string SaveToText() const;

private:
    void Load(std::string_view bytes, bool withLines);

    text::LineList message_;
    text::LineList values_;
};

// Refuses the bytes of a character file that LoadFromFile would refuse,
// more than kMaxCharactorFileBytes, so that a character that is saved can
// always be opened again: karvelo::FileTooLargeError naming the file, before
// anything is written.
void CheckCharactorFileSize(std::string_view bytes, const std::string& fileName);

// The file format's integer: optional sign, then decimal digits, or
// hexadecimal digits after "$" or "0x"; within the signed 32-bit range.
// Nothing for anything else, the empty text included.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// ParseInteger, or else the value of the decimal digits at the start of the
// text after an optional sign (which is then ignored), 0 when there are none.
// Digits beyond the 32-bit range give 2147483647.
std::int32_t ParseIntegerOrLeadingDigits(std::string_view text);

}  // namespace karvelo

#include <charconv>

#include "text/file_io.h"
#include "text/sjis.h"

namespace karvelo {

namespace {

constexpr std::string_view kTemporaryMark = ".~";
constexpr std::string_view kTemporarySuffix = ".tmp";

// A decimal number of at most ten digits without sign or leading zeros, as
// std::to_string writes a process id or a count.
std::optional<std::uint32_t> ParseCount(std::string_view digits) {
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
    std::uint32_t value = 0;
    const char* end = digits.data() + digits.size();
    // Refuses a sign, any other character and a value beyond 32 bits.
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace

std::string TemporaryFileSuffix(std::uint32_t processId, std::uint32_t count) {
    std::string name(kTemporaryMark);
    name += std::to_string(processId);
    name += '-';
    name += std::to_string(count);
    name += kTemporarySuffix;
    return name;
}

std::optional<std::uint32_t> TemporaryFileWriter(std::string_view fileName, std::string_view targetExtension) {
    if (!fileName.ends_with(kTemporarySuffix)) return std::nullopt;
    const std::string_view rest = fileName.substr(0, fileName.size() - kTemporarySuffix.size());
    // The last ".~" (a "." is never the second byte of a two-byte character):
    // what follows it is all digits and "-" or the name is none of ours.
    const std::size_t mark = rest.rfind(kTemporaryMark);
    if (mark == std::string_view::npos) return std::nullopt;
    const std::string_view target = rest.substr(0, mark);
    if (target.size() <= targetExtension.size() ||
        !text::EqualsAsciiNoCase(target.substr(target.size() - targetExtension.size()), targetExtension))
        return std::nullopt;
    const std::string_view numbers = rest.substr(mark + kTemporaryMark.size());
    const std::size_t dash = numbers.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto processId = ParseCount(numbers.substr(0, dash));
    if (!processId || !ParseCount(numbers.substr(dash + 1))) return std::nullopt;
    return processId;
}

}  // namespace karvelo

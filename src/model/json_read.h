#pragma once
// Reading JSON from outside with nlohmann's SAX parser (strict, comments
// refused) into a handler of the reader's own, and where a syntax error
// stands. Shared by the readers of web tables' characters and of the
// session file.
#include <algorithm>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

namespace karvelo::jsonread {

// The types a SAX handler of nlohmann's parser names; a handler derives
// from this.
template <typename Json>
struct SaxTypes {
    using number_integer_t = typename Json::number_integer_t;
    using number_unsigned_t = typename Json::number_unsigned_t;
    using number_float_t = typename Json::number_float_t;
    using string_t = typename Json::string_t;
    using binary_t = typename Json::binary_t;
};

// Runs the parser over the text; false when it stopped, at a syntax error
// or because the handler refused (nlohmann's own exceptions count as that).
template <typename Json, typename Sax>
bool SaxParse(std::string_view text, Sax& sax) {
    try {
        return Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json,
                               /*strict=*/true, /*ignore_comments=*/false);
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// The line, counted from 1, that a byte position of the text is on.
inline std::size_t LineOf(std::string_view text, std::size_t position) {
    position = std::min(position, text.size());
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(position);
    return 1 + static_cast<std::size_t>(std::count(text.begin(), end, '\n'));
}

}  // namespace karvelo::jsonread

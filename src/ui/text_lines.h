#pragma once
// Lines of a multi-line control's text. Portable.
#include <string>
#include <string_view>
#include <vector>

namespace karvelo::ui {

// Splits at CR LF, a lone CR or a lone LF. A break at the very end does not
// start another line; an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);

// The lines joined with CR LF between them (no break after the last one,
// which would show as an empty last line in an edit control).
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace karvelo::ui

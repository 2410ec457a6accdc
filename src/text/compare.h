#pragma once
// The user locale's text orders, the one place that knows how the platform
// collates. Results are negative, zero or positive, like strcmp.
//
// On Windows both compare with CompareStringW for LOCALE_USER_DEFAULT on the
// text converted from code page 932, which is what the program's users see
// in every other list of the system. Elsewhere (the native build, the fuzzing
// build) a portable rule stands in:
// - CompareTextIgnoreCase: bytes compared as unsigned values after folding
//   the ASCII letters A-Z to a-z, but only where they are single-byte
//   characters: the trail byte of a two-byte character is never folded, so
//   two different kanji never compare equal.
// - CompareLocaleOrder: the same folded order; texts equal under it are
//   ordered lower case first ("a" before "A"), as the Windows word sort does.
// The two rules agree on what matters to the program: texts that differ
// only in the case of ASCII letters are equal for CompareTextIgnoreCase, a
// text sorts after its proper prefixes, and plain ASCII letters and digits
// sort in their alphabetical and numerical order.
#include <string_view>

namespace karvelo::text {

// The user locale's case-insensitive comparison: tags, sorted line lists.
int CompareTextIgnoreCase(std::string_view a, std::string_view b);

// The user locale's case-sensitive order of the lstrcmpA kind: the list of
// character files.
int CompareLocaleOrder(std::string_view a, std::string_view b);

}  // namespace karvelo::text

#pragma once
// Character files made up for the benchmarks (and the fuzzing seeds): a large
// realistic character and the pathological ones.
#include <initializer_list>
#include <string>
#include <string_view>

namespace karvelo::bench {

// The head of every generated file: a name and the four resources.
inline constexpr std::string_view kHeader =
    "ベンチ\r\n[Params]\r\nHP=25/30\r\nMP=10/12\r\nFP=3\r\nFMP=\r\n[Values]\r\n";

// Joins pieces by appending (GCC 12 warns falsely, -Wrestrict, on
// "literal" + std::string temporaries).
std::string Cat(std::initializer_list<std::string_view> pieces);
// i written with at least `width` digits, zeros in front.
std::string Num(int i, int width);

// A character with `variables` variable lines and `messages` message lines:
// abilities, skills referring to abilities, weapons referring to skills, and
// macros referring to all of them, with tags.
std::string LargeCharacter(int variables, int messages);

// A trailing group in braces is a tag, not a reference, so the pathological
// lines put text between and after their references to keep them in the value.

// V01 = {V02}+{V02}, ..., V40 = x: each level doubles the one below.
std::string DoublingCharacter(int levels = 40);

// A00 = a{A01}b{A02}c, ..., the last two referring back to A00 and A01.
std::string RingCharacter(int count = 30);

// A1 = {A2}, ..., An = 1, and a macro {A1}.
std::string ChainCharacter(int length = 20000);

}  // namespace karvelo::bench

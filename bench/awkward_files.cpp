/*
 * Builds each awkward character file as a string close to a requested byte count. Most generators
 * go through Filler, which starts from the shared header and appends pieces only while they fit.
 * Each generator therefore adds its body first and holds back a few bytes for a closing tail.
 * AwkwardKinds pairs every generator with a name and a shape line. TypicalCharacter scales
 * LargeCharacter to a size, and SortKiller writes its variables in the order MiddlePivotKiller
 * returns.
 */
#include "awkward_files.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <numeric>
#include <string_view>
#include <utility>

#include "character_files.h"

namespace karvelo::bench {

namespace {

// A file filled up to its size: pieces that would pass it are not added.
class Filler {
public:
    // If start is longer than bytes, Left() stays at 0, so every later Add fails and the start is
    // kept whole.
    explicit Filler(std::size_t bytes, std::string_view start = kHeader) : limit_(bytes) {
        s_.reserve(bytes);
        s_ = start;
    }
    std::size_t Left() const { return limit_ > s_.size() ? limit_ - s_.size() : 0; }
    // A piece that does not fit is dropped whole, never cut, and the caller sees false.
    bool Add(std::string_view piece) {
        if (piece.size() > Left()) return false;
        s_.append(piece);
        return true;
    }
    // Adds a piece made of `n` repetitions of `unit`, cut to what is left.
    void Repeat(std::string_view unit, std::size_t n) {
        // Stops at the first unit that does not fit, so callers pass a huge n, often bytes, to
        // mean "fill to the end". What remains free is then shorter than one unit.
        while (n-- > 0 && Add(unit)) {
        }
    }
    std::string Take() { return std::move(s_); }

private:
    std::size_t limit_;
    std::string s_;
};

// "{R0001234}" ... "{R0000000}": distinct names, each after the one it sorts
// before. The bytes reserved for the line's end are kept back.
std::string DescendingReferences(std::size_t bytes, char letter) {
    // Each reference is ten bytes ('{', the letter, seven digits, '}'), so 35 bytes give three:
    // {R0000002}{R0000001}{R0000000}.
    const int count = static_cast<int>(bytes / 10);
    std::string s;
    s.reserve(static_cast<std::size_t>(count) * 10);
    for (int i = count - 1; i >= 0; --i) {
        s += '{';
        s += letter;
        s += Num(i, 7);
        s += '}';
    }
    return s;
}

std::string DescendingRefsInMacro(std::size_t bytes) {
    Filler f(bytes);
    f.Add("[Messages]\r\n");
    // Two bytes are held back for the CRLF added next.
    f.Add(DescendingReferences(f.Left() - 2, 'R'));
    f.Add("\r\n");
    return f.Take();
}

std::string DescendingRefsInVariable(std::size_t bytes) {
    Filler f(bytes);
    // Text after the last reference keeps the groups references, not tags.
    f.Add("X = ");
    // Keeps 32 bytes back for the 20-byte tail added next.
    f.Add(DescendingReferences(f.Left() - 32, 'R'));
    f.Add("x\r\n[Messages]\r\n{X}\r\n");
    return f.Take();
}

std::string BigTagManyLines(std::size_t bytes) {
    Filler f(bytes);
    // At 1,000,000 bytes the tag is 500,000 bytes of the letters a to z repeating; from 2 MiB
    // upward it stays just under 1 MiB.
    const std::size_t tag = std::min<std::size_t>(bytes / 2, 1024 * 1024 - 64);
    std::string line = "T = v {";
    for (std::size_t i = 0; line.size() < tag; ++i) line += static_cast<char>('a' + i % 26);
    line += "}\r\n[Messages]\r\n";
    f.Add(line);
    f.Repeat("{T}\r\n", bytes);
    return f.Take();
}

std::string SortKiller(std::size_t bytes) {
    Filler f(bytes);
    const std::string tail = "[Messages]\r\n{V0000000}{V0000001}\r\n";
    // Each variable line (V, seven digits, " = 1" and CRLF) is 14 bytes, so the count is what the
    // tail leaves, divided by 14.
    const int count = static_cast<int>((f.Left() - tail.size()) / 14);
    for (int key : MiddlePivotKiller(count)) f.Add(Cat({"V", Num(key, 7), " = 1\r\n"}));
    f.Add(tail);
    return f.Take();
}

std::string EmptyLinesLf(std::size_t bytes) {
    Filler f(bytes);
    const std::string tail = "X = 1\r\n[Messages]\r\n{X}\r\n";
    // Leaves free exactly the tail's bytes, so the file reaches its full size.
    f.Repeat("\n", f.Left() - tail.size());
    f.Add(tail);
    return f.Take();
}

std::string CrOnlyTypical(std::size_t bytes) {
    std::string crlf = TypicalCharacter(bytes);
    std::string cr;
    cr.reserve(crlf.size());
    for (std::size_t i = 0; i < crlf.size(); ++i) {
        // Only an LF directly after a CR is dropped, so the file ends up one byte shorter for each
        // CRLF.
        if (crlf[i] == '\n' && i > 0 && crlf[i - 1] == '\r') continue;
        cr += crlf[i];
    }
    return cr;
}

std::string DeepChain(std::size_t bytes) {
    Filler f(bytes);
    int i = 1;
    for (;; ++i) {
        const std::string line = Cat({"A", std::to_string(i), " = {A", std::to_string(i + 1), "}x\r\n"});
        // Keeps 40 bytes for the closing line, which defines the A{i} that the last added line
        // refers to. With i = 5, A1 to A4 hold references and A5 = 1.
        if (line.size() + 40 > f.Left()) break;
        f.Add(line);
    }
    f.Add(Cat({"A", std::to_string(i), " = 1\r\n[Messages]\r\n{A1}\r\n"}));
    return f.Take();
}

std::string DuplicateNames(std::size_t bytes) {
    Filler f(bytes);
    // Each line is 14 bytes, so the variables take about half of what is left and the macros take
    // the rest.
    f.Repeat("X = {X}1 {t}\r\n", f.Left() / 2 / 14);
    f.Add("[Messages]\r\n");
    f.Repeat("{X}\r\n", bytes);
    return f.Take();
}

std::string LongNames(std::size_t bytes) {
    Filler f(bytes);
    // 1 KiB names (less in a small file) that differ only in their last
    // digits.
    std::string prefix;
    while (prefix.size() < std::min<std::size_t>(1024, bytes / 16) - 6) prefix += "名";
    // Half the space goes to declarations of about the name plus 16 bytes each. The count is at
    // least 1, so the modulo below never divides by zero.
    const int count = std::max(1, static_cast<int>(f.Left() / 2 / (prefix.size() + 16)));
    for (int i = count - 1; i >= 0; --i) f.Add(Cat({prefix, Num(i, 6), " = ", std::to_string(i), " {t}\r\n"}));
    f.Add("[Messages]\r\n");
    for (int i = 0; f.Left() > 0; ++i) {
        // Each macro pairs entry i with entry 7i, both taken modulo count, and stops at the first
        // line that does not fit.
        if (!f.Add(Cat({"{", prefix, Num(i % count, 6), "}+{", prefix, Num((i * 7) % count, 6), "}\r\n"}))) break;
    }
    return f.Take();
}

std::string ManyTagsOnOneVariable(std::size_t bytes) {
    Filler f(bytes);
    const std::string tail = Cat({"\r\n[Messages]\r\n", [] {
                                      std::string lines;
                                      for (int i = 0; i < 100; ++i) lines += "{X}\r\n";
                                      return lines;
                                  }()});
    std::string line = "X = 1 ";
    // Each tag ({t, seven digits, }) is ten bytes, so count is what remains after the tail and the
    // line's start, divided by ten.
    const int count = static_cast<int>((f.Left() - tail.size() - line.size()) / 10);
    for (int i = count - 1; i >= 0; --i) line += Cat({"{t", Num(i, 7), "}"});
    f.Add(line);
    f.Add(tail);
    return f.Take();
}

std::string ManyRefsToManyTags(std::size_t bytes) {
    Filler f(bytes);
    std::string t = "T = v ";
    const int tags = static_cast<int>(std::min<std::size_t>(2000, bytes / 32));
    for (int i = 0; i < tags; ++i) t += Cat({"{tag", std::to_string(i), "}"});
    f.Add(Cat({t, "\r\n[Messages]\r\n"}));
    // Each {T} is three bytes; one copy fewer than would fit leaves at least three bytes for the
    // CRLF.
    f.Repeat("{T}", f.Left() / 3 - 1);
    f.Add("\r\n");
    return f.Take();
}

std::string StrayClosingBraces(std::size_t bytes) {
    Filler f(bytes);
    // 1447 closing braces make tags of 1 MiB in all.
    f.Repeat(Cat({"X = x", std::string(std::min<std::size_t>(1447, bytes / 8), '}'), "\r\n"}), bytes);
    return f.Take();
}

std::string EmptyReferences(std::size_t bytes) {
    Filler f(bytes);
    // A nameless variable with 200 tags, and lines of "{}" that all refer
    // to it.
    std::string v = " = 1 ";
    // Both counts shrink in a small file: the full 200 tags from 12,800 bytes, and the full 1000
    // brace pairs from 16,000 bytes.
    const int tags = static_cast<int>(std::min<std::size_t>(200, bytes / 64));
    for (int i = 0; i < tags; ++i) v += Cat({"{e", std::to_string(i), "}"});
    f.Add(Cat({v, "\r\n[Messages]\r\n"}));
    std::string line;
    for (std::size_t i = 0; i < std::min<std::size_t>(1000, bytes / 16); ++i) line += "{}";
    line += "\r\n";
    f.Repeat(line, bytes);
    return f.Take();
}

std::string LeadBytes(std::size_t bytes) {
    // Runs of lead bytes where a character boundary is decided by their
    // parity: in the name, around the "=" and "/" of the parameters, before
    // references, and values that end in a lead byte and so take the byte
    // after them as their trail.
    const std::string run(bytes / 16 | 1, '\x81');
    std::string start = Cat({run, "\r\n[Params]\r\n"});
    const std::string_view part = std::string_view(run).substr(0, bytes / 64);
    for (int i = 0; i < 4; ++i) start += Cat({part, "=", part, "/1\r\n"});
    start +=
        Cat({"[Values]\r\nL = a\x81\r\nR = r {t}\r\nM = ", run, "{R}", run, "\x40\x81\x40{L}{R}x\r\n[Messages]\r\n"});
    // This file starts from its own name line instead of the shared header.
    Filler f(bytes, start);
    f.Add(Cat({run, "{R}\r\n"}));
    f.Repeat("{L}{R}{L}x{R}\x81{M}\r\n", bytes);
    return f.Take();
}

std::string EnormousLines(std::size_t bytes) {
    std::string name;
    while (name.size() < bytes / 4) name += "名";
    Filler f(bytes,
             Cat({name, "\r\n[Params]\r\nHP=25/30\r\nMP=10/12\r\nFP=3\r\nFMP=\r\n[Values]\r\nY = 2 {y}\r\nX = "}));
    // bytes/8 copies of a two-byte piece put about a quarter of the file into X's value.
    f.Repeat("1+", bytes / 8);
    f.Add("{Y}+1\r\n[Messages]\r\n");
    // Each "1+{Y} " is six bytes; two are kept for the final CRLF.
    f.Repeat("1+{Y} ", (f.Left() - 2) / 6);
    f.Add("\r\n");
    return f.Take();
}

std::string ManySections(std::size_t bytes) {
    Filler f(bytes);
    // Each repetition opens [Values], [Messages] and [Params] again, so the section changes every
    // few lines.
    f.Repeat("[Values]\r\nA = 1 {t}\r\n[Messages]\r\n{A}\r\n[Params]\r\nHP=1/2\r\nMP=3\r\nFP=\r\nFMP=4/5\r\n", bytes);
    return f.Take();
}

std::string TinyVariableLines(std::size_t bytes) {
    Filler f(bytes);
    // The header ends in [Values], so all these lines fall into that section.
    f.Repeat("x\n", bytes);
    return f.Take();
}

std::string TinyMessageLines(std::size_t bytes) {
    Filler f(bytes);
    f.Add("[Messages]\n");
    f.Repeat("x\n", bytes);
    return f.Take();
}

std::string DoublingManyLines(std::size_t bytes) {
    std::string start = DoublingCharacter(40);
    // Cuts off the file's final {V01} macro so that it ends with the [Messages] line and the
    // repeated macros follow directly.
    start.erase(start.rfind("{V01}"));
    Filler f(bytes, start);
    f.Repeat("{V01}\r\n", bytes);
    return f.Take();
}

std::string SelfReferenceDeepLimit(std::size_t bytes) {
    Filler f(bytes);
    // Empty lines count towards the depth limit.
    f.Repeat("\r\n", f.Left() / 4 / 2);
    f.Add("X = {X}");
    // Each +{X} is four bytes; 32 bytes stay free for the macro section.
    f.Repeat("+{X}", (f.Left() - 32) / 4);
    f.Add("\r\n[Messages]\r\na{X}b\r\n");
    return f.Take();
}

std::string CycleWithManyTags(std::size_t bytes) {
    Filler f(bytes);
    f.Repeat("\r\n", f.Left() / 4 / 2);
    std::string line = "V = {V}x ";
    const int count = static_cast<int>(f.Left() / 2 / 10);
    for (int i = count - 1; i >= 0; --i) line += Cat({"{t", Num(i, 7), "}"});
    f.Add(Cat({line, "\r\n[Messages]\r\n"}));
    f.Repeat("{V}\r\n", bytes);
    return f.Take();
}

std::string KnownRefsDescending(std::size_t bytes) {
    Filler f(bytes);
    // 48 bytes per variable is more than each line needs, which leaves the remainder for the
    // single macro line.
    const int count = static_cast<int>(f.Left() / 48);
    for (int i = 0; i < count; ++i)
        f.Add(Cat({"V", Num(i, 6), " = ", std::to_string(i), " {a", Num(i, 6), "}{b", Num(i, 6), "}\r\n"}));
    f.Add("[Messages]\r\n");
    std::string line;
    for (int i = count - 1; i >= 0 && line.size() + 9 < f.Left(); --i) line += Cat({"{V", Num(i, 6), "}"});
    f.Add(Cat({line, "\r\n"}));
    return f.Take();
}

}  // namespace

std::string TypicalCharacter(std::size_t bytes) {
    // LargeCharacter grows by the same amount for each variable and macro.
    static const std::size_t perThousand = LargeCharacter(1000, 1000).size();
    // Scales linearly from the size at 1000 variables and 1000 macros, measured once on the first
    // call. If that size were 100,000 bytes, a 1,000,000-byte request would start at n = 10,000.
    int n = static_cast<int>(bytes * 1000 / perThousand);
    std::string s = LargeCharacter(n, n);
    while (s.size() > bytes && n > 1) {
        // Cuts n by about 1% per try (10,000 becomes 9,899) until the file fits; at n = 1 it
        // stops, even if the file is still too large.
        n -= n / 100 + 1;
        s = LargeCharacter(n, n);
    }
    return s;
}

std::vector<int> MiddlePivotKiller(int count) {
    // Played backwards through the sort: the range is always 0..hi, its
    // middle item is the largest key left and ends at hi after the pass,
    // swapped with the item that was there.
    std::vector<int> at(static_cast<std::size_t>(count));
    std::iota(at.begin(), at.end(), 0);
    std::vector<int> key(static_cast<std::size_t>(count));
    // With count = 3 the result is key = {1, 2, 0}. The first middle item is 2, the largest; after
    // it moves to the end, the remaining range {1, 0} again has its largest item in the middle.
    for (int hi = count - 1; hi >= 0; --hi) {
        const auto mid = static_cast<std::size_t>(hi / 2);
        key[static_cast<std::size_t>(at[mid])] = hi;
        // at maps each slot to the original position it holds, and the swap mirrors the sort
        // moving the pivot to hi.
        std::swap(at[mid], at[static_cast<std::size_t>(hi)]);
    }
    return key;
}

const std::vector<AwkwardKind>& AwkwardKinds() {
    // Built once, on the first call. The typical kind comes first so a benchmark can measure it
    // before the other kinds of the same size.
    static const std::vector<AwkwardKind> kinds = {
        {"Typical", "abilities, skills, weapons and macros referring to them", TypicalCharacter},
        {"DescendingRefsInMacro", "one macro of distinct unknown references in descending order",
         DescendingRefsInMacro},
        {"DescendingRefsInVariable", "the same in a variable's value", DescendingRefsInVariable},
        {"BigTagManyLines", "a variable with a tag of half the file (at most 1 MiB), and macros {T}", BigTagManyLines},
        {"SortKiller", "variables in the order that defeats a middle-pivot quicksort", SortKiller},
        {"EmptyLinesLf", "empty lines ended by LF alone inside [Values]", EmptyLinesLf},
        {"CrOnlyTypical", "the typical character with lines ended by CR alone", CrOnlyTypical},
        {"DeepChain", "A1 = {A2}x, A2 = {A3}x, ... down the whole file", DeepChain},
        {"DuplicateNames", "X = {X}1 {t} over and over, and macros {X}", DuplicateNames},
        {"LongNames", "1 KiB names that differ in their last digits, and macros using them", LongNames},
        {"ManyTagsOnOneVariable", "one variable with tags in descending order, 100 macros using it",
         ManyTagsOnOneVariable},
        {"ManyRefsToManyTags", "one macro of {T} over and over, T with 2000 tags", ManyRefsToManyTags},
        {"StrayClosingBraces", "variable lines x}}}...} of 1447 braces", StrayClosingBraces},
        {"EmptyReferences", "macros of {}{}{}... and a nameless variable with 200 tags", EmptyReferences},
        {"LeadBytes", "runs of lead bytes in the name, parameters, values and macros", LeadBytes},
        {"EnormousLines", "a name, a value and a macro each a quarter of the file", EnormousLines},
        {"ManySections", "the three sections over and over", ManySections},
        {"TinyVariableLines", "x LF over and over in [Values]", TinyVariableLines},
        {"TinyMessageLines", "x LF over and over in [Messages]", TinyMessageLines},
        {"DoublingManyLines", "V01 = {V02}+{V02} ... V40, and macros {V01}", DoublingManyLines},
        {"SelfReferenceDeepLimit", "empty lines raising the depth limit, X = {X}+{X}+...", SelfReferenceDeepLimit},
        {"CycleWithManyTags", "empty lines, V = {V}x with many tags, macros {V}", CycleWithManyTags},
        {"KnownRefsDescending", "variables with two tags each, one macro using all in descending order",
         KnownRefsDescending},
    };
    return kinds;
}

}  // namespace karvelo::bench

#pragma once
// Character files of a given size built to be awkward for the reader and the
// decoding, each beside a typical character of the same size. The benchmarks
// run them at several sizes; the fuzzing seeds are small ones of each kind.
#include <cstddef>
#include <string>
#include <vector>

namespace karvelo::bench {

struct AwkwardKind {
    const char* name;
    // What the file holds, in a line.
    const char* shape;
    // A file of at most `bytes` bytes, within a few percent of it.
    std::string (*make)(std::size_t bytes);
};

// A character as users write them (abilities, skills, weapons, macros that
// refer to them), scaled to the size.
std::string TypicalCharacter(std::size_t bytes);

// Every awkward kind, the typical character first.
const std::vector<AwkwardKind>& AwkwardKinds();

// The order of `count` distinct keys (0..count-1) that makes a quicksort
// taking the middle item of each range as its pivot do a full pass for every
// item: each pivot is the largest key of its range.
std::vector<int> MiddlePivotKiller(int count);

}  // namespace karvelo::bench

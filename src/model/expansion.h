#pragma once
// The expansion of variable references, shared by the decoding of a
// character (variables, then message lines) and by
// TTRPGResLineList::ExpandReferences. Internal to the model.
//
// Behaviour, as for the recursive form of the algorithm:
// - ExpandVariable(i): text := Value of variable i, its tag list switched to
//   sorted mode; while the text has a "{" (on a character boundary): the part
//   before it is kept, the name up to the next "}" (or the end) is added to
//   the variable's tags, and the reference is replaced by ExpandVariable of
//   the variable of that name (empty for an unknown name, and empty without
//   any change when the depth would pass the limit). The variable's Value
//   becomes the result.
// - ExpandLine: the same on a message line, one level only: the reference
//   gives the variable's Value as it is, and the line takes the name and the
//   variable's tags as its tags.
//
// The recursion runs on an explicit stack, so a chain of references as long
// as the file allows never exhausts a thread's stack (1 MiB on Windows). The
// text is built left to right: since no value inserted holds a "{" of its
// own, searching the whole text again after each replacement only ever finds
// the next "{" after it, so the scan simply goes on; the one thing carried
// over is whether the inserted text ends in a lead byte, which makes the
// next byte a trail byte. (ExpandReferences given values that still hold
// braces therefore does not expand them again, where the search from the
// start would loop for ever on a value like "{A}" of A.)
//
// Tags are gathered while a variable's text or a line is expanded and added
// to its sorted list together when that text ends (LineList::AddAll), which
// leaves the list that adding each in turn leaves, without moving the list
// once per tag. Every text of one variable that is expanded at the same time
// (a reference back to it through a cycle) reads the same value from its
// start, so each finds the names in the same order and the first of each
// set of names equal but for case is the one kept, whichever ends first.
// A line takes over the tags of each variable it refers to once: a second
// reference to the same variable would add only tags it already has.
//
// Limits (kMaxExpandedBytes, the budget and the costs) are described in
// decoded.h.
#include <cstdint>
#include <string>
#include <vector>

#include "model/res_line.h"
#include "model/variable.h"

namespace karvelo::detail {

// A text being expanded: at most kMaxExpandedBytes, cut on a character
// boundary.
struct ExpandedText {
    std::string text;
    bool full = false;        // bytes have been dropped: nothing more is appended
    bool endsInLead = false;  // the last byte is the lead byte of an unfinished character

    // Appends bytes read from a source as text, the first of them the trail
    // byte of a character begun before them when `startsInTrail`. Once the
    // text is full it takes nothing more, and a lead byte left at its end
    // without its trail is dropped.
    void AppendRead(const char* bytes, std::size_t n, bool startsInTrail);
    // Appends a whole expanded text (which starts on a character boundary);
    // returns the number of bytes copied.
    std::size_t Append(const std::string& piece, bool pieceEndsInLead);
};

class Expansion {
public:
    // For message lines only.
    Expansion(const TTRPGVariableList& variables, std::size_t sourceBytes);
    // For variables and message lines; `limit` is the depth limit L.
    // `sourceBytes` is the size of the text decoded (DecodeSourceBytes), from
    // which the budget grows.
    Expansion(TTRPGVariableList& variables, int limit, std::size_t sourceBytes);

    std::string ExpandVariable(int index);
    void ExpandLine(TTRPGResLine& line);

    bool Exhausted() const { return exhausted_; }

private:
    struct Frame {
        int var = 0;
        std::string source;   // the variable's Value when the frame began
        std::size_t pos = 0;  // next byte of source to read
        bool nextIsTrail = false;
        ExpandedText out;
        std::vector<std::string> names;  // the references read, added to the tags when the frame ends
    };

    // What a reference being expanded takes besides the copy of its value:
    // its frame and the list of the names it finds.
    static constexpr std::int64_t kFrameBytes = sizeof(Frame) + 2 * sizeof(std::string);

    // Takes `work` units from the budget and `bytes` from the memory the
    // decoding may still take. Returns false exactly once: when either runs out
    // with this charge; the caller then ends what it is expanding. Once
    // exhausted, charges are no longer counted.
    bool Charge(std::int64_t work, std::int64_t bytes);

    // Reads source from pos up to the next "{" on a character boundary,
    // appending the bytes read to out. Returns whether a "{" was found (pos is
    // then just after it).
    static bool ScanToOpen(const std::string& source, std::size_t& pos, bool& nextIsTrail, ExpandedText& out);
    // The name after a "{": up to the next "}" on a character boundary, or
    // the rest of the source; pos moves past it.
    static std::string TakeName(const std::string& source, std::size_t& pos);

    bool EndsInLead(int index);
    // Whether the line being expanded has taken over the tags of variable
    // `index` already; marks it as taken over.
    bool AlreadyMerged(int index);
    std::string Unwind();

    const TTRPGVariableList& variables_;
    TTRPGVariableList* mutableVariables_ = nullptr;
    int limit_ = 0;
    std::int64_t budget_;
    std::int64_t bytesLeft_;
    bool exhausted_ = false;
    std::vector<Frame> stack_;
    std::vector<std::int8_t> endsInLead_;      // per variable: -1 not yet known
    std::vector<std::uint32_t> mergedInLine_;  // per variable: the line that last took over its tags
    std::uint32_t line_ = 0;                   // lines expanded so far
};

}  // namespace karvelo::detail

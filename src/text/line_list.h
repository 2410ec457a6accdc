#pragma once
// An ordered list of text lines: the tags of variables, message lines and
// modifiers, and the raw lines of a stored character.
//
// Plain mode keeps insertion order and duplicates. Sorted mode keeps the lines
// in the user locale's case-insensitive order (text/compare.h) and ignores an
// insertion equal to a line already there under that order, so "abc" and
// "ABC" count as one line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace karvelo::text {

// Splits a text into lines at CR LF, a lone CR or a lone LF. A zero byte ends
// the text; a last line without a line end is kept; the line end after the
// last line adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);

class LineList {
public:
    LineList() = default;
    explicit LineList(bool sorted) : sorted_(sorted) {}

    std::size_t Count() const { return lines_.size(); }
    bool Empty() const { return lines_.empty(); }
    const std::string& operator[](std::size_t index) const { return lines_[index]; }
    const std::vector<std::string>& Lines() const { return lines_; }
    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }

    // Appends (plain mode) or inserts in order (sorted mode). Returns the
    // line's index; in sorted mode the index of the equal line already there
    // when the insertion is ignored.
    std::size_t Add(std::string_view line);

    // Adds the lines as Add would add each of them in turn, leaving the same
    // list; in sorted mode the new lines are sorted once and merged in,
    // rather than moving the lines after each insertion point every time.
    void AddAll(std::vector<std::string> lines);

    // Inserts at index (0..Count). Not allowed in sorted mode: throws
    // karvelo::Error and leaves the list unchanged.
    void Insert(std::size_t index, std::string_view line);

    // Replaces the line at index; in sorted mode the line is removed and the
    // new one added in order.
    void Set(std::size_t index, std::string_view line);

    void Delete(std::size_t index);
    void Clear() { lines_.clear(); }

    // Index of a line equal under the case-insensitive comparison, or -1.
    // Binary search in sorted mode, the first equal line otherwise.
    int IndexOf(std::string_view line) const;
    bool Contains(std::string_view line) const { return IndexOf(line) >= 0; }

    bool Sorted() const { return sorted_; }
    // Switching sorted mode on sorts the lines (duplicates already present
    // stay); switching it off keeps the order.
    void SetSorted(bool sorted);

    // Sorts in the case-insensitive order; lines that compare equal keep
    // their relative order.
    void Sort();

    // Copies the lines of another list into this one, through AddAll in
    // sorted mode (so in order, without duplicates). Copying a list onto itself
    // changes nothing.
    void Assign(const LineList& other);
    void Assign(const std::vector<std::string>& lines);

    // Takes the lines as given, without sorting or dropping duplicates; in
    // sorted mode the caller hands them in order.
    void AssignRaw(std::vector<std::string> lines) { lines_ = std::move(lines); }

    // Each line followed by CR LF.
    std::string Text() const;
    // Replaces the lines by those of the text (SplitLines).
    void SetText(std::string_view text);

    friend bool operator==(const LineList& a, const LineList& b) { return a.lines_ == b.lines_; }

private:
    // Lower bound in sorted mode; sets `found` when an equal line is there.
    std::size_t Find(std::string_view line, bool& found) const;

    std::vector<std::string> lines_;
    bool sorted_ = false;
};

}  // namespace karvelo::text

/*
 * Keeps a list of lines either in insertion order or, while sorted_ is set, ordered
 * case-insensitively by CompareTextIgnoreCase with no two equal lines. Most methods branch on that
 * flag. In sorted mode Find is the binary search under Add, AddAll and IndexOf, and Set becomes a
 * Delete then an Add. SplitLines and Text turn the list to and from one text, and SetText goes
 * through Assign, so a sorted list sorts what it reads and drops duplicates.
 */
#include "text/line_list.h"

#include <algorithm>
#include <iterator>

#include "text/compare.h"
#include "text/error.h"

namespace karvelo::text {

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    // Everything from the first NUL byte on is ignored.
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    std::size_t start = 0;
    while (start < text.size()) {
        // CR, LF and CRLF each end a line, and a break at the very end opens no empty line:
        // "a\r\n\r\nb\n" gives "a", "", "b", and empty text gives no lines.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

// This is a lower bound. It returns the first index whose line is not less than `line` and sets
// found when that line compares equal; with "b", "d" and "C" it returns 1 and found stays false.
std::size_t LineList::Find(std::string_view line, bool& found) const {
    std::size_t lo = 0, hi = lines_.size();
    found = false;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const int c = CompareTextIgnoreCase(lines_[mid], line);
        if (c < 0) {
            lo = mid + 1;
        } else {
            if (c == 0) found = true;
            hi = mid;
        }
    }
    return lo;
}

// In sorted mode an equal line is not added again, and the index of the one already there is
// returned.
std::size_t LineList::Add(std::string_view line) {
    if (!sorted_) {
        lines_.emplace_back(line);
        return lines_.size() - 1;
    }
    bool found = false;
    const std::size_t at = Find(line, found);
    if (!found) lines_.emplace(lines_.begin() + static_cast<std::ptrdiff_t>(at), line);
    return at;
}

void LineList::AddAll(std::vector<std::string> lines) {
    if (lines.empty()) return;
    if (!sorted_) {
        if (lines_.empty()) {
            lines_ = std::move(lines);
        } else {
            lines_.insert(lines_.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
        }
        return;
    }
    const auto less = [](const std::string& a, const std::string& b) { return CompareTextIgnoreCase(a, b) < 0; };
    // Of the new lines that are equal to one another the first one added is
    // the one Add keeps: a stable sort puts it first among them.
    std::stable_sort(lines.begin(), lines.end(), less);
    // kept counts the surviving lines compacted to the front. The sort put equal new lines
    // together, so comparing with the last kept one drops repeats.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (kept > 0 && CompareTextIgnoreCase(lines[kept - 1], lines[i]) == 0) continue;
        bool found = false;
        Find(lines[i], found);
        if (found) continue;  // equal to a line already in the list
        if (kept != i) lines[kept] = std::move(lines[i]);
        ++kept;
    }
    if (kept == 0) return;
    lines.resize(kept);
    // None of the new lines equals one already there, so each has exactly
    // one place, the one Add would have found for it.
    std::vector<std::string> merged;
    merged.reserve(lines_.size() + kept);
    // Both ranges are sorted, so one merge costs linear time rather than one vector insertion per
    // line.
    std::merge(std::make_move_iterator(lines_.begin()), std::make_move_iterator(lines_.end()),
               std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()), std::back_inserter(merged),
               less);
    lines_ = std::move(merged);
}

void LineList::Insert(std::size_t index, std::string_view line) {
    // A position would break the sorted order, so it is refused rather than ignored.
    if (sorted_) throw Error("並べ替えられたリストには挿入できません");
    if (index > lines_.size()) index = lines_.size();
    lines_.emplace(lines_.begin() + static_cast<std::ptrdiff_t>(index), line);
}

void LineList::Set(std::size_t index, std::string_view line) {
    if (index >= lines_.size()) return;
    if (!sorted_) {
        lines_[index] = std::string(line);
        return;
    }
    // The new line goes to its own sorted place, so its index may change. If it equals another
    // line it is dropped, and the list shrinks by one.
    Delete(index);
    Add(line);
}

void LineList::Delete(std::size_t index) {
    if (index < lines_.size()) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
}

int LineList::IndexOf(std::string_view line) const {
    if (sorted_) {
        bool found = false;
        const std::size_t at = Find(line, found);
        return found ? static_cast<int>(at) : -1;
    }
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (CompareTextIgnoreCase(lines_[i], line) == 0) return static_cast<int>(i);
    return -1;
}

void LineList::SetSorted(bool sorted) {
    // Only turning sorting on reorders. Turning it off keeps the current order, and later Adds
    // append.
    if (sorted && !sorted_) Sort();
    sorted_ = sorted;
}

void LineList::Sort() {
    std::stable_sort(lines_.begin(), lines_.end(),
                     [](const std::string& a, const std::string& b) { return CompareTextIgnoreCase(a, b) < 0; });
}

void LineList::Assign(const LineList& other) {
    if (&other == this) return;
    Assign(other.lines_);
}

void LineList::Assign(const std::vector<std::string>& lines) {
    // Passing the list's own vector is caught because clear would empty the source before AddAll
    // copies it.
    if (&lines == &lines_) return;
    if (!sorted_) {
        lines_ = lines;
        return;
    }
    lines_.clear();
    AddAll(lines);
}

std::string LineList::Text() const {
    std::string text;
    std::size_t size = 0;
    // The reserve counts two bytes per line because every line, the last included, is followed by
    // CRLF: "a", "b" gives "a\r\nb\r\n".
    for (const std::string& line : lines_) size += line.size() + 2;
    text.reserve(size);
    for (const std::string& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void LineList::SetText(std::string_view text) { Assign(SplitLines(text)); }

}  // namespace karvelo::text

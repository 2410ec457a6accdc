#include "model/variable.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "text/sjis.h"

namespace karvelo {

namespace {

bool IsOperator(char c) { return c == '%' || c == '*' || c == '+' || c == '-' || c == '/' || c == '^'; }

bool IsBlankByte(char c) { return static_cast<unsigned char>(c) <= 32; }

// The most tag bytes one variable line yields (see SetLine).
constexpr std::size_t kMaxLineTagBytes = 1024 * 1024;

}  // namespace

void TTRPGVariable::TagsDeleter::operator()(text::LineList* list) const {
    if (list != &NoTagsSorted()) delete list;
}

text::LineList& TTRPGVariable::NoTagsSorted() {
    static text::LineList none(true);
    return none;
}

const text::LineList& TTRPGVariable::Tags() const {
    static const text::LineList none;
    return tags_ ? *tags_ : none;
}

text::LineList& TTRPGVariable::Tags() {
    if (!OwnsTags()) tags_.reset(new text::LineList(tags_ != nullptr));
    return *tags_;
}

void TTRPGVariable::AssignTo(TSongData* target) const {
    auto* t = dynamic_cast<TTRPGVariable*>(target);
    if (!t) ThrowAssignError(ClassName(), ClassNameOf(target));
    t->name_ = name_;
    t->value_ = value_;
    if (!Tags().Empty()) {
        t->Tags().Assign(Tags());
    } else if (t->OwnsTags()) {
        t->tags_->Clear();
    }
}

void TTRPGVariable::ReadFromStream(ByteStream& stream) {
    std::string name = stream.ReadShortText();
    std::string value = stream.ReadShortText();
    ReadTagList(stream, Tags());
    name_ = std::move(name);
    value_ = std::move(value);
}

void TTRPGVariable::WriteToStream(ByteStream& stream) const {
    stream.WriteShortText(name_);
    stream.WriteShortText(value_);
    WriteTagList(stream, Tags());
}

std::string TTRPGVariable::TagList() const {
    std::string joined = text::ReplaceAll(Tags().Text(), "\r\n", ",");
    if (text::EndsWith(",", joined)) joined.pop_back();
    return joined;
}

std::string TTRPGVariable::Line() const {
    std::string line = name_ + " = " + value_ + " ";
    for (const std::string& tag : Tags()) {
        if (text::TrimBlank(tag).empty()) continue;
        line += '{';
        line += tag;
        line += '}';
    }
    return line;
}

void TTRPGVariable::SetLine(std::string_view line) {
    std::string rest(line);
    const std::string name = text::TrimFullWidth(text::CutAt(rest, "="));
    std::string value = text::TrimFullWidth(rest);

    // Trailing "{tag}" groups come off the end one by one. The value only
    // ever loses bytes at its end, which leaves the types of the bytes before
    // unchanged, so they are decided once; and the search for the last "{"
    // only moves backwards. That keeps a line of thousands of braces linear.
    std::vector<std::uint8_t> types(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (i > 0 && types[i - 1] == text::kLeadByte) {
            types[i] = text::kTrailByte;
        } else {
            types[i] = text::IsLeadByte(value[i]) ? text::kLeadByte : text::kSingleByte;
        }
    }
    auto isChar = [&](std::size_t i, char c) { return value[i] == c && types[i] == text::kSingleByte; };

    // Tags as (offset, length) in `value`, right to left. The bytes stay
    // where they are until the end, so no tag is copied before it is kept.
    struct Range {
        std::size_t offset, length;
    };
    std::vector<Range> collected;
    std::size_t len = value.size();
    std::size_t open = len;  // search position for the last "{", moving back
    while (len > 0 && isChar(len - 1, '}')) {
        if (open > len) open = len;
        while (open > 0 && !isChar(open - 1, '{')) --open;
        --len;  // the final "}"
        if (open == 0) {
            collected.push_back({0, len});
        } else {
            collected.push_back({open, len - open});
            len = open - 1;
        }
        // Right trim, blanks and whole ideographic spaces.
        while (len > 0) {
            if (IsBlankByte(value[len - 1])) {
                --len;
            } else if (len >= 2 && static_cast<unsigned char>(value[len - 2]) == 0x81 &&
                       static_cast<unsigned char>(value[len - 1]) == 0x40 && types[len - 2] == text::kLeadByte) {
                len -= 2;
            } else {
                break;
            }
        }
    }

    // Tags are inserted at the front of the list, which a sorted list
    // refuses; refuse before anything changes.
    if (!collected.empty() && SortTagMode()) throw Error("並べ替えられたリストには挿入できません");

    // A value that ends in an operator (or is empty) was cut before a
    // reference: the leftmost group, first in the tag list, was that
    // reference and not a tag.
    std::string newValue = value.substr(0, len);
    if (!collected.empty() && (newValue.empty() || IsOperator(newValue.back()))) {
        const Range first = collected.back();
        collected.pop_back();
        newValue += '{';
        newValue.append(value, first.offset, first.length);
        newValue += '}';
    }

    // Closing braces with no opening one ("x}}}}") make every tag the whole
    // rest of the value, so n of them would give tags of n²/2 bytes in all.
    // Any other tags are pieces of the line that do not overlap, so they never
    // hold more bytes than the line: a line keeps its tags from the left as
    // long as they fit in its own length (and kMaxLineTagBytes) together.
    const std::size_t room = line.size() < kMaxLineTagBytes ? line.size() : kMaxLineTagBytes;
    std::vector<std::string> tags;
    std::size_t kept = 0;
    for (auto r = collected.rbegin(); r != collected.rend(); ++r) {
        if (kept + r->length > room) break;
        kept += r->length;
        tags.emplace_back(value, r->offset, r->length);
    }
    value = std::move(newValue);

    name_ = name;
    value_ = std::move(value);
    if (!tags.empty()) {
        Tags().Assign(tags);
    } else if (OwnsTags()) {
        tags_->Clear();
    }
    SortTags();
}

void TTRPGVariable::SetSortTagMode(bool on) {
    if (!OwnsTags()) {
        // No tags yet: only the mode is kept.
        if (on) {
            tags_.reset(&NoTagsSorted());
        } else {
            tags_.reset();
        }
        return;
    }
    if (on && !tags_->Sorted()) SortTags();
    tags_->SetSorted(on);
}

void TTRPGVariable::SortTags() {
    if (!OwnsTags()) return;
    text::LineList& tags = *tags_;
    tags.Sort();
    // Walking from the last tag down to the second, a tag goes when it is
    // empty or equal to the one before it; removals only ever happen behind
    // the walk, so "the one before" is always the sorted neighbour, and one
    // forward pass gives the same list.
    const std::vector<std::string>& sorted = tags.Lines();
    if (sorted.size() < 2) return;
    std::vector<std::string> kept;
    kept.reserve(sorted.size());
    kept.push_back(sorted[0]);
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (!sorted[i].empty() && sorted[i] != sorted[i - 1]) kept.push_back(sorted[i]);
    }
    tags.AssignRaw(std::move(kept));
}

void TTRPGVariableList::SortByName() {
    SortBy([](const TSongData& a, const TSongData& b) {
        return static_cast<const TTRPGVariable&>(a).Name().compare(static_cast<const TTRPGVariable&>(b).Name());
    });
}

int TTRPGVariableList::IndexOfName(std::string_view name) const {
    int lo = 0, hi = Count() - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = std::string_view(Items(mid)->Name()).compare(name);
        if (c < 0) {
            lo = mid + 1;
        } else if (c > 0) {
            hi = mid - 1;
        } else {
            return mid;
        }
    }
    return -1;
}

}  // namespace karvelo

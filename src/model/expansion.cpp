#include "model/expansion.h"

#include <cstring>
#include <iterator>
#include <limits>
#include <unordered_map>

#include "model/decoded.h"
#include "text/sjis.h"

namespace karvelo::detail {

namespace {

// Whether the byte just after bytes[0, n) is the trail byte of a character,
// when bytes[0] is one if `trail`. A character boundary comes after any byte
// that is not a lead byte (a single byte or a trail byte), so it is decided
// by the lead bytes directly before: an odd run of them ends in a lead byte
// that begins a character.
bool TrailAfter(const char* bytes, std::size_t n, bool trail) {
    std::size_t run = 0;
    while (run < n && text::IsLeadByte(bytes[n - run - 1])) ++run;
    if (run == n) run += trail ? 1 : 0;
    return run % 2 == 1;
}

}  // namespace

void ExpandedText::AppendRead(const char* bytes, std::size_t n, bool startsInTrail) {
    if (full || n == 0) return;
    const std::size_t room = kMaxExpandedBytes - text.size();
    if (n <= room) {
        text.append(bytes, n);
        endsInLead = TrailAfter(bytes, n, startsInTrail);
        return;
    }
    // The text fills up: a lead byte at its end loses its trail.
    text.append(bytes, room);
    if (room == 0 ? endsInLead : TrailAfter(bytes, room, startsInTrail)) text.pop_back();
    full = true;
    endsInLead = false;
}

std::size_t ExpandedText::Append(const std::string& piece, bool pieceEndsInLead) {
    if (full || piece.empty()) return 0;
    const std::size_t room = kMaxExpandedBytes - text.size();
    if (piece.size() <= room) {
        text += piece;
        endsInLead = pieceEndsInLead;
        return piece.size();
    }
    std::size_t cut = room;
    bool lead = false;  // whether byte i of the piece begins a two-byte character
    for (std::size_t i = 0; i < cut; ++i) lead = !lead && text::IsLeadByte(piece[i]);
    if (lead) --cut;
    text.append(piece, 0, cut);
    full = true;
    endsInLead = false;
    return cut;
}

namespace {

std::int64_t Grown(std::int64_t base, std::int64_t perByte, std::size_t sourceBytes) {
    const auto limit = std::numeric_limits<std::int64_t>::max() / 2;
    const auto bytes = static_cast<std::int64_t>(sourceBytes < static_cast<std::size_t>(limit) ? sourceBytes : limit);
    return bytes > (limit - base) / perByte ? limit : base + perByte * bytes;
}

std::int64_t Size(const std::string& text) { return static_cast<std::int64_t>(text.size()); }

// What a tag held in a list takes besides its bytes.
constexpr std::int64_t kTagBytes = sizeof(std::string);

}  // namespace

Expansion::Expansion(const TTRPGVariableList& variables, std::size_t sourceBytes)
    : variables_(variables),
      budget_(Grown(kDecodeBudget, kDecodeBudgetPerByte, sourceBytes)),
      bytesLeft_(Grown(kDecodeBytes, kDecodeBytesPerByte, sourceBytes)) {}

Expansion::Expansion(TTRPGVariableList& variables, int limit, std::size_t sourceBytes)
    : variables_(variables),
      mutableVariables_(&variables),
      limit_(limit),
      budget_(Grown(kDecodeBudget, kDecodeBudgetPerByte, sourceBytes)),
      bytesLeft_(Grown(kDecodeBytes, kDecodeBytesPerByte, sourceBytes)) {}

bool Expansion::Charge(std::int64_t work, std::int64_t bytes) {
    if (exhausted_) return true;
    budget_ -= work;
    bytesLeft_ -= bytes;
    if (budget_ >= 0 && bytesLeft_ >= 0) return true;
    exhausted_ = true;
    return false;
}

bool Expansion::ScanToOpen(const std::string& source, std::size_t& pos, bool& nextIsTrail, ExpandedText& out) {
    // Each "{" is a candidate; it opens a reference when it is no trail
    // byte, which the lead bytes before it decide. `from` is where the
    // search goes on, `trail` whether the byte there is a trail byte.
    const char* bytes = source.data();
    const std::size_t size = source.size();
    const std::size_t start = pos;
    const bool startsInTrail = nextIsTrail;
    std::size_t from = pos;
    bool trail = nextIsTrail;
    for (;;) {
        const void* hit = from < size ? std::memchr(bytes + from, '{', size - from) : nullptr;
        if (!hit) {
            out.AppendRead(bytes + start, size - start, startsInTrail);
            nextIsTrail = TrailAfter(bytes + from, size - from, trail);
            pos = size;
            return false;
        }
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes);
        if (!TrailAfter(bytes + from, at - from, trail)) {
            out.AppendRead(bytes + start, at - start, startsInTrail);
            nextIsTrail = false;
            pos = at + 1;
            return true;
        }
        from = at + 1;  // that "{" ended a character; the next byte begins one
        trail = false;
    }
}

std::string Expansion::TakeName(const std::string& source, std::size_t& pos) {
    // The byte after "{" begins a character, in the text after the "{" read
    // on its own as in the text as a whole.
    const char* bytes = source.data();
    const std::size_t size = source.size();
    std::size_t from = pos;
    bool trail = false;
    std::size_t end = size;
    while (from < size) {
        const void* hit = std::memchr(bytes + from, '}', size - from);
        if (!hit) break;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes);
        if (!TrailAfter(bytes + from, at - from, trail)) {
            end = at;
            break;
        }
        from = at + 1;
        trail = false;
    }
    std::string name = source.substr(pos, end - pos);
    pos = end < size ? end + 1 : size;
    return name;
}

bool Expansion::EndsInLead(int index) {
    if (endsInLead_.size() != static_cast<std::size_t>(variables_.Count()))
        endsInLead_.assign(static_cast<std::size_t>(variables_.Count()), -1);
    std::int8_t& known = endsInLead_[static_cast<std::size_t>(index)];
    if (known < 0) {
        const std::string& value = variables_.Items(index)->Value();
        known = text::ByteTypeAt(value, value.size()) == text::kLeadByte ? 1 : 0;
    }
    return known == 1;
}

bool Expansion::AlreadyMerged(int index) {
    if (mergedInLine_.size() != static_cast<std::size_t>(variables_.Count()))
        mergedInLine_.assign(static_cast<std::size_t>(variables_.Count()), 0);
    std::uint32_t& last = mergedInLine_[static_cast<std::size_t>(index)];
    if (last == line_) return true;
    last = line_;
    return false;
}

// The budget ran out: every frame still open ends with what it has built,
// which becomes its variable's value; a parent does not take its child's
// text any more. The names each frame has read become tags, gathered per
// variable so that each list takes them in once.
std::string Expansion::Unwind() {
    std::unordered_map<int, std::vector<std::string>> names;
    std::string result;
    while (!stack_.empty()) {
        Frame& f = stack_.back();
        std::vector<std::string>& gathered = names[f.var];
        gathered.insert(gathered.end(), std::make_move_iterator(f.names.begin()),
                        std::make_move_iterator(f.names.end()));
        mutableVariables_->Items(f.var)->SetValue(f.out.text);
        result = std::move(f.out.text);
        stack_.pop_back();
    }
    for (auto& [var, list] : names)
        if (!list.empty()) mutableVariables_->Items(var)->Tags().AddAll(std::move(list));
    return result;
}

std::string Expansion::ExpandVariable(int index) {
    endsInLead_.clear();
    stack_.clear();
    if (!mutableVariables_) return {};
    TTRPGVariableList& vars = *mutableVariables_;
    if (index < 0 || index >= vars.Count() || limit_ < 1) return {};

    // Should the budget run out right here, nothing is open yet: the
    // variable is still read, in the exhausted way, so that its value ends
    // up without references like every other.
    TTRPGVariable* root = vars.Items(index);
    Charge(kReferenceCost + Size(root->Value()), kFrameBytes + Size(root->Value()));
    root->SetSortTagMode(true);
    stack_.push_back(Frame{index, root->Value()});

    for (;;) {
        Frame& f = stack_.back();
        const std::size_t before = f.pos;
        const bool found = ScanToOpen(f.source, f.pos, f.nextIsTrail, f.out);
        const auto scanned = static_cast<std::int64_t>(f.pos - before);
        if (!Charge(scanned, scanned)) return Unwind();

        if (!found) {
            Frame done = std::move(stack_.back());
            stack_.pop_back();
            TTRPGVariable* variable = vars.Items(done.var);
            if (!done.names.empty()) variable->Tags().AddAll(std::move(done.names));
            if (stack_.empty()) {
                variable->SetValue(done.out.text);
                return std::move(done.out.text);
            }
            Frame& parent = stack_.back();
            const std::size_t copied = parent.out.Append(done.out.text, done.out.endsInLead);
            parent.nextIsTrail = !done.out.text.empty() && done.out.endsInLead;
            done.out.text.shrink_to_fit();  // values are kept: no room to grow in them
            variable->SetValue(std::move(done.out.text));
            const auto charged = static_cast<std::int64_t>(copied);
            if (!Charge(charged, charged)) return Unwind();
            continue;
        }

        std::string name = TakeName(f.source, f.pos);
        const std::int64_t nameSize = Size(name);
        f.names.push_back(std::move(name));
        f.nextIsTrail = false;  // an empty replacement leaves the text as after the "{"
        if (!Charge(kReferenceCost + nameSize, kTagBytes + nameSize)) return Unwind();
        if (exhausted_ || stack_.size() + 1 > static_cast<std::size_t>(limit_)) continue;
        const int k = vars.IndexOfName(f.names.back());
        if (k < 0) continue;
        TTRPGVariable* child = vars.Items(k);
        if (!Charge(kReferenceCost + Size(child->Value()), kFrameBytes + Size(child->Value()))) return Unwind();
        child->SetSortTagMode(true);
        stack_.push_back(Frame{k, child->Value()});  // `f` is not used past this point
    }
}

void Expansion::ExpandLine(TTRPGResLine& line) {
    const std::string source = line.Text();
    ++line_;
    // As for a variable: a line begun with the budget just spent is still
    // read in the exhausted way.
    Charge(Size(source), 0);
    ExpandedText out;
    std::vector<std::string> tags;
    std::size_t pos = 0;
    bool nextIsTrail = false;
    for (;;) {
        const std::size_t before = pos;
        const bool found = ScanToOpen(source, pos, nextIsTrail, out);
        const auto scanned = static_cast<std::int64_t>(pos - before);
        if (!Charge(scanned, scanned) || !found) break;
        std::string name = TakeName(source, pos);
        const std::int64_t nameSize = Size(name);
        tags.push_back(std::move(name));
        nextIsTrail = false;
        if (!Charge(kReferenceCost + nameSize, kTagBytes + nameSize)) break;
        if (exhausted_) continue;
        const int k = variables_.IndexOfName(tags.back());
        if (k < 0) continue;
        const TTRPGVariable* variable = variables_.Items(k);
        if (!AlreadyMerged(k)) {
            // Each tag taken over is copied and sorted in with the others.
            std::int64_t tagBytes = 0;
            for (const std::string& tag : variable->Tags()) tagBytes += Size(tag);
            const auto tagCount = static_cast<std::int64_t>(variable->Tags().Count());
            if (!Charge(kTagMergeCost * tagCount + tagBytes, kTagBytes * tagCount + tagBytes)) break;
            tags.insert(tags.end(), variable->Tags().begin(), variable->Tags().end());
        }
        const std::string& sub = variable->Value();
        const std::size_t copied = out.Append(sub, EndsInLead(k));
        nextIsTrail = !sub.empty() && EndsInLead(k);
        const auto charged = static_cast<std::int64_t>(copied);
        if (!Charge(charged, charged)) break;
    }
    if (!tags.empty()) line.Tags().AddAll(std::move(tags));
    out.text.shrink_to_fit();
    line.SetText(std::move(out.text));
}

}  // namespace karvelo::detail

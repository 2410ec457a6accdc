#include "model/expansion.h"

#include "model/decoded.h"
#include "text/sjis.h"

namespace karvelo::detail {

void ExpandedText::PushByte(char c, bool isLead) {
    if (full) return;
    if (text.size() >= kMaxExpandedBytes) {
        full = true;
        // Never keep half a character at the cut.
        if (endsInLead) text.pop_back();
        endsInLead = false;
        return;
    }
    text.push_back(c);
    endsInLead = isLead;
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

Expansion::Expansion(const TTRPGVariableList& variables) : variables_(variables), budget_(kDecodeBudget) {}

Expansion::Expansion(TTRPGVariableList& variables, int limit)
    : variables_(variables), mutableVariables_(&variables), limit_(limit), budget_(kDecodeBudget) {}

bool Expansion::Charge(std::int64_t units) {
    if (exhausted_) return true;
    budget_ -= units;
    if (budget_ >= 0) return true;
    exhausted_ = true;
    return false;
}

bool Expansion::ScanToOpen(const std::string& source, std::size_t& pos, bool& nextIsTrail, ExpandedText& out) {
    const std::size_t size = source.size();
    while (pos < size) {
        const char c = source[pos++];
        if (nextIsTrail) {
            nextIsTrail = false;
            out.PushByte(c, false);
        } else if (text::IsLeadByte(c)) {
            nextIsTrail = true;
            out.PushByte(c, true);
        } else if (c == '{') {
            return true;
        } else {
            out.PushByte(c, false);
        }
    }
    return false;
}

std::string Expansion::TakeName(const std::string& source, std::size_t& pos) {
    // The byte after "{" begins a character, in the text after the "{" read
    // on its own as in the text as a whole.
    std::size_t i = pos;
    bool trail = false;
    for (; i < source.size(); ++i) {
        if (trail) {
            trail = false;
        } else if (text::IsLeadByte(source[i])) {
            trail = true;
        } else if (source[i] == '}') {
            break;
        }
    }
    std::string name = source.substr(pos, i - pos);
    pos = i < source.size() ? i + 1 : source.size();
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

// The budget ran out: every frame still open ends with what it has built,
// which becomes its variable's value; a parent does not take its child's
// text any more.
std::string Expansion::Unwind() {
    std::string result;
    while (!stack_.empty()) {
        Frame& f = stack_.back();
        mutableVariables_->Items(f.var)->SetValue(f.out.text);
        result = std::move(f.out.text);
        stack_.pop_back();
    }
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
    Charge(kReferenceCost + static_cast<std::int64_t>(root->Value().size()));
    root->SetSortTagMode(true);
    stack_.push_back(Frame{index, root->Value()});

    for (;;) {
        Frame& f = stack_.back();
        const std::size_t before = f.pos;
        const bool found = ScanToOpen(f.source, f.pos, f.nextIsTrail, f.out);
        if (!Charge(static_cast<std::int64_t>(f.pos - before))) return Unwind();

        if (!found) {
            Frame done = std::move(stack_.back());
            stack_.pop_back();
            vars.Items(done.var)->SetValue(done.out.text);
            if (stack_.empty()) return std::move(done.out.text);
            Frame& parent = stack_.back();
            const std::size_t copied = parent.out.Append(done.out.text, done.out.endsInLead);
            parent.nextIsTrail = !done.out.text.empty() && done.out.endsInLead;
            if (!Charge(static_cast<std::int64_t>(copied))) return Unwind();
            continue;
        }

        const std::string name = TakeName(f.source, f.pos);
        text::LineList& tags = vars.Items(f.var)->Tags();
        tags.Add(name);
        f.nextIsTrail = false;  // an empty replacement leaves the text as after the "{"
        if (!Charge(kReferenceCost + static_cast<std::int64_t>(tags.Count()))) return Unwind();
        const int k = vars.IndexOfName(name);
        if (k < 0 || exhausted_ || stack_.size() + 1 > static_cast<std::size_t>(limit_)) continue;
        TTRPGVariable* child = vars.Items(k);
        if (!Charge(kReferenceCost + static_cast<std::int64_t>(child->Value().size()))) return Unwind();
        child->SetSortTagMode(true);
        stack_.push_back(Frame{k, child->Value()});  // `f` is not used past this point
    }
}

void Expansion::ExpandLine(TTRPGResLine& line) {
    const std::string source = line.Text();
    // As for a variable: a line begun with the budget just spent is still
    // read in the exhausted way.
    Charge(static_cast<std::int64_t>(source.size()));
    ExpandedText out;
    std::size_t pos = 0;
    bool nextIsTrail = false;
    for (;;) {
        const std::size_t before = pos;
        const bool found = ScanToOpen(source, pos, nextIsTrail, out);
        if (!Charge(static_cast<std::int64_t>(pos - before)) || !found) break;
        const std::string name = TakeName(source, pos);
        text::LineList& tags = line.Tags();
        tags.Add(name);
        nextIsTrail = false;
        const int k = variables_.IndexOfName(name);
        if (k < 0 || exhausted_) continue;
        const TTRPGVariable* variable = variables_.Items(k);
        // Each tag merged costs a search of the line's tags, and one that is
        // new moves the tags after it.
        const auto tagCount = static_cast<std::int64_t>(variable->Tags().Count());
        if (!Charge(kReferenceCost + kTagMergeCost * tagCount)) break;
        const std::size_t had = tags.Count();
        for (const std::string& tag : variable->Tags()) tags.Add(tag);
        const auto added = static_cast<std::int64_t>(tags.Count() - had);
        if (!Charge(added * static_cast<std::int64_t>(tags.Count()))) break;
        const std::string& sub = variable->Value();
        const std::size_t copied = out.Append(sub, EndsInLead(k));
        nextIsTrail = !sub.empty() && EndsInLead(k);
        if (!Charge(static_cast<std::int64_t>(copied))) break;
    }
    line.SetText(std::move(out.text));
}

}  // namespace karvelo::detail

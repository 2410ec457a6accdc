/*
 * Stores a message line's text and tags, making the tag list only when it is first written to,
 * copies and streams both, and runs every line of a list through one detail::Expansion.
 */
#include "model/res_line.h"

#include "model/expansion.h"

namespace karvelo {

const text::LineList& TTRPGResLine::Tags() const {
    static const text::LineList none(true);
    return tags_ ? *tags_ : none;
}

text::LineList& TTRPGResLine::Tags() {
    if (!tags_) tags_ = std::make_unique<text::LineList>(true);
    return *tags_;
}

void TTRPGResLine::AssignTo(TSongData* target) const {
    auto* t = dynamic_cast<TTRPGResLine*>(target);
    if (!t) ThrowAssignError(ClassName(), ClassNameOf(target));
    t->text_ = text_;
    if (!Tags().Empty()) {
        t->Tags().Assign(Tags());
    } else if (t->tags_) {
        t->tags_->Clear();
    }
}

// The text is stored only after the tags are read, and ReadTagList assigns only once every tag is
// read, so a stream that ends early changes neither.
void TTRPGResLine::ReadFromStream(ByteStream& stream) {
    std::string text = stream.ReadShortText();
    ReadTagList(stream, Tags());
    text_ = std::move(text);
}

void TTRPGResLine::WriteToStream(ByteStream& stream) const {
    stream.WriteShortText(text_);
    WriteTagList(stream, Tags());
}

void TTRPGResLineList::ExpandReferences(const TTRPGVariableList& variables) {
    // The base of the budget counts each line's and each variable's bytes plus one: two 10-byte
    // lines and one 5-byte value give 11 + 11 + 6 = 28.
    std::size_t bytes = 0;
    for (int i = 0; i < Count(); ++i) bytes += Items(i)->Text().size() + 1;
    for (int i = 0; i < variables.Count(); ++i) bytes += variables.Items(i)->Value().size() + 1;
    detail::Expansion expansion(variables, bytes);
    for (int i = 0; i < Count(); ++i) expansion.ExpandLine(*Items(i));
}

}  // namespace karvelo

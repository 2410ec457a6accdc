#include "model/res_line.h"

#include "model/expansion.h"

namespace karvelo {

void TTRPGResLine::AssignTo(TSongData* target) const {
    auto* t = dynamic_cast<TTRPGResLine*>(target);
    if (!t) ThrowAssignError(ClassName(), ClassNameOf(target));
    t->text_ = text_;
    t->tags_.Assign(tags_);
}

void TTRPGResLine::ReadFromStream(ByteStream& stream) {
    std::string text = stream.ReadShortText();
    ReadTagList(stream, tags_);
    text_ = std::move(text);
}

void TTRPGResLine::WriteToStream(ByteStream& stream) const {
    stream.WriteShortText(text_);
    WriteTagList(stream, tags_);
}

void TTRPGResLineList::ExpandReferences(const TTRPGVariableList& variables) {
    detail::Expansion expansion(variables);
    for (int i = 0; i < Count(); ++i) expansion.ExpandLine(*Items(i));
}

}  // namespace karvelo

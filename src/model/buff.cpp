/*
 * Copies, streams and combines modifiers. AssignTo and the stream methods move every field of a
 * TTRPGBuff. AdvanceRound counts down the timed modifiers, and SumMatching folds the active
 * modifiers that apply to a tag list into a single result.
 */
#include "model/buff.h"

#include "model/int_math.h"

namespace karvelo {

void TTRPGBuff::AssignTo(TSongData* target) const {
    auto* t = dynamic_cast<TTRPGBuff*>(target);
    if (!t) ThrowAssignError(ClassName(), ClassNameOf(target));
    t->name_ = name_;
    t->effectDices_ = effectDices_;
    t->effectVal_ = effectVal_;
    t->tags_.Assign(tags_);
    t->left_ = left_;
    t->checked_ = checked_;
}

void TTRPGBuff::ReadFromStream(ByteStream& stream) {
    // The scalar fields are read into locals and stored only after the tag list has been read. If
    // a read throws, they keep their old values; the tag list itself is read straight into tags_.
    std::string name = stream.ReadShortText();
    const bool checked = stream.ReadByte() != 0;
    const std::int32_t dices = stream.ReadInt32();
    const std::int32_t val = stream.ReadInt32();
    const std::int32_t left = stream.ReadInt32();
    ReadTagList(stream, tags_);
    name_ = std::move(name);
    checked_ = checked;
    effectDices_ = dices;
    effectVal_ = val;
    left_ = left;
}

void TTRPGBuff::WriteToStream(ByteStream& stream) const {
    stream.WriteShortText(name_);
    stream.WriteByte(checked_ ? 1 : 0);
    stream.WriteInt32(effectDices_);
    stream.WriteInt32(effectVal_);
    stream.WriteInt32(left_);
    WriteTagList(stream, tags_);
}

void TTRPGBuffList::AdvanceRound() {
    // The loop runs backwards so that Delete(i) only shifts items that have already been visited.
    for (int i = Count() - 1; i >= 0; --i) {
        TTRPGBuff* buff = Items(i);
        if (buff->Left() > 0) {
            buff->SetLeft(buff->Left() - 1);
            // A buff with Left 0 or less is never counted down or deleted.
            if (buff->Left() == 0) Delete(i);
        }
    }
}

void TTRPGBuffList::SumMatching(const text::LineList& tags, TTRPGBuff& result) const {
    result.SetName("");
    result.SetEffectDices(0);
    result.SetEffectVal(0);
    result.Tags().Clear();
    result.SetLeft(0);
    std::string names;
    for (int i = 0; i < Count(); ++i) {
        const TTRPGBuff* buff = Items(i);
        if (!buff->Checked()) continue;
        for (const std::string& tag : buff->Tags()) {
            if (!tags.Contains(tag)) continue;
            // Worked example for tags {atk}: buff A has 2 dice, +1 and tags {atk, str}; buff B has
            // 1 die, +3 and tag {atk}. Their sum is 3 dice and +4, with the name "A,B".
            result.SetEffectDices(SaturatingAdd(result.EffectDices(), buff->EffectDices()));
            result.SetEffectVal(SaturatingAdd(result.EffectVal(), buff->EffectVal()));
            if (!buff->Name().empty()) {
                names += ',';
                names += buff->Name();
            }
            break;  // counted once, however many tags match
        }
    }
    // Each name is added with a leading comma, so ",A,B" loses only its first character.
    if (!names.empty()) names.erase(0, 1);
    result.SetName(names);
}

}  // namespace karvelo

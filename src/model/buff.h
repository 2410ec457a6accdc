#pragma once
// Modifiers ("追加効果"): extra dice and a bonus for the macros that carry one
// of the modifier's tags, for a number of rounds or without end.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/song_data.h"
#include "text/line_list.h"

namespace karvelo {

class TTRPGBuff : public TSongData {
public:
    TTRPGBuff() : tags_(true) {}
    const char* ClassName() const override { return "TTRPGBuff"; }

    // Target must be a TTRPGBuff: copies Name, EffectDices, EffectVal, the
    // tags, Left and Checked.
    void AssignTo(TSongData* target) const override;

    // Name (short text), Checked (1 byte), EffectDices, EffectVal, Left
    // (4 bytes each), tag list.
    void ReadFromStream(ByteStream& stream) override;
    void WriteToStream(ByteStream& stream) const override;

    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = std::string(name); }
    std::int32_t EffectDices() const { return effectDices_; }
    void SetEffectDices(std::int32_t v) { effectDices_ = v; }
    std::int32_t EffectVal() const { return effectVal_; }
    void SetEffectVal(std::int32_t v) { effectVal_ = v; }
    // Rounds still to run; 0 or less: does not expire.
    std::int32_t Left() const { return left_; }
    void SetLeft(std::int32_t v) { left_ = v; }
    bool Checked() const { return checked_; }
    void SetChecked(bool v) { checked_ = v; }

    // Sorted (case-insensitive), duplicates ignored. The setter copies.
    const text::LineList& Tags() const { return tags_; }
    text::LineList& Tags() { return tags_; }
    void SetTags(const text::LineList& tags) { tags_.Assign(tags); }

private:
    std::string name_;
    std::int32_t effectDices_ = 0;
    std::int32_t effectVal_ = 0;
    text::LineList tags_;
    std::int32_t left_ = 0;
    bool checked_ = true;
};

class TTRPGBuffList : public TTypedSongDataArray<TTRPGBuff> {
public:
    const char* ClassName() const override { return "TTRPGBuffList"; }

    // One round passes: every modifier with Left > 0 loses one, and those
    // reaching 0 are deleted. Active or not alike.
    void AdvanceRound();

    // Fills result with the sum over the active modifiers that share at
    // least one tag with `tags` (by that list's own case-insensitive
    // membership test): EffectDices and EffectVal added up, the non-empty
    // names joined with "," in list order. Its Left becomes 0, its tags
    // empty; Checked is left alone.
    void SumMatching(const text::LineList& tags, TTRPGBuff& result) const;
};

}  // namespace karvelo

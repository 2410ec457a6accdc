#pragma once
// A decoded message line (a macro) with its tags, and the list of them.
#include <string>
#include <string_view>

#include "model/song_data.h"
#include "text/line_list.h"

namespace karvelo {

class TTRPGVariableList;

class TTRPGResLine : public TSongData {
public:
    TTRPGResLine() : tags_(true) {}
    const char* ClassName() const override { return "TTRPGResLine"; }

    // Target must be a TTRPGResLine: copies Text and the tags.
    void AssignTo(TSongData* target) const override;

    // Text (short text), tag list.
    void ReadFromStream(ByteStream& stream) override;
    void WriteToStream(ByteStream& stream) const override;

    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    // Sorted (case-insensitive), duplicates ignored. The setter copies.
    const text::LineList& Tags() const { return tags_; }
    text::LineList& Tags() { return tags_; }
    void SetTags(const text::LineList& tags) { tags_.Assign(tags); }

private:
    std::string text_;
    text::LineList tags_;
};

class TTRPGResLineList : public TTypedSongDataArray<TTRPGResLine> {
public:
    const char* ClassName() const override { return "TTRPGResLineList"; }

    // Replaces each "{name}" of every line by the value of the variable of
    // that name (empty when there is none) and gives the line the tags: the
    // name, and the variable's own tags. `variables` must be sorted by
    // SortByName. Text inserted is not searched again, and every line stays
    // within the decoding's limits (decoded.h).
    void ExpandReferences(const TTRPGVariableList& variables);
};

}  // namespace karvelo

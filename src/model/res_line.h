#pragma once
// A decoded message line (a macro) with its tags, and the list of them.
#include <memory>
#include <string>
#include <string_view>

#include "model/song_data.h"
#include "text/line_list.h"

namespace karvelo {

class TTRPGVariableList;

class TTRPGResLine : public TSongData {
public:
    TTRPGResLine() = default;
    const char* ClassName() const override { return "TTRPGResLine"; }

    // Target must be a TTRPGResLine: copies Text and the tags.
    void AssignTo(TSongData* target) const override;

    // Text (short text), tag list.
    void ReadFromStream(ByteStream& stream) override;
    void WriteToStream(ByteStream& stream) const override;

    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    // Sorted (case-insensitive), duplicates ignored. The setter copies. The
    // list is made on first use of the non-const accessor; until then the
    // const one gives an empty sorted list.
    const text::LineList& Tags() const;
    text::LineList& Tags();
    void SetTags(const text::LineList& tags) { Tags().Assign(tags); }

private:
    std::string text_;
    std::unique_ptr<text::LineList> tags_;  // made when a tag comes: many lines have none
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

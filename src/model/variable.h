#pragma once
// A character's variable: "name = value {tag}{tag}", the value possibly
// referring to other variables in braces; and the list of variables with
// lookup by name.
#include <memory>
#include <string>
#include <string_view>

#include "model/song_data.h"
#include "text/line_list.h"

namespace karvelo {

class TTRPGVariable : public TSongData {
public:
    TTRPGVariable() = default;
    const char* ClassName() const override { return "TTRPGVariable"; }

    // Target must be a TTRPGVariable: copies Name, Value and the tag lines
    // (through the target's own tag mode).
    void AssignTo(TSongData* target) const override;

    // Name (short text), value (short text), tag list (song_data.h).
    void ReadFromStream(ByteStream& stream) override;
    void WriteToStream(ByteStream& stream) const override;

    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = std::string(name); }
    const std::string& Value() const { return value_; }
    void SetValue(std::string value) { value_ = std::move(value); }

    // The tag list; the setter copies. The list is made on first use of
    // the non-const accessor; until then the const one gives an empty list.
    const text::LineList& Tags() const;
    text::LineList& Tags();
    void SetTags(const text::LineList& tags) { Tags().Assign(tags); }

    // The tags joined with ",": "a,,b" for the tags a, (empty), b.
    std::string TagList() const;

    // "Name = Value {tag}{tag}" with every tag that is not blank; one blank
    // after the value even without tags.
    std::string Line() const;
    // Parses a variable line into Name, Value and the tags (sorted). Not
    // allowed while SortTagMode is on and the line has tags: throws
    // karvelo::Error and changes nothing.
    void SetLine(std::string_view line);

    // Sorted mode of the tag list: switching it on first runs SortTags.
    bool SortTagMode() const { return tags_ && tags_->Sorted(); }
    void SetSortTagMode(bool on);

    // Sorts the tags (case-insensitive) and removes byte-for-byte duplicates
    // and empty tags, except an empty tag that sorts first.
    void SortTags();

private:
    // Most variables have no tags, and a character has as many variables as
    // lines: the list is made when a tag comes. Until then there is none, or,
    // once sorted mode is on, the shared empty sorted list, which is never
    // changed (Tags() puts a list of the variable's own in its place first).
    struct TagsDeleter {
        void operator()(text::LineList* list) const;
    };
    static text::LineList& NoTagsSorted();
    bool OwnsTags() const { return tags_ && tags_.get() != &NoTagsSorted(); }

    std::string name_;
    std::string value_;
    std::unique_ptr<text::LineList, TagsDeleter> tags_;
};

class TTRPGVariableList : public TTypedSongDataArray<TTRPGVariable> {
public:
    const char* ClassName() const override { return "TTRPGVariableList"; }

    // Sorts by Name, bytes compared as unsigned values, case-sensitive.
    void SortByName();
    // Binary search by exact Name over a list sorted by SortByName; -1 when
    // not found. With equal names any one of them may be found.
    int IndexOfName(std::string_view name) const;
};

}  // namespace karvelo

#pragma once
// The decoded character the main window works with: variables parsed and
// expanded, message lines with their references replaced and their tags,
// and the modifiers active during play; and the main window's list of them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/buff.h"
#include "model/charactor.h"
#include "model/res_line.h"
#include "model/variable.h"

namespace karvelo {

// Limits of the decoding. Expansion as written can build values of
// exponential length (forty variables each doubling the next make 2^39
// bytes) and can scan the same text once per level of depth (a value that
// refers to itself thousands of times under a depth limit in the
// thousands). Three limits keep the work and the memory of every decoding
// in proportion to the text decoded; no real character comes near any of
// them, so what they decode is exactly as without them:
// - kMaxExpandedBytes: an expanded value or message line keeps at most this
//   many bytes (a chat line carries 512), cut at a character boundary; the
//   rest of its text is still read for its references and tags.
// - the budget, kDecodeBudget + kDecodeBudgetPerByte for each byte decoded
//   (DecodeSourceBytes): the work one decoding may do, in bytes read and
//   copied, plus kReferenceCost and the name's bytes for each reference and
//   kTagMergeCost and the tag's bytes for each tag a message line takes
//   over from a variable (lookups and the sorting of tags cost locale
//   comparisons, which are slow on Windows);
// - the memory one decoding may take for what it writes (values, lines,
//   tags) and for the references it has open, kDecodeBytes +
//   kDecodeBytesPerByte for each byte decoded.
// Every step is charged before it is taken. Once either runs out, the texts
// being expanded end where they are, and every later reference becomes
// empty text as at the depth limit (its name still becomes a tag): what is
// left is one reading of each value and line not yet read, as the file has
// them or as far as the budget let them grow.
inline constexpr std::size_t kMaxExpandedBytes = 64 * 1024;
inline constexpr std::int64_t kDecodeBudget = std::int64_t{1} << 25;
inline constexpr std::int64_t kDecodeBudgetPerByte = 256;
inline constexpr std::int64_t kDecodeBytes = std::int64_t{1} << 24;
inline constexpr std::int64_t kDecodeBytesPerByte = 16;
inline constexpr std::int64_t kReferenceCost = 256;
inline constexpr std::int64_t kTagMergeCost = 1024;

// The size of what a decoding of these lines reads: each line with its line
// end.
std::size_t DecodeSourceBytes(const text::LineList& lines);

class TDecodedTRPGCharactorData : public TBaceTRPGCharactorData {
public:
    TDecodedTRPGCharactorData() = default;
    const char* ClassName() const override { return "TDecodedTRPGCharactorData"; }

    // A TTRPGCharactorData source is decoded: name and parameters copied,
    // Message, Values and Buffs cleared, the variable lines parsed, sorted by
    // name and expanded, the message lines expanded. Any other source is
    // asked to copy itself (AssignTo).
    void Assign(const TSongData* source) override;
    using TSongData::Assign;

    // To a TDecodedTRPGCharactorData: the base copy and copies of the three
    // lists. To any other target: nothing, and no error.
    void AssignTo(TSongData* target) const override;

    // A decoded character is never streamed: both do nothing.
    void ReadFromStream(ByteStream&) override {}
    void WriteToStream(ByteStream&) const override {}

    // The setters copy; given null they clear the list.
    const TTRPGResLineList& Message() const { return message_; }
    TTRPGResLineList& Message() { return message_; }
    void SetMessage(const TTRPGResLineList* list);
    const TTRPGVariableList& Values() const { return values_; }
    TTRPGVariableList& Values() { return values_; }
    void SetValues(const TTRPGVariableList* list);
    const TTRPGBuffList& Buffs() const { return buffs_; }
    TTRPGBuffList& Buffs() { return buffs_; }
    void SetBuffs(const TTRPGBuffList* list);

    // Expands the references in the value of variable `index` (Values must
    // be sorted by name), recursively, adding the names referred to to its
    // tags, and stores and returns the result. -1 gives the empty text. The
    // depth limit is the number of variable lines of the last decoded
    // source plus 5.
    std::string ExpandVariable(int index);

    // The depth limit of ExpandVariable.
    int RecursionLimit() const { return recursionLimit_; }

private:
    TTRPGResLineList message_;
    TTRPGVariableList values_;
    TTRPGBuffList buffs_;
    int recursionLimit_ = 5;
};

class TTRPGCharactorDataList : public TTypedSongDataArray<TDecodedTRPGCharactorData> {
public:
    const char* ClassName() const override { return "TTRPGCharactorDataList"; }
};

}  // namespace karvelo

// Fuzzing the portable core: a character file read by the rules, written and
// read back, decoded, streamed, every macro composed and searched. Any crash,
// hang, sanitizer report or broken invariant below (__builtin_trap) is a
// finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/compose.h"
#include "model/buff.h"
#include "model/charactor.h"
#include "model/decoded.h"
#include "model/res_line.h"
#include "model/song_data.h"
#include "model/variable.h"
#include "text/error.h"
#include "text/search.h"
#include "text/sjis.h"

namespace {

using namespace karvelo;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// A knob byte spread over the whole 32-bit range (wrapping, never overflowing).
std::int32_t Spread(std::uint8_t knob, std::uint32_t factor) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int8_t>(knob)) * factor);
}

bool TrimmedBelow33(const std::string& s) {
    return s.empty() || (static_cast<unsigned char>(s.front()) >= 33 && static_cast<unsigned char>(s.back()) >= 33);
}

// Saving what was read and reading it back gives the same file again. A
// parameter name that ends in a stray lead byte is not text: the "=" written
// after it becomes that character's second byte, so such files are left out.
void RoundTrip(const TTRPGCharactorData& stored) {
    for (int i = 0; i < ParamCount; ++i) {
        const std::string& name = stored.ParamName(i);
        if (!name.empty() && text::ByteTypeAt(name, name.size()) == 1) return;
    }
    std::string once = stored.SaveToText();
    TTRPGCharactorData again;
    again.LoadFromText(once);
    Check(again.SaveToText() == once);
}

template <class List>
void StreamRoundTrip(const List& list) {
    ByteStream out;
    list.WriteToStream(out);
    List back;
    ByteStream in(out.Data());
    back.ReadFromStream(in);
    Check(back.Count() == list.Count());
    ByteStream out2;
    back.WriteToStream(out2);
    Check(out2.Data() == out.Data());
}

// Arbitrary bytes read as a stream: read or refused, never more.
template <class List>
void ReadGarbage(std::string_view bytes) {
    List list;
    ByteStream in{std::string(bytes)};
    try {
        list.ReadFromStream(in);
    } catch (const Error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first bytes choose this turn's additions; the rest is the file.
    std::uint8_t knobs[8] = {};
    std::size_t k = 0;
    for (; k < sizeof knobs && k < size; ++k) knobs[k] = data[k];
    std::string_view file(reinterpret_cast<const char*>(data) + k, size - k);

    TTRPGCharactorData stored;
    stored.LoadFromText(file);
    RoundTrip(stored);

    TDecodedTRPGCharactorData decoded;
    decoded.Assign(stored);
    for (int i = 0; i < decoded.Values().Count(); ++i) {
        const TTRPGVariable* v = decoded.Values().Items(i);
        Check(!text::Contains("{", v->Value()));
        Check(v->Value().size() <= kMaxExpandedBytes);
    }

    // Modifiers built from the macros' own tags, so that some apply.
    TTRPGBuffList& buffs = decoded.Buffs();
    for (int i = 0; i < decoded.Message().Count() && i < 4; ++i) {
        const TTRPGResLine* line = decoded.Message().Items(i);
        TTRPGBuff* b = buffs.Add();
        b->SetName(line->Tags().Empty() ? std::string() : line->Tags()[0]);
        b->SetEffectDices(static_cast<std::int8_t>(knobs[1]));
        b->SetEffectVal(Spread(knobs[2], 1000003));
        b->SetTags(line->Tags());
        b->SetChecked((knobs[0] >> i) & 1);
        b->SetLeft(knobs[3] % 4);
    }

    ComposeInputs in;
    in.Modifiers = &buffs;
    in.FateOn = knobs[0] & 0x10;
    in.FateCount = Spread(knobs[4], 16777259);
    for (int m = 0; m < 3; ++m) {
        in.AdHoc[m].On = (knobs[0] >> (5 + m)) & 1;
        in.AdHoc[m].Dice = Spread(knobs[5 + m], 33554467);
        in.AdHoc[m].Bonus = Spread(knobs[5 + m] ^ 0x5A, 65537);
        in.AdHoc[m].Note = m == 0 ? "祝福" : std::string(file.substr(0, m * 3));
    }
    for (int i = 0; i < decoded.Message().Count() && i < 64; ++i) {
        in.Macro = decoded.Message().Items(i);
        ComposeResult r = ComposeCommandText(in);
        Check(TrimmedBelow33(r.Text));
        Check(!r.Letters.empty());

        std::string rest = in.Macro->Text();
        std::string token = text::TakeToken(rest);
        Check(token.size() + rest.size() <= in.Macro->Text().size() + 1);
    }

    // The search over the macros: the first line as the words of a search
    // box. Folding takes at most a unit a byte, and any text holds the words
    // of itself taken as a search. (A line as long as a box holds, and a
    // few kilobytes of text, keep each input quick.)
    const text::SearchQuery query(file.substr(0, std::min<std::size_t>(file.find('\n'), 256)));
    text::SearchList searched;
    for (int i = 0; i < decoded.Message().Count() && i < 64; ++i)
        searched.Add(std::string_view(decoded.Message().Items(i)->Text()).substr(0, 4096));
    for (int row : searched.Matching(query)) Check(row >= 0 && row < searched.Count());
    const std::string_view head = file.substr(0, 4096);
    const std::u16string folded = text::FoldForSearch(head);
    Check(folded.size() <= head.size());
    Check(text::SearchQuery(head).Matches(folded));

    for (int i = 0; i < 3; ++i) buffs.AdvanceRound();

    StreamRoundTrip(decoded.Message());
    StreamRoundTrip(decoded.Values());
    StreamRoundTrip(decoded.Buffs());
    ReadGarbage<TTRPGResLineList>(file);
    ReadGarbage<TTRPGBuffList>(file);
    ReadGarbage<TTRPGVariableList>(file);
    return 0;
}

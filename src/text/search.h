#pragma once
// Finding lines by typing part of them, the way Japanese players type: a
// line matches a search when it holds every word of it (words are separated
// by blanks: ASCII and ideographic spaces, tabs), whatever the case,
// full-width or half-width forms (Ａ/A, １/1, ｶ/カ, ｶﾞ/ガ) and hiragana or
// katakana (ぱんち/パンチ). A word typed in Latin letters also matches as
// romaji read into katakana, the way an input method reads it ("panchi"
// finds パンチ, "kaihi" カイヒ, Hepburn and kunrei spellings alike), and as
// the letters themselves ("CCB", "2d6"). Nothing is read from kanji: 回避 is
// not found from "kaihi".
//
// Lines are Shift-JIS bytes; a character is never split, so a trail byte
// that equals an ASCII letter or "\" (ソ, 表) never matches as one.
//
// For lists filtered at each keystroke: each line is folded into its search
// form once (SearchList), the search's words once per keystroke
// (SearchQuery); matching is then a scan over the folded units.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace karvelo::text {

// The search form of a text: one unit per character (a single byte as it
// is, a two-byte character as lead * 256 + trail), with the forms a search
// does not tell apart made one: ASCII and full-width letters become lower
// case ASCII, full-width digits and symbols ASCII, the ideographic space an
// ASCII space, half-width katakana (with a following voiced sound mark)
// and hiragana full-width katakana.
std::u16string FoldForSearch(std::string_view sjis);

// The words of a search box, each folded once, with the romaji readings of
// the words typed in Latin letters.
class SearchQuery {
public:
    SearchQuery() = default;
    explicit SearchQuery(std::string_view sjis);

    // No words (an empty box or blanks only): every line matches.
    bool Empty() const { return words_.empty(); }
    // Whether the folded text (FoldForSearch) holds every word.
    bool Matches(std::u16string_view folded) const;
    // FoldForSearch of the text, then Matches.
    bool MatchesText(std::string_view sjis) const { return Matches(FoldForSearch(sjis)); }

private:
    // A reading is a run of positions, each any one of a few units: what a
    // romaji word could be in katakana. The last position of a word that
    // ends in an unfinished syllable ("pan", "kaih") takes every katakana
    // that syllable could become, so that a list filtered at each keystroke
    // keeps the lines the user is typing towards.
    using Reading = std::vector<std::u16string>;
    struct Word {
        std::u16string literal;
        std::vector<Reading> readings;
    };
    static bool HoldsReading(std::u16string_view folded, const Reading& reading);
    std::vector<Word> words_;
};

// Lines kept with their search forms, folded once as they are added.
class SearchList {
public:
    void Clear();
    void Add(std::string_view sjis);
    void Reserve(std::size_t lines);
    int Count() const { return static_cast<int>(texts_.size()); }
    const std::vector<std::string>& Texts() const { return texts_; }
    const std::string& Text(int index) const { return texts_.at(static_cast<std::size_t>(index)); }

    // The indices of the lines that match, in the lines' order; every index
    // for an empty query.
    std::vector<int> Matching(const SearchQuery& query) const;

private:
    std::vector<std::string> texts_;
    std::vector<std::u16string> folded_;
};

}  // namespace karvelo::text

#include "text/search.h"

#include <algorithm>
#include <array>
#include <utility>

#include "text/sjis.h"

// The tables give Shift-JIS codes in hexadecimal, not as literals: the
// fuzzing build's compiler keeps narrow literals in UTF-8.

namespace karvelo::text {

namespace {

unsigned char U(char c) { return static_cast<unsigned char>(c); }

// Katakana: ァ (83 40) to ミ (83 7E), then ム (83 80) to ヶ (83 96); 83 7F is
// not a character. ー is 81 5B.
constexpr char16_t kSmallA = 0x8340;
constexpr char16_t kKatakanaLast = 0x8396;
constexpr char16_t kSokuon = 0x8362;  // ッ
constexpr char16_t kN = 0x8393;       // ン
constexpr char16_t kChoon = 0x815B;   // ー

// Half-width katakana and punctuation, A1 to DF, as full-width characters
// (the two sound marks DE and DF as ゛ and ゜ when they follow nothing they
// combine with).
constexpr std::array<char16_t, 0xDF - 0xA1 + 1> kHalfWidth = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392,                  // ｡｢｣､･ｦ
    0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387,  // ｧｨｩｪｫｬｭｮ
    0x8362, 0x815B,                                                  // ｯｰ
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349,                          // ｱｲｳｴｵ
    0x834A, 0x834C, 0x834E, 0x8350, 0x8352,                          // ｶｷｸｹｺ
    0x8354, 0x8356, 0x8358, 0x835A, 0x835C,                          // ｻｼｽｾｿ
    0x835E, 0x8360, 0x8363, 0x8365, 0x8367,                          // ﾀﾁﾂﾃﾄ
    0x8369, 0x836A, 0x836B, 0x836C, 0x836D,                          // ﾅﾆﾇﾈﾉ
    0x836E, 0x8371, 0x8374, 0x8377, 0x837A,                          // ﾊﾋﾌﾍﾎ
    0x837D, 0x837E, 0x8380, 0x8381, 0x8382,                          // ﾏﾐﾑﾒﾓ
    0x8384, 0x8386, 0x8388,                                          // ﾔﾕﾖ
    0x8389, 0x838A, 0x838B, 0x838C, 0x838D,                          // ﾗﾘﾙﾚﾛ
    0x838F, 0x8393,                                                  // ﾜﾝ
    0x814A, 0x814B,                                                  // ﾞﾟ
};
constexpr unsigned char kHalfVoiced = 0xDE;      // ﾞ
constexpr unsigned char kHalfSemiVoiced = 0xDF;  // ﾟ

char16_t FoldWide(char16_t c) {
    if (const char ascii = AsciiOfFullWidth(c)) {
        return ascii >= 'A' && ascii <= 'Z' ? static_cast<char16_t>(ascii + ('a' - 'A')) : static_cast<char16_t>(ascii);
    }
    if (c >= 0x829F && c <= 0x82F1) {  // ぁ-ん
        char16_t k = static_cast<char16_t>(kSmallA + (c - 0x829F));
        return k >= 0x837F ? static_cast<char16_t>(k + 1) : k;
    }
    if (c == 0x8154 || c == 0x8155) return static_cast<char16_t>(c - 2);  // ゝゞ as ヽヾ
    return c;
}

// The katakana that a voiced (or, with semi, semi-voiced) sound mark makes
// of k, or 0.
char16_t Voiced(char16_t k, bool semi) {
    const bool haRow = k == 0x836E || k == 0x8371 || k == 0x8374 || k == 0x8377 || k == 0x837A;  // ハヒフヘホ
    if (semi) return haRow ? static_cast<char16_t>(k + 2) : 0;
    if (k == 0x8345) return 0x8394;  // ウ ヴ
    // カ to ト take their voiced form at the next code, except the small ッ.
    if (k >= 0x834A && k <= 0x8367 && k != kSokuon) {
        const bool unvoiced = k < 0x8362 ? (k - 0x834A) % 2 == 0 : (k - 0x8363) % 2 == 0;
        return unvoiced ? static_cast<char16_t>(k + 1) : 0;
    }
    return haRow ? static_cast<char16_t>(k + 1) : 0;
}

// Katakana as UTF-16 (the romaji table's literals) to their Shift-JIS codes.
char16_t KatakanaCode(char16_t u) {
    if (u == u'ー') return kChoon;
    if (u >= u'ァ' && u <= u'ミ') return static_cast<char16_t>(kSmallA + (u - u'ァ'));
    return static_cast<char16_t>(0x8380 + (u - u'ム'));
}

// Romaji as input methods read them: Hepburn, kunrei and nihon-shiki
// spellings, and the x- and l- spellings of the small kana.
struct Syllable {
    std::string_view romaji;
    std::u16string_view kana;
};
// clang-format off
constexpr Syllable kSyllables[] = {
    {"a", u"ア"},    {"i", u"イ"},    {"u", u"ウ"},    {"e", u"エ"},    {"o", u"オ"},
    {"ka", u"カ"},   {"ki", u"キ"},   {"ku", u"ク"},   {"ke", u"ケ"},   {"ko", u"コ"},
    {"ca", u"カ"},   {"cu", u"ク"},   {"co", u"コ"},   {"qa", u"クァ"}, {"qi", u"クィ"},
    {"qe", u"クェ"}, {"qo", u"クォ"}, {"kwa", u"クァ"},
    {"kya", u"キャ"}, {"kyi", u"キィ"}, {"kyu", u"キュ"}, {"kye", u"キェ"}, {"kyo", u"キョ"},
    {"ga", u"ガ"},   {"gi", u"ギ"},   {"gu", u"グ"},   {"ge", u"ゲ"},   {"go", u"ゴ"},   {"gwa", u"グァ"},
    {"gya", u"ギャ"}, {"gyi", u"ギィ"}, {"gyu", u"ギュ"}, {"gye", u"ギェ"}, {"gyo", u"ギョ"},
    {"sa", u"サ"},   {"si", u"シ"},   {"shi", u"シ"},  {"ci", u"シ"},   {"su", u"ス"},
    {"se", u"セ"},   {"ce", u"セ"},   {"so", u"ソ"},
    {"sha", u"シャ"}, {"shu", u"シュ"}, {"she", u"シェ"}, {"sho", u"ショ"},
    {"sya", u"シャ"}, {"syi", u"シィ"}, {"syu", u"シュ"}, {"sye", u"シェ"}, {"syo", u"ショ"},
    {"za", u"ザ"},   {"zi", u"ジ"},   {"ji", u"ジ"},   {"zu", u"ズ"},   {"ze", u"ゼ"},   {"zo", u"ゾ"},
    {"ja", u"ジャ"}, {"ju", u"ジュ"}, {"je", u"ジェ"}, {"jo", u"ジョ"},
    {"jya", u"ジャ"}, {"jyi", u"ジィ"}, {"jyu", u"ジュ"}, {"jye", u"ジェ"}, {"jyo", u"ジョ"},
    {"zya", u"ジャ"}, {"zyi", u"ジィ"}, {"zyu", u"ジュ"}, {"zye", u"ジェ"}, {"zyo", u"ジョ"},
    {"ta", u"タ"},   {"ti", u"チ"},   {"chi", u"チ"},  {"tu", u"ツ"},   {"tsu", u"ツ"},
    {"te", u"テ"},   {"to", u"ト"},
    {"cha", u"チャ"}, {"chu", u"チュ"}, {"che", u"チェ"}, {"cho", u"チョ"},
    {"tya", u"チャ"}, {"tyi", u"チィ"}, {"tyu", u"チュ"}, {"tye", u"チェ"}, {"tyo", u"チョ"},
    {"cya", u"チャ"}, {"cyi", u"チィ"}, {"cyu", u"チュ"}, {"cye", u"チェ"}, {"cyo", u"チョ"},
    {"tsa", u"ツァ"}, {"tsi", u"ツィ"}, {"tse", u"ツェ"}, {"tso", u"ツォ"},
    {"tha", u"テャ"}, {"thi", u"ティ"}, {"thu", u"テュ"}, {"the", u"テェ"}, {"tho", u"テョ"},
    {"twu", u"トゥ"},
    {"da", u"ダ"},   {"di", u"ヂ"},   {"du", u"ヅ"},   {"de", u"デ"},   {"do", u"ド"},
    {"dya", u"ヂャ"}, {"dyi", u"ヂィ"}, {"dyu", u"ヂュ"}, {"dye", u"ヂェ"}, {"dyo", u"ヂョ"},
    {"dha", u"デャ"}, {"dhi", u"ディ"}, {"dhu", u"デュ"}, {"dhe", u"デェ"}, {"dho", u"デョ"},
    {"dwu", u"ドゥ"},
    {"na", u"ナ"},   {"ni", u"ニ"},   {"nu", u"ヌ"},   {"ne", u"ネ"},   {"no", u"ノ"},
    {"nya", u"ニャ"}, {"nyi", u"ニィ"}, {"nyu", u"ニュ"}, {"nye", u"ニェ"}, {"nyo", u"ニョ"},
    {"ha", u"ハ"},   {"hi", u"ヒ"},   {"hu", u"フ"},   {"fu", u"フ"},   {"he", u"ヘ"},   {"ho", u"ホ"},
    {"hya", u"ヒャ"}, {"hyi", u"ヒィ"}, {"hyu", u"ヒュ"}, {"hye", u"ヒェ"}, {"hyo", u"ヒョ"},
    {"fa", u"ファ"}, {"fi", u"フィ"}, {"fe", u"フェ"}, {"fo", u"フォ"},
    {"fya", u"フャ"}, {"fyu", u"フュ"}, {"fyo", u"フョ"},
    {"ba", u"バ"},   {"bi", u"ビ"},   {"bu", u"ブ"},   {"be", u"ベ"},   {"bo", u"ボ"},
    {"bya", u"ビャ"}, {"byi", u"ビィ"}, {"byu", u"ビュ"}, {"bye", u"ビェ"}, {"byo", u"ビョ"},
    {"pa", u"パ"},   {"pi", u"ピ"},   {"pu", u"プ"},   {"pe", u"ペ"},   {"po", u"ポ"},
    {"pya", u"ピャ"}, {"pyi", u"ピィ"}, {"pyu", u"ピュ"}, {"pye", u"ピェ"}, {"pyo", u"ピョ"},
    {"ma", u"マ"},   {"mi", u"ミ"},   {"mu", u"ム"},   {"me", u"メ"},   {"mo", u"モ"},
    {"mya", u"ミャ"}, {"myi", u"ミィ"}, {"myu", u"ミュ"}, {"mye", u"ミェ"}, {"myo", u"ミョ"},
    {"ya", u"ヤ"},   {"yu", u"ユ"},   {"ye", u"イェ"}, {"yo", u"ヨ"},
    {"ra", u"ラ"},   {"ri", u"リ"},   {"ru", u"ル"},   {"re", u"レ"},   {"ro", u"ロ"},
    {"rya", u"リャ"}, {"ryi", u"リィ"}, {"ryu", u"リュ"}, {"rye", u"リェ"}, {"ryo", u"リョ"},
    {"wa", u"ワ"},   {"wi", u"ウィ"}, {"we", u"ウェ"}, {"wo", u"ヲ"},
    {"wha", u"ウァ"}, {"whi", u"ウィ"}, {"whe", u"ウェ"}, {"who", u"ウォ"},
    {"va", u"ヴァ"}, {"vi", u"ヴィ"}, {"vu", u"ヴ"},  {"ve", u"ヴェ"}, {"vo", u"ヴォ"},
    {"xa", u"ァ"},   {"xi", u"ィ"},   {"xu", u"ゥ"},   {"xe", u"ェ"},   {"xo", u"ォ"},
    {"la", u"ァ"},   {"li", u"ィ"},   {"lu", u"ゥ"},   {"le", u"ェ"},   {"lo", u"ォ"},
    {"xya", u"ャ"},  {"xyu", u"ュ"},  {"xyo", u"ョ"},  {"lya", u"ャ"},  {"lyu", u"ュ"},  {"lyo", u"ョ"},
    {"xtu", u"ッ"},  {"xtsu", u"ッ"}, {"ltu", u"ッ"},  {"ltsu", u"ッ"}, {"xwa", u"ヮ"},  {"lwa", u"ヮ"},
    {"xka", u"ヵ"},  {"xke", u"ヶ"},  {"lka", u"ヵ"},  {"lke", u"ヶ"},  {"xn", u"ン"},
};
// clang-format on
constexpr std::size_t kLongestSyllable = 4;

bool IsVowel(char16_t c) { return c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o'; }
bool IsLetter(char16_t c) { return c >= 'a' && c <= 'z'; }

// A word an input method would read as romaji: Latin letters, with "-" for
// the long vowel mark and "'" after an n.
bool IsRomajiWord(std::u16string_view w) {
    bool letters = false;
    for (char16_t c : w) {
        if (IsLetter(c)) {
            letters = true;
        } else if (c != '-' && c != '\'') {
            return false;
        }
    }
    return letters;
}

bool StartsWith(std::string_view s, std::u16string_view prefix) {
    if (prefix.size() > s.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (static_cast<char16_t>(U(s[i])) != prefix[i]) return false;
    return true;
}

// Every katakana an unfinished syllable at the end of a word may begin: the
// first kana of each syllable spelt on from it, ッ for a consonant that
// may be doubled, ン for an n.
std::u16string Unfinished(std::u16string_view rest) {
    std::u16string set;
    auto add = [&](char16_t k) {
        if (set.find(k) == std::u16string::npos) set += k;
    };
    for (const Syllable& s : kSyllables)
        if (s.romaji.size() > rest.size() && StartsWith(s.romaji, rest)) add(KatakanaCode(s.kana[0]));
    if (rest.size() == 1 && !IsVowel(rest[0]) && !set.empty()) add(rest[0] == 'n' ? kN : kSokuon);
    return set;
}

// The longest syllable spelt at the start of rest, or null.
const Syllable* SyllableAt(std::u16string_view rest) {
    const Syllable* best = nullptr;
    for (const Syllable& s : kSyllables) {
        if (s.romaji.size() <= rest.size() && s.romaji.size() <= kLongestSyllable &&
            StartsWith(s.romaji, rest.substr(0, s.romaji.size())) && (!best || s.romaji.size() > best->romaji.size()))
            best = &s;
    }
    return best;
}

// Readings of one word at most: each doubled n before a vowel splits the
// reading in two, so a word of many would otherwise cost exponential time.
constexpr int kMaxReadings = 8;

// Reads a romaji word into katakana readings. An n doubled before a vowel
// is read both ways (ン then the vowel, as input methods do; and ン then
// the na-row syllable, as users often mean it), as long as `readings`
// (the readings begun so far) stays under kMaxReadings.
void ReadRomaji(std::u16string_view w, std::size_t pos, std::vector<std::u16string> reading,
                std::vector<std::vector<std::u16string>>& out, int& readings) {
    auto one = [&](char16_t k) { reading.push_back(std::u16string(1, k)); };
    while (pos < w.size()) {
        const char16_t c = w[pos];
        const char16_t next = pos + 1 < w.size() ? w[pos + 1] : 0;
        if (c == '-') {
            one(kChoon);
            ++pos;
        } else if (c == '\'') {
            ++pos;
        } else if (c == 'n' && next == 'n') {
            one(kN);
            const char16_t after = pos + 2 < w.size() ? w[pos + 2] : 0;
            if ((IsVowel(after) || after == 'y') && readings < kMaxReadings) {
                ++readings;
                ReadRomaji(w, pos + 1, reading, out, readings);
            }
            pos += 2;
        } else if (c == 'n' && next != 0 && !IsVowel(next) && next != 'y') {
            // n before a consonant, "'" or "-" is ン (the "'" is skipped next).
            one(kN);
            ++pos;
        } else if (IsLetter(c) && !IsVowel(c) && c != 'n' &&
                   (next == c || (c == 't' && next == 'c' && pos + 2 < w.size() && w[pos + 2] == 'h'))) {
            one(kSokuon);  // a doubled consonant (and "tch") is a small ッ
            ++pos;
        } else if (const Syllable* s = SyllableAt(w.substr(pos))) {
            for (char16_t k : s->kana) one(KatakanaCode(k));
            pos += s->romaji.size();
        } else {
            std::u16string set = Unfinished(w.substr(pos));
            if (set.empty()) return;  // not romaji
            reading.push_back(std::move(set));
            break;
        }
    }
    if (!reading.empty()) out.push_back(std::move(reading));
}

bool IsBlankUnit(char16_t c) { return c <= 0x20; }

}  // namespace

std::u16string FoldForSearch(std::string_view sjis) {
    std::u16string out;
    out.reserve(sjis.size());
    for (std::size_t i = 0; i < sjis.size();) {
        const unsigned char b = U(sjis[i]);
        if (IsLeadByte(b)) {
            // A lead byte takes the next byte as its trail, whatever it is;
            // one at the very end stands alone.
            const unsigned char trail = i + 1 < sjis.size() ? U(sjis[i + 1]) : 0;
            out += FoldWide(static_cast<char16_t>(b << 8 | trail));
            i += 2;
            continue;
        }
        ++i;
        if (b >= 'A' && b <= 'Z') {
            out += static_cast<char16_t>(b + ('a' - 'A'));
        } else if (b >= 0xA1 && b <= 0xDF) {
            const bool mark = b == kHalfVoiced || b == kHalfSemiVoiced;
            const char16_t combined = mark && !out.empty() && out.back() >= kSmallA && out.back() <= kKatakanaLast
                                          ? Voiced(out.back(), b == kHalfSemiVoiced)
                                          : 0;
            if (combined) {
                out.back() = combined;
            } else {
                out += kHalfWidth[b - 0xA1];
            }
        } else {
            out += static_cast<char16_t>(b);
        }
    }
    return out;
}

SearchQuery::SearchQuery(std::string_view sjis) {
    const std::u16string folded = FoldForSearch(sjis);
    std::u16string_view rest(folded);
    while (!rest.empty()) {
        std::size_t b = 0;
        while (b < rest.size() && IsBlankUnit(rest[b])) ++b;
        std::size_t e = b;
        while (e < rest.size() && !IsBlankUnit(rest[e])) ++e;
        if (e > b) {
            Word word{std::u16string(rest.substr(b, e - b)), {}};
            int readings = 1;
            if (IsRomajiWord(word.literal)) ReadRomaji(word.literal, 0, {}, word.readings, readings);
            words_.push_back(std::move(word));
        }
        rest.remove_prefix(e);
    }
}

bool SearchQuery::HoldsReading(std::u16string_view folded, const Reading& reading) {
    const std::size_t m = reading.size();
    if (m == 0 || m > folded.size()) return false;
    for (std::size_t i = 0; i + m <= folded.size(); ++i) {
        std::size_t j = 0;
        while (j < m && reading[j].find(folded[i + j]) != std::u16string::npos) ++j;
        if (j == m) return true;
    }
    return false;
}

bool SearchQuery::Matches(std::u16string_view folded) const {
    for (const Word& word : words_) {
        if (folded.find(word.literal) != std::u16string_view::npos) continue;
        if (!std::any_of(word.readings.begin(), word.readings.end(),
                         [&](const Reading& r) { return HoldsReading(folded, r); }))
            return false;
    }
    return true;
}

void SearchList::Clear() {
    texts_.clear();
    folded_.clear();
}

void SearchList::Reserve(std::size_t lines) {
    texts_.reserve(lines);
    folded_.reserve(lines);
}

void SearchList::Add(std::string_view sjis) {
    texts_.emplace_back(sjis);
    folded_.push_back(FoldForSearch(sjis));
}

std::vector<int> SearchList::Matching(const SearchQuery& query) const {
    std::vector<int> rows;
    rows.reserve(folded_.size());
    for (std::size_t i = 0; i < folded_.size(); ++i)
        if (query.Empty() || query.Matches(folded_[i])) rows.push_back(static_cast<int>(i));
    return rows;
}

}  // namespace karvelo::text

/*
 * Turns a session into a JSON text and reads one back. ToJson builds an ordered object, with its
 * texts turned from Shift-JIS to UTF-8, and leaves out characters that have no resumable entry.
 * FromJson checks the size and the UTF-8 first, then parses through GuardedDom, which caps nesting
 * and the count of values. It then checks the "karvelo" marker and the version, and reads each
 * member through the Member/IntAt/TextAt helpers. Each helper throws SessionError with a path such
 * as "characters[2].resources[0].now". Members written from format 2 on are read only when the
 * file's version is 2 or more.
 */
#include "app/session.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "delivery/dest_edit_logic.h"
#include "editors/charactor_files.h"
#include "model/json_read.h"
#include "text/encoding.h"

namespace karvelo::session {

namespace {

using Json = nlohmann::ordered_json;

std::string Number(std::int64_t n) { return std::to_string(n); }

// ---------------------------------------------------------------- writing

std::string Utf8(std::string_view sjis) { return text::SjisToUtf8(sjis); }

// Gives the name each delivery kind has in the file; a kind not listed is written as "none", so it
// reads back as kKindNone.
const char* KindText(std::uint8_t kind) {
    // clang-format off
    switch (kind) {
        case delivery::kKindLimeChat2: return "LimeChat2";
        case delivery::kKindCHOCOA: return "CHOCOA";
        case delivery::kKindTakIRC: return "TakIRC";
        case delivery::kKindLimeChat1: return "LimeChat1";
        case delivery::kKindOtherWindow: return "other";
        default: return "none";
    }
    // clang-format on
}

// The inverse of KindText: each known kind, kKindNone included, is tried in turn; a text that
// names none of them gives nullopt, and ReadTarget refuses it.
std::optional<std::uint8_t> KindOf(std::string_view text) {
    for (std::uint8_t kind : {delivery::kKindNone, delivery::kKindLimeChat2, delivery::kKindCHOCOA,
                              delivery::kKindTakIRC, delivery::kKindLimeChat1, delivery::kKindOtherWindow})
        if (text == KindText(kind)) return kind;
    return std::nullopt;
}

// A negative rounds value is written as 0, because ReadModifier refuses anything below 0.
Json ModifierJson(const Modifier& m) {
    Json tags = Json::array();
    for (const std::string& tag : m.tags) tags.push_back(Utf8(tag));
    return Json{{"name", Utf8(m.name)},
                {"dice", m.dice},
                {"bonus", m.bonus},
                {"tags", std::move(tags)},
                {"rounds", std::max(0, m.rounds)},
                {"active", m.checked}};
}

// The initiative is written as null when there is none; "added" is written as at least -1, the
// lowest value ReadCharactor accepts.
Json CharactorJson(const Charactor& c) {
    Json resources = Json::array();
    for (const Resource& r : c.resources) resources.push_back(Json{{"now", r.now}, {"max", r.max}});
    Json modifiers = Json::array();
    for (const Modifier& m : c.modifiers) modifiers.push_back(ModifierJson(m));
    return Json{{"entry", Utf8(c.entry)},
                {"resources", std::move(resources)},
                {"modifiers", std::move(modifiers)},
                {"initiative", c.initiative ? Json(*c.initiative) : Json(nullptr)},
                {"added", std::max(-1, c.added)}};
}

// The virtual-key code is stored under "key", which ReadKey reads back in the range 0..255.
Json KeyJson(const hotkeys::Key& k) {
    return Json{{"on", k.on}, {"key", k.vk}, {"ctrl", k.ctrl}, {"shift", k.shift}, {"alt", k.alt}};
}

// ---------------------------------------------------------------- reading

// The parser's events into a document, refused beyond kMaxDepth levels and
// kMaxValues values before the parser goes on: memory stays in proportion to
// what is kept.
class GuardedDom : public jsonread::SaxTypes<Json> {
public:
    // With exceptions off, the DOM builder reports a bad event by returning false; it does not
    // throw, so the guard's flags and the syntax position can be read after the parse.
    explicit GuardedDom(Json& root) : dom_(root, /*allow_exceptions=*/false) {}

    // Each value is counted before it reaches the builder; returning false stops the parser at
    // once, so nothing past the limit is built.
    bool null() { return Count() && dom_.null(); }
    bool boolean(bool v) { return Count() && dom_.boolean(v); }
    bool number_integer(number_integer_t v) { return Count() && dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return Count() && dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return Count() && dom_.number_float(v, s); }
    bool string(string_t& v) { return Count() && dom_.string(v); }
    bool binary(binary_t& v) { return Count() && dom_.binary(v); }
    // Depth is checked before the count, so a too-deep container sets tooDeep and leaves tooMany
    // alone.
    bool start_object(std::size_t n) { return Deeper() && Count() && dom_.start_object(n); }
    // Keys are not counted: only values and containers are.
    bool key(string_t& k) { return dom_.key(k); }
    // The depth only comes down here, and only a container that was let in has a closing event,
    // because a refusal ends the parse.
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return Deeper() && Count() && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    // The byte position is kept so that FromJson can name the line; returning false ends the
    // parse.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        syntaxPosition_ = position;
        return false;
    }

    bool tooDeep = false;
    bool tooMany = false;
    std::size_t SyntaxPosition() const { return syntaxPosition_; }

private:
    // values_ counts every scalar and every container. The first value past kMaxValues sets
    // tooMany, so exactly kMaxValues values are accepted.
    bool Count() {
        if (++values_ <= kMaxValues) return true;
        tooMany = true;
        return false;
    }
    bool Deeper() {
        if (++depth_ <= kMaxDepth) return true;
        tooDeep = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int depth_ = 0;
    std::size_t values_ = 0;
    std::size_t syntaxPosition_ = 0;
};

// Every fault in reading ends here, as a SessionError carrying the message shown to the user.
[[noreturn]] void Refuse(const std::string& message) { throw SessionError(message); }

// The top level has an empty path, so Join("", "turn") gives "turn", Join("turn", "adHoc") gives
// "turn.adHoc", and Index then gives "turn.adHoc[2]".
std::string Join(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }
std::string Index(const std::string& path, std::size_t i) {
    return path + "[" + Number(static_cast<std::int64_t>(i)) + "]";
}

[[noreturn]] void WrongType(const std::string& path, const char* want) {
    Refuse("「" + path + "」の型が正しくありません（" + want + "でなければなりません）");
}

// A missing member is refused with its full path. Optional members are checked with contains()
// before this is called.
const Json& Member(const Json& object, const std::string& path, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) Refuse("「" + Join(path, key) + "」がありません");
    return *it;
}

const Json& ObjectAt(const Json& object, const std::string& path, const char* key) {
    const Json& v = Member(object, path, key);
    if (!v.is_object()) WrongType(Join(path, key), "オブジェクト");
    return v;
}

// The size is checked before any element is read, so an oversized array is refused as a whole.
const Json& ArrayAt(const Json& object, const std::string& path, const char* key, std::size_t maxItems,
                    const char* tooMany) {
    const Json& v = Member(object, path, key);
    if (!v.is_array()) WrongType(Join(path, key), "配列");
    if (v.size() > maxItems)
        Refuse(std::string(tooMany) + "（" + Number(static_cast<std::int64_t>(maxItems)) + "まで）");
    return v;
}

// The bounds default to the whole 32-bit range; callers narrow them, as "rounds" takes lo = 0 and
// "current" takes -1..count-1.
std::int32_t IntAt(const Json& object, const std::string& path, const char* key,
                   std::int32_t lo = std::numeric_limits<std::int32_t>::min(),
                   std::int32_t hi = std::numeric_limits<std::int32_t>::max()) {
    const Json& v = Member(object, path, key);
    if (!v.is_number_integer()) WrongType(Join(path, key), "整数");
    // The parser keeps every number without a sign as unsigned.
    const bool huge = v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX);
    const std::int64_t n = huge                     ? 0
                           : v.is_number_unsigned() ? static_cast<std::int64_t>(v.get<std::uint64_t>())
                                                    : v.get<std::int64_t>();
    if (huge || n < lo || n > hi)
        Refuse("「" + Join(path, key) + "」は" + Number(lo) + "～" + Number(hi) + "の整数でなければなりません");
    return static_cast<std::int32_t>(n);
}

// Only true and false are accepted; 0, 1 and strings are refused as the wrong type.
bool BoolAt(const Json& object, const std::string& path, const char* key) {
    const Json& v = Member(object, path, key);
    if (!v.is_boolean()) WrongType(Join(path, key), "true か false");
    return v.get<bool>();
}

// UTF-8 in the file, Shift-JIS in the program. A character Shift-JIS has no
// code for (the file was edited by hand) becomes "?".
std::string SjisOf(const Json& v, const std::string& path) {
    if (!v.is_string()) WrongType(path, "文字列");
    return text::Utf8ToSjis(v.get_ref<const std::string&>()).text;
}

std::string TextAt(const Json& object, const std::string& path, const char* key) {
    return SjisOf(Member(object, path, key), Join(path, key));
}

// A name, a tag: one line of text.
std::string LineAt(const Json& object, const std::string& path, const char* key) {
    std::string s = TextAt(object, path, key);
    // Any byte below 0x20 (tab, CR, LF among them) refuses the value, so names stay on one line.
    if (std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        Refuse("「" + Join(path, key) + "」に改行や制御文字があります");
    return s;
}

// dice and bonus take any 32-bit value here. Tags must be non-empty with no control bytes, and
// there may be at most kMaxTags of them; rounds must be 0 or more.
Modifier ReadModifier(const Json& v, const std::string& path) {
    if (!v.is_object()) WrongType(path, "オブジェクト");
    Modifier m;
    m.name = LineAt(v, path, "name");
    m.dice = IntAt(v, path, "dice");
    m.bonus = IntAt(v, path, "bonus");
    const Json& tags = ArrayAt(v, path, "tags", kMaxTags, "タグが多すぎます");
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const std::string at = Index(Join(path, "tags"), i);
        std::string tag = SjisOf(tags[i], at);
        if (tag.empty() ||
            std::any_of(tag.begin(), tag.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            Refuse("「" + at + "」はタグとして使えません");
        m.tags.push_back(std::move(tag));
    }
    m.rounds = IntAt(v, path, "rounds", 0);
    m.checked = BoolAt(v, path, "active");
    return m;
}

hotkeys::Key ReadKey(const Json& v, const std::string& path) {
    if (!v.is_object()) WrongType(path, "オブジェクト");
    hotkeys::Key k;
    k.on = BoolAt(v, path, "on");
    // The range 0..255 makes the cast to uint8 lossless.
    k.vk = static_cast<std::uint8_t>(IntAt(v, path, "key", 0, 255));
    k.ctrl = BoolAt(v, path, "ctrl");
    k.shift = BoolAt(v, path, "shift");
    k.alt = BoolAt(v, path, "alt");
    return k;
}

// The entry must be resumable, the same test ToJson uses to decide which characters it writes.
Charactor ReadCharactor(const Json& v, const std::string& path, int version) {
    if (!v.is_object()) WrongType(path, "オブジェクト");
    Charactor c;
    c.entry = TextAt(v, path, "entry");
    if (!IsResumableEntry(c.entry))
        Refuse("「" + Join(path, "entry") + "」はキャラクターのファイルの名前として使えません（\"" + c.entry + "\"）");
    const Json& resources = ArrayAt(v, path, "resources", ParamCount, "resources が多すぎます");
    // ArrayAt has already refused more than ParamCount resources; this refuses fewer, so each of
    // the ParamCount slots is filled.
    if (resources.size() != static_cast<std::size_t>(ParamCount))
        Refuse("「" + Join(path, "resources") + "」は" + Number(ParamCount) + "つでなければなりません");
    for (std::size_t k = 0; k < resources.size(); ++k) {
        const std::string at = Index(Join(path, "resources"), k);
        if (!resources[k].is_object()) WrongType(at, "オブジェクト");
        c.resources[k].now = IntAt(resources[k], at, "now");
        c.resources[k].max = IntAt(resources[k], at, "max");
    }
    const Json& modifiers = ArrayAt(v, path, "modifiers", kMaxModifiers, "追加効果が多すぎます");
    for (std::size_t i = 0; i < modifiers.size(); ++i)
        c.modifiers.push_back(ReadModifier(modifiers[i], Index(Join(path, "modifiers"), i)));
    // A version 1 file has neither "initiative" nor "added", so both keep the Charactor's
    // defaults; in version 2, a null initiative leaves it unset.
    if (version >= 2) {
        if (!Member(v, path, "initiative").is_null()) c.initiative = IntAt(v, path, "initiative");
        c.added = IntAt(v, path, "added", -1);
    }
    return c;
}

// The kind must name a known kind. exe must be one line, while title is read with TextAt and takes
// any text.
Target ReadTarget(const Json& v, const std::string& path) {
    Target t;
    const std::string kind = TextAt(v, path, "kind");
    std::optional<std::uint8_t> k = KindOf(kind);
    if (!k) Refuse("「" + Join(path, "kind") + "」は送り先の種類ではありません（\"" + kind + "\"）");
    t.kind = *k;
    t.exe = LineAt(v, path, "exe");
    t.title = TextAt(v, path, "title");
    t.clipboard = BoolAt(v, path, "clipboard");
    return t;
}

Turn ReadTurn(const Json& v, const std::string& path) {
    Turn t;
    t.fate = BoolAt(v, path, "fate");
    t.fateCount = IntAt(v, path, "fateCount");
    const Json& adHoc = ArrayAt(v, path, "adHoc", 3, "adHoc が多すぎます");
    // ArrayAt caps adHoc at 3; this refuses fewer, so all three slots are read.
    if (adHoc.size() != 3) Refuse("「" + Join(path, "adHoc") + "」は3つでなければなりません");
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string at = Index(Join(path, "adHoc"), k);
        if (!adHoc[k].is_object()) WrongType(at, "オブジェクト");
        t.adHoc[k].on = BoolAt(adHoc[k], at, "on");
        t.adHoc[k].dice = IntAt(adHoc[k], at, "dice");
        t.adHoc[k].bonus = IntAt(adHoc[k], at, "bonus");
        t.adHoc[k].note = TextAt(adHoc[k], at, "note");
    }
    t.swapped = BoolAt(v, path, "swap");
    return t;
}

// "window" must be present, but null means no placement is known and every field keeps its
// default.
Placement ReadPlacement(const Json& root) {
    Placement p;
    const Json& v = Member(root, "", "window");
    if (v.is_null()) return p;
    if (!v.is_object()) WrongType("window", "オブジェクトか null");
    // 1 << 20 is 1048576 pixels either way; width and height must be at least 1, and dpi must be
    // 24..2400.
    constexpr std::int32_t kMaxPixels = 1 << 20;
    p.known = true;
    p.left = IntAt(v, "window", "left", -kMaxPixels, kMaxPixels);
    p.top = IntAt(v, "window", "top", -kMaxPixels, kMaxPixels);
    p.width = IntAt(v, "window", "width", 1, kMaxPixels);
    p.height = IntAt(v, "window", "height", 1, kMaxPixels);
    p.maximized = BoolAt(v, "window", "maximized");
    p.gmListWidth = IntAt(v, "window", "gmListWidth", 0, kMaxPixels);
    p.bottomHeight = IntAt(v, "window", "bottomHeight", 0, kMaxPixels);
    p.dpi = IntAt(v, "window", "dpi", 24, 2400);
    return p;
}

Json PlacementJson(const Placement& p) {
    // An unknown placement is written as null, which ReadPlacement reads back as unknown.
    if (!p.known) return nullptr;
    return Json{{"left", p.left},
                {"top", p.top},
                {"width", p.width},
                {"height", p.height},
                {"maximized", p.maximized},
                {"gmListWidth", p.gmListWidth},
                {"bottomHeight", p.bottomHeight},
                {"dpi", p.dpi}};
}

}  // namespace

bool IsResumableEntry(std::string_view sjis) { return charaform::IsValidEntryName(sjis); }

// kKindNone gives an empty name. Another window uses its exe, and other kinds use KindName; a
// title follows after ":", so exe "x.exe" with title "chat" gives "x.exe:chat".
std::string TargetName(const Target& t) {
    if (t.kind == delivery::kKindNone) return {};
    std::string name = t.kind == delivery::kKindOtherWindow ? t.exe : delivery::KindName(t.kind);
    if (!t.title.empty()) name += ":" + t.title;
    return name;
}

std::string ToJson(const Session& s) {
    Json characters = Json::array();
    std::int32_t current = -1, turnHolder = -1;
    // current and turnHolder are moved to the indices the written array has. With entries [valid,
    // empty, valid] and current 2, the file holds current 1; a current that was left out becomes
    // -1.
    for (std::size_t i = 0; i < s.charactors.size(); ++i) {
        const Charactor& c = s.charactors[i];
        // A character that came from no entry (the dialog's OK with none
        // open) has no file to come back from.
        if (!IsResumableEntry(c.entry)) continue;
        if (static_cast<std::int32_t>(i) == s.current) current = static_cast<std::int32_t>(characters.size());
        if (static_cast<std::int32_t>(i) == s.turnHolder) turnHolder = static_cast<std::int32_t>(characters.size());
        characters.push_back(CharactorJson(c));
    }
    Json adHoc = Json::array();
    for (const AdHoc& a : s.turn.adHoc)
        adHoc.push_back(Json{{"on", a.on}, {"dice", a.dice}, {"bonus", a.bonus}, {"note", Utf8(a.note)}});
    Json root{
        {"karvelo", "session"},
        {"version", kFormatVersion},
        {"mode", s.gmMode ? "GM" : "PL"},
        {"target", Json{{"kind", KindText(s.target.kind)},
                        {"exe", Utf8(s.target.exe)},
                        {"title", Utf8(s.target.title)},
                        {"clipboard", s.target.clipboard}}},
        {"characters", std::move(characters)},
        {"current", current},
        {"round", std::max(0, s.round)},
        {"turn", Json{{"fate", s.turn.fate},
                      {"fateCount", s.turn.fateCount},
                      {"adHoc", std::move(adHoc)},
                      {"swap", s.turn.swapped}}},
        {"command", Utf8(s.command)},
        {"commandEdited", s.commandEdited},
        {"macro", std::max(-1, s.macro)},
        {"macroLine", Utf8(s.macroLine)},
        {"announceStatus", s.announceStatus},
        {"initiativeName", Utf8(s.initiativeName)},
        {"orderByInitiative", s.orderByInitiative},
        {"turnHolder", turnHolder},
        {"hotKeys", Json{{"front", KeyJson(s.frontKey)}, {"send", KeyJson(s.sendKey)}}},
        {"search", Utf8(s.search)},
        {"window", PlacementJson(s.window)},
        {"characterDialog", Utf8(s.charactorDialogEntry)},
    };
    // One tab per level of indent. ensure_ascii false keeps the UTF-8 as it is, and the replace
    // handler substitutes bytes that are not valid UTF-8 rather than throwing. A newline ends the
    // file.
    return root.dump(1, '\t', /*ensure_ascii=*/false, Json::error_handler_t::replace) + "\n";
}

Session FromJson(std::string_view bytes) {
    // The size is checked before the bytes are scanned or parsed, so an oversized file costs no
    // parsing.
    if (bytes.size() > kMaxFileBytes)
        Refuse("ファイルが大きすぎます（" + Number(static_cast<std::int64_t>(kMaxFileBytes >> 20)) + "MBまで）");
    if (!text::IsUtf8(bytes)) Refuse("UTF-8として読めない文字があります");
    Json root;
    GuardedDom dom(root);
    const bool parsed = jsonread::SaxParse<Json>(bytes, dom);
    // The guard's flags are checked before the parse result, because a refusal by the guard also
    // makes the parse fail and should not be reported as a syntax error.
    if (dom.tooDeep) Refuse("入れ子が深すぎます（" + Number(kMaxDepth) + "段まで）");
    if (dom.tooMany) Refuse("項目が多すぎます（合わせて" + Number(static_cast<std::int64_t>(kMaxValues)) + "まで）");
    if (!parsed) {
        const auto line = static_cast<std::int64_t>(jsonread::LineOf(bytes, dom.SyntaxPosition()));
        Refuse("JSONとして読み込めません（" + Number(line) + "行目）");
    }
    // The root must be an object whose "karvelo" member is the string "session"; anything else is
    // not a session.
    if (!root.is_object()) Refuse("Karvelo のセッションではありません");
    auto marker = root.find("karvelo");
    if (marker == root.end() || !marker->is_string() || marker->get_ref<const std::string&>() != "session")
        Refuse("Karvelo のセッションではありません");
    // The version must be present and at least 1; a version above kFormatVersion is refused, and
    // an older one is read with only the members it had.
    const std::int32_t version = IntAt(root, "", "version", 1);
    if (version > kFormatVersion)
        Refuse("新しい版の Karvelo のセッションです（形式 " + Number(version) + "。この版が読めるのは形式 " +
               Number(kFormatVersion) + " までです）");

    Session s;
    const std::string mode = TextAt(root, "", "mode");
    if (mode != "PL" && mode != "GM") Refuse("「mode」は \"PL\" か \"GM\" でなければなりません");
    s.gmMode = mode == "GM";
    s.target = ReadTarget(ObjectAt(root, "", "target"), "target");
    const Json& characters = ArrayAt(root, "", "characters", kMaxCharactors, "キャラクターが多すぎます");
    for (std::size_t i = 0; i < characters.size(); ++i)
        s.charactors.push_back(ReadCharactor(characters[i], Index("characters", i), version));
    // With no characters the range is -1..-1, so only -1 is accepted.
    s.current = IntAt(root, "", "current", -1, static_cast<std::int32_t>(s.charactors.size()) - 1);
    s.round = IntAt(root, "", "round", 0);
    s.turn = ReadTurn(ObjectAt(root, "", "turn"), "turn");
    s.command = TextAt(root, "", "command");
    s.macro = IntAt(root, "", "macro", -1);
    // These members came with format 2; in a version 1 file they keep the Session's defaults.
    if (version >= 2) {
        s.commandEdited = BoolAt(root, "", "commandEdited");
        s.macroLine = TextAt(root, "", "macroLine");
        s.announceStatus = BoolAt(root, "", "announceStatus");
        s.initiativeName = LineAt(root, "", "initiativeName");
        s.orderByInitiative = BoolAt(root, "", "orderByInitiative");
        s.turnHolder = IntAt(root, "", "turnHolder", -1, static_cast<std::int32_t>(s.charactors.size()) - 1);
        const Json& keys = ObjectAt(root, "", "hotKeys");
        s.frontKey = ReadKey(ObjectAt(keys, "hotKeys", "front"), "hotKeys.front");
        s.sendKey = ReadKey(ObjectAt(keys, "hotKeys", "send"), "hotKeys.send");
    }
    // "search" may be absent in any version; when absent, the default stays.
    if (root.contains("search")) s.search = TextAt(root, "", "search");
    s.window = ReadPlacement(root);
    s.charactorDialogEntry = TextAt(root, "", "characterDialog");
    // The dialog looks the entry up among its files; one that could not be a
    // file name is no entry at all.
    if (!s.charactorDialogEntry.empty() && !IsResumableEntry(s.charactorDialogEntry)) s.charactorDialogEntry.clear();
    return s;
}

}  // namespace karvelo::session

#include "CatalogueJson.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "LevelJson.h"
#include "LevelJsonDetail.h"
#include "platform/Log.h"

namespace plimsy {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

std::string Key(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }
std::string At(const std::string& where, size_t index) { return where + "[" + std::to_string(index) + "]"; }

[[noreturn]] void Fail(const std::string& where, const std::string& problem) {
    throw DataError((where.empty() ? std::string("top level") : where) + ": " + problem);
}

// A member that is absent or null keeps its default.
const json* Member(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

void ExpectObject(const json& value, const std::string& where) {
    if (!value.is_object()) Fail(where, std::string("expected an object, got ") + value.type_name());
}

void ReadBool(const json& object, const char* key, const std::string& where, bool& out) {
    const json* v = Member(object, key);
    if (!v) return;
    if (!v->is_boolean()) Fail(Key(where, key), std::string("expected true or false, got ") + v->type_name());
    out = v->get<bool>();
}

int32_t ToInt32(const json& v, const std::string& where) {
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            Fail(where, "number out of range");
        return static_cast<int32_t>(v.get<uint64_t>());
    }
    if (v.is_number_integer()) {
        const auto i = v.get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
            Fail(where, "number out of range");
        return static_cast<int32_t>(i);
    }
    if (v.is_number_float()) {
        // 3.0 is as good as 3; 3.5 is a mistake worth reporting.
        const double d = v.get<double>();
        if (!(d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max()) ||
            d != std::trunc(d))
            Fail(where, "expected an integer");
        return static_cast<int32_t>(d);
    }
    Fail(where, std::string("expected an integer, got ") + v.type_name());
}

void ReadInt(const json& object, const char* key, const std::string& where, int32_t& out) {
    if (const json* v = Member(object, key)) out = ToInt32(*v, Key(where, key));
}

void ReadString(const json& object, const char* key, const std::string& where, std::string& out) {
    const json* v = Member(object, key);
    if (!v) return;
    if (!v->is_string()) Fail(Key(where, key), std::string("expected a string, got ") + v->type_name());
    out = v->get<std::string>();
}

void ReadGrid(const json& object, const char* key, const std::string& where, GridPosition& out) {
    const json* v = Member(object, key);
    if (!v) return;
    const std::string here = Key(where, key);
    ExpectObject(*v, here);
    ReadInt(*v, "x", here, out.x);
    ReadInt(*v, "y", here, out.y);
}

const json* ReadArray(const json& object, const char* key, const std::string& where) {
    const json* v = Member(object, key);
    if (v && !v->is_array()) Fail(Key(where, key), std::string("expected an array, got ") + v->type_name());
    return v;
}

// Enumerations are stored as numbers; their names are accepted too, which reads better in
// hand-written catalogues.
template <class E>
E ReadEnumValue(const json& v, const std::string& where, int count, const char* what, E (*byName)(const std::string&, bool&)) {
    if (v.is_string()) {
        bool ok = false;
        E e = byName(v.get<std::string>(), ok);
        if (!ok) Fail(where, std::string("unknown ") + what + " \"" + v.get<std::string>() + "\"");
        return e;
    }
    if (!v.is_number()) Fail(where, std::string("expected a ") + what + ", got " + v.type_name());
    const int32_t n = ToInt32(v, where);
    if (n < 0 || n >= count)
        Fail(where, std::string("expected a ") + what + " 0-" + std::to_string(count - 1) + ", found " +
                        std::to_string(n));
    return static_cast<E>(n);
}

Difficulty DifficultyByName(const std::string& s, bool& ok) {
    auto d = ParseDifficulty(s);
    ok = d.has_value();
    return d.value_or(Difficulty::Easy);
}

LanguageCode LanguageByName(const std::string& s, bool& ok) {
    auto c = ParseLanguage(s);
    ok = c.has_value();
    return c.value_or(LanguageCode::English);
}

constexpr const char* kModeNames[] = {"Core", "Daily", "Event"};

GameModeType ModeByName(const std::string& s, bool& ok) {
    for (int i = 0; i < 3; ++i)
        if (s == kModeNames[i]) {
            ok = true;
            return static_cast<GameModeType>(i);
        }
    ok = false;
    return GameModeType::Core;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Color ReadColorValue(const json& v, const std::string& where) {
    constexpr const char* kExpected = "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] with components 0-1";
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Fail(where, kExpected);
        float parts[4] = {1, 1, 1, 1};
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) Fail(where, kExpected);
            parts[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return {parts[0], parts[1], parts[2], parts[3]};
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) Fail(where, kExpected);
    float parts[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) Fail(where, kExpected);
        const double d = v[i].get<double>();
        if (!(d >= 0.0 && d <= 1.0)) Fail(where, kExpected);
        parts[i] = static_cast<float>(d);
    }
    return {parts[0], parts[1], parts[2], parts[3]};
}

void ReadColor(const json& object, const char* key, const std::string& where, Color& out) {
    if (const json* v = Member(object, key)) out = ReadColorValue(*v, Key(where, key));
}

// Level files named by overrides: resolved against the catalogue's folder, never outside it,
// and read once however many overrides share one.
struct LoadContext {
    fs::path baseDir;
    std::map<std::string, std::shared_ptr<LevelDefinition>> levelsByRef;
};

std::shared_ptr<LevelDefinition> LoadLevelRef(const std::string& ref, const std::string& where, LoadContext& ctx) {
    if (auto it = ctx.levelsByRef.find(ref); it != ctx.levelsByRef.end()) return it->second;
    const fs::path relative(ref);
    bool inside = !ref.empty() && !relative.has_root_name() && !relative.has_root_directory();
    for (const auto& part : relative)
        if (part == "..") inside = false;
    if (!inside) Fail(where, "must name a level file inside the catalogue's folder, found \"" + ref + "\"");
    const fs::path full = ctx.baseDir.empty() ? relative : ctx.baseDir / relative;
    std::ifstream in(full, std::ios::binary);
    if (!in) Fail(where, ref + ": cannot open: " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    std::shared_ptr<LevelDefinition> level;
    try {
        level = std::make_shared<LevelDefinition>(LevelFromJson(text.str()));
    } catch (const DataError& e) {
        Fail(where, ref + ": " + e.what());
    }
    ctx.levelsByRef.emplace(ref, level);
    return level;
}

OverrideLanguageLevels ReadOverride(const json& v, const std::string& where, LoadContext& ctx) {
    ExpectObject(v, where);
    OverrideLanguageLevels o;
    if (const json* c = Member(v, "code")) o.code = ReadEnumValue<LanguageCode>(*c, Key(where, "code"), kLanguageCount, "language", LanguageByName);
    ReadBool(v, "allLanguages", where, o.allLanguages);
    ReadString(v, "levelRef", where, o.levelRef);
    const json* level = Member(v, "level");
    if (level && !o.levelRef.empty()) Fail(where, "give either \"level\" or \"levelRef\", not both");
    if (level) {
        ExpectObject(*level, Key(where, "level"));
        try {
            o.level = std::make_shared<LevelDefinition>(LevelFromJsonValue(*level));
        } catch (const DataError& e) {
            Fail(Key(where, "level"), e.what());
        }
    } else if (!o.levelRef.empty()) {
        o.level = LoadLevelRef(o.levelRef, Key(where, "levelRef"), ctx);
    }
    return o;
}

LevelTemplate ReadTemplate(const json& v, const std::string& where, LoadContext& ctx) {
    ExpectObject(v, where);
    LevelTemplate t;
    if (const json* d = Member(v, "difficulty"))
        t.difficulty = ReadEnumValue<Difficulty>(*d, Key(where, "difficulty"), 3, "difficulty", DifficultyByName);
    ReadGrid(v, "boardSize", where, t.boardSize);
    ReadBool(v, "RandomDifficulty", where, t.RandomDifficulty);
    ReadBool(v, "NounSet2Levels", where, t.NounSet2Levels);
    ReadBool(v, "RandomSize", where, t.RandomSize);
    ReadGrid(v, "WidthRange", where, t.WidthRange);
    ReadGrid(v, "HeightRange", where, t.HeightRange);
    ReadBool(v, "EnableLevelOverrides", where, t.EnableLevelOverrides);
    if (const json* list = ReadArray(v, "overrideLevels", where)) {
        const std::string here = Key(where, "overrideLevels");
        for (size_t i = 0; i < list->size(); ++i) t.overrideLevels.push_back(ReadOverride((*list)[i], At(here, i), ctx));
    }
    return t;
}

std::optional<LanguageCode> LanguageByLocaleOrName(const std::string& key) {
    for (int i = 0; i < kLanguageCount; ++i)
        if (LanguageLocale(static_cast<LanguageCode>(i)) == key) return static_cast<LanguageCode>(i);
    return ParseLanguage(key);
}

PackVisuals ReadVisuals(const json& v, const std::string& where) {
    ExpectObject(v, where);
    PackVisuals p;
    ReadString(v, "image", where, p.image);
    ReadColor(v, "color", where, p.color);
    ReadColor(v, "overrideLevelColor", where, p.overrideLevelColor);
    ReadString(v, "particles", where, p.particles);
    return p;
}

LevelPack ReadPack(const json& v, const std::string& where, LoadContext& ctx) {
    ExpectObject(v, where);
    LevelPack p;
    ReadInt(v, "id", where, p.id);
    if (const json* visuals = Member(v, "packVisuals")) p.packVisuals = ReadVisuals(*visuals, Key(where, "packVisuals"));
    ReadString(v, "background", where, p.background);
    ReadString(v, "packName", where, p.packName);
    if (const json* names = Member(v, "packNames")) {
        const std::string here = Key(where, "packNames");
        ExpectObject(*names, here);
        for (const auto& [key, text] : names->items()) {
            const auto code = LanguageByLocaleOrName(key);
            if (!code) Fail(here, "unknown language \"" + key + "\" (expected en, sv, fr, de, no, es, it, da)");
            if (!text.is_string()) Fail(here + "." + key, std::string("expected a string, got ") + text.type_name());
            p.packNames[*code] = text.get<std::string>();
        }
    }
    ReadBool(v, "comingSoonPack", where, p.comingSoonPack);
    if (const json* list = ReadArray(v, "packLevels", where)) {
        const std::string here = Key(where, "packLevels");
        p.packLevels.clear();
        for (size_t i = 0; i < list->size(); ++i) p.packLevels.push_back(ReadTemplate((*list)[i], At(here, i), ctx));
    }
    return p;
}

PackCollection ReadCollection(const json& v, const std::string& where, LoadContext& ctx) {
    ExpectObject(v, where);
    PackCollection c;
    if (const json* t = Member(v, "packType"))
        c.packType = ReadEnumValue<GameModeType>(*t, Key(where, "packType"), 3, "game mode type", ModeByName);
    if (const json* list = ReadArray(v, "packs", where)) {
        const std::string here = Key(where, "packs");
        for (size_t i = 0; i < list->size(); ++i) c.packs.push_back(ReadPack((*list)[i], At(here, i), ctx));
    }
    return c;
}

// --- writing ---

json GridToJson(const GridPosition& p) { return json{{"x", p.x}, {"y", p.y}}; }

json ColorToJson(const Color& c) {
    const float parts[4] = {c.r, c.g, c.b, c.a};
    bool exact = true;
    int bytes[4];
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<int>(std::lround(parts[i] * 255.0f));
        exact = exact && bytes[i] >= 0 && bytes[i] <= 255 && static_cast<float>(bytes[i]) / 255.0f == parts[i];
    }
    if (exact) {
        char hex[10];
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2], bytes[3]);
        return hex;
    }
    json a = json::array();
    for (float f : parts) a.push_back(std::round(static_cast<double>(f) * 1e6) / 1e6);
    return a;
}

json TemplateToJson(const LevelTemplate& t) {
    json overrides = json::array();
    for (const auto& o : t.overrideLevels) {
        json entry{{"code", static_cast<int>(o.code)}, {"allLanguages", o.allLanguages}};
        if (!o.levelRef.empty())
            entry["levelRef"] = o.levelRef;
        else if (o.level)
            entry["level"] = LevelToJsonValue(*o.level);
        overrides.push_back(std::move(entry));
    }
    return json{{"difficulty", static_cast<int>(t.difficulty)},
                {"boardSize", GridToJson(t.boardSize)},
                {"RandomDifficulty", t.RandomDifficulty},
                {"NounSet2Levels", t.NounSet2Levels},
                {"RandomSize", t.RandomSize},
                {"WidthRange", GridToJson(t.WidthRange)},
                {"HeightRange", GridToJson(t.HeightRange)},
                {"EnableLevelOverrides", t.EnableLevelOverrides},
                {"overrideLevels", std::move(overrides)}};
}

json PackToJson(const LevelPack& p) {
    json names = json::object();
    for (const auto& [code, text] : p.packNames) names[std::string(LanguageLocale(code))] = text;
    json levels = json::array();
    for (const auto& t : p.packLevels) levels.push_back(TemplateToJson(t));
    return json{{"id", p.id},
                {"packVisuals",
                 {{"image", p.packVisuals.image},
                  {"color", ColorToJson(p.packVisuals.color)},
                  {"overrideLevelColor", ColorToJson(p.packVisuals.overrideLevelColor)},
                  {"particles", p.packVisuals.particles}}},
                {"background", p.background},
                {"packName", p.packName},
                {"packNames", std::move(names)},
                {"comingSoonPack", p.comingSoonPack},
                {"packLevels", std::move(levels)}};
}

json CollectionToJson(const PackCollection& c) {
    json packs = json::array();
    for (const auto& p : c.packs) packs.push_back(PackToJson(p));
    return json{{"packType", static_cast<int>(c.packType)}, {"packs", std::move(packs)}};
}

// --- validation ---

void CheckRange(const GridPosition& range, const std::string& where) {
    if (range.x < 1 || range.y > kMaxBoardSide || range.x > range.y)
        Fail(where, "expected 1 <= minimum <= maximum <= " + std::to_string(kMaxBoardSide) + ", found (" +
                        std::to_string(range.x) + ", " + std::to_string(range.y) + ")");
}

void CheckTemplate(const LevelTemplate& t, const std::string& where) {
    if (static_cast<int>(t.difficulty) < 0 || static_cast<int>(t.difficulty) > 2)
        Fail(Key(where, "difficulty"), "expected a difficulty 0-2");
    const GridPosition& s = t.boardSize;
    if (s.x < 1 || s.y < 1 || s.x > kMaxBoardSide || s.y > kMaxBoardSide)
        Fail(Key(where, "boardSize"), "width and height must be 1-" + std::to_string(kMaxBoardSide) + ", found " +
                                          std::to_string(s.x) + " x " + std::to_string(s.y));
    CheckRange(t.WidthRange, Key(where, "WidthRange"));
    CheckRange(t.HeightRange, Key(where, "HeightRange"));
    for (size_t i = 0; i < t.overrideLevels.size(); ++i) {
        const auto& o = t.overrideLevels[i];
        const std::string here = At(Key(where, "overrideLevels"), i);
        if (static_cast<int>(o.code) < 0 || static_cast<int>(o.code) >= kLanguageCount)
            Fail(Key(here, "code"), "expected a language 0-" + std::to_string(kLanguageCount - 1));
        if (!o.level) {
            // Play returns an all-languages entry's level without looking: it must be there.
            if (o.allLanguages) Fail(here, "an entry for all languages needs a level (\"level\" or \"levelRef\")");
            continue;
        }
        if (auto problem = CheckLevelShape(*o.level))
            Fail(o.levelRef.empty() ? Key(here, "level") : Key(here, "levelRef") + " (" + o.levelRef + ")", *problem);
    }
}

void CheckCollection(const PackCollection& c, const std::string& where, bool idsMustRunOn) {
    if (static_cast<int>(c.packType) < 0 || static_cast<int>(c.packType) > 2)
        Fail(Key(where, "packType"), "expected a game mode type 0-2");
    for (size_t i = 0; i < c.packs.size(); ++i) {
        const LevelPack& p = c.packs[i];
        const std::string here = At(Key(where, "packs"), i);
        // Play finds the next pack as id + 1, so a gap or repeat would skip or replay packs.
        if (idsMustRunOn && i > 0 && static_cast<int64_t>(p.id) != static_cast<int64_t>(c.packs[i - 1].id) + 1)
            Fail(Key(here, "id"), "expected " + std::to_string(static_cast<int64_t>(c.packs[i - 1].id) + 1) +
                                      " (pack ids run on by one within a collection), found " + std::to_string(p.id));
        for (size_t j = 0; j < p.packLevels.size(); ++j) CheckTemplate(p.packLevels[j], At(Key(here, "packLevels"), j));
    }
}

// A catalogue with inline override levels nests about fifteen deep; a far deeper document is
// broken or hostile, and refusing it up front keeps the recursive parser off the stack's end.
constexpr int kMaxNesting = 64;

int NestingDepth(std::string_view text) {
    int depth = 0, maxDepth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            maxDepth = std::max(maxDepth, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return maxDepth;
}

}  // namespace

std::vector<std::string> ValidateCatalogue(const GamePackBundle& bundle) {
    std::vector<std::string> warnings;
    int64_t expectedId = 0;
    for (size_t i = 0; i < bundle.allGamePacks.size(); ++i) {
        const PackCollection& c = bundle.allGamePacks[i];
        const std::string where = At("allGamePacks", i);
        CheckCollection(c, where, true);
        if (!c.packs.empty() && c.packs.front().id != expectedId)
            warnings.push_back(where + ".packs[0].id: " + std::to_string(c.packs.front().id) +
                               " where the packs before it lead to " + std::to_string(expectedId) +
                               "; the pack lookup of play expects ids 0, 1, 2, ... across collections");
        if (!c.packs.empty()) expectedId = static_cast<int64_t>(c.packs.back().id) + 1;
    }
    CheckCollection(bundle.comingSoonPack, "comingSoonPack", false);
    if (bundle.comingSoonPack.packs.empty())
        warnings.push_back("comingSoonPack: no packs; play past the last pack has no placeholder to show");
    return warnings;
}

GamePackBundle CatalogueFromJson(std::string_view text, const std::string& baseDir, std::vector<std::string>* warnings) {
    if (NestingDepth(text) > kMaxNesting) throw DataError("malformed JSON: nested too deeply");
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        std::string message = e.what();
        if (auto end = message.find("] "); message.rfind("[json.exception", 0) == 0 && end != std::string::npos)
            message = message.substr(end + 2);
        throw DataError("malformed JSON: " + message);
    }
    ExpectObject(root, "");
    LoadContext ctx{fs::path(baseDir), {}};
    GamePackBundle bundle;
    if (const json* list = ReadArray(root, "allGamePacks", "")) {
        for (size_t i = 0; i < list->size(); ++i)
            bundle.allGamePacks.push_back(ReadCollection((*list)[i], At("allGamePacks", i), ctx));
    }
    if (const json* soon = Member(root, "comingSoonPack")) bundle.comingSoonPack = ReadCollection(*soon, "comingSoonPack", ctx);
    for (const auto& w : ValidateCatalogue(bundle)) {
        Log::Warning("catalogue: " + w);
        if (warnings) warnings->push_back(w);
    }
    return bundle;
}

GamePackBundle LoadCatalogueFile(const std::string& path, std::vector<std::string>* warnings) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(path + ": cannot open: " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw DataError(path + ": cannot read: " + std::strerror(errno));
    try {
        return CatalogueFromJson(text.str(), fs::path(path).parent_path().string(), warnings);
    } catch (const DataError& e) {
        throw DataError(path + ": " + e.what());
    }
}

std::string CatalogueToJson(const GamePackBundle& bundle, int indent) {
    json collections = json::array();
    for (const auto& c : bundle.allGamePacks) collections.push_back(CollectionToJson(c));
    json root{{"allGamePacks", std::move(collections)}, {"comingSoonPack", CollectionToJson(bundle.comingSoonPack)}};
    return root.dump(indent);
}

}  // namespace plimsy

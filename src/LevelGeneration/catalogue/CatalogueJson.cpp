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

#include "LevelGeneration/LevelJson.h"
#include "LevelGeneration/LevelJsonDetail.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"

namespace plimsy {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& where, const std::string& problem) {
    throw DataError((where.empty() ? std::string("top level") : where) + ": " + problem);
}

std::string Key(const std::string& where, const char* key) { return JsonMemberPath(where, key); }
std::string At(const std::string& where, size_t index) { return JsonIndexPath(where, index); }

void ReadGrid(const JsonReader& object, const char* key, GridPosition& out) {
    auto v = object.Find(key);
    if (!v) return;
    v->ExpectObject();
    out.x = v->Int("x", out.x);
    out.y = v->Int("y", out.y);
}

// Enumerations are stored as numbers; their names are accepted too, which reads better in
// hand-written catalogues.
template <class E>
E ReadEnumValue(const JsonReader& v, int count, const char* what, E (*byName)(const std::string&, bool&)) {
    if (v.Value().is_string()) {
        bool ok = false;
        E e = byName(v.AsString(), ok);
        if (!ok) v.Fail(std::string("unknown ") + what + " " + DescribeJsonValue(v.Value()));
        return e;
    }
    if (!v.Value().is_number()) v.Expected(std::string("a ") + what);
    const int32_t n = v.AsInt();
    if (n < 0 || n >= count)
        v.Fail(std::string("expected a ") + what + " 0-" + std::to_string(count - 1) + ", found " + std::to_string(n));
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
    if (!inside) Fail(where, "must name a level file inside the catalogue's folder, found " + DescribeJsonValue(ref));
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

OverrideLanguageLevels ReadOverride(const JsonReader& v, LoadContext& ctx) {
    v.ExpectObject();
    OverrideLanguageLevels o;
    if (auto c = v.Find("code")) o.code = ReadEnumValue<LanguageCode>(*c, kLanguageCount, "language", LanguageByName);
    o.allLanguages = v.Bool("allLanguages", o.allLanguages);
    o.levelRef = v.String("levelRef", o.levelRef);
    const auto level = v.Find("level");
    if (level && !o.levelRef.empty()) v.Fail("give either \"level\" or \"levelRef\", not both");
    if (level) {
        level->ExpectObject();
        try {
            o.level = std::make_shared<LevelDefinition>(LevelFromJsonValue(level->Value()));
        } catch (const DataError& e) {
            level->Fail(e.what());
        }
    } else if (!o.levelRef.empty()) {
        o.level = LoadLevelRef(o.levelRef, Key(v.Path(), "levelRef"), ctx);
    }
    return o;
}

LevelTemplate ReadTemplate(const JsonReader& v, LoadContext& ctx) {
    v.ExpectObject();
    LevelTemplate t;
    if (auto d = v.Find("difficulty")) t.difficulty = ReadEnumValue<Difficulty>(*d, 3, "difficulty", DifficultyByName);
    ReadGrid(v, "boardSize", t.boardSize);
    t.RandomDifficulty = v.Bool("RandomDifficulty", t.RandomDifficulty);
    t.NounSet2Levels = v.Bool("NounSet2Levels", t.NounSet2Levels);
    t.RandomSize = v.Bool("RandomSize", t.RandomSize);
    ReadGrid(v, "WidthRange", t.WidthRange);
    ReadGrid(v, "HeightRange", t.HeightRange);
    t.EnableLevelOverrides = v.Bool("EnableLevelOverrides", t.EnableLevelOverrides);
    v.ForEach("overrideLevels", [&](const JsonReader& o) { t.overrideLevels.push_back(ReadOverride(o, ctx)); });
    return t;
}

std::optional<LanguageCode> LanguageByLocaleOrName(const std::string& key) {
    for (int i = 0; i < kLanguageCount; ++i)
        if (LanguageLocale(static_cast<LanguageCode>(i)) == key) return static_cast<LanguageCode>(i);
    return ParseLanguage(key);
}

PackVisuals ReadVisuals(const JsonReader& v) {
    v.ExpectObject();
    PackVisuals p;
    p.image = v.String("image", p.image);
    p.color = v.ColorValue("color", p.color);
    p.overrideLevelColor = v.ColorValue("overrideLevelColor", p.overrideLevelColor);
    p.particles = v.String("particles", p.particles);
    return p;
}

LevelPack ReadPack(const JsonReader& v, LoadContext& ctx) {
    v.ExpectObject();
    LevelPack p;
    p.id = v.Int("id", p.id);
    if (auto visuals = v.Find("packVisuals")) p.packVisuals = ReadVisuals(*visuals);
    p.background = v.String("background", p.background);
    p.packName = v.String("packName", p.packName);
    if (auto names = v.Find("packNames")) {
        names->Members([&](const std::string& key, const JsonReader& text) {
            const auto code = LanguageByLocaleOrName(key);
            if (!code)
                names->Fail("unknown language " + DescribeJsonValue(key) +
                            " (expected en, sv, fr, de, no, es, it, da)");
            p.packNames[*code] = text.AsString();
        });
    }
    p.comingSoonPack = v.Bool("comingSoonPack", p.comingSoonPack);
    if (auto list = v.Find("packLevels")) {
        list->ExpectArray();
        p.packLevels.clear();
        list->Elements([&](const JsonReader& t) { p.packLevels.push_back(ReadTemplate(t, ctx)); });
    }
    return p;
}

PackCollection ReadCollection(const JsonReader& v, LoadContext& ctx) {
    v.ExpectObject();
    PackCollection c;
    if (auto t = v.Find("packType")) c.packType = ReadEnumValue<GameModeType>(*t, 3, "game mode type", ModeByName);
    v.ForEach("packs", [&](const JsonReader& p) { c.packs.push_back(ReadPack(p, ctx)); });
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
        if (!o.levelRef.empty()) entry["levelRef"] = o.levelRef;
        else if (o.level) entry["level"] = LevelToJsonValue(*o.level);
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

GamePackBundle CatalogueFromJson(std::string_view text, const std::string& baseDir,
                                 std::vector<std::string>* warnings) {
    const json root = ParseJson(text);
    const JsonReader reader(root);
    reader.ExpectObject();
    LoadContext ctx{fs::path(baseDir), {}};
    GamePackBundle bundle;
    reader.ForEach("allGamePacks", [&](const JsonReader& c) { bundle.allGamePacks.push_back(ReadCollection(c, ctx)); });
    if (auto soon = reader.Find("comingSoonPack")) bundle.comingSoonPack = ReadCollection(*soon, ctx);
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

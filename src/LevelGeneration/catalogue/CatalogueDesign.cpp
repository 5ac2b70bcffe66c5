#include "CatalogueDesign.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "AuthoringFiles.h"
#include "CatalogueJson.h"
#include "LevelDemand.h"
#include "LevelGeneration/Quote.h"
#include "platform/ColorText.h"
#include "platform/JsonReader.h"
#include "platform/Random.h"

namespace plimsy {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
template <typename T>
T Get(const json& object, const char* key, const std::string& where) {
    auto it = object.is_object() ? object.find(key) : object.end();
    if (it == object.end()) throw DataError(where + ": " + key + " is missing");
    try {
        return it->get<T>();
    } catch (const json::exception&) {
        throw DataError(where + ": " + key + " has the wrong type, found " + DescribeJsonValue(*it));
    }
}

Color ColorFromHex(const std::string& hex, const std::string& where) {
    if (auto color = ParseHexColor(hex)) return *color;
    throw DataError(where + ": bad colour " + DescribeJsonValue(hex));
}

void ApplyNames(LevelPack& pack, const json& names, const std::string& where) {
    for (const auto& [locale, text] : names.items()) {
        std::optional<LanguageCode> code;
        for (int i = 0; i < kLanguageCount; ++i)
            if (LanguageLocale(static_cast<LanguageCode>(i)) == locale) code = static_cast<LanguageCode>(i);
        if (!code) throw DataError(where + ": unknown locale " + DescribeJsonValue(locale));
        pack.packNames[*code] = JsonReader(text, JsonMemberPath(where, locale)).AsString();
    }
    pack.packName = pack.GetPackName(LanguageCode::English);
}

// The parts of design.json's "core" that shape every pack.
struct CoreRules {
    json packs, schedule, chapters, randomSize, randomDifficulty, tutorial;
    int set2From = 0;
};

CoreRules CoreRulesOf(const json& core, const std::string& where) {
    CoreRules r;
    r.packs = Get<json>(core, "packs", where);
    r.schedule = Get<json>(core, "schedule", where);
    r.chapters = Get<json>(core, "chapters", where);
    r.set2From = Get<int>(core, "set2FromPack", where);
    r.randomSize = Get<json>(core, "randomSize", where);
    r.randomDifficulty = Get<json>(core, "randomDifficulty", where);
    r.tutorial = Get<json>(core, "tutorial", where);
    return r;
}

// The last entry of the list whose from..to holds the pack id: later entries refine earlier ones.
const json* EntryCovering(const json& list, int id) {
    const json* found = nullptr;
    for (const auto& entry : list)
        if (id >= entry.at("from").get<int>() && id <= entry.at("to").get<int>()) found = &entry;
    return found;
}

void ApplyVisuals(LevelPack& pack, const json& p, const CoreRules& rules, const std::string& here) {
    const json* chapter = EntryCovering(rules.chapters, pack.id);
    if (!chapter) throw DataError(here + ": no chapter covers this pack");
    pack.packVisuals.image = "pack_" + Get<std::string>(p, "slug", here);
    pack.packVisuals.color = ColorFromHex(Get<std::string>(p, "color", here), here);
    pack.packVisuals.particles = Get<std::string>(*chapter, "particles", here);
    pack.background = Get<std::string>(*chapter, "background", here);
}

struct WidthRange {
    int min = 7, max = 10;
};

// The templates as the schedule entry asks; a hardcoded entry keeps the pack's own mix.
WidthRange DrawTemplates(LevelPack& pack, const CatalogueDesign& design, const CoreRules& rules,
                         const std::string& here) {
    const json* rule = EntryCovering(rules.schedule, pack.id);
    if (!rule) throw DataError(here + ": no schedule entry covers this pack");
    Random::Seed(static_cast<int32_t>((design.seed + pack.id) & 0x7FFFFFFF));
    WidthRange widths;
    if (rule->value("hardcoded", false)) {
        pack.SetRandomBetween();
        return widths;
    }
    widths = {Get<int>(*rule, "widthMin", here), Get<int>(*rule, "widthMax", here)};
    pack.SetRandomBetween(Get<int>(*rule, "templates", here), widths.min, widths.max, widths.min,
                          Get<int>(*rule, "heightMax", here));
    return widths;
}

void MarkRandomPlaces(LevelPack& pack, const CoreRules& rules, const WidthRange& widths) {
    const size_t place = rules.randomSize.at("place").get<size_t>();
    if (pack.id >= rules.randomSize.at("fromPack").get<int>() && place < pack.packLevels.size()) {
        LevelTemplate& t = pack.packLevels[place];
        t.RandomSize = true;
        t.WidthRange = {widths.min, widths.max};
        t.HeightRange = {widths.min, std::min(widths.max + 2, LevelDemand::kMaxSide)};
    }
    if (pack.id >= rules.randomDifficulty.at("fromPack").get<int>() && !pack.packLevels.empty())
        pack.packLevels.back().RandomDifficulty = true;
}

// The first pack opens with the tutorial levels, served from their files in every language.
void OverrideTutorialPlaces(LevelPack& pack, const json& tutorial, const std::string& where) {
    const int count = Get<int>(tutorial, "levels", where + ".tutorial");
    for (int k = 0; k < count && k < static_cast<int>(pack.packLevels.size()); ++k) {
        LevelTemplate& t = pack.packLevels[static_cast<size_t>(k)];
        t.boardSize = {tutorial.at("width").get<int>(), tutorial.at("height").get<int>()};
        t.difficulty = Difficulty::Easy;
        t.EnableLevelOverrides = true;
        OverrideLanguageLevels o;
        o.allLanguages = true;
        o.levelRef = "tutorial/level-" + std::to_string(k + 1) + ".json";
        t.overrideLevels.push_back(std::move(o));
    }
}

LevelPack CorePack(const CatalogueDesign& design, const CoreRules& rules, size_t index, const std::string& where) {
    const std::string here = where + ".packs[" + std::to_string(index) + "]";
    const json& p = rules.packs[index];
    LevelPack pack;
    pack.SetId(static_cast<int32_t>(index));
    ApplyNames(pack, Get<json>(p, "names", here), here);
    ApplyVisuals(pack, p, rules, here);
    const WidthRange widths = DrawTemplates(pack, design, rules, here);
    if (pack.id >= rules.set2From) pack.SetNounsSetTrue();
    else pack.SetNounsSetFalse();
    MarkRandomPlaces(pack, rules, widths);
    if (pack.id == 0) OverrideTutorialPlaces(pack, rules.tutorial, where);
    return pack;
}

LevelPack ComingSoonCorePack(const CatalogueDesign& design, const json& soon, int32_t id, const std::string& where) {
    LevelPack placeholder;
    placeholder.SetId(id);
    placeholder.comingSoonPack = true;
    ApplyNames(placeholder, Get<json>(soon, "names", where + ".comingSoon"), where + ".comingSoon");
    placeholder.packVisuals.image = Get<std::string>(soon, "image", where + ".comingSoon");
    placeholder.packVisuals.color = ColorFromHex(Get<std::string>(soon, "color", where), where);
    placeholder.packVisuals.particles = soon.value("particles", "");
    placeholder.background = soon.value("background", "");
    // Play keeps serving levels past the last pack from this placeholder's templates.
    Random::Seed(static_cast<int32_t>((design.seed + placeholder.id) & 0x7FFFFFFF));
    placeholder.SetRandomBetween();
    placeholder.SetNounsSetTrue();
    return placeholder;
}

}  // namespace

json ReadJsonFile(const std::string& path) {
    try {
        return ParseJson(ReadAuthoringFile(path));
    } catch (const JsonError& e) {
        throw DataError(path + ": " + e.what());
    }
}

void WriteJsonFile(const std::string& path, const json& value) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    WriteAuthoringFile(path, value.dump(2) + "\n");
}

int32_t BatchSeed(int64_t base, const std::string& name) {
    uint64_t h = 1469598103934665603ull ^ static_cast<uint64_t>(base);
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return static_cast<int32_t>(h & 0x7FFFFFFF);
}

std::string SizeText(int32_t width, int32_t height) { return std::to_string(width) + "x" + std::to_string(height); }

DailyRange DailyRangeOfDesign(const CatalogueDesign& design, const std::string& until) {
    const json& daily = design.root.at("daily");
    const auto from = DateTime::ParseIsoDate(daily.at("from").get<std::string>());
    const auto to = DateTime::ParseIsoDate(daily.at("to").get<std::string>());
    if (!from || !to || *to < *from) throw DataError(design.path + ": daily: from and to must be yyyy-MM-dd, in order");
    DailyRange range{*from, *to};
    if (until.empty()) return range;
    const auto end = DateTime::ParseIsoDate(until);
    if (!end) throw DataError("--daily-until " + QuoteForMessage(until) + ": not a date (yyyy-MM-dd)");
    if (*end < *from) throw DataError("--daily-until " + until + ": before the first daily day " + from->ToIsoDate());
    if (*end > range.to) range.to = *end;
    return range;
}

DailyLevelSize SizeClassOf(int32_t width) {
    return width <= 3 ? DailyLevelSize::Small : width <= 5 ? DailyLevelSize::Medium : DailyLevelSize::Big;
}

const char* SizeClassName(DailyLevelSize size) {
    return size == DailyLevelSize::Small ? "Small" : size == DailyLevelSize::Medium ? "Medium" : "Big";
}

CatalogueDesign LoadCatalogueDesign(const std::string& path) {
    CatalogueDesign d;
    d.path = path;
    d.folder = fs::path(path).parent_path().string();
    d.root = ReadJsonFile(path);
    d.seed = Get<int64_t>(d.root, "seed", path);
    for (const auto& name : Get<std::vector<std::string>>(d.root, "languages", path)) {
        std::optional<LanguageCode> code;
        for (int i = 0; i < kLanguageCount; ++i)
            if (LanguageLocale(static_cast<LanguageCode>(i)) == name) code = static_cast<LanguageCode>(i);
        if (!code) throw DataError(path + ": languages: unknown locale " + DescribeJsonValue(name));
        d.languages.push_back(*code);
    }
    return d;
}

GamePackBundle CorePacksOfDesign(const CatalogueDesign& design) {
    const std::string where = design.path + ": core";
    const json& core = design.root.at("core");
    const CoreRules rules = CoreRulesOf(core, where);
    PackCollection collection;
    collection.packType = GameModeType::Core;
    for (size_t i = 0; i < rules.packs.size(); ++i) collection.packs.push_back(CorePack(design, rules, i, where));

    GamePackBundle bundle;
    bundle.allGamePacks.push_back(std::move(collection));
    bundle.comingSoonPack.packType = GameModeType::Core;
    bundle.comingSoonPack.packs.push_back(ComingSoonCorePack(design, Get<json>(core, "comingSoon", where),
                                                             static_cast<int32_t>(rules.packs.size()), where));
    return bundle;
}

GamePackBundle DailyPacksOfDesign(const CatalogueDesign& design) {
    const std::string where = design.path + ": daily";
    const json& daily = design.root.at("daily");
    LevelPack pack;
    pack.SetId(0);
    ApplyNames(pack, Get<json>(daily, "names", where), where);
    pack.packVisuals.image = Get<std::string>(daily, "image", where);
    pack.packVisuals.color = ColorFromHex(Get<std::string>(daily, "color", where), where);
    pack.background = Get<std::string>(daily, "background", where);
    pack.packLevels.clear();
    for (const auto& t : Get<json>(daily, "templates", where)) {
        LevelTemplate lt;
        lt.boardSize = {t.at("width").get<int>(), t.at("height").get<int>()};
        const auto d = ParseDifficulty(t.at("difficulty").get<std::string>());
        if (!d) throw DataError(where + ": bad difficulty");
        lt.difficulty = *d;
        lt.NounSet2Levels = false;
        pack.packLevels.push_back(lt);
    }
    GamePackBundle bundle;
    PackCollection c;
    c.packType = GameModeType::Daily;
    c.packs.push_back(pack);
    bundle.allGamePacks.push_back(std::move(c));
    // After a day's last level play asks for the next pack, which is past the end: the
    // placeholder keeps the same three templates, so the day's own levels still answer.
    LevelPack soon = pack;
    soon.SetId(1);
    soon.comingSoonPack = true;
    bundle.comingSoonPack.packType = GameModeType::Daily;
    bundle.comingSoonPack.packs.push_back(std::move(soon));
    return bundle;
}

std::string CompactCatalogueJson(const GamePackBundle& bundle) {
    json root = json::parse(CatalogueToJson(bundle));
    const json defaults = json::parse(CatalogueToJson([] {
        GamePackBundle b;
        b.allGamePacks.emplace_back();
        b.allGamePacks[0].packs.emplace_back();
        b.allGamePacks[0].packs[0].packLevels.resize(1);
        return b;
    }()));
    const json& defaultPack = defaults["allGamePacks"][0]["packs"][0];
    const json& defaultTemplate = defaultPack["packLevels"][0];
    auto strip = [](json& object, const json& defaultsOf, std::initializer_list<const char*> keep) {
        for (auto it = object.begin(); it != object.end();) {
            const bool kept = std::any_of(keep.begin(), keep.end(), [&](const char* k) { return it.key() == k; });
            if (!kept && defaultsOf.contains(it.key()) && defaultsOf[it.key()] == it.value()) it = object.erase(it);
            else ++it;
        }
    };
    auto stripCollection = [&](json& c) {
        for (auto& pack : c["packs"]) {
            strip(pack["packVisuals"], defaultPack["packVisuals"], {});
            // A pack without packLevels would get the ten default templates: always write them.
            strip(pack, defaultPack, {"id", "packLevels"});
            for (auto& t : pack["packLevels"]) strip(t, defaultTemplate, {"difficulty", "boardSize"});
        }
    };
    for (auto& c : root["allGamePacks"]) stripCollection(c);
    stripCollection(root["comingSoonPack"]);
    return root.dump(1);
}

}  // namespace plimsy

#include "CatalogueDesign.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "AuthoringFiles.h"
#include "CatalogueJson.h"
#include "LevelDemand.h"
#include "platform/Random.h"

namespace plimsy {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
template <typename T>
T Get(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) throw DataError(where + ": " + key + " is missing");
    try {
        return it->get<T>();
    } catch (const json::exception&) {
        throw DataError(where + ": " + key + " has the wrong type");
    }
}

Color ColorFromHex(const std::string& hex, const std::string& where) {
    auto digit = [&](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw DataError(where + ": bad colour " + hex);
    };
    if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#') throw DataError(where + ": bad colour " + hex);
    float parts[4] = {1, 1, 1, 1};
    for (size_t i = 1; i + 1 < hex.size(); i += 2) parts[i / 2] = static_cast<float>(digit(hex[i]) * 16 + digit(hex[i + 1])) / 255.0f;
    return {parts[0], parts[1], parts[2], parts[3]};
}

void ApplyNames(LevelPack& pack, const json& names, const std::string& where) {
    for (const auto& [locale, text] : names.items()) {
        std::optional<LanguageCode> code;
        for (int i = 0; i < kLanguageCount; ++i)
            if (LanguageLocale(static_cast<LanguageCode>(i)) == locale) code = static_cast<LanguageCode>(i);
        if (!code) throw DataError(where + ": unknown locale " + locale);
        pack.packNames[*code] = text.get<std::string>();
    }
    pack.packName = pack.GetPackName(LanguageCode::English);
}

}  // namespace

json ReadJsonFile(const std::string& path) {
    json value = json::parse(ReadAuthoringFile(path), nullptr, false);
    if (value.is_discarded()) throw DataError(path + ": malformed JSON");
    return value;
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
        if (!code) throw DataError(path + ": languages: unknown locale \"" + name + "\"");
        d.languages.push_back(*code);
    }
    return d;
}

GamePackBundle CorePacksOfDesign(const CatalogueDesign& design) {
    const std::string where = design.path + ": core";
    const json& core = design.root.at("core");
    const auto& packs = Get<json>(core, "packs", where);
    const auto& schedule = Get<json>(core, "schedule", where);
    const auto& chapters = Get<json>(core, "chapters", where);
    const int set2From = Get<int>(core, "set2FromPack", where);
    const json randomSize = Get<json>(core, "randomSize", where);
    const json randomDifficulty = Get<json>(core, "randomDifficulty", where);
    const json tutorial = Get<json>(core, "tutorial", where);

    PackCollection collection;
    collection.packType = GameModeType::Core;
    for (size_t i = 0; i < packs.size(); ++i) {
        const int id = static_cast<int>(i);
        const std::string here = where + ".packs[" + std::to_string(i) + "]";
        const json& p = packs[i];
        LevelPack pack;
        pack.SetId(id);
        ApplyNames(pack, Get<json>(p, "names", here), here);
        const json* chapter = nullptr;
        for (const auto& c : chapters)
            if (id >= c.at("from").get<int>() && id <= c.at("to").get<int>()) chapter = &c;
        if (!chapter) throw DataError(here + ": no chapter covers this pack");
        pack.packVisuals.image = "pack_" + Get<std::string>(p, "slug", here);
        pack.packVisuals.color = ColorFromHex(Get<std::string>(p, "color", here), here);
        pack.packVisuals.particles = Get<std::string>(*chapter, "particles", here);
        pack.background = Get<std::string>(*chapter, "background", here);

        const json* rule = nullptr;
        for (const auto& r : schedule)
            if (id >= r.at("from").get<int>() && id <= r.at("to").get<int>()) rule = &r;
        if (!rule) throw DataError(here + ": no schedule entry covers this pack");
        Random::Seed(static_cast<int32_t>((design.seed + id) & 0x7FFFFFFF));
        int widthMin = 7, widthMax = 10;
        if (rule->value("hardcoded", false)) {
            pack.SetRandomBetween();
        } else {
            widthMin = Get<int>(*rule, "widthMin", here);
            widthMax = Get<int>(*rule, "widthMax", here);
            pack.SetRandomBetween(Get<int>(*rule, "templates", here), widthMin, widthMax, widthMin,
                                  Get<int>(*rule, "heightMax", here));
        }
        if (id >= set2From) pack.SetNounsSetTrue();
        else pack.SetNounsSetFalse();

        const size_t rsPlace = randomSize.at("place").get<size_t>();
        if (id >= randomSize.at("fromPack").get<int>() && rsPlace < pack.packLevels.size()) {
            LevelTemplate& t = pack.packLevels[rsPlace];
            t.RandomSize = true;
            t.WidthRange = {widthMin, widthMax};
            t.HeightRange = {widthMin, std::min(widthMax + 2, LevelDemand::kMaxSide)};
        }
        if (id >= randomDifficulty.at("fromPack").get<int>() && !pack.packLevels.empty())
            pack.packLevels.back().RandomDifficulty = true;

        if (id == 0) {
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
        collection.packs.push_back(std::move(pack));
    }

    GamePackBundle bundle;
    bundle.allGamePacks.push_back(std::move(collection));
    const json soon = Get<json>(core, "comingSoon", where);
    LevelPack placeholder;
    placeholder.SetId(static_cast<int32_t>(packs.size()));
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
    bundle.comingSoonPack.packType = GameModeType::Core;
    bundle.comingSoonPack.packs.push_back(std::move(placeholder));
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

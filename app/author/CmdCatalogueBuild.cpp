// plimsy-author catalogue plan, generate-event and build: the steps that regenerate the
// shipped catalogue from the word data (tools/catalogue/regenerate.sh runs them in order).
//
//   plan            reads data/catalogue/design.json, writes the pack bundles (core and daily)
//                   and, in a work folder, the generation jobs: one plimsy-author command line
//                   per batch of levels, with its own seed and id range, so batches run in
//                   parallel and any one can be replayed.
//   generate-event  the generator's event path: levels whose hidden words come from an
//                   event's themed lists (an EventGameDefinition file).
//   build           gathers the batches, drops levels with blocked hidden words, removes
//                   blocked bonus words, keeps the tutorial levels (or, the first time or
//                   with --new-tutorial, picks them), fixes the days of the daily
//                   challenge, proves every kind of level has its count, and writes the level
//                   stores under data/levels/.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <unordered_set>

#include "AuthorCommon.h"
#include "CatalogueChecker.h"
#include "CatalogueJson.h"
#include "Dictionary.h"
#include "EventGameDefinitionJson.h"
#include "LevelDemand.h"
#include "LevelGenerator.h"
#include "LevelJson.h"
#include "LevelStoreWriter.h"
#include "Text.h"
#include "TextFile.h"
#include "platform/DateTime.h"
#include "platform/Random.h"

namespace plimsy::author {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

CLI::App* CatalogueCommand(CLI::App& app) {
    auto found = app.get_subcommands([](CLI::App* a) { return a->get_name() == "catalogue"; });
    if (!found.empty()) return found.front();
    CLI::App* cmd = app.add_subcommand("catalogue", "Build, check and inspect the shipped game catalogue");
    cmd->require_subcommand(1);
    return cmd;
}

json ReadJsonOrThrow(const std::string& path) {
    const std::string text = ReadFileOrThrow(path);
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) throw AuthorError(path + ": malformed JSON");
    return value;
}

void WriteJsonOrThrow(const std::string& path, const json& value) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    WriteFileOrThrow(path, value.dump(2) + "\n");
}

// A fixed 31-bit seed per batch name: batches keep their seeds when others are added.
int32_t SeedFor(int64_t base, const std::string& name) {
    uint64_t h = 1469598103934665603ull ^ static_cast<uint64_t>(base);
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return static_cast<int32_t>(h & 0x7FFFFFFF);
}

std::string SizeText(int32_t w, int32_t h) { return std::to_string(w) + "x" + std::to_string(h); }

DailyLevelSize SizeClassOf(int32_t width) {
    return width <= 3 ? DailyLevelSize::Small : width <= 5 ? DailyLevelSize::Medium : DailyLevelSize::Big;
}
const char* SizeClassName(DailyLevelSize s) {
    return s == DailyLevelSize::Small ? "Small" : s == DailyLevelSize::Medium ? "Medium" : "Big";
}

// ---- the design file ---------------------------------------------------------------------

struct Design {
    std::string path;
    std::string folder;  // data/catalogue
    json root;
    int64_t seed = 0;
    std::vector<LanguageCode> languages;
};

template <typename T>
T Get(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) throw AuthorError(where + ": " + key + " is missing");
    try {
        return it->get<T>();
    } catch (const json::exception&) {
        throw AuthorError(where + ": " + key + " has the wrong type");
    }
}

Design LoadDesign(const std::string& path) {
    Design d;
    d.path = path;
    d.folder = fs::path(path).parent_path().string();
    d.root = ReadJsonOrThrow(path);
    d.seed = Get<int64_t>(d.root, "seed", path);
    for (const auto& name : Get<std::vector<std::string>>(d.root, "languages", path)) {
        std::optional<LanguageCode> code;
        for (int i = 0; i < kLanguageCount; ++i)
            if (LanguageLocale(static_cast<LanguageCode>(i)) == name) code = static_cast<LanguageCode>(i);
        if (!code) throw AuthorError(path + ": languages: unknown locale \"" + name + "\"");
        d.languages.push_back(*code);
    }
    return d;
}

Color ColorFromHex(const std::string& hex, const std::string& where) {
    auto digit = [&](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw AuthorError(where + ": bad colour " + hex);
    };
    if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#') throw AuthorError(where + ": bad colour " + hex);
    float parts[4] = {1, 1, 1, 1};
    for (size_t i = 1; i + 1 < hex.size(); i += 2) parts[i / 2] = static_cast<float>(digit(hex[i]) * 16 + digit(hex[i + 1])) / 255.0f;
    return {parts[0], parts[1], parts[2], parts[3]};
}

void ApplyNames(LevelPack& pack, const json& names, const std::string& where) {
    for (const auto& [locale, text] : names.items()) {
        std::optional<LanguageCode> code;
        for (int i = 0; i < kLanguageCount; ++i)
            if (LanguageLocale(static_cast<LanguageCode>(i)) == locale) code = static_cast<LanguageCode>(i);
        if (!code) throw AuthorError(where + ": unknown locale " + locale);
        pack.packNames[*code] = text.get<std::string>();
    }
    pack.packName = pack.GetPackName(LanguageCode::English);
}

// The core packs: sizes from the schedule (SetRandomBetween, which also draws the difficulty
// mix), then the random-size and random-difficulty places, the candidate-set flag, and the
// tutorial overrides. Each pack reseeds the shared source with seed + id, so one pack's
// templates do not change when another pack's rule does.
GamePackBundle BuildCorePacks(const Design& design) {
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
        if (!chapter) throw AuthorError(here + ": no chapter covers this pack");
        pack.packVisuals.image = "pack_" + Get<std::string>(p, "slug", here);
        pack.packVisuals.color = ColorFromHex(Get<std::string>(p, "color", here), here);
        pack.packVisuals.particles = Get<std::string>(*chapter, "particles", here);
        pack.background = Get<std::string>(*chapter, "background", here);

        const json* rule = nullptr;
        for (const auto& r : schedule)
            if (id >= r.at("from").get<int>() && id <= r.at("to").get<int>()) rule = &r;
        if (!rule) throw AuthorError(here + ": no schedule entry covers this pack");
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

GamePackBundle BuildDailyPacks(const Design& design) {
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
        if (!d) throw AuthorError(where + ": bad difficulty");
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

// The pack catalogue without the fields that hold their defaults: the game parses this file
// at every start, and a thousand templates written out in full cost it several milliseconds.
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

// ---- plan ----------------------------------------------------------------------------------

struct Job {
    std::string name;
    std::string mode;  // core, daily, event
    std::string role;  // pool, day, tutorial
    LevelKind kind;
    int count = 0;
    int firstId = 0;
    int32_t seed = 0;
    std::string output;
    std::vector<std::string> args;
};

struct Need {
    std::string mode;
    LevelKind kind;
    int need;
};

// Whether every language has a second candidate list: only then can a level carry words of
// the second set in all its languages.
bool Set2Available(const std::string& dataDir, const std::vector<LanguageCode>& languages) {
    const std::string path = dataDir + "/authoring/game-definitions.json";
    const json defs = ReadJsonOrThrow(path);
    for (const LanguageCode code : languages) {
        bool found = false;
        for (const auto& d : defs.value("dictionaries", json::array())) {
            if (d.value("language", -1) != static_cast<int>(code) || !d.contains("nounsSet2")) continue;
            const fs::path file = fs::path(dataDir) / "authoring" / d.at("nounsSet2").get<std::string>();
            std::error_code ec;
            found = fs::exists(file, ec);
        }
        if (!found) return false;
    }
    return true;
}

// Levels per job: loading the word lists of eight languages takes about a second, so batches
// are large; big boards take longer per level, so their batches are smaller and the work
// spreads over the processes evenly.
int BatchSize(const LevelKind& k) {
    const int cells = k.width * k.height;
    return cells <= 16 ? 60 : cells <= 36 ? 40 : cells <= 64 ? 25 : 15;
}

int WithMargin(int need) { return need + std::max(2, need / 10); }

struct PlanArgs {
    std::string design;
    std::string work;
    std::string set2 = "auto";
    double scale = 1.0;
    bool pendingOnly = false;
};

size_t CountLevelFiles(const std::string& folder) {
    size_t n = 0;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        const std::string name = item.path().filename().string();
        if (name.rfind("level-", 0) == 0 && name.size() > 11 && name.substr(name.size() - 5) == ".json") ++n;
    }
    return n;
}

void RunPlan(const PlanArgs& args) {
    const std::string dataDir = Options().dataDir;
    const std::string designPath = args.design.empty() ? dataDir + "/catalogue/design.json" : args.design;
    const Design design = LoadDesign(designPath);
    if (args.work.empty()) throw AuthorError("catalogue plan: give the work folder with --work DIR");
    if (!(args.scale > 0)) throw AuthorError("--scale must be above 0");
    const json& ids = design.root.at("ids");

    // Pack bundles.
    const GamePackBundle core = BuildCorePacks(design);
    const GamePackBundle daily = BuildDailyPacks(design);
    const std::string corePath = design.folder + "/" + design.root.at("core").at("output").get<std::string>();
    const std::string dailyPath = design.folder + "/" + design.root.at("daily").at("output").get<std::string>();
    WriteFileOrThrow(corePath, CompactCatalogueJson(core) + "\n");
    WriteFileOrThrow(dailyPath, CompactCatalogueJson(daily) + "\n");

    bool set2 = false;
    if (args.set2 == "yes") set2 = true;
    else if (args.set2 == "auto") set2 = Set2Available(dataDir, design.languages);
    else if (args.set2 != "no") throw AuthorError("--set2: expected auto, yes or no");

    std::vector<std::string> languageArgs;
    for (const LanguageCode code : design.languages) {
        languageArgs.push_back("-l");
        languageArgs.push_back(std::string(LanguageName(code)));
    }
    std::vector<Job> jobs;
    std::vector<Need> needs;
    const std::string work = fs::absolute(args.work).lexically_normal().string();
    auto scaled = [&](int n) { return std::max(1, static_cast<int>(n * args.scale + 0.5)); };

    auto addJobs = [&](const std::string& mode, const std::string& role, const LevelKind& kind, int count,
                       int& nextId, const std::vector<std::string>& extra, const std::string& label) {
        const int batch = BatchSize(kind);
        for (int done = 0, part = 0; done < count; done += batch, ++part) {
            Job j;
            j.mode = mode;
            j.role = role;
            j.kind = kind;
            j.count = std::min(batch, count - done);
            j.name = mode + "-" + label + "-" + SizeText(kind.width, kind.height) + "-" +
                     std::string(DifficultyName(kind.difficulty)) + (kind.set2 ? "-set2" : "-set1") + "-" +
                     std::to_string(part);
            j.firstId = nextId;
            nextId += j.count;
            j.seed = SeedFor(design.seed, j.name);
            // Seed and ids in the folder name: a resumed run never takes levels of another plan.
            j.output = work + "/levels/" + j.name + "-s" + std::to_string(j.seed) + "-i" + std::to_string(j.firstId);
            j.args = extra;
            jobs.push_back(std::move(j));
        }
    };

    // Core and daily pools: per (size, difficulty) the levels both flags' places draw from.
    auto planPools = [&](const std::string& mode, const LevelDemand& demand, int& nextId,
                         const std::map<std::tuple<int, int, Difficulty>, int>& alreadyMade) {
        std::map<std::tuple<int, int, Difficulty>, std::pair<int, int>> places;  // set1-only, either
        for (const auto& [k, n] : demand.Places()) {
            auto& p = places[{k.width, k.height, k.difficulty}];
            (k.set2 ? p.second : p.first) += n;
            needs.push_back({mode, k, LevelDemand::Required(n)});
        }
        for (const LevelKind& k : demand.FallbackKinds()) {
            places.try_emplace({k.width, k.height, k.difficulty}, std::pair<int, int>{0, 0});
            needs.push_back({mode, k, LevelDemand::Required(0)});
        }
        for (const auto& [key, p] : places) {
            const auto [w, h, d] = key;
            // Both flags consume one pool for the same player, so the pool covers their sum.
            const int total = LevelDemand::Required(p.first + p.second);
            int made = 0;
            if (auto it = alreadyMade.find(key); it != alreadyMade.end()) made = it->second;
            int set1 = std::max(total, p.first > 0 ? LevelDemand::Required(p.first) : 0);
            int set2Count = 0;
            if (set2 && p.second > 0) {
                set2Count = (total + 1) / 2;
                set1 = std::max(total - set2Count, p.first > 0 ? LevelDemand::Required(p.first) : 0);
            }
            set1 = std::max(0, set1 - made);
            std::vector<std::string> gen = {"generate"};
            gen.insert(gen.end(), languageArgs.begin(), languageArgs.end());
            if (set1 > 0) addJobs(mode, "pool", {w, h, d, false}, WithMargin(scaled(set1)), nextId, gen, "pool");
            if (set2Count > 0) {
                auto gen2 = gen;
                gen2.push_back("--set2");
                addJobs(mode, "pool", {w, h, d, true}, WithMargin(scaled(set2Count)), nextId, gen2, "pool");
            }
        }
    };

    // Tutorial levels come first so their ids (fixed at build) never collide with pools.
    const json& tutorial = design.root.at("core").at("tutorial");
    int tutorialId = ids.at("tutorialScratch").get<int>();
    {
        std::vector<std::string> gen = {"generate"};
        gen.insert(gen.end(), languageArgs.begin(), languageArgs.end());
        addJobs("core", "tutorial",
                {tutorial.at("width").get<int>(), tutorial.at("height").get<int>(), Difficulty::Easy, false},
                tutorial.at("levels").get<int>() * 20, tutorialId, gen, "tutorial");
    }
    int coreId = ids.at("core").get<int>();
    LevelDemand coreDemand;
    coreDemand.AddBundle(core);
    planPools("core", coreDemand, coreId, {});

    // Daily: a level per size class and day, then whatever the templates and fallbacks ask
    // beyond what the day levels already give.
    int dailyId = ids.at("daily").get<int>();
    const auto from = DateTime::ParseIsoDate(design.root.at("daily").at("from").get<std::string>());
    const auto to = DateTime::ParseIsoDate(design.root.at("daily").at("to").get<std::string>());
    if (!from || !to || *to < *from) throw AuthorError(designPath + ": daily: from and to must be yyyy-MM-dd, in order");
    const int days = static_cast<int>((to->Ticks() - from->Ticks()) / DateTime::kTicksPerDay) + 1;
    std::map<std::tuple<int, int, Difficulty>, int> dayLevels;
    for (const auto& t : daily.allGamePacks.front().packs.front().packLevels) {
        std::vector<std::string> gen = {"generate"};
        gen.insert(gen.end(), languageArgs.begin(), languageArgs.end());
        const LevelKind k{t.boardSize.x, t.boardSize.y, t.difficulty, false};
        addJobs("daily", std::string("day-") + SizeClassName(SizeClassOf(k.width)), k, WithMargin(scaled(days)), dailyId,
                gen, std::string("day") + SizeClassName(SizeClassOf(k.width)));
        dayLevels[{k.width, k.height, k.difficulty}] += days;
    }
    LevelDemand dailyDemand;
    dailyDemand.AddBundle(daily);
    planPools("daily", dailyDemand, dailyId, dayLevels);

    // Events: each event's tier packs, generated from its own word lists.
    int eventId = ids.at("event").get<int>();
    for (const auto& e : design.root.at("events")) {
        const std::string folder = design.folder + "/" + e.at("folder").get<std::string>();
        const std::string definition = fs::absolute(folder + "/" + e.at("definition").get<std::string>()).lexically_normal().string();
        GamePackBundle tiers;
        try {
            tiers = LoadCatalogueFile(folder + "/" + e.at("tierPacks").get<std::string>());
        } catch (const DataError& err) {
            throw AuthorError(err.what());
        }
        LevelDemand demand;
        demand.AddBundle(tiers);
        std::set<std::tuple<int, int, Difficulty>> kinds;
        for (const auto& [k, n] : demand.Places()) {
            needs.push_back({"event", k, LevelDemand::Required(n)});
            kinds.insert({k.width, k.height, k.difficulty});
        }
        for (const LevelKind& k : demand.FallbackKinds()) {
            needs.push_back({"event", k, LevelDemand::Required(0)});
            kinds.insert({k.width, k.height, k.difficulty});
        }
        const std::string label = e.at("id").get<std::string>();
        for (const auto& [w, h, d] : kinds) {
            int places = 0;
            for (const auto& [k, n] : demand.Places())
                if (k.width == w && k.height == h && k.difficulty == d) places += n;
            const std::vector<std::string> gen = {"catalogue", "generate-event", "--event-definition", definition,
                                                  "--list", SizeClassName(SizeClassOf(w))};
            addJobs("event", "pool", {w, h, d, false}, WithMargin(scaled(LevelDemand::Required(places))), eventId, gen, label);
        }
    }
    if (coreId > ids.at("daily").get<int>() || dailyId > ids.at("event").get<int>() ||
        tutorialId > ids.at("core").get<int>())
        throw AuthorError(designPath + ": ids: the id ranges overlap; move the starts apart");

    // The work folder: manifest for the build, one command line per job for xargs.
    json manifest = {{"design", fs::absolute(designPath).lexically_normal().string()},
                     {"languages", design.root.at("languages")},
                     {"set2", set2},
                     {"scale", args.scale},
                     {"jobs", json::array()},
                     {"needs", json::array()}};
    std::string lines;
    auto quote = [](const std::string& s) {
        if (s.find_first_of(" \t'\"\\") == std::string::npos) return s;
        std::string q = "'";
        for (char c : s) q += c == '\'' ? std::string("'\"'\"'") : std::string(1, c);
        return q + "'";
    };
    // Big boards first, so the slowest batches do not start last.
    std::vector<const Job*> order;
    for (const Job& j : jobs) order.push_back(&j);
    std::stable_sort(order.begin(), order.end(), [](const Job* a, const Job* b) {
        return a->kind.width * a->kind.height * a->count > b->kind.width * b->kind.height * b->count;
    });
    size_t pending = 0;
    for (const Job* j : order) {
        // A batch that stopped early (the generator gave up on a layout) goes on after its last
        // level, with the ids left in its range and a seed of its own, so a rerun does not hit
        // the same dead end.
        const int made = args.pendingOnly ? static_cast<int>(CountLevelFiles(j->output)) : 0;
        if (made >= j->count) continue;
        ++pending;
        const int32_t seed = made == 0 ? j->seed : SeedFor(design.seed, j->name + "/" + std::to_string(made));
        std::vector<std::string> line = j->args;
        for (const std::string& a :
             {std::string("--size"), SizeText(j->kind.width, j->kind.height), std::string("-d"),
              std::string(DifficultyName(j->kind.difficulty)), std::string("-n"), std::to_string(j->count - made),
              std::string("--first-id"), std::to_string(j->firstId + made), std::string("--seed"), std::to_string(seed),
              std::string("-o"), j->output})
            line.push_back(a);
        std::string text;
        for (const auto& a : line) text += (text.empty() ? "" : " ") + quote(a);
        lines += text + "\n";
    }
    for (const Job& j : jobs)
        manifest["jobs"].push_back({{"name", j.name}, {"mode", j.mode}, {"role", j.role},
                                    {"width", j.kind.width}, {"height", j.kind.height},
                                    {"difficulty", static_cast<int>(j.kind.difficulty)}, {"set2", j.kind.set2},
                                    {"count", j.count}, {"firstId", j.firstId}, {"seed", j.seed}, {"output", j.output}});
    for (const Need& n : needs)
        manifest["needs"].push_back({{"mode", n.mode}, {"width", n.kind.width}, {"height", n.kind.height},
                                     {"difficulty", static_cast<int>(n.kind.difficulty)}, {"set2", n.kind.set2},
                                     {"need", std::max(1, static_cast<int>(n.need * args.scale + 0.5))}});
    WriteJsonOrThrow(work + "/manifest.json", manifest);
    WriteFileOrThrow(work + "/jobs.txt", lines);

    int levels = 0;
    for (const Job& j : jobs) levels += j.count;
    if (Options().json) {
        std::cout << json{{"jobs", jobs.size()}, {"pending", pending}, {"levels", levels}, {"set2", set2}, {"work", work}}.dump(2) << "\n";
    } else if (!Options().quiet) {
        std::cout << "wrote " << corePath << " and " << dailyPath << "\n"
                  << "planned " << jobs.size() << " jobs, " << levels << " levels (second candidate set "
                  << (set2 ? "used" : "not used") << "), " << pending << " jobs to run, in " << work << "\n";
    }
}

// ---- generate-event -------------------------------------------------------------------------

struct EventGenerateArgs {
    std::string definition;
    std::string list = "Small";
    std::string size;
    std::string difficulty = "Medium";
    int holes = 0;
    int words = 0;
    int count = 1;
    int64_t seed = 0;
    bool seedGiven = false;
    int firstId = 1;
    std::string output;
};

GridPosition ParseBoardSize(const std::string& text) {
    const size_t x = text.find_first_of("xX");
    try {
        if (x == std::string::npos) throw std::invalid_argument("no x");
        size_t used = 0;
        const int w = std::stoi(text.substr(0, x), &used);
        if (used != x) throw std::invalid_argument("junk");
        const std::string hs = text.substr(x + 1);
        const int h = std::stoi(hs, &used);
        if (used != hs.size()) throw std::invalid_argument("junk");
        if (w < LevelDemand::kMinSide || h < LevelDemand::kMinSide || w > LevelDemand::kMaxSide || h > LevelDemand::kMaxSide)
            throw AuthorError("--size " + text + ": each side must be 3 to 10");
        return {w, h};
    } catch (const std::logic_error&) {
        throw AuthorError("--size " + text + ": expected WIDTHxHEIGHT, such as 5x5");
    }
}

void RunGenerateEvent(const EventGenerateArgs& args) {
    const GridPosition size = ParseBoardSize(args.size);
    const auto difficulty = ParseDifficulty(args.difficulty);
    if (!difficulty) throw AuthorError("unknown difficulty \"" + args.difficulty + "\" (expected Easy, Medium, Hard or 0-2)");
    LevelSize list;
    if (args.list == "Small") list = LevelSize::Small;
    else if (args.list == "Medium") list = LevelSize::Medium;
    else if (args.list == "Big") list = LevelSize::Big;
    else throw AuthorError("--list " + args.list + ": expected Small, Medium or Big");
    if (args.count < 1) throw AuthorError("--count must be at least 1");
    if (args.holes < 0 || args.words < 0) throw AuthorError("--holes and --words must not be negative");
    if (args.count > 1 && args.output.empty()) throw AuthorError("generate-event: --count above 1 needs --output DIR");

    EventGameDefinition definition;
    try {
        definition = LoadEventGameDefinition(args.definition);
    } catch (const DataError& e) {
        throw AuthorError(e.what());
    }
    std::vector<LanguageCode> languages;
    for (const auto& asset : definition.eventLevels) {
        const auto& text = list == LevelSize::Small ? asset.firstLevel : list == LevelSize::Medium ? asset.secondLevel : asset.thirdLevel;
        if (!text) throw AuthorError(args.definition + ": " + std::string(LanguageName(asset.language)) + " has no " + args.list + " list");
        languages.push_back(asset.language);
    }
    for (const LanguageCode code : languages)
        if (!definition.GetDictionaryWithCode(code))
            throw AuthorError(args.definition + ": no all-words list for " + std::string(LanguageName(code)) +
                              " (bonus words need one)");
    const Dictionary dictionary(&definition, list);
    try {
        LevelGenerator::FillLevelParams(definition);
        LevelGenerator::GetParameter(*difficulty, size.x, size.y);
    } catch (const std::invalid_argument& e) {
        throw AuthorError(std::string("generate-event: ") + e.what());
    }
    if (!args.output.empty()) {
        std::error_code ec;
        fs::create_directories(args.output, ec);
        if (ec) throw AuthorError(args.output + ": cannot create the folder: " + ec.message());
    }
    const auto seed = static_cast<int32_t>(args.seedGiven ? args.seed : std::random_device{}() & 0x7FFFFFFF);
    Random::Seed(seed);
    const auto started = std::chrono::steady_clock::now();
    int made = 0;
    json summary = {{"seed", seed}, {"levels", json::array()}};
    for (int i = 0; i < args.count; ++i) {
        LevelDefinition level;
        level.Id = args.firstId + i;
        level.name = "level-" + std::to_string(level.Id);
        level.gameModeType = GameModeType::Event;
        if (!LevelGenerator::GenerateRandomLevelEvent(level, *difficulty, size.x, size.y, definition, args.holes,
                                                      args.words, dictionary, false, languages)) {
            std::cerr << "plimsy-author: generate-event: gave up on level " << level.Id << " after "
                      << LevelGenerator::kLevelAttempts << " attempts; " << made << " level(s) made\n";
            Options().exitCode = 1;
            break;
        }
        const VerifyResult verified = level.VerifyLevelWithResults();
        if (!verified.valid) {
            std::cerr << "plimsy-author: generate-event: level " << level.Id << " does not verify: word \""
                      << verified.word << "\"; " << made << " level(s) made\n";
            Options().exitCode = 1;
            break;
        }
        if (!args.output.empty()) {
            SaveLevelFile((fs::path(args.output) / (level.name + ".json")).string(), level);
        } else {
            std::cout << LevelToJson(level) << "\n";
        }
        summary["levels"].push_back(level.Id);
        ++made;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    summary["made"] = made;
    summary["seconds"] = seconds;
    if (Options().json) std::cout << summary.dump(2) << "\n";
    else if (!args.output.empty() && !Options().quiet)
        std::cout << "wrote " << made << " level(s) to " << args.output << " (seed " << seed << ", " << seconds << " s)\n";
}

// ---- build ---------------------------------------------------------------------------------

struct BuildArgs {
    std::string work;
    bool force = false;
    bool newTutorial = false;
};

// Bonus words on the block list are taken out of the level's tree: they stay traceable but
// earn nothing and are never shown as found.
size_t RemoveBlockedBonusWords(LevelDefinition& level, const std::map<LanguageCode, BlockList>& lists) {
    size_t removed = 0;
    for (auto& lw : level.allWords) {
        const auto it = lists.find(lw.code);
        if (it == lists.end() || it->second.words.empty()) continue;
        std::vector<std::string> keep;
        bool changed = false;
        for (const auto& w : lw.Trie().AllWords()) {
            std::string word = U32ToUtf8(w);
            if (it->second.Blocks(word)) {
                changed = true;
                ++removed;
            } else {
                keep.push_back(std::move(word));
            }
        }
        if (changed) lw.CreateTrie(keep);
    }
    return removed;
}

bool HasBlockedHiddenWord(const LevelDefinition& level, const std::map<LanguageCode, BlockList>& lists) {
    for (const auto& s : level.sequences)
        for (const auto& w : s.words) {
            const auto it = lists.find(w.code);
            if (it != lists.end() && it->second.Blocks(w.word)) return true;
        }
    return false;
}

std::set<std::string> WordsOf(const LevelDefinition& level) {
    std::set<std::string> out;
    for (const auto& s : level.sequences)
        for (const auto& w : s.words) out.insert(std::to_string(static_cast<int>(w.code)) + ":" + w.word);
    return out;
}

void RunBuild(const BuildArgs& args) {
    const std::string dataDir = Options().dataDir;
    const json manifest = ReadJsonOrThrow(args.work + "/manifest.json");
    const Design design = LoadDesign(manifest.at("design").get<std::string>());

    std::map<LanguageCode, BlockList> blockLists;
    for (int i = 0; i < kLanguageCount; ++i) {
        const auto code = static_cast<LanguageCode>(i);
        try {
            blockLists[code] = LoadBlockList(dataDir + "/words", code);
        } catch (const DataError& e) {
            throw AuthorError(e.what());
        }
        if (!blockLists[code].present && !Options().quiet)
            std::cerr << "plimsy-author: catalogue build: warning: words/" << LanguageLocale(code)
                      << "/blocklist.txt is missing; " << LanguageName(code) << " words are not screened\n";
    }

    std::map<std::string, std::vector<LevelDefinition>> byMode;
    std::map<std::string, std::vector<LevelDefinition>> byRole;  // tutorial, day-Small, ...
    size_t droppedHidden = 0, removedBonus = 0, shortJobs = 0;
    std::optional<ProgressBar> progress;
    progress.emplace("build", static_cast<int64_t>(manifest.at("jobs").size()));
    for (const auto& job : manifest.at("jobs")) {
        const std::string output = job.at("output").get<std::string>();
        const std::string mode = job.at("mode").get<std::string>();
        const std::string role = job.at("role").get<std::string>();
        std::vector<std::pair<int, std::string>> files;
        std::error_code ec;
        for (const auto& item : fs::directory_iterator(output, ec)) {
            const std::string name = item.path().filename().string();
            if (name.rfind("level-", 0) == 0 && name.size() > 11 && name.substr(name.size() - 5) == ".json")
                files.emplace_back(std::atoi(name.c_str() + 6), item.path().string());
        }
        std::sort(files.begin(), files.end());
        if (static_cast<int>(files.size()) < job.at("count").get<int>()) {
            ++shortJobs;
            std::cerr << "plimsy-author: catalogue build: " << job.at("name").get<std::string>() << " made "
                      << files.size() << " of " << job.at("count").get<int>() << " levels\n";
        }
        for (const auto& [id, file] : files) {
            LevelDefinition level = LoadLevelFile(file);
            if (HasBlockedHiddenWord(level, blockLists)) {
                ++droppedHidden;
                continue;
            }
            removedBonus += RemoveBlockedBonusWords(level, blockLists);
            level.gameModeType = mode == "core" ? GameModeType::Core : mode == "daily" ? GameModeType::Daily : GameModeType::Event;
            level.useAsRandomLevel = true;
            level.showHint = false;
            level.dailyDate.clear();
            level.selectedLanguage = LanguageCode::English;
            level.name = mode + "-" + std::to_string(level.Id);
            if (role == "pool") byMode[mode].push_back(std::move(level));
            else byRole[role].push_back(std::move(level));
        }
        progress->Advance();
    }
    progress->Finish();

    // Tutorial: the first levels of the first pack, shown with the tracing hand. They are
    // served by the pack's overrides and resumed by id, never drawn at random.
    const json& tutorial = design.root.at("core").at("tutorial");
    const int tutorialCount = tutorial.at("levels").get<int>();
    auto tutorialFile = [&](int k) { return design.folder + "/tutorial/level-" + std::to_string(k + 1) + ".json"; };
    // Once shipped they stay: the hand's path, the scripted sessions and the players who are in
    // the middle of one all rely on these exact boards. Only --new-tutorial picks them again.
    bool keepTutorial = !args.newTutorial;
    for (int k = 0; k < tutorialCount && keepTutorial; ++k) {
        std::error_code ec;
        keepTutorial = fs::exists(tutorialFile(k), ec);
    }
    if (keepTutorial) {
        for (int k = 0; k < tutorialCount; ++k) {
            const std::string file = tutorialFile(k);
            LevelDefinition level = LoadLevelFile(file);
            if (HasBlockedHiddenWord(level, blockLists))
                throw AuthorError(file + ": a hidden word is now on a block list; pick new tutorial levels with --new-tutorial");
            // A word blocked since the level was made leaves its tree; the board stays as it is.
            if (const size_t removed = RemoveBlockedBonusWords(level, blockLists)) {
                removedBonus += removed;
                SaveLevelFile(file, level);
            }
            byMode["core"].push_back(std::move(level));
        }
    }
    // The tutorial levels teach the game: of the candidates, those with the commonest words
    // (the lowest sum of candidate-list grades over all languages) are taken, and as they are
    // played one after the other they share no hidden word.
    std::map<LanguageCode, std::map<std::string, int>> grades;
    for (const LanguageCode code : design.languages) {
        std::string text;
        try {
            text = TextFile::Read(dataDir + "/words/" + std::string(LanguageLocale(code)) + "/nouns.txt");
        } catch (const DataError& e) {
            throw AuthorError(dataDir + "/words/" + std::string(LanguageLocale(code)) + "/nouns.txt: " + e.what());
        }
        for (const auto line : SplitLines(text)) {
            const auto trimmed = Trim(line);
            const size_t space = trimmed.find_first_of(" \t");
            if (space == std::string_view::npos) continue;
            grades[code][ToLowerUnicode(trimmed.substr(0, space))] = std::atoi(std::string(Trim(trimmed.substr(space))).c_str());
        }
    }
    auto gradeSum = [&](const LevelDefinition& level) {
        int sum = 0;
        for (const auto& s : level.sequences)
            for (const auto& w : s.words) {
                const auto& g = grades[w.code];
                const auto it = g.find(w.word);
                sum += it == g.end() ? 3 : it->second;
            }
        return sum;
    };
    std::vector<const LevelDefinition*> candidates;
    if (!keepTutorial)
        for (const LevelDefinition& c : byRole["tutorial"]) candidates.push_back(&c);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const LevelDefinition* a, const LevelDefinition* b) { return gradeSum(*a) < gradeSum(*b); });
    std::vector<LevelDefinition> tutorialLevels;
    std::set<std::string> tutorialWords;
    for (const LevelDefinition* candidate : candidates) {
        if (static_cast<int>(tutorialLevels.size()) == tutorialCount) break;
        const auto words = WordsOf(*candidate);
        if (std::any_of(words.begin(), words.end(), [&](const std::string& w) { return tutorialWords.count(w) > 0; }))
            continue;
        tutorialWords.insert(words.begin(), words.end());
        tutorialLevels.push_back(*candidate);
    }
    if (!keepTutorial && static_cast<int>(tutorialLevels.size()) < tutorialCount)
        throw AuthorError("catalogue build: only " + std::to_string(tutorialLevels.size()) +
                          " tutorial levels without a shared word were made, " + std::to_string(tutorialCount) + " needed");
    const int firstTutorialId = design.root.at("ids").at("tutorial").get<int>();
    for (int k = 0; k < tutorialCount && !keepTutorial; ++k) {
        LevelDefinition level = tutorialLevels[static_cast<size_t>(k)];
        level.Id = firstTutorialId + k;
        level.name = "tutorial-" + std::to_string(k + 1);
        level.showHint = true;
        level.useAsRandomLevel = false;
        const std::string file = tutorialFile(k);
        std::error_code ec;
        fs::create_directories(fs::path(file).parent_path(), ec);
        SaveLevelFile(file, level);
        byMode["core"].push_back(std::move(level));
    }

    // Days: a Small, a Medium and a Big level for each day, the three sharing no hidden word.
    const auto from = *DateTime::ParseIsoDate(design.root.at("daily").at("from").get<std::string>());
    const auto to = *DateTime::ParseIsoDate(design.root.at("daily").at("to").get<std::string>());
    std::map<std::string, std::vector<LevelDefinition>*> daySets;
    std::map<std::string, std::vector<bool>> usedDay;
    for (const char* s : {"Small", "Medium", "Big"}) {
        daySets[s] = &byRole[std::string("day-") + s];
        usedDay[s].assign(daySets[s]->size(), false);
    }
    size_t daysShort = 0;
    for (DateTime d = from; d <= to; d = d.AddDays(1)) {
        std::set<std::string> dayWords;
        for (const char* s : {"Small", "Medium", "Big"}) {
            auto& list = *daySets[s];
            auto& used = usedDay[s];
            std::optional<size_t> pick, fallback;
            for (size_t i = 0; i < list.size() && !pick; ++i) {
                if (used[i]) continue;
                if (!fallback) fallback = i;
                const auto words = WordsOf(list[i]);
                if (std::none_of(words.begin(), words.end(), [&](const std::string& w) { return dayWords.count(w) > 0; }))
                    pick = i;
            }
            if (!pick) pick = fallback;
            if (!pick) {
                ++daysShort;
                continue;
            }
            used[*pick] = true;
            LevelDefinition& level = list[*pick];
            level.dailyDate = d.ToIsoDate();
            level.dailySize = SizeClassOf(level.width);
            const auto words = WordsOf(level);
            dayWords.insert(words.begin(), words.end());
        }
    }
    // Day levels beyond the range stay as undated levels of the same sizes.
    for (const char* s : {"Small", "Medium", "Big"})
        for (auto& level : *daySets[s]) byMode["daily"].push_back(std::move(level));

    // Every kind a template or fallback asks for must have its count.
    std::vector<std::string> shortKinds;
    for (const auto& n : manifest.at("needs")) {
        const std::string mode = n.at("mode").get<std::string>();
        const int w = n.at("width").get<int>(), h = n.at("height").get<int>();
        const auto d = static_cast<Difficulty>(n.at("difficulty").get<int>());
        const bool set2 = n.at("set2").get<bool>();
        int have = 0;
        for (const auto& l : byMode[mode])
            if (l.useAsRandomLevel && l.width == w && l.height == h && l.difficulty == d && (set2 || l.nounSetUsed <= 0)) ++have;
        if (have < n.at("need").get<int>())
            shortKinds.push_back(mode + " " + LevelKind{w, h, d, set2}.ToString() + ": " + std::to_string(have) + " of " +
                                 std::to_string(n.at("need").get<int>()));
    }
    if (daysShort > 0) shortKinds.push_back("daily: " + std::to_string(daysShort) + " day levels missing");
    if (!shortKinds.empty()) {
        for (const auto& s : shortKinds) std::cerr << "plimsy-author: catalogue build: too few levels: " << s << "\n";
        if (!args.force)
            throw AuthorError("catalogue build: " + std::to_string(shortKinds.size()) +
                              " kinds of level are short (rerun the jobs that fell short, or --force to write anyway)");
    }

    std::vector<LanguageCode> coreLanguages = design.languages;
    const std::map<std::string, std::vector<LanguageCode>> storeLanguages = {
        {"core", coreLanguages}, {"daily", coreLanguages}, {"event", {LanguageCode::English}}};
    json summary = json::object();
    for (const auto& [mode, languages] : storeLanguages) {
        LevelStoreStats stats;
        try {
            stats = LevelStoreWriter::Write(dataDir + "/levels/" + mode, languages, byMode[mode]);
        } catch (const DataError& e) {
            throw AuthorError(dataDir + "/levels/" + mode + ": " + e.what());
        }
        summary[mode] = {{"levels", stats.levels}, {"shards", stats.shards}, {"indexBytes", stats.indexBytes},
                         {"shardBytes", stats.shardBytes}};
    }
    summary["droppedForBlockedHiddenWords"] = droppedHidden;
    summary["removedBlockedBonusWords"] = removedBonus;
    summary["jobsShort"] = shortJobs;
    if (Options().json) {
        std::cout << summary.dump(2) << "\n";
    } else if (!Options().quiet) {
        for (const char* mode : {"core", "daily", "event"})
            std::cout << mode << ": " << summary[mode]["levels"] << " levels in " << summary[mode]["shards"]
                      << " shards, " << summary[mode]["indexBytes"].get<size_t>() + summary[mode]["shardBytes"].get<size_t>()
                      << " bytes\n";
        std::cout << "dropped " << droppedHidden << " levels with a blocked hidden word; removed " << removedBonus
                  << " blocked bonus words\n";
    }
}

const bool registered = RegisterCommand([](CLI::App& app) {
    CLI::App* catalogue = CatalogueCommand(app);
    {
        auto args = std::make_shared<PlanArgs>();
        CLI::App* cmd = catalogue->add_subcommand("plan", "Write the pack bundles and the level generation jobs");
        cmd->add_option("--design", args->design, "Design file (default: catalogue/design.json in the data folder)");
        cmd->add_option("--work", args->work, "Work folder for the jobs and their levels")->required();
        cmd->add_option("--set2", args->set2, "Levels from the second candidate set: auto (when every language has one), yes, no");
        cmd->add_option("--scale", args->scale, "Scale every level count (below 1 for a quick trial run)");
        cmd->add_flag("--pending-only", args->pendingOnly, "List only the jobs whose levels are not all made yet (resume)");
        cmd->callback([args] { RunPlan(*args); });
    }
    {
        auto args = std::make_shared<EventGenerateArgs>();
        CLI::App* cmd = catalogue->add_subcommand("generate-event", "Generate event levels from an event's word lists");
        cmd->add_option("--event-definition", args->definition, "EventGameDefinition file")->required();
        cmd->add_option("--list", args->list, "Which event list the words come from: Small, Medium or Big");
        cmd->add_option("--size", args->size, "Board size WxH")->required();
        cmd->add_option("--difficulty,-d", args->difficulty, "Easy, Medium, Hard or 0-2 (default Medium)");
        cmd->add_option("--holes", args->holes, "Cells that may stay empty (default 0)");
        cmd->add_option("--words", args->words, "Words in the level (default: as the tuning gives)");
        cmd->add_option("--count,-n", args->count, "Number of levels (default 1)");
        cmd->add_option("--seed", args->seed, "Seed of the random source")->each([args](const std::string&) { args->seedGiven = true; });
        cmd->add_option("--first-id", args->firstId, "Id of the first level (default 1)");
        cmd->add_option("--output,-o", args->output, "Folder for the levels (level-<id>.json)");
        cmd->callback([args] { RunGenerateEvent(*args); });
    }
    {
        auto args = std::make_shared<BuildArgs>();
        CLI::App* cmd = catalogue->add_subcommand("build", "Gather the generated levels into the shipped level stores");
        cmd->add_option("--work", args->work, "Work folder of catalogue plan")->required();
        cmd->add_flag("--force", args->force, "Write the stores even when some kinds of level are short");
        cmd->add_flag("--new-tutorial", args->newTutorial,
                      "Pick the tutorial levels again from the generated candidates (by default the shipped ones stay)");
        cmd->callback([args] { RunBuild(*args); });
    }
});

}  // namespace
}  // namespace plimsy::author

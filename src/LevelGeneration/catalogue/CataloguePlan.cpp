#include "CataloguePlan.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include <cstdio>

#include "AuthoringFiles.h"
#include "CatalogueDesign.h"
#include "CatalogueJson.h"
#include "VocabularyRules.h"
#include "LevelGeneration/GameDefinitionsJson.h"
#include "LevelGeneration/LevelGenerator.h"
#include "platform/DateTime.h"
#include "platform/Random.h"

namespace plimsy {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using SizeAndDifficulty = std::tuple<int, int, Difficulty>;

struct Need {
    std::string mode;
    LevelKind kind;
    int need;
};

// Levels per job: loading the word lists of eight languages takes about a second, so batches
// are large; big boards take longer per level, so their batches are smaller and the work
// spreads over the processes evenly.
int BatchSize(const LevelKind& k) {
    const int cells = k.width * k.height;
    return cells <= 16 ? 60 : cells <= 36 ? 40 : cells <= 64 ? 25 : 15;
}

int WithMargin(int need) { return need + std::max(2, need / 10); }

size_t CountLevelFiles(const std::string& folder) {
    size_t n = 0;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(folder, ec))
        if (IsGeneratedLevelFileName(item.path().filename().string())) ++n;
    return n;
}

void CheckPlanOptions(const CataloguePlanOptions& options) {
    if (options.workDir.empty()) throw DataError("catalogue plan: give the work folder");
    if (!(options.scale > 0)) throw DataError("catalogue plan: the scale must be above 0");
}

// Whether every language has a second candidate list: only then can a level carry words of
// the second set in all its languages.
bool SecondSetAvailable(const std::string& dataDir, const std::vector<LanguageCode>& languages) {
    const std::string path = dataDir + "/authoring/game-definitions.json";
    const json defs = ReadJsonFile(path);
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

bool UseSecondSet(const CataloguePlanOptions& options, const CatalogueDesign& design) {
    switch (options.secondSet) {
        case SecondSetChoice::Yes: return true;
        case SecondSetChoice::No: return false;
        case SecondSetChoice::Auto: break;
    }
    return SecondSetAvailable(options.dataDir, design.languages);
}

// The jobs and the counts the build must find, gathered in the order the ids are handed out.
class JobPlanner {
public:
    JobPlanner(const CatalogueDesign& design, std::string workDir, double scale, bool secondSet)
        : design_(design), workDir_(std::move(workDir)), scale_(scale), secondSet_(secondSet) {
        generate_ = {"generate"};
        for (const LanguageCode code : design.languages) {
            generate_.push_back("-l");
            generate_.push_back(std::string(LanguageName(code)));
        }
    }

    int Scaled(int n) const { return std::max(1, static_cast<int>(n * scale_ + 0.5)); }
    double Scale() const { return scale_; }
    const std::vector<std::string>& GenerateCommand() const { return generate_; }

    void AddBatches(const std::string& mode, const std::string& role, const LevelKind& kind, int count, int& nextId,
                    const std::vector<std::string>& command, const std::string& label) {
        const int batch = BatchSize(kind);
        for (int done = 0, part = 0; done < count; done += batch, ++part) {
            CatalogueJob j;
            j.mode = mode;
            j.role = role;
            j.kind = kind;
            j.count = std::min(batch, count - done);
            j.name = mode + "-" + label + "-" + SizeText(kind.width, kind.height) + "-" +
                     std::string(DifficultyName(kind.difficulty)) + (kind.set2 ? "-set2" : "-set1") + "-" +
                     std::to_string(part);
            j.firstId = nextId;
            nextId += j.count;
            j.seed = BatchSeed(design_.seed, j.name);
            // Seed and ids in the folder name: a resumed run never takes levels of another plan.
            j.output = workDir_ + "/levels/" + j.name + "-s" + std::to_string(j.seed) + "-i" +
                       std::to_string(j.firstId);
            j.args = command;
            jobs_.push_back(std::move(j));
        }
    }

    // Core and daily pools: per (size, difficulty) the levels both flags' places draw from.
    void AddPools(const std::string& mode, const LevelDemand& demand, int& nextId,
                  const std::map<SizeAndDifficulty, int>& alreadyMade) {
        std::map<SizeAndDifficulty, std::pair<int, int>> places;  // set1-only, either
        for (const auto& [k, n] : demand.Places()) {
            auto& p = places[{k.width, k.height, k.difficulty}];
            (k.set2 ? p.second : p.first) += n;
            AddNeed(mode, k, LevelDemand::Required(n));
        }
        for (const LevelKind& k : demand.FallbackKinds()) {
            places.try_emplace({k.width, k.height, k.difficulty}, std::pair<int, int>{0, 0});
            AddNeed(mode, k, LevelDemand::Required(0));
        }
        for (const auto& [key, p] : places) {
            const auto [w, h, d] = key;
            // Both flags consume one pool for the same player, so the pool covers their sum.
            const int total = LevelDemand::Required(p.first + p.second);
            int made = 0;
            if (auto it = alreadyMade.find(key); it != alreadyMade.end()) made = it->second;
            int set1 = std::max(total, p.first > 0 ? LevelDemand::Required(p.first) : 0);
            int set2Count = 0;
            if (secondSet_ && p.second > 0) {
                set2Count = (total + 1) / 2;
                set1 = std::max(total - set2Count, p.first > 0 ? LevelDemand::Required(p.first) : 0);
            }
            set1 = std::max(0, set1 - made);
            if (set1 > 0)
                AddBatches(mode, "pool", {w, h, d, false}, WithMargin(Scaled(set1)), nextId, generate_, "pool");
            if (set2Count > 0) {
                auto second = generate_;
                second.push_back("--set2");
                AddBatches(mode, "pool", {w, h, d, true}, WithMargin(Scaled(set2Count)), nextId, second, "pool");
            }
        }
    }

    void AddNeed(const std::string& mode, const LevelKind& kind, int need) { needs_.push_back({mode, kind, need}); }

    const std::vector<CatalogueJob>& Jobs() const { return jobs_; }
    std::vector<CatalogueJob> TakeJobs() { return std::move(jobs_); }
    const std::vector<Need>& Needs() const { return needs_; }

private:
    const CatalogueDesign& design_;
    std::string workDir_;
    double scale_;
    bool secondSet_;
    std::vector<std::string> generate_;
    std::vector<CatalogueJob> jobs_;
    std::vector<Need> needs_;
};

struct IdCursors {
    int tutorial, core, daily, event;
};

// Tutorial levels come first so their ids (fixed at build) never collide with pools.
void PlanTutorialCandidates(JobPlanner& planner, const CatalogueDesign& design, IdCursors& ids) {
    const json& tutorial = design.root.at("core").at("tutorial");
    planner.AddBatches("core", "tutorial",
                       {tutorial.at("width").get<int>(), tutorial.at("height").get<int>(), Difficulty::Easy, false},
                       tutorial.at("levels").get<int>() * 20, ids.tutorial, planner.GenerateCommand(), "tutorial");
}

void PlanCorePools(JobPlanner& planner, const GamePackBundle& core, IdCursors& ids) {
    LevelDemand demand;
    demand.AddBundle(core);
    planner.AddPools("core", demand, ids.core, {});
}

// Daily: a level per size class and day, then whatever the templates and fallbacks ask
// beyond what the day levels already give.
void PlanDailyLevels(JobPlanner& planner, const CatalogueDesign& design, const GamePackBundle& daily, IdCursors& ids,
                     const std::string& dailyUntil) {
    const int days = DailyRangeOfDesign(design, dailyUntil).Days();
    std::map<SizeAndDifficulty, int> dayLevels;
    for (const auto& t : daily.allGamePacks.front().packs.front().packLevels) {
        const LevelKind k{t.boardSize.x, t.boardSize.y, t.difficulty, false};
        const std::string sizeClass = SizeClassName(SizeClassOf(k.width));
        planner.AddBatches("daily", "day-" + sizeClass, k, WithMargin(planner.Scaled(days)), ids.daily,
                           planner.GenerateCommand(), "day" + sizeClass);
        dayLevels[{k.width, k.height, k.difficulty}] += days;
    }
    LevelDemand demand;
    demand.AddBundle(daily);
    planner.AddPools("daily", demand, ids.daily, dayLevels);
}

// Events: each event's tier packs, generated from its own word lists.
void PlanEventPools(JobPlanner& planner, const CatalogueDesign& design, IdCursors& ids) {
    for (const auto& e : design.root.at("events")) {
        const std::string folder = design.folder + "/" + e.at("folder").get<std::string>();
        const std::string definition =
            fs::absolute(folder + "/" + e.at("definition").get<std::string>()).lexically_normal().string();
        LevelDemand demand;
        demand.AddBundle(LoadCatalogueFile(folder + "/" + e.at("tierPacks").get<std::string>()));
        std::set<SizeAndDifficulty> kinds;
        for (const auto& [k, n] : demand.Places()) {
            planner.AddNeed("event", k, LevelDemand::Required(n));
            kinds.insert({k.width, k.height, k.difficulty});
        }
        for (const LevelKind& k : demand.FallbackKinds()) {
            planner.AddNeed("event", k, LevelDemand::Required(0));
            kinds.insert({k.width, k.height, k.difficulty});
        }
        const std::string label = e.at("id").get<std::string>();
        for (const auto& [w, h, d] : kinds) {
            int places = 0;
            for (const auto& [k, n] : demand.Places())
                if (k.width == w && k.height == h && k.difficulty == d) places += n;
            const std::vector<std::string> command = {"catalogue", "generate-event", "--event-definition",
                                                      definition,  "--list",         SizeClassName(SizeClassOf(w))};
            planner.AddBatches("event", "pool", {w, h, d, false},
                               WithMargin(planner.Scaled(LevelDemand::Required(places))), ids.event, command, label);
        }
    }
}

void CheckIdRanges(const CatalogueDesign& design, const IdCursors& reached) {
    const json& ids = design.root.at("ids");
    if (reached.core > ids.at("daily").get<int>() || reached.daily > ids.at("event").get<int>() ||
        reached.tutorial > ids.at("core").get<int>())
        throw DataError(design.path + ": ids: the id ranges overlap; move the starts apart");
}

std::string ShellQuoted(const std::string& s) {
    if (s.find_first_of(" \t'\"\\") == std::string::npos) return s;
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\"'\"'") : std::string(1, c);
    return q + "'";
}

// One command line per job still to run, big boards first so the slowest batches do not
// start last.
std::vector<std::string> PendingCommands(const std::vector<CatalogueJob>& jobs, const CatalogueDesign& design,
                                         bool pendingOnly) {
    std::vector<const CatalogueJob*> order;
    for (const CatalogueJob& j : jobs) order.push_back(&j);
    std::stable_sort(order.begin(), order.end(), [](const CatalogueJob* a, const CatalogueJob* b) {
        return a->kind.width * a->kind.height * a->count > b->kind.width * b->kind.height * b->count;
    });
    std::vector<std::string> lines;
    for (const CatalogueJob* j : order) {
        // A batch that stopped early (the generator gave up on a layout) goes on after its last
        // level, with the ids left in its range and a seed of its own, so a rerun does not hit
        // the same dead end.
        const int made = pendingOnly ? static_cast<int>(CountLevelFiles(j->output)) : 0;
        if (made >= j->count) continue;
        const int32_t seed = made == 0 ? j->seed : BatchSeed(design.seed, j->name + "/" + std::to_string(made));
        std::vector<std::string> line = j->args;
        for (const std::string& a :
             {std::string("--size"), SizeText(j->kind.width, j->kind.height), std::string("-d"),
              std::string(DifficultyName(j->kind.difficulty)), std::string("-n"), std::to_string(j->count - made),
              std::string("--first-id"), std::to_string(j->firstId + made), std::string("--seed"), std::to_string(seed),
              std::string("-o"), j->output})
            line.push_back(a);
        std::string text;
        for (const auto& a : line) text += (text.empty() ? "" : " ") + ShellQuoted(a);
        lines.push_back(std::move(text));
    }
    return lines;
}

// ---- three-letter places -------------------------------------------------------------------
// A three-letter path needs a three-letter noun in every language of the level at once, and
// the languages' pools of them differ threefold (Italian and Spanish have about a hundred,
// English more than three hundred). Levels carry all their languages on one board, so the
// language with the fewest sets the limit for every level: over any thousand levels, its
// average three-letter candidate may be asked for at most `usesPerCandidatePerThousandLevels`
// times (tunings.json, "threeLetterWords"). When the tunings ask for more, every generation
// job gets the same share of its kind's three-letter places, as a per-level allowance.

constexpr int kLayoutSamples = 30;
constexpr int kLayoutAttempts = 5000;

// Mean three-letter paths of the kind's layouts under the tunings, from a fixed seed.
double ThreeLetterPathsPerLevel(const LevelKind& kind, int64_t seed) {
    const LevelParameters& parameter = LevelGenerator::GetParameter(kind.difficulty, kind.width, kind.height);
    Random::Seed(BatchSeed(seed, "three-letter " + kind.ToString()));
    int laid = 0;
    size_t paths = 0;
    for (int attempt = 0; attempt < kLayoutAttempts && laid < kLayoutSamples; ++attempt) {
        LevelDefinition layout;
        if (!LevelGenerator::GenerateLevel(layout, parameter, kind.width, kind.height, kind.difficulty, 0, 0)) continue;
        ++laid;
        for (const auto& sq : layout.sequences) paths += sq.positions.size() == 3 ? 1 : 0;
    }
    return laid ? static_cast<double>(paths) / laid : 0.0;
}

// usesPerCandidatePerThousandLevels of the tunings file the definitions name, or none.
std::optional<double> ThreeLetterRule(const std::string& definitionsPath) {
    std::error_code ec;
    if (!fs::exists(definitionsPath, ec)) return std::nullopt;
    const json defs = ReadJsonFile(definitionsPath);
    if (!defs.contains("levelParamsFile")) return std::nullopt;
    const std::string tunings =
        (fs::path(definitionsPath).parent_path() / defs.at("levelParamsFile").get<std::string>()).string();
    const json doc = ReadJsonFile(tunings);
    if (!doc.is_object() || !doc.contains("threeLetterWords")) return std::nullopt;
    const json& rule = doc.at("threeLetterWords");
    if (!rule.is_object() || !rule.contains("usesPerCandidatePerThousandLevels") ||
        !rule.at("usesPerCandidatePerThousandLevels").is_number() ||
        !(rule.at("usesPerCandidatePerThousandLevels").get<double>() > 0))
        throw DataError(tunings + ": threeLetterWords.usesPerCandidatePerThousandLevels: expected a number above 0");
    return rule.at("usesPerCandidatePerThousandLevels").get<double>();
}

std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

void PlanWordSteering(const CataloguePlanOptions& options, const CatalogueDesign& design,
                      std::vector<CatalogueJob>& jobs, ThreeLetterPlan& plan) {
    const std::string definitionsPath = options.dataDir + "/authoring/game-definitions.json";
    for (CatalogueJob& j : jobs)
        if (!j.args.empty() && j.args.front() == "generate") {
            j.args.push_back("--spread");
            j.args.push_back(Decimal(kGenerationSpread));
        }
    const std::optional<double> rule = ThreeLetterRule(definitionsPath);
    if (!rule) return;
    plan.usesPerCandidatePerThousandLevels = *rule;
    const auto rules = LoadAllWordRules(options.dataDir + "/words", design.languages);
    const CandidatePools pools = LoadCandidatePools(options.dataDir + "/words", design.languages, rules);
    plan.candidates = SIZE_MAX;
    for (const LanguageCode code : design.languages)
        if (pools.Of(code, 3) < plan.candidates) {
            plan.candidates = pools.Of(code, 3);
            plan.tightest = std::string(LanguageLocale(code));
        }

    const GameDefinitions tunings = LoadGameDefinitions(definitionsPath,
                                                        [](LanguageCode, std::string_view) { return false; });
    LevelGenerator::FillLevelParams(tunings);
    std::map<LevelKind, double> perKind;
    double levels = 0, paths = 0;
    for (const CatalogueJob& j : jobs) {
        if (j.args.empty() || j.args.front() != "generate") continue;
        const LevelKind kind{j.kind.width, j.kind.height, j.kind.difficulty, false};
        auto it = perKind.find(kind);
        if (it == perKind.end()) it = perKind.emplace(kind, ThreeLetterPathsPerLevel(kind, design.seed)).first;
        levels += j.count;
        paths += j.count * it->second;
    }
    if (levels == 0) return;
    plan.perLevelAsked = paths / levels;
    plan.perLevelAllowed = *rule * static_cast<double>(plan.candidates) / 1000.0;
    plan.share = std::min(1.0, plan.perLevelAllowed / std::max(plan.perLevelAsked, 1e-9));
    if (plan.share >= 1.0) return;
    for (CatalogueJob& j : jobs) {
        if (j.args.empty() || j.args.front() != "generate") continue;
        const LevelKind kind{j.kind.width, j.kind.height, j.kind.difficulty, false};
        j.args.push_back("--three-letter-places");
        j.args.push_back(Decimal(plan.share * perKind.at(kind)));
    }
}

json ManifestOf(const CatalogueDesign& design, const JobPlanner& planner, const std::vector<CatalogueJob>& jobs,
                const CataloguePlanResult& result) {
    const ThreeLetterPlan& three = result.threeLetter;
    json manifest = {{"design", fs::absolute(design.path).lexically_normal().string()},
                     {"languages", design.root.at("languages")},
                     {"set2", result.secondSet},
                     {"scale", planner.Scale()},
                     {"threeLetterPlaces",
                      {{"usesPerCandidatePerThousandLevels", three.usesPerCandidatePerThousandLevels},
                       {"tightestLanguage", three.tightest},
                       {"candidates", three.candidates == SIZE_MAX ? 0 : three.candidates},
                       {"perLevelAsked", three.perLevelAsked},
                       {"perLevelAllowed", three.perLevelAllowed},
                       {"share", three.share}}},
                     {"jobs", json::array()},
                     {"needs", json::array()}};
    for (const CatalogueJob& j : jobs)
        manifest["jobs"].push_back({{"name", j.name},
                                    {"mode", j.mode},
                                    {"role", j.role},
                                    {"width", j.kind.width},
                                    {"height", j.kind.height},
                                    {"difficulty", static_cast<int>(j.kind.difficulty)},
                                    {"set2", j.kind.set2},
                                    {"count", j.count},
                                    {"firstId", j.firstId},
                                    {"seed", j.seed},
                                    {"output", j.output}});
    for (const Need& n : planner.Needs())
        manifest["needs"].push_back({{"mode", n.mode},
                                     {"width", n.kind.width},
                                     {"height", n.kind.height},
                                     {"difficulty", static_cast<int>(n.kind.difficulty)},
                                     {"set2", n.kind.set2},
                                     {"need", planner.Scaled(n.need)}});
    return manifest;
}

void WritePackBundles(const CatalogueDesign& design, const GamePackBundle& core, const GamePackBundle& daily,
                      CataloguePlanResult& result) {
    result.corePacksPath = design.folder + "/" + design.root.at("core").at("output").get<std::string>();
    result.dailyPacksPath = design.folder + "/" + design.root.at("daily").at("output").get<std::string>();
    WriteAuthoringFile(result.corePacksPath, CompactCatalogueJson(core) + "\n");
    WriteAuthoringFile(result.dailyPacksPath, CompactCatalogueJson(daily) + "\n");
}

void Plan(const CataloguePlanOptions& options, CataloguePlanResult& result) {
    const CatalogueDesign design = LoadCatalogueDesign(
        options.designPath.empty() ? options.dataDir + "/catalogue/design.json" : options.designPath);
    CheckPlanOptions(options);
    const GamePackBundle core = CorePacksOfDesign(design);
    const GamePackBundle daily = DailyPacksOfDesign(design);
    WritePackBundles(design, core, daily, result);
    result.secondSet = UseSecondSet(options, design);
    result.workDir = fs::absolute(options.workDir).lexically_normal().string();

    JobPlanner planner(design, result.workDir, options.scale, result.secondSet);
    const json& starts = design.root.at("ids");
    IdCursors ids{starts.at("tutorialScratch").get<int>(), starts.at("core").get<int>(), starts.at("daily").get<int>(),
                  starts.at("event").get<int>()};
    PlanTutorialCandidates(planner, design, ids);
    PlanCorePools(planner, core, ids);
    PlanDailyLevels(planner, design, daily, ids, options.dailyUntil);
    PlanEventPools(planner, design, ids);
    CheckIdRanges(design, ids);
    std::vector<CatalogueJob> jobs = planner.TakeJobs();
    PlanWordSteering(options, design, jobs, result.threeLetter);

    result.pendingCommands = PendingCommands(jobs, design, options.pendingOnly);
    std::string lines;
    for (const std::string& line : result.pendingCommands) lines += line + "\n";
    WriteJsonFile(result.workDir + "/manifest.json", ManifestOf(design, planner, jobs, result));
    WriteAuthoringFile(result.workDir + "/jobs.txt", lines);
    result.jobs = std::move(jobs);
    for (const CatalogueJob& j : result.jobs) result.levels += j.count;
}

}  // namespace

CataloguePlanResult PlanCatalogue(const CataloguePlanOptions& options) {
    CataloguePlanResult result;
    try {
        Plan(options, result);
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

}  // namespace plimsy

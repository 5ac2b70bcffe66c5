// plimsy-author catalogue plan, generate-event and build: the steps that regenerate the
// shipped catalogue from the word data (tools/catalogue/regenerate.sh runs them in order).
// The work is done by the catalogue library; these commands read the flags and report.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>

#include "AuthorCommon.h"
#include "LevelGeneration/catalogue/CatalogueBuild.h"
#include "LevelGeneration/catalogue/CataloguePlan.h"
#include "LevelGeneration/catalogue/EventLevelGeneration.h"
#include "LevelGeneration/catalogue/LevelDemand.h"
#include "LevelGeneration/LevelJson.h"
#include "LevelGeneration/Quote.h"

namespace plimsy::author {
namespace {

using nlohmann::json;

CLI::App* CatalogueCommand(CLI::App& app) {
    auto found = app.get_subcommands([](CLI::App* a) { return a->get_name() == "catalogue"; });
    if (!found.empty()) return found.front();
    CLI::App* cmd = app.add_subcommand("catalogue", "Build, check and inspect the shipped game catalogue");
    cmd->require_subcommand(1);
    return cmd;
}

// ---- plan ----------------------------------------------------------------------------------

struct PlanArgs {
    std::string design;
    std::string work;
    std::string set2 = "auto";
    double scale = 1.0;
    bool pendingOnly = false;
    std::string dailyUntil;
};

SecondSetChoice ParseSecondSet(const std::string& text) {
    if (text == "auto") return SecondSetChoice::Auto;
    if (text == "yes") return SecondSetChoice::Yes;
    if (text == "no") return SecondSetChoice::No;
    throw AuthorError("--set2: expected auto, yes or no");
}

void PrintPlan(const CataloguePlanResult& plan) {
    if (Options().json) {
        const ThreeLetterPlan& t = plan.threeLetter;
        std::cout << json{{"jobs", plan.jobs.size()},
                          {"pending", plan.pendingCommands.size()},
                          {"levels", plan.levels},
                          {"set2", plan.secondSet},
                          {"work", plan.workDir},
                          {"threeLetterPlaces",
                           {{"tightestLanguage", t.tightest},
                            {"candidates", t.candidates},
                            {"perLevelAsked", t.perLevelAsked},
                            {"perLevelAllowed", t.perLevelAllowed},
                            {"share", t.share}}}}
                         .dump(2)
                  << "\n";
    } else if (!Options().quiet) {
        std::cout << "wrote " << plan.corePacksPath << " and " << plan.dailyPacksPath << "\n"
                  << "planned " << plan.jobs.size() << " jobs, " << plan.levels << " levels (second candidate set "
                  << (plan.secondSet ? "used" : "not used") << "), " << plan.pendingCommands.size()
                  << " jobs to run, in " << plan.workDir << "\n";
        const ThreeLetterPlan& t = plan.threeLetter;
        if (t.usesPerCandidatePerThousandLevels > 0)
            std::cout << "three-letter places: the tunings ask " << t.perLevelAsked << " per level; " << t.tightest
                      << "'s " << t.candidates << " candidates allow " << t.perLevelAllowed << ", so the jobs keep "
                      << static_cast<int>(t.share * 100 + 0.5) << "% of them\n";
    }
}

void RunPlan(const PlanArgs& args) {
    if (!(args.scale > 0)) throw AuthorError("--scale must be above 0");
    CataloguePlanOptions options;
    options.dataDir = Options().dataDir;
    options.designPath = args.design;
    options.workDir = args.work;
    options.secondSet = ParseSecondSet(args.set2);
    options.scale = args.scale;
    options.pendingOnly = args.pendingOnly;
    options.dailyUntil = args.dailyUntil;
    const CataloguePlanResult plan = PlanCatalogue(options);
    if (plan.error) throw AuthorError(*plan.error);
    PrintPlan(plan);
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
        if (w < LevelDemand::kMinSide || h < LevelDemand::kMinSide || w > LevelDemand::kMaxSide ||
            h > LevelDemand::kMaxSide)
            throw AuthorError("--size " + text + ": each side must be 3 to 10");
        return {w, h};
    } catch (const std::logic_error&) {
        throw AuthorError("--size " + text + ": expected WIDTHxHEIGHT, such as 5x5");
    }
}

LevelSize ParseList(const std::string& text) {
    if (text == "Small") return LevelSize::Small;
    if (text == "Medium") return LevelSize::Medium;
    if (text == "Big") return LevelSize::Big;
    throw AuthorError("--list " + text + ": expected Small, Medium or Big");
}

EventLevelOptions ParseEventOptions(const EventGenerateArgs& args) {
    EventLevelOptions options;
    options.definitionPath = args.definition;
    options.size = ParseBoardSize(args.size);
    const auto difficulty = ParseDifficulty(args.difficulty);
    if (!difficulty)
        throw AuthorError("unknown difficulty " + QuoteForMessage(args.difficulty) +
                          " (expected Easy, Medium, Hard or 0-2)");
    options.difficulty = *difficulty;
    options.list = ParseList(args.list);
    if (args.count < 1) throw AuthorError("--count must be at least 1");
    if (args.holes < 0 || args.words < 0) throw AuthorError("--holes and --words must not be negative");
    if (args.count > 1 && args.output.empty()) throw AuthorError("generate-event: --count above 1 needs --output DIR");
    options.holes = args.holes;
    options.words = args.words;
    options.count = args.count;
    options.seed = static_cast<int32_t>(args.seedGiven ? args.seed : std::random_device{}() & 0x7FFFFFFF);
    options.firstId = args.firstId;
    options.outputDir = args.output;
    return options;
}

void RunGenerateEvent(const EventGenerateArgs& args) {
    const EventLevelOptions options = ParseEventOptions(args);
    const EventLevelResult made = GenerateEventLevels(options);
    if (made.error) throw AuthorError(*made.error);
    for (const LevelDefinition& level : made.levels) std::cout << LevelToJson(level) << "\n";
    if (made.stopped) {
        std::cerr << "plimsy-author: " << *made.stopped << "\n";
        Options().exitCode = 1;
    }
    if (Options().json) {
        std::cout << json{{"seed", options.seed},
                          {"levels", made.ids},
                          {"made", made.ids.size()},
                          {"seconds", made.seconds}}
                         .dump(2)
                  << "\n";
    } else if (!args.output.empty() && !Options().quiet) {
        std::cout << "wrote " << made.ids.size() << " level(s) to " << args.output << " (seed " << options.seed << ", "
                  << made.seconds << " s)\n";
    }
}

// ---- build ---------------------------------------------------------------------------------

struct BuildArgs {
    std::string work;
    bool force = false;
    bool newTutorial = false;
    std::string dailyUntil;
};

void PrintBuildWarnings(const CatalogueBuildResult& build) {
    const std::string prefix = "plimsy-author: catalogue build: ";
    if (!Options().quiet)
        for (const LanguageCode code : build.unscreened)
            std::cerr << prefix << "warning: words/" << LanguageLocale(code) << "/blocklist.txt is missing; "
                      << LanguageName(code) << " words are not screened\n";
    for (const ShortJob& job : build.shortJobs)
        std::cerr << prefix << job.name << " made " << job.made << " of " << job.count << " levels\n";
    for (const std::string& kind : build.shortKinds) std::cerr << prefix << "too few levels: " << kind << "\n";
    for (const std::string& word : build.overCap) std::cerr << prefix << "above the repetition cap: " << word << "\n";
}

void PrintBuildSummary(const CatalogueBuildResult& build) {
    json summary = json::object();
    for (const auto& [mode, stats] : build.stores)
        summary[mode] = {{"levels", stats.levels},
                         {"shards", stats.shards},
                         {"indexBytes", stats.indexBytes},
                         {"shardBytes", stats.shardBytes}};
    summary["droppedForBlockedHiddenWords"] = build.droppedForBlockedHiddenWords;
    summary["removedBlockedBonusWords"] = build.removedBlockedBonusWords;
    summary["droppedForWordRules"] = build.droppedForWordRules;
    summary["wordsOverCap"] = build.wordsOverCap;
    summary["capWordsReplaced"] = build.capWordsReplaced;
    summary["jobsShort"] = build.shortJobs.size();
    if (Options().json) {
        std::cout << summary.dump(2) << "\n";
        return;
    }
    if (Options().quiet) return;
    for (const auto& [mode, stats] : build.stores)
        std::cout << mode << ": " << stats.levels << " levels in " << stats.shards << " shards, "
                  << stats.indexBytes + stats.shardBytes << " bytes\n";
    std::cout << "dropped " << build.droppedForBlockedHiddenWords << " levels with a blocked hidden word; removed "
              << build.removedBlockedBonusWords << " blocked bonus words\n";
    std::cout << "dropped " << build.droppedForWordRules << " levels with a reviewed hidden word or two of one family; "
              << build.wordsOverCap << " words were above the repetition cap, " << build.capWordsReplaced
              << " hidden words replaced to bring them under it\n";
}

void RunBuild(const BuildArgs& args) {
    CatalogueBuildOptions options;
    options.dataDir = Options().dataDir;
    options.workDir = args.work;
    options.force = args.force;
    options.newTutorial = args.newTutorial;
    options.dailyUntil = args.dailyUntil;
    std::optional<ProgressBar> progress;
    options.onProgress = [&](size_t, size_t total) {
        if (!progress) progress.emplace("build", static_cast<int64_t>(total));
        else progress->Advance();
    };
    const CatalogueBuildResult build = BuildCatalogue(options);
    if (progress) progress->Finish();
    PrintBuildWarnings(build);
    if (build.error) throw AuthorError(*build.error);
    PrintBuildSummary(build);
}

const bool registered = RegisterCommand([](CLI::App& app) {
    CLI::App* catalogue = CatalogueCommand(app);
    {
        auto args = std::make_shared<PlanArgs>();
        CLI::App* cmd = catalogue->add_subcommand("plan", "Write the pack bundles and the level generation jobs");
        cmd->add_option("--design", args->design, "Design file (default: catalogue/design.json in the data folder)");
        cmd->add_option("--work", args->work, "Work folder for the jobs and their levels")->required();
        cmd->add_option("--set2", args->set2,
                        "Levels from the second candidate set: auto (when every language has one), yes, no");
        cmd->add_option("--scale", args->scale, "Scale every level count (below 1 for a quick trial run)");
        cmd->add_flag("--pending-only", args->pendingOnly,
                      "List only the jobs whose levels are not all made yet (resume)");
        cmd->add_option("--daily-until", args->dailyUntil,
                        "Plan dated daily levels up to this day (yyyy-MM-dd; default: the design's daily end)");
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
        cmd->add_option("--seed", args->seed, "Seed of the random source")->each([args](const std::string&) {
            args->seedGiven = true;
        });
        cmd->add_option("--first-id", args->firstId, "Id of the first level (default 1)");
        cmd->add_option("--output,-o", args->output, "Folder for the levels (level-<id>.json)");
        cmd->callback([args] { RunGenerateEvent(*args); });
    }
    {
        auto args = std::make_shared<BuildArgs>();
        CLI::App* cmd = catalogue->add_subcommand("build", "Gather the generated levels into the shipped level stores");
        cmd->add_option("--work", args->work, "Work folder of catalogue plan")->required();
        cmd->add_flag("--force", args->force, "Write the stores even when some kinds of level are short");
        cmd->add_flag(
            "--new-tutorial", args->newTutorial,
            "Pick the tutorial levels again from the generated candidates (by default the shipped ones stay)");
        cmd->add_option("--daily-until", args->dailyUntil,
                        "Date the daily levels up to this day (yyyy-MM-dd; default: the design's daily end); days "
                        "past the planned day levels take undated daily levels of the same size");
        cmd->callback([args] { RunBuild(*args); });
    }
});

}  // namespace
}  // namespace plimsy::author

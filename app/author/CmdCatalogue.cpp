// plimsy-author catalogue check, words and report: the shipped catalogue loaded as the game
// loads it, then proved (check), listed (words) or summarised (report).
#include <CLI/CLI.hpp>
#include <filesystem>
#include <chrono>
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>

#include "AuthorCommon.h"
#include "LevelGeneration/catalogue/CatalogueChecker.h"
#include "LevelGeneration/catalogue/CatalogueReport.h"
#include "LevelGeneration/catalogue/ShippedCatalogue.h"
#include "LevelGeneration/Text.h"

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

ShippedCatalogue LoadOrThrow(double* milliseconds = nullptr) {
    const auto started = std::chrono::steady_clock::now();
    try {
        ShippedCatalogue catalogue = ShippedCatalogue::Load(Options().dataDir);
        if (milliseconds)
            *milliseconds =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        return catalogue;
    } catch (const DataError& e) {
        throw AuthorError(e.what());
    }
}

// ---- check ---------------------------------------------------------------------------------

struct CheckArgs {
    CatalogueCheckOptions options;
};

void RunCheck(CheckArgs& args) {
    if (args.options.wordsDir.empty()) args.options.wordsDir = Options().dataDir + "/words";
    // A data folder away from the source tree (a test's, a copy) has no pictures beside it; its
    // pictures are then not looked for, and the report says so.
    if (args.options.assetsDir.empty() && std::filesystem::is_directory(Options().dataDir + "/../assets"))
        args.options.assetsDir = Options().dataDir + "/../assets";
    double loadMs = 0;
    std::optional<ShippedCatalogue> catalogue;
    std::string loadProblem;
    try {
        catalogue = LoadOrThrow(&loadMs);
    } catch (const AuthorError& e) {
        loadProblem = e.what();
    }
    CatalogueCheckResult result;
    if (catalogue) {
        const auto started = std::chrono::steady_clock::now();
        result = CatalogueChecker::Run(*catalogue, args.options);
        result.notes.push_back(
            "checked in " +
            std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()) + " s");
    } else {
        result.problems.push_back("the catalogue does not load: " + loadProblem);
    }
    if (Options().json) {
        std::cout << json{{"passed", result.Passed()},      {"loadMilliseconds", loadMs},
                          {"levels", result.levelsChecked}, {"templates", result.templatesChecked},
                          {"problems", result.problems},    {"notes", result.notes}}
                         .dump(2)
                  << "\n";
    } else {
        if (!Options().quiet) {
            if (catalogue)
                std::cout << "loaded the catalogue in " << std::fixed << std::setprecision(1) << loadMs << " ms\n";
            for (const auto& n : result.notes) std::cout << n << "\n";
            std::cout << result.levelsChecked << " levels and " << result.templatesChecked << " templates checked\n";
        }
        for (const auto& p : result.problems) std::cerr << "problem: " << p << "\n";
        if (!result.Passed()) std::cerr << result.problems.size() << " problem(s); the catalogue check failed\n";
        else if (!Options().quiet) std::cout << "the catalogue check passed\n";
    }
    if (!result.Passed()) Options().exitCode = 1;
}

// ---- words ---------------------------------------------------------------------------------

struct WordsArgs {
    std::string language;
    bool bonus = false;
};

void RunWords(const WordsArgs& args) {
    const LanguageCode code = ParseLanguageOrThrow(args.language);
    const ShippedCatalogue catalogue = LoadOrThrow();
    std::set<std::string> words;
    for (const auto& store : catalogue.Stores()) {
        if (!store->CarriesLanguage(code)) continue;
        if (!args.bonus) {
            for (const LevelEntry& e : store->Entries())
                for (const auto w : e.HiddenWords(code)) words.emplace(w);
            continue;
        }
        try {
            store->ForEachLevel([&](const LevelEntry&, LevelDefinition& level) {
                for (auto& lw : level.allWords)
                    if (lw.code == code)
                        for (const auto& w : lw.Trie().AllWords()) words.insert(U32ToUtf8(w));
            });
        } catch (const DataError& e) {
            throw AuthorError(e.what());
        }
    }
    for (const auto& w : words) std::cout << w << "\n";
}

// ---- report --------------------------------------------------------------------------------

json SpreadJson(const FigureSpread& s) {
    return {{"mean", s.Mean()}, {"min", s.count ? s.min : 0}, {"max", s.max}, {"total", s.total}};
}

json LanguageJson(const LanguageFigures& f) {
    json top = json::array();
    for (const auto& [word, uses] : f.mostUsed) top.push_back({{"word", word}, {"uses", uses}});
    json gradeMix = json::object();
    for (const auto& [g, n] : f.gradeMix) gradeMix[g] = n;
    json cap = json::object();
    for (const auto& [length, c] : f.cap)
        cap[std::to_string(length)] = {{"candidates", c.candidates},    {"uses", c.uses},
                                       {"meanUses", c.MeanUses()},      {"cap", c.cap},
                                       {"mostUsed", c.mostUsed},        {"mostUses", c.mostUses},
                                       {"wordsOverCap", c.wordsOverCap}};
    json journey = nullptr;
    if (f.journey) {
        const JourneyFigures& j = *f.journey;
        journey = {{"levels", j.levels},
                   {"hiddenWords", j.hiddenWords},
                   {"mostMet", {{"word", j.mostMet}, {"times", j.mostMetTimes}}},
                   {"mostInWindow", {{"word", j.mostInWindow}, {"times", j.mostInWindowTimes}}},
                   {"threeLetterMet", j.threeLetterMet},
                   {"threeLetterDistinct", j.threeLetterDistinct},
                   {"recentWordFallbacks", j.recentWordFallbacks}};
    }
    return {{"levels", f.levels},
            {"repetitionCap", {{"byLength", cap}, {"wordsOverCap", f.wordsOverCap}}},
            {"reviewedHiddenWords", f.reviewedHidden},
            {"familyPairsInLevels", f.familyPairs},
            {"journey", journey},
            {"hiddenWordsPerLevel", SpreadJson(f.hiddenWords)},
            {"bonusWordsPerLevel", SpreadJson(f.bonusWords)},
            {"gradeMix", gradeMix},
            {"repetition",
             {{"distinctHiddenWords", f.distinctHiddenWords},
              {"hiddenWordUses", f.hiddenWords.total},
              {"usedOnce", f.usedOnce},
              {"usedTwiceOrMore", f.usedTwiceOrMore},
              {"usedFiveTimesOrMore", f.usedFiveTimesOrMore},
              {"mostUsed", top}}}};
}

json ReportJson(const CatalogueReport& figures) {
    json report = {{"languages", json::object()},
                   {"modes", json::object()},
                   {"packs", json::array()},
                   {"repetitionCap",
                    {{"factor", figures.repetitionCap.factor}, {"floor", figures.repetitionCap.floor}}},
                   {"journey",
                    {{"journeys", figures.journey.journeys},
                     {"windowPacks", figures.journey.windowPacks},
                     {"recentWords", figures.journey.recentWords}}}};
    if (figures.capNote) report["repetitionCap"]["note"] = *figures.capNote;
    for (const auto& [code, f] : figures.languages)
        report["languages"][std::string(LanguageName(code))] = LanguageJson(f);
    for (const ModeFigures& m : figures.modes) {
        json table = json::object();
        for (const auto& [k, n] : m.levelsByKind) table[k] = n;
        json locales = json::array();
        for (const LanguageCode code : m.languages) locales.push_back(std::string(LanguageLocale(code)));
        report["modes"][m.name] = {{"store", m.store},
                                   {"levels", m.levels},
                                   {"languages", locales},
                                   {"levelsByKind", table}};
    }
    for (const PackFigures& p : figures.packs)
        report["packs"].push_back({{"mode", p.mode},
                                   {"id", p.id},
                                   {"name", p.name},
                                   {"templates", p.templates},
                                   {"comingSoon", p.comingSoon},
                                   {"counterId", p.counterId}});
    return report;
}

void RunReport() {
    const ShippedCatalogue catalogue = LoadOrThrow();
    const CatalogueReport figures = ReportOnCatalogue(catalogue, Options().dataDir + "/words");
    if (figures.error) throw AuthorError(*figures.error);
    const json report = ReportJson(figures);
    if (Options().json) {
        std::cout << report.dump(2) << "\n";
        return;
    }
    std::cout << "Per language\n";
    for (const auto& [language, f] : report["languages"].items()) {
        const auto& h = f["hiddenWordsPerLevel"];
        const auto& b = f["bonusWordsPerLevel"];
        const auto& r = f["repetition"];
        std::cout << "  " << language << ": " << f["levels"] << " levels; hidden words per level " << std::fixed
                  << std::setprecision(2) << h["mean"].get<double>() << " (" << h["min"] << "-" << h["max"]
                  << "); bonus words per level " << b["mean"].get<double>() << " (" << b["min"] << "-" << b["max"]
                  << ")\n";
        std::cout << "    grades:";
        for (const auto& [g, n] : f["gradeMix"].items()) std::cout << " " << g << " " << n;
        std::cout << "\n    repetition: " << r["distinctHiddenWords"] << " distinct of " << r["hiddenWordUses"]
                  << " uses; once " << r["usedOnce"] << ", twice or more " << r["usedTwiceOrMore"]
                  << ", five times or more " << r["usedFiveTimesOrMore"] << "; most used:";
        for (const auto& t : r["mostUsed"]) std::cout << " " << t["word"].get<std::string>() << " " << t["uses"];
        std::cout << "\n    cap (core and daily): " << f["repetitionCap"]["wordsOverCap"] << " words over it, "
                  << f["reviewedHiddenWords"] << " reviewed hidden words, " << f["familyPairsInLevels"]
                  << " family pairs in a level\n";
        for (const auto& [length, c] : f["repetitionCap"]["byLength"].items()) {
            if (std::stoi(length) > 8) continue;
            std::cout << "      " << length << " letters: " << c["candidates"] << " candidates, " << c["uses"]
                      << " uses, mean " << std::setprecision(1) << c["meanUses"].get<double>() << ", cap " << c["cap"]
                      << ", most " << c["mostUsed"].get<std::string>() << " " << c["mostUses"] << "\n";
        }
        if (!f["journey"].is_null()) {
            const auto& j = f["journey"];
            std::cout << "    journey (" << j["levels"] << " levels, " << j["hiddenWords"] << " words): most met "
                      << j["mostMet"]["word"].get<std::string>() << " " << j["mostMet"]["times"] << " times; within "
                      << report["journey"]["windowPacks"] << " packs " << j["mostInWindow"]["word"].get<std::string>()
                      << " " << j["mostInWindow"]["times"] << " times; three-letter words " << std::setprecision(0)
                      << j["threeLetterMet"].get<double>() << " met, " << j["threeLetterDistinct"].get<double>()
                      << " distinct; " << j["recentWordFallbacks"].get<double>() << " levels with a recent word\n";
        }
        std::cout << std::setprecision(2);
    }
    if (report["repetitionCap"].contains("note"))
        std::cout << "  (no cap figures: " << report["repetitionCap"]["note"].get<std::string>() << ")\n";
    std::cout << "Per mode\n";
    for (const auto& [mode, m] : report["modes"].items()) {
        std::cout << "  " << mode << ": " << m["levels"] << " levels (" << m["store"].get<std::string>() << ")\n";
        for (const auto& [k, n] : m["levelsByKind"].items()) std::cout << "    " << k << ": " << n << "\n";
    }
    std::cout << "Packs: " << report["packs"].size() << " (templates and counter ids in --json)\n";
}

const bool registered = RegisterCommand([](CLI::App& app) {
    CLI::App* catalogue = CatalogueCommand(app);
    {
        auto args = std::make_shared<CheckArgs>();
        CLI::App* cmd = catalogue->add_subcommand("check", "Load the shipped catalogue as the game does and prove it");
        cmd->add_option("--words-dir", args->options.wordsDir,
                        "Folder of the word lists (default: words/ in the data folder)");
        cmd->add_option("--daily-from", args->options.dailyFrom, "First day that must have its levels (yyyy-MM-dd)");
        cmd->add_option("--daily-to", args->options.dailyTo, "Last day that must have its levels (yyyy-MM-dd)");
        cmd->add_option("--assets-dir", args->options.assetsDir,
                        "Folder of the game's pictures (default: assets/ beside the data folder)");
        cmd->callback([args] { RunCheck(*args); });
    }
    {
        auto args = std::make_shared<WordsArgs>();
        CLI::App* cmd = catalogue->add_subcommand("words",
                                                  "Every hidden (or bonus) word of the shipped levels, one per line");
        cmd->add_option("--language,-l", args->language, "Language (name or 0-7)")->required();
        cmd->add_flag("--bonus", args->bonus, "Bonus words instead of hidden words");
        cmd->callback([args] { RunWords(*args); });
    }
    {
        CLI::App* cmd = catalogue->add_subcommand(
            "report",
            "Figures per language and mode: words per level, grades, repetition, the cap, a player's journey");
        cmd->callback([] { RunReport(); });
    }
});

}  // namespace
}  // namespace plimsy::author

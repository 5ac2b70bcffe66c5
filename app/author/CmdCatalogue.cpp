// plimsy-author catalogue check, words and report: the shipped catalogue loaded as the game
// loads it, then proved (check), listed (words) or summarised (report).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unordered_map>

#include "AuthorCommon.h"
#include "CatalogueChecker.h"
#include "LevelDemand.h"
#include "ShippedCatalogue.h"
#include "Text.h"
#include "TextFile.h"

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

ShippedCatalogue LoadOrThrow(double* milliseconds = nullptr) {
    const auto started = std::chrono::steady_clock::now();
    try {
        ShippedCatalogue catalogue = ShippedCatalogue::Load(Options().dataDir);
        if (milliseconds)
            *milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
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
        result.notes.push_back("checked in " +
                               std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()) +
                               " s");
    } else {
        result.problems.push_back("the catalogue does not load: " + loadProblem);
    }
    if (Options().json) {
        std::cout << json{{"passed", result.Passed()},
                          {"loadMilliseconds", loadMs},
                          {"levels", result.levelsChecked},
                          {"templates", result.templatesChecked},
                          {"problems", result.problems},
                          {"notes", result.notes}}
                         .dump(2)
                  << "\n";
    } else {
        if (!Options().quiet) {
            if (catalogue) std::cout << "loaded the catalogue in " << std::fixed << std::setprecision(1) << loadMs << " ms\n";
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

struct Spread {
    size_t count = 0;
    size_t total = 0;
    size_t min = SIZE_MAX;
    size_t max = 0;
    void Add(size_t n) {
        ++count;
        total += n;
        min = std::min(min, n);
        max = std::max(max, n);
    }
    json ToJson() const {
        return {{"mean", count ? static_cast<double>(total) / count : 0.0}, {"min", count ? min : 0}, {"max", max}, {"total", total}};
    }
};

// Grades of the candidate lists: 0, 1, 2 as listed in nouns.txt, "set2" for words found only
// in nouns2.txt.
std::unordered_map<std::string, std::string> LoadGrades(LanguageCode code) {
    std::unordered_map<std::string, std::string> grades;
    const std::string folder = Options().dataDir + "/words/" + std::string(LanguageLocale(code));
    auto read = [&](const std::string& file, bool second) {
        std::error_code ec;
        if (!fs::exists(file, ec)) return;
        std::string text;
        try {
            text = TextFile::Read(file);
        } catch (const DataError&) {
            return;
        }
        for (const auto line : SplitLines(text)) {
            const auto trimmed = Trim(line);
            if (trimmed.empty()) continue;
            const size_t space = trimmed.find_first_of(" \t");
            const std::string word = ToLowerUnicode(trimmed.substr(0, space));
            std::string grade = "1";
            if (space != std::string_view::npos) grade = std::string(Trim(trimmed.substr(space)));
            if (second) grades.try_emplace(word, "set2");
            else grades[word] = grade;
        }
    };
    read(folder + "/nouns.txt", false);
    read(folder + "/nouns2.txt", true);
    return grades;
}

void RunReport() {
    const ShippedCatalogue catalogue = LoadOrThrow();
    json report = {{"languages", json::object()}, {"modes", json::object()}, {"packs", json::array()}};

    struct LanguageFigures {
        size_t levels = 0;
        Spread hidden, bonus;
        std::map<std::string, size_t> grades;
        std::unordered_map<std::string, size_t> uses;
    };
    std::map<LanguageCode, LanguageFigures> figures;
    std::map<LanguageCode, std::unordered_map<std::string, std::string>> grades;
    for (const auto& store : catalogue.Stores())
        for (const LanguageCode code : store->Languages())
            if (!grades.count(code)) grades[code] = LoadGrades(code);

    for (const auto& store : catalogue.Stores()) {
        try {
            store->ForEachLevel([&](const LevelEntry& entry, LevelDefinition& level) {
                for (const LanguageCode code : store->Languages()) {
                    auto& f = figures[code];
                    ++f.levels;
                    const auto words = entry.HiddenWords(code);
                    f.hidden.Add(words.size());
                    for (const auto w : words) {
                        const std::string word(w);
                        ++f.uses[word];
                        const auto& g = grades[code];
                        const auto it = g.find(word);
                        ++f.grades[it == g.end() ? "unlisted" : "grade " + it->second];
                    }
                    size_t bonus = 0;
                    for (auto& lw : level.allWords)
                        if (lw.code == code) bonus = lw.Trie().WordCount();
                    f.bonus.Add(bonus);
                }
            });
        } catch (const DataError& e) {
            throw AuthorError(e.what());
        }
    }
    for (auto& [code, f] : figures) {
        std::vector<std::pair<std::string, size_t>> repeated(f.uses.begin(), f.uses.end());
        std::sort(repeated.begin(), repeated.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        size_t once = 0, twiceOrMore = 0, fiveOrMore = 0;
        for (const auto& [w, n] : repeated) {
            (void)w;
            if (n == 1) ++once;
            if (n >= 2) ++twiceOrMore;
            if (n >= 5) ++fiveOrMore;
        }
        json top = json::array();
        for (size_t i = 0; i < repeated.size() && i < 10; ++i) top.push_back({{"word", repeated[i].first}, {"uses", repeated[i].second}});
        json gradeMix = json::object();
        for (const auto& [g, n] : f.grades) gradeMix[g] = n;
        report["languages"][std::string(LanguageName(code))] = {
            {"levels", f.levels},
            {"hiddenWordsPerLevel", f.hidden.ToJson()},
            {"bonusWordsPerLevel", f.bonus.ToJson()},
            {"gradeMix", gradeMix},
            {"repetition", {{"distinctHiddenWords", f.uses.size()},
                            {"hiddenWordUses", f.hidden.total},
                            {"usedOnce", once},
                            {"usedTwiceOrMore", twiceOrMore},
                            {"usedFiveTimesOrMore", fiveOrMore},
                            {"mostUsed", top}}}};
    }

    for (const GameModeData& mode : catalogue.Modes()) {
        const char* name = mode.Type == GameModeType::Core ? "core" : mode.Type == GameModeType::Daily ? "daily" : "event";
        std::map<std::string, size_t> kinds;
        for (const LevelEntry& e : mode.typeLevels->Entries())
            ++kinds[LevelKind{e.width, e.height, e.difficulty, e.nounSetUsed > 0}.ToString() +
                    (e.useAsRandomLevel ? "" : " (fixed)")];
        json table = json::object();
        for (const auto& [k, n] : kinds) table[k] = n;
        report["modes"][name] = {{"store", mode.typeLevels->Folder()},
                                 {"levels", mode.typeLevels->Entries().size()},
                                 {"languages", json::array()},
                                 {"levelsByKind", table}};
        for (const LanguageCode code : mode.typeLevels->Languages())
            report["modes"][name]["languages"].push_back(std::string(LanguageLocale(code)));
        // Pack completion counters are named by pack id and template count.
        auto addPack = [&](const LevelPack& p, bool comingSoon) {
            const size_t n = p.packLevels.size();
            report["packs"].push_back({{"mode", name},
                                       {"id", p.id},
                                       {"name", p.packName},
                                       {"templates", n},
                                       {"comingSoon", comingSoon},
                                       {"counterId", "level_" + std::to_string(p.id) + "_" + std::to_string(n > 0 ? n - 1 : 0)}});
        };
        if (mode.Type != GameModeType::Event) {
            for (const auto& c : mode.packBundle.allGamePacks)
                for (const auto& p : c.packs) addPack(p, false);
            for (const auto& p : mode.packBundle.comingSoonPack.packs) addPack(p, true);
        }
    }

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
                  << "); bonus words per level " << b["mean"].get<double>() << " (" << b["min"] << "-" << b["max"] << ")\n";
        std::cout << "    grades:";
        for (const auto& [g, n] : f["gradeMix"].items()) std::cout << " " << g << " " << n;
        std::cout << "\n    repetition: " << r["distinctHiddenWords"] << " distinct of " << r["hiddenWordUses"]
                  << " uses; once " << r["usedOnce"] << ", twice or more " << r["usedTwiceOrMore"]
                  << ", five times or more " << r["usedFiveTimesOrMore"] << "; most used:";
        for (const auto& t : r["mostUsed"]) std::cout << " " << t["word"].get<std::string>() << " " << t["uses"];
        std::cout << "\n";
    }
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
        cmd->add_option("--words-dir", args->options.wordsDir, "Folder of the word lists (default: words/ in the data folder)");
        cmd->add_option("--daily-from", args->options.dailyFrom, "First day that must have its levels (yyyy-MM-dd)");
        cmd->add_option("--daily-to", args->options.dailyTo, "Last day that must have its levels (yyyy-MM-dd)");
        cmd->callback([args] { RunCheck(*args); });
    }
    {
        auto args = std::make_shared<WordsArgs>();
        CLI::App* cmd = catalogue->add_subcommand("words", "Every hidden (or bonus) word of the shipped levels, one per line");
        cmd->add_option("--language,-l", args->language, "Language (name or 0-7)")->required();
        cmd->add_flag("--bonus", args->bonus, "Bonus words instead of hidden words");
        cmd->callback([args] { RunWords(*args); });
    }
    {
        CLI::App* cmd = catalogue->add_subcommand("report", "Figures per language and mode: words per level, grades, repetition");
        cmd->callback([] { RunReport(); });
    }
});

}  // namespace
}  // namespace plimsy::author

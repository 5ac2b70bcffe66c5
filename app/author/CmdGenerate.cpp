// plimsy-author generate, refill and change-word: the level generator driven from the command
// line. Word lists and tunings come from a GameDefinitions file (data/authoring by default);
// --nouns and --dict replace one language's lists for a run.
#include <CLI/CLI.hpp>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "AuthorCommon.h"
#include "LevelGeneration/catalogue/LevelBatchGeneration.h"
#include "LevelGeneration/LevelJson.h"
#include "LevelGeneration/catalogue/LevelWordEdits.h"
#include "LevelGeneration/Quote.h"

namespace plimsy::author {
namespace {

constexpr int kMinBoardSide = LevelBatchOptions::kMinSide;
constexpr int kMaxBoardSide = LevelBatchOptions::kMaxSide;

// The word-list flags shared by the three commands.
struct WordListArgs {
    std::vector<std::string> languages;
    std::string definitions;
    std::vector<std::string> dictOverrides;   // L=FILE: a language's all-words list
    std::vector<std::string> nounsOverrides;  // L=FILE: a language's candidate list
    bool set2 = false;
};

void AddWordListOptions(CLI::App* cmd, WordListArgs& args, bool withSet2) {
    cmd->add_option("--language,-l", args.languages, "Language (name or 0-7); repeat for several")
        ->expected(1)
        ->take_all();
    cmd->add_option("--definitions", args.definitions,
                    "GameDefinitions file (default: authoring/game-definitions.json in the data folder)");
    cmd->add_option("--dict", args.dictOverrides, "L=FILE: use FILE as language L's all-words list")
        ->expected(1)
        ->take_all();
    cmd->add_option("--nouns", args.nounsOverrides, "L=FILE: use FILE as language L's candidate list")
        ->expected(1)
        ->take_all();
    if (withSet2) cmd->add_flag("--set2", args.set2, "Draw words from the second candidate set too");
}

std::vector<LanguageCode> ParseLanguages(const std::vector<std::string>& names) {
    std::vector<LanguageCode> languages;
    for (const auto& name : names) {
        const LanguageCode code = ParseLanguageOrThrow(name);
        if (std::find(languages.begin(), languages.end(), code) == languages.end()) languages.push_back(code);
    }
    return languages;
}

// "L=FILE" pairs, by language; the last one given for a language wins.
std::map<LanguageCode, std::string> ParseOverrides(const std::vector<std::string>& pairs, const char* flag) {
    std::map<LanguageCode, std::string> result;
    for (const auto& pair : pairs) {
        const size_t eq = pair.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == pair.size())
            throw AuthorError(std::string(flag) + " " + pair + ": expected LANGUAGE=FILE");
        result[ParseLanguageOrThrow(pair.substr(0, eq))] = pair.substr(eq + 1);
    }
    return result;
}

WordListChoice ParseWordLists(const WordListArgs& args, const std::vector<LanguageCode>& languages) {
    WordListChoice choice;
    choice.definitionsPath = args.definitions.empty() ? Options().dataDir + "/authoring/game-definitions.json"
                                                      : args.definitions;
    choice.languages = languages;
    choice.allWordsFiles = ParseOverrides(args.dictOverrides, "--dict");
    choice.candidateFiles = ParseOverrides(args.nounsOverrides, "--nouns");
    choice.secondList = args.set2 ? SecondListUse::Required : SecondListUse::No;
    return choice;
}

nlohmann::json BonusJson(const std::map<LanguageCode, size_t>& counts) {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [code, n] : counts) json[std::string(LanguageName(code))] = n;
    return json;
}

// ---- generate ---------------------------------------------------------------------------

struct GenerateArgs {
    WordListArgs words;
    int width = 0;
    int height = 0;
    std::string size;
    std::string difficulty = "Medium";
    int holes = 0;
    int wordsInLevel = 0;
    int count = 1;
    int64_t seed = 0;
    bool seedGiven = false;
    int firstId = 1;
    std::string output;
    double spread = 0;
    double threeLetterPlaces = -1;
};

void ParseSizeOrThrow(GenerateArgs& args) {
    if (!args.size.empty()) {
        const size_t x = args.size.find_first_of("xX");
        try {
            if (x == std::string::npos) throw std::invalid_argument("no x");
            size_t used = 0;
            args.width = std::stoi(args.size.substr(0, x), &used);
            if (used != x) throw std::invalid_argument("junk");
            const std::string h = args.size.substr(x + 1);
            args.height = std::stoi(h, &used);
            if (used != h.size()) throw std::invalid_argument("junk");
        } catch (const std::exception&) {
            throw AuthorError("--size " + args.size + ": expected WIDTHxHEIGHT, such as 5x5");
        }
    }
    if (args.width == 0 || args.height == 0)
        throw AuthorError("generate: give the board size with --size WxH or --width and --height");
    if (args.width < kMinBoardSide || args.width > kMaxBoardSide || args.height < kMinBoardSide ||
        args.height > kMaxBoardSide)
        throw AuthorError("board size " + std::to_string(args.width) + "x" + std::to_string(args.height) +
                          ": each side must be between " + std::to_string(kMinBoardSide) + " and " +
                          std::to_string(kMaxBoardSide));
}

LevelBatchOptions ParseBatchOptions(GenerateArgs& args) {
    ParseSizeOrThrow(args);
    const auto difficulty = ParseDifficulty(args.difficulty);
    if (!difficulty)
        throw AuthorError("unknown difficulty " + QuoteForMessage(args.difficulty) +
                          " (expected Easy, Medium, Hard or 0-2)");
    if (args.holes < 0) throw AuthorError("--holes must not be negative");
    if (args.wordsInLevel < 0) throw AuthorError("--words must not be negative");
    if (args.count < 1) throw AuthorError("--count must be at least 1");
    if (args.count > 1 && args.output.empty()) throw AuthorError("generate: --count above 1 needs --output DIR");
    if (args.seedGiven && (args.seed < INT32_MIN || args.seed > INT32_MAX))
        throw AuthorError("--seed must fit in 32 bits");
    std::vector<LanguageCode> languages = ParseLanguages(args.words.languages);
    if (languages.empty()) languages.push_back(LanguageCode::English);

    LevelBatchOptions options;
    options.words = ParseWordLists(args.words, languages);
    options.size = {args.width, args.height};
    options.difficulty = *difficulty;
    options.holes = args.holes;
    options.wordsInLevel = args.wordsInLevel;
    options.count = args.count;
    // Without --seed every run differs; the seed used is reported so a run can be repeated.
    options.seed = static_cast<int32_t>(args.seedGiven ? args.seed : std::random_device{}() & 0x7FFFFFFF);
    options.firstId = args.firstId;
    options.outputDir = args.output;
    if (args.spread < 0) throw AuthorError("--spread must not be negative");
    options.spread = args.spread;
    options.threeLetterPlaces = args.threeLetterPlaces;
    return options;
}

nlohmann::json BatchSummary(const LevelBatchOptions& options, const LevelBatchResult& batch) {
    nlohmann::json summary = {{"seed", options.seed},
                              {"width", options.size.x},
                              {"height", options.size.y},
                              {"difficulty", std::string(DifficultyName(options.difficulty))},
                              {"holes", options.holes},
                              {"words", options.wordsInLevel},
                              {"levels", nlohmann::json::array()},
                              {"made", batch.levels.size()},
                              {"seconds", batch.seconds}};
    for (const auto code : options.words.languages) summary["languages"].push_back(std::string(LanguageName(code)));
    for (const BatchLevel& made : batch.levels) {
        nlohmann::json entry = {{"id", made.id},
                                {"seed", made.seed},
                                {"sequences", made.sequences},
                                {"bonusWords", BonusJson(made.bonusWords)}};
        if (!made.file.empty()) entry["file"] = made.file;
        else if (made.level) entry["level"] = nlohmann::json::parse(LevelToJson(*made.level));
        summary["levels"].push_back(std::move(entry));
    }
    return summary;
}

void RunGenerate(GenerateArgs& args) {
    LevelBatchOptions options = ParseBatchOptions(args);
    std::optional<ProgressBar> progress;
    if (args.count > 1) {
        progress.emplace("generate", args.count);
        options.onProgress = [&](size_t, size_t) { progress->Advance(); };
    }
    const LevelBatchResult batch = GenerateLevelBatch(options);
    if (progress) progress->Finish();
    if (batch.error) throw AuthorError(*batch.error);
    if (!Options().json)
        for (const BatchLevel& made : batch.levels)
            if (made.level) std::cout << LevelToJson(*made.level) << "\n";
    if (batch.stopped) {
        std::cerr << "plimsy-author: " << *batch.stopped << "\n";
        Options().exitCode = 1;
    }
    if (Options().json) {
        std::cout << BatchSummary(options, batch).dump(2) << "\n";
    } else if (!args.output.empty() && !Options().quiet) {
        std::cout << "wrote " << batch.levels.size() << " level(s) to " << args.output << " (seed " << options.seed
                  << ", " << batch.seconds << " s)\n";
    }
}

// ---- refill and change-word -------------------------------------------------------------

struct EditArgs {
    WordListArgs words;
    std::string file;
    std::string word;
    std::string output;
};

void SaveEdited(const EditArgs& args, LevelDefinition& level, const char* command) {
    const std::string target = args.output.empty() ? args.file : args.output;
    SaveLevelFile(target, level);
    if (Options().json) {
        nlohmann::json out = {{"command", command},
                              {"file", target},
                              {"bonusWords", BonusJson(BonusWordCounts(level))}};
        nlohmann::json words = nlohmann::json::object();
        for (const auto code : level.Languages()) {
            auto& list = words[std::string(LanguageName(code))] = nlohmann::json::array();
            for (const auto& sequence : level.sequences) list.push_back(sequence.GetWord(code));
        }
        out["words"] = words;
        std::cout << out.dump(2) << "\n";
    } else if (!Options().quiet) {
        std::cout << "wrote " << target << "\n";
    }
}

// An edit that found no words leaves the file as it was and exits 1.
void FinishEdit(const EditArgs& args, LevelDefinition& level, const LevelEditResult& edit, const char* command) {
    if (edit.error) throw AuthorError(*edit.error);
    if (edit.unchanged) {
        std::cerr << "plimsy-author: " << command << ": " << args.file << ": " << *edit.unchanged
                  << "; the file is unchanged\n";
        Options().exitCode = 1;
        return;
    }
    SaveEdited(args, level, command);
}

void RunRefill(EditArgs& args) {
    LevelDefinition level = LoadLevelFile(args.file);
    const LevelEditResult edit = RefillLevel(level, ParseWordLists(args.words, ParseLanguages(args.words.languages)),
                                             args.file);
    FinishEdit(args, level, edit, "refill");
}

void RunChangeWord(EditArgs& args) {
    LevelDefinition level = LoadLevelFile(args.file);
    if (args.word.empty()) throw AuthorError("change-word: --word must not be empty");
    const LevelEditResult edit = ChangeHiddenWord(level, args.word,
                                                  ParseWordLists(args.words, ParseLanguages(args.words.languages)),
                                                  args.file);
    FinishEdit(args, level, edit, "change-word");
}

const bool registered = RegisterCommand([](CLI::App& app) {
    {
        auto args = std::make_shared<GenerateArgs>();
        CLI::App* cmd = app.add_subcommand("generate", "Generate random levels that verify in every language");
        AddWordListOptions(cmd, args->words, true);
        cmd->add_option("--width", args->width, "Board width");
        cmd->add_option("--height", args->height, "Board height");
        cmd->add_option("--size", args->size, "Board size as WxH (instead of --width and --height)");
        cmd->add_option("--difficulty,-d", args->difficulty, "Easy, Medium, Hard or 0-2 (default Medium)");
        cmd->add_option("--holes", args->holes,
                        "With --words: the layout may stop once fewer than this many cells are free (default 0)");
        cmd->add_option("--words", args->wordsInLevel,
                        "Word count at which the layout may stop early (see --holes); 1 and 2 lay that many long "
                        "words; 0 fills the board");
        cmd->add_option("--count,-n", args->count, "Number of levels (default 1)");
        cmd->add_option("--seed", args->seed, "Seed of the random source, for a reproducible run")
            ->each([args](const std::string&) { args->seedGiven = true; });
        cmd->add_option("--first-id", args->firstId, "Id of the first level (default 1)");
        cmd->add_option("--spread", args->spread,
                        "Pass over a word once the batch used it more than F times the mean per candidate of its "
                        "length (catalogue jobs; default off)");
        cmd->add_option("--three-letter-places", args->threeLetterPlaces,
                        "At most X three-letter words per level on average over the batch (default: no limit)")
            ->check(CLI::Range(0.0, 1000.0));
        cmd->add_option("--output,-o", args->output,
                        "Folder for the levels (level-<id>.json); without it one level goes to standard output");
        cmd->callback([args] { RunGenerate(*args); });
    }
    {
        auto args = std::make_shared<EditArgs>();
        CLI::App* cmd = app.add_subcommand("refill", "Draw new words for a level, keeping its layout");
        cmd->add_option("LEVEL", args->file, "Level record (JSON)")->required();
        AddWordListOptions(cmd, args->words, true);
        cmd->add_option("--output,-o", args->output, "Write here instead of overwriting LEVEL");
        cmd->callback([args] { RunRefill(*args); });
    }
    {
        auto args = std::make_shared<EditArgs>();
        CLI::App* cmd = app.add_subcommand("change-word", "Replace one hidden word of a level");
        cmd->add_option("LEVEL", args->file, "Level record (JSON)")->required();
        cmd->add_option("--word,-w", args->word, "The hidden word to replace")->required();
        AddWordListOptions(cmd, args->words, false);
        cmd->add_option("--output,-o", args->output, "Write here instead of overwriting LEVEL");
        cmd->callback([args] { RunChangeWord(*args); });
    }
});

}  // namespace
}  // namespace plimsy::author

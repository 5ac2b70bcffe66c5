// plimsy-author generate, refill and change-word: the level generator driven from the command
// line. Word lists and tunings come from a GameDefinitions file (data/authoring by default);
// --nouns and --dict replace one language's lists for a run.
#include <CLI/CLI.hpp>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "AuthorCommon.h"
#include "Dictionary.h"
#include "GameDefinitionsJson.h"
#include "LevelGenerator.h"
#include "LevelJson.h"
#include "Text.h"
#include "platform/Random.h"

namespace plimsy::author {
namespace {

constexpr int kMinBoardSide = 3;
constexpr int kMaxBoardSide = 16;

// The word-list flags shared by the three commands.
struct WordListArgs {
    std::vector<std::string> languages;
    std::string definitions;
    std::vector<std::string> dictOverrides;   // L=FILE: a language's all-words list
    std::vector<std::string> nounsOverrides;  // L=FILE: a language's candidate list
    bool set2 = false;
};

// How a command uses the second candidate set.
enum class Set2Use { No, Required, IfPresent };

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

std::string ReadListOrThrow(const std::string& path) {
    try {
        return ReadWordListFile(path);
    } catch (const DataError& e) {
        throw AuthorError(e.what());
    }
}

// What a command needs to run the generator: the tunings and the dictionary of its languages.
struct GeneratorSetup {
    GameDefinitions definitions;
    std::unique_ptr<Dictionary> dictionary;
};

GeneratorSetup LoadSetup(const WordListArgs& args, const std::vector<LanguageCode>& languages, Set2Use set2) {
    const std::string path =
        args.definitions.empty() ? Options().dataDir + "/authoring/game-definitions.json" : args.definitions;
    const auto dicts = ParseOverrides(args.dictOverrides, "--dict");
    const auto nouns = ParseOverrides(args.nounsOverrides, "--nouns");
    const auto wanted = [&](LanguageCode code) {
        return std::find(languages.begin(), languages.end(), code) != languages.end();
    };

    GeneratorSetup setup;
    try {
        setup.definitions = LoadGameDefinitions(path, [&](LanguageCode code, std::string_view field) {
            if (!wanted(code)) return false;
            if (field == "dictionaryAllWords") return dicts.count(code) == 0;
            if (field == "nounsSet2") return set2 != Set2Use::No;
            return nouns.count(code) == 0;
        });
    } catch (const DataError& e) {
        throw AuthorError(e.what());
    }

    // Languages missing from the file may still be given entirely on the command line.
    for (const LanguageCode code : languages) {
        DictionaryAsset* asset = nullptr;
        for (auto& a : setup.definitions.dictionaries)
            if (a.language == code) asset = &a;
        const bool listed = asset != nullptr;
        if (!listed) {
            if (dicts.count(code) == 0 || nouns.count(code) == 0)
                throw AuthorError(path + ": no word lists for " + std::string(LanguageName(code)) +
                                  " (add it to dictionaries, or give --dict and --nouns " +
                                  std::string(LanguageName(code)) + "=FILE)");
            setup.definitions.dictionaries.push_back(DictionaryAsset{code, {}, std::nullopt, {}});
            asset = &setup.definitions.dictionaries.back();
        }
        if (auto it = dicts.find(code); it != dicts.end()) asset->dictionaryAllWords = ReadListOrThrow(it->second);
        if (auto it = nouns.find(code); it != nouns.end()) asset->nouns = ReadListOrThrow(it->second);
        if (set2 == Set2Use::Required && !asset->nounsSet2)
            throw AuthorError(path + ": --set2: " + std::string(LanguageName(code)) + " has no nounsSet2 list");
    }
    setup.dictionary = std::make_unique<Dictionary>(&setup.definitions);
    return setup;
}

// Verified again as a whole: the generator checks one language at a time and without the
// duplicate check, a shipped level must pass both.
void VerifyOrThrow(const LevelDefinition& level, const std::string& what) {
    const VerifyResult result = level.VerifyLevelWithResults();
    if (!result.valid)
        throw AuthorError(what + ": the result does not verify: word \"" + result.word + "\" (" +
                          std::string(LanguageName(result.language)) + ")");
}

nlohmann::json BonusCounts(LevelDefinition& level) {
    nlohmann::json counts = nlohmann::json::object();
    for (auto& words : level.allWords) counts[std::string(LanguageName(words.code))] = words.Trie().WordCount();
    return counts;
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

void RunGenerate(GenerateArgs& args) {
    ParseSizeOrThrow(args);
    const auto difficulty = ParseDifficulty(args.difficulty);
    if (!difficulty)
        throw AuthorError("unknown difficulty \"" + args.difficulty + "\" (expected Easy, Medium, Hard or 0-2)");
    if (args.holes < 0) throw AuthorError("--holes must not be negative");
    if (args.wordsInLevel < 0) throw AuthorError("--words must not be negative");
    if (args.count < 1) throw AuthorError("--count must be at least 1");
    if (args.count > 1 && args.output.empty()) throw AuthorError("generate: --count above 1 needs --output DIR");
    if (args.seedGiven && (args.seed < INT32_MIN || args.seed > INT32_MAX))
        throw AuthorError("--seed must fit in 32 bits");
    std::vector<LanguageCode> languages = ParseLanguages(args.words.languages);
    if (languages.empty()) languages.push_back(LanguageCode::English);

    GeneratorSetup setup =
        LoadSetup(args.words, languages, args.words.set2 ? Set2Use::Required : Set2Use::No);
    try {
        LevelGenerator::FillLevelParams(setup.definitions);
        LevelGenerator::GetParameter(*difficulty, args.width, args.height);
    } catch (const std::invalid_argument& e) {
        throw AuthorError(std::string("generate: ") + e.what());
    }
    if (!args.output.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(args.output, ec);
        if (ec) throw AuthorError(args.output + ": cannot create the folder: " + ec.message());
    }

    // Without --seed every run differs; the seed used is reported so a run can be repeated.
    const auto seed = static_cast<int32_t>(args.seedGiven ? args.seed : std::random_device{}() & 0x7FFFFFFF);
    Random::Seed(seed);

    nlohmann::json summary = {{"seed", seed},
                              {"width", args.width},
                              {"height", args.height},
                              {"difficulty", std::string(DifficultyName(*difficulty))},
                              {"holes", args.holes},
                              {"words", args.wordsInLevel},
                              {"levels", nlohmann::json::array()}};
    for (const auto code : languages) summary["languages"].push_back(std::string(LanguageName(code)));

    const auto started = std::chrono::steady_clock::now();
    std::optional<ProgressBar> progress;
    if (args.count > 1) progress.emplace("generate", args.count);
    int made = 0;
    for (int i = 0; i < args.count; ++i) {
        LevelDefinition level;
        level.Id = args.firstId + i;
        level.name = "level-" + std::to_string(level.Id);
        level.nounSetUsed = args.words.set2 ? 1 : 0;
        const std::string what = "level " + std::to_string(level.Id);
        if (!LevelGenerator::GenerateRandomLevel(level, *difficulty, args.width, args.height, setup.definitions,
                                                 args.holes, args.wordsInLevel, *setup.dictionary, args.words.set2,
                                                 languages)) {
            if (progress) progress->Finish();
            std::cerr << "plimsy-author: generate: gave up on " << what << " after "
                      << LevelGenerator::kLevelAttempts << " attempts (" << args.width << "x" << args.height << " "
                      << DifficultyName(*difficulty) << ", holes " << args.holes << ", words " << args.wordsInLevel
                      << "); " << made << " level(s) made\n";
            Options().exitCode = 1;
            break;
        }
        const VerifyResult verified = level.VerifyLevelWithResults();
        if (!verified.valid) {
            if (progress) progress->Finish();
            std::cerr << "plimsy-author: generate: " << what << " does not verify: word \"" << verified.word
                      << "\" (" << LanguageName(verified.language) << "); " << made << " level(s) made\n";
            Options().exitCode = 1;
            break;
        }
        nlohmann::json entry = {{"id", level.Id}, {"seed", level.seed}, {"sequences", level.sequences.size()},
                                {"bonusWords", BonusCounts(level)}};
        if (!args.output.empty()) {
            const std::string file = (std::filesystem::path(args.output) / (level.name + ".json")).string();
            SaveLevelFile(file, level);
            entry["file"] = file;
        } else if (Options().json) {
            entry["level"] = nlohmann::json::parse(LevelToJson(level));
        } else {
            std::cout << LevelToJson(level) << "\n";
        }
        summary["levels"].push_back(std::move(entry));
        ++made;
        if (progress) progress->Advance();
    }
    if (progress) progress->Finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    summary["made"] = made;
    summary["seconds"] = seconds;
    if (Options().json) {
        std::cout << summary.dump(2) << "\n";
    } else if (!args.output.empty() && !Options().quiet) {
        std::cout << "wrote " << made << " level(s) to " << args.output << " (seed " << seed << ", " << seconds
                  << " s)\n";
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
    VerifyOrThrow(level, args.file);
    const std::string target = args.output.empty() ? args.file : args.output;
    SaveLevelFile(target, level);
    if (Options().json) {
        nlohmann::json out = {{"command", command}, {"file", target}, {"bonusWords", BonusCounts(level)}};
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

void RunRefill(EditArgs& args) {
    LevelDefinition level = LoadLevelFile(args.file);
    std::vector<LanguageCode> languages = ParseLanguages(args.words.languages);
    if (languages.empty()) languages = level.Languages();
    const bool useSet2 = args.words.set2 || level.nounSetUsed > 0;
    GeneratorSetup setup = LoadSetup(args.words, languages, useSet2 ? Set2Use::Required : Set2Use::No);
    try {
        if (!LevelGenerator::FillLevelWithNewWords(level, level.difficulty, level.width, level.height,
                                                   setup.definitions, languages, *setup.dictionary, useSet2)) {
            std::cerr << "plimsy-author: refill: " << args.file
                      << ": no words found that keep the level unambiguous; the file is unchanged\n";
            Options().exitCode = 1;
            return;
        }
    } catch (const std::invalid_argument& e) {
        throw AuthorError(args.file + ": " + e.what());
    }
    SaveEdited(args, level, "refill");
}

void RunChangeWord(EditArgs& args) {
    LevelDefinition level = LoadLevelFile(args.file);
    if (args.word.empty()) throw AuthorError("change-word: --word must not be empty");
    std::vector<LanguageCode> languages = ParseLanguages(args.words.languages);
    const bool chosen = !languages.empty();
    if (!chosen) languages = level.Languages();

    const auto holding = [&](const std::string& word) {
        std::vector<LanguageCode> found;
        for (const auto code : languages)
            for (const auto& sequence : level.sequences)
                if (sequence.GetWord(code) == word) {
                    found.push_back(code);
                    break;
                }
        return found;
    };
    std::string word = args.word;
    std::vector<LanguageCode> found = holding(word);
    if (found.empty() && ToLowerUnicode(word) != word) {
        word = ToLowerUnicode(word);
        found = holding(word);
    }
    if (found.empty()) throw AuthorError(args.file + ": no hidden word \"" + args.word + "\"");
    // Only the languages that hold the word change; the others keep their bonus words as they are.
    languages = found;

    // Replacements come from the second set where a language has one.
    GeneratorSetup setup = LoadSetup(args.words, languages, Set2Use::IfPresent);
    try {
        if (!LevelGenerator::ChangeWord(level, level.difficulty, level.width, level.height, setup.definitions,
                                        languages, word, *setup.dictionary)) {
            std::cerr << "plimsy-author: change-word: " << args.file << ": no replacement for \"" << word
                      << "\" keeps the level unambiguous; the file is unchanged\n";
            Options().exitCode = 1;
            return;
        }
    } catch (const std::invalid_argument& e) {
        throw AuthorError(args.file + ": " + e.what());
    }
    SaveEdited(args, level, "change-word");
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

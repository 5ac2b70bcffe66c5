// plimsy-author bonus: recomputes a level's bonus words (every dictionary word of three or more
// letters that can be traced from a start tile, other than the hidden words) and stores them.
#include <CLI/CLI.hpp>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "AuthorCommon.h"
#include "LevelGeneration/Dictionary.h"
#include "LevelGeneration/GameDefinitionsJson.h"
#include "LevelGeneration/LevelGenerator.h"

namespace plimsy::author {
namespace {

struct BonusArgs {
    std::string file;
    std::vector<std::string> languages;
    std::vector<std::string> dictOverrides;
    std::string output;
};

void RunBonus(const BonusArgs& args) {
    LevelDefinition level = LoadLevelFile(args.file);

    std::vector<LanguageCode> languages;
    for (const auto& name : args.languages) {
        const LanguageCode code = ParseLanguageOrThrow(name);
        if (!level.IsLanguageSupported(code))
            throw AuthorError(args.file + ": the level has no words in " + std::string(LanguageName(code)));
        if (std::find(languages.begin(), languages.end(), code) == languages.end()) languages.push_back(code);
    }
    if (languages.empty()) languages = level.Languages();

    std::map<LanguageCode, std::string> lists;
    for (const auto& pair : args.dictOverrides) {
        const size_t eq = pair.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == pair.size())
            throw AuthorError("--dict " + pair + ": expected LANGUAGE=FILE");
        lists[ParseLanguageOrThrow(pair.substr(0, eq))] = pair.substr(eq + 1);
    }

    Dictionary dictionary;
    for (const LanguageCode code : languages) {
        const auto it = lists.find(code);
        const std::string path = it != lists.end() ? it->second : DefaultAllWordsPath(code);
        std::string text;
        try {
            text = ReadWordListFile(path);
        } catch (const DataError& e) {
            throw AuthorError(e.what());
        }
        Dictionary::BuildAllWords(text, dictionary.allWordsDictionary[code]);
    }

    LevelGenerator::FindAllPossibleWords(level, languages, dictionary);
    const std::string target = args.output.empty() ? args.file : args.output;
    SaveLevelFile(target, level);

    nlohmann::json counts = nlohmann::json::object();
    for (const LanguageCode code : languages)
        for (auto& words : level.allWords)
            if (words.code == code) counts[std::string(LanguageName(code))] = words.Trie().WordCount();
    if (Options().json) {
        std::cout << nlohmann::json{{"file", target}, {"bonusWords", counts}}.dump(2) << "\n";
    } else if (!Options().quiet) {
        for (const auto& [language, count] : counts.items())
            std::cout << language << ": " << count.get<size_t>() << " bonus words\n";
    }
}

const bool registered = RegisterCommand([](CLI::App& app) {
    auto args = std::make_shared<BonusArgs>();
    CLI::App* cmd = app.add_subcommand("bonus", "Recompute a level's bonus words and store them in the level");
    cmd->add_option("LEVEL", args->file, "Level record (JSON)")->required();
    cmd->add_option("--language,-l", args->languages,
                    "Language (name or 0-7); repeat for several; default every language of the level")
        ->expected(1)
        ->take_all();
    cmd->add_option("--dict", args->dictOverrides,
                    "L=FILE: language L's all-words list (default: words/<locale>/allwords.txt.gz in the data folder)")
        ->expected(1)
        ->take_all();
    cmd->add_option("--output,-o", args->output, "Write here instead of overwriting LEVEL");
    cmd->callback([args] { RunBonus(*args); });
});

}  // namespace
}  // namespace plimsy::author

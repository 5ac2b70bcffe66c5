#include "GeneratorWordLists.h"

#include <algorithm>

#include "LevelGeneration/GameDefinitionsJson.h"

namespace plimsy {

GeneratorSetup LoadGeneratorSetup(const WordListChoice& choice) {
    const std::string& path = choice.definitionsPath;
    const auto wanted = [&](LanguageCode code) {
        return std::find(choice.languages.begin(), choice.languages.end(), code) != choice.languages.end();
    };
    GeneratorSetup setup;
    setup.definitions = std::make_unique<GameDefinitions>(
        LoadGameDefinitions(path, [&](LanguageCode code, std::string_view field) {
            if (!wanted(code)) return false;
            if (field == "dictionaryAllWords") return choice.allWordsFiles.count(code) == 0;
            if (field == "nounsSet2") return choice.secondList != SecondListUse::No;
            // A replaced candidate list is still bound by the language's reviewed words and families.
            if (field == "rules") return true;
            return choice.candidateFiles.count(code) == 0;
        }));

    for (const LanguageCode code : choice.languages) {
        DictionaryAsset* asset = nullptr;
        for (auto& a : setup.definitions->dictionaries)
            if (a.language == code) asset = &a;
        if (!asset) {
            if (choice.allWordsFiles.count(code) == 0 || choice.candidateFiles.count(code) == 0)
                throw DataError(path + ": no word lists for " + std::string(LanguageName(code)) +
                                " (add it to dictionaries, or give --dict and --nouns " +
                                std::string(LanguageName(code)) + "=FILE)");
            setup.definitions->dictionaries.push_back(DictionaryAsset{code, {}, std::nullopt, {}, {}});
            asset = &setup.definitions->dictionaries.back();
        }
        if (auto it = choice.allWordsFiles.find(code); it != choice.allWordsFiles.end())
            asset->dictionaryAllWords = ReadWordListFile(it->second);
        if (auto it = choice.candidateFiles.find(code); it != choice.candidateFiles.end())
            asset->nouns = ReadWordListFile(it->second);
        if (choice.secondList == SecondListUse::Required && !asset->nounsSet2)
            throw DataError(path + ": --set2: " + std::string(LanguageName(code)) + " has no nounsSet2 list");
    }
    setup.dictionary = std::make_unique<Dictionary>(setup.definitions.get());
    return setup;
}

}  // namespace plimsy

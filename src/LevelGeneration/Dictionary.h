// Word lists of the authoring pipeline: graded hidden-word candidates per language and the
// all-words prefix tree that decides what counts as a bonus word.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "LevelParameters.h"
#include "Tries.h"
#include "Types.h"

namespace plimsy {

struct WordDifficulty {
    std::string word;  // as written in the list (case kept)
    int32_t difficulty = 1;
};

struct DictionaryAsset {
    LanguageCode language = LanguageCode::English;
    std::string nouns;
    std::optional<std::string> nounsSet2;
    std::string dictionaryAllWords;
};

struct GameDefinitions {
    std::vector<DictionaryAsset> dictionaries;
    std::vector<LevelParameters> LevelParams;
    const DictionaryAsset* GetDictionaryWithCode(LanguageCode code) const;
};

struct EventAsset {
    LanguageCode language = LanguageCode::English;
    std::optional<std::string> firstLevel, secondLevel, thirdLevel;
    std::string Holes() const;
    std::string Holes2() const;
};

struct EventGameDefinition : GameDefinitions {
    std::vector<EventAsset> eventLevels;
};

// Words grouped by length in characters, in list order.
using LengthLookup = std::map<int32_t, std::vector<WordDifficulty>>;

class Dictionary {
public:
    Dictionary() = default;
    explicit Dictionary(const GameDefinitions* definitions);
    Dictionary(const EventGameDefinition* definitions, LevelSize levelSize);

    void SetupDictionary(const GameDefinitions* definitions);
    static void ParseNouns(std::string_view text, LanguageCode language, std::map<LanguageCode, LengthLookup>& nouns);
    // Builds a language's all-words tree from the all-words list text format.
    static void BuildAllWords(std::string_view text, Tries& trie);

    std::string GetRandomWordWithLength(int32_t length, LanguageCode code, const LevelParameters& parameters,
                                        const std::vector<std::string>& bannedWords, bool useSet2) const;
    static void RemoveBannedWords(const std::vector<std::string>& bannedWords, std::vector<WordDifficulty>& lengthList);
    // The all-words tree of a language (an empty tree when none was loaded).
    const Tries& GetAllWords(LanguageCode code) const;
    bool HasAllWords(LanguageCode code) const { return allWordsDictionary.count(code) > 0; }

    void PrintLevelWordsWithLength(int32_t length, LanguageCode code) const;
    void PrintAllWordsWithLength(int32_t length, LanguageCode code, const GameDefinitions& definition) const;
    void PrintNounsAllLengths(LanguageCode code) const;

    std::map<LanguageCode, LengthLookup> nounsFirstSet;
    std::map<LanguageCode, LengthLookup> bothSets;
    std::map<LanguageCode, Tries> allWordsDictionary;

private:
    Tries empty_;
};

}  // namespace plimsy

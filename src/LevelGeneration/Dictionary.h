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
#include "WordRules.h"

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
    // Reviewed words (never drawn) and word families (never two of one in a level).
    WordRules rules;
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

// Spreads one run's draws over the candidates of each length: a word is passed over once the
// run has used it more than `factor` times the run's mean uses per candidate of that length
// (once is always allowed). Several runs each kept this flat add up to a catalogue that is
// about as flat, which keeps the catalogue build's repetition repair small.
class WordSpread {
public:
    explicit WordSpread(double factor) : factor_(factor) {}
    bool Allows(LanguageCode code, const std::string& word, size_t candidates) const;
    int Uses(LanguageCode code, const std::string& word) const;
    // Called for every hidden word of a level that is kept.
    void Record(LanguageCode code, const std::string& word);

private:
    double factor_;
    std::map<LanguageCode, std::map<std::string, int>> uses_;
    std::map<std::pair<LanguageCode, size_t>, int> lengthUses_;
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
    // The reviewed words and families of a language (none when it has no rules).
    const WordRules& RulesFor(LanguageCode code) const;
    // The candidates of one length that a draw can return (reviewed words are never among them).
    size_t CandidateCount(int32_t length, LanguageCode code, bool useSet2) const;
    // The all-words tree of a language (an empty tree when none was loaded).
    const Tries& GetAllWords(LanguageCode code) const;
    bool HasAllWords(LanguageCode code) const { return allWordsDictionary.count(code) > 0; }

    void PrintLevelWordsWithLength(int32_t length, LanguageCode code) const;
    void PrintAllWordsWithLength(int32_t length, LanguageCode code, const GameDefinitions& definition) const;
    void PrintNounsAllLengths(LanguageCode code) const;

    std::map<LanguageCode, LengthLookup> nounsFirstSet;
    std::map<LanguageCode, LengthLookup> bothSets;
    std::map<LanguageCode, Tries> allWordsDictionary;
    std::map<LanguageCode, WordRules> wordRules;
    // When set, draws pass over words the run has used enough (see WordSpread).
    const WordSpread* spread = nullptr;

private:
    void TakeRules(const GameDefinitions& definitions);
    Tries empty_;
    WordRules noRules_;
};

}  // namespace plimsy

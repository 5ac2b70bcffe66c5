// The level record: board size, hidden words with their paths and spellings in every language,
// the precomputed bonus words per language, and identifying values. Made by the generator,
// shipped as data, read (never rebuilt) at play time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ColorGradient.h"
#include "Tile.h"
#include "Tries.h"
#include "Types.h"
#include "platform/DateTime.h"

namespace plimsy {

struct Word {
    LanguageCode code = LanguageCode::English;
    std::string word;  // empty: the sequence has no word in this language
};

struct Sequence {
    std::vector<Word> words;
    std::vector<GridPosition> positions;  // positions[0] is the start tile
    bool ignoredProbability = false;
    ColorGradient color;  // set when the board is built; never stored
    LanguageCode defaultLanguage = LanguageCode::English;

    const std::string& DefaultWord() const;
    const std::string& GetWord(LanguageCode code) const;
    void AddWord(LanguageCode code, std::string newWord);
    void ClearWords(LanguageCode code);
    bool IsTileInSequence(const Tile& tile) const;
    std::string ToString() const;
};

class LevelWords {
public:
    LanguageCode code = LanguageCode::English;
    std::string serializedTrie;

    // Builds a new tree of the words in order, keeps it and stores its serialized text.
    void CreateTrie(const std::vector<std::string>& allWords);
    // The kept tree, deserialized from serializedTrie on first use.
    Tries& Trie();

    LevelWords() = default;
    LevelWords(const LevelWords& other) : code(other.code), serializedTrie(other.serializedTrie) {}
    LevelWords& operator=(const LevelWords& other) {
        code = other.code;
        serializedTrie = other.serializedTrie;
        tries_.reset();
        return *this;
    }
    LevelWords(LevelWords&&) = default;
    LevelWords& operator=(LevelWords&&) = default;

private:
    std::unique_ptr<Tries> tries_;  // cache; never stored
};

struct VerifyResult {
    bool valid = true;
    std::string word;
    LanguageCode language = LanguageCode::English;
};

class LevelDefinition {
public:
    std::string name;  // the asset name
    int32_t Id = 0;
    int32_t width = 3;
    int32_t height = 3;
    int32_t seed = 0;
    Difficulty difficulty = Difficulty::Easy;
    GameModeType gameModeType = GameModeType::Core;
    std::vector<Sequence> sequences;
    std::vector<LevelWords> allWords;
    LanguageCode selectedLanguage = LanguageCode::English;
    bool useAsRandomLevel = true;
    bool showHint = false;
    int32_t nounSetUsed = 0;
    std::string dailyDate;
    DailyLevelSize dailySize = DailyLevelSize::Small;

    // The date of dailyDate (ISO yyyy-MM-dd); MinValue when empty or unparsable.
    DateTime DailyDate() const;
    void SetSelectedLanguage(LanguageCode code);
    bool IsLanguageSupported(LanguageCode code) const;
    Grid GetGrid() const;  // from each sequence's DefaultWord
    Grid GetGrid(LanguageCode code) const;
    DailyLevelSize GetDailySize() const { return dailySize; }
    // The bonus-word tree of selectedLanguage; an empty tree (not kept) when there is none.
    Tries& AllWordTries();

    bool VerifyLevel() const;
    bool VerifyLevelLanguage(LanguageCode language) const;
    VerifyResult VerifyLevelWithResults() const;
    VerifyResult VerifyLevelWithResults(LanguageCode code, bool checkWords) const;

    // The languages of the first sequence's words, in order.
    std::vector<LanguageCode> Languages() const;
    std::string ToString() const;

private:
    Tries emptyTries_;
};

}  // namespace plimsy

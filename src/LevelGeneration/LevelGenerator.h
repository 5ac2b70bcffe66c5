// The level generator of the authoring pipeline: lays word paths over an empty board, fills
// every path with a word of its length in each language, keeps a word only while the level
// still verifies, and stores the level's bonus words. Every draw comes from plimsy::Random and
// each layout attempt re-seeds it, so the order of draws below is part of the behaviour.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Dictionary.h"
#include "LevelDefinition.h"
#include "LevelParameters.h"
#include "Tile.h"
#include "Types.h"

namespace plimsy {

class LevelGenerator {
public:
    // Budgets that bound the work for hopeless parameters.
    static constexpr int kPlacementBudget = 10;     // consecutive failed word placements per layout
    static constexpr int kRandomFillAttempts = 20;  // words tried per sequence when filling
    static constexpr int kReplaceAttempts = 40;     // words tried per sequence when replacing one
    static constexpr int kLevelAttempts = 40000;    // layouts tried by GenerateRandomLevel
    static constexpr int kRefillAttempts = 40;      // fills tried by FillLevelWithNewWords / ChangeWord
    // Layouts tried by GenerateLevelWithWords before it gives up on a word set.
    static constexpr int kFixedWordsAttempts = 40000;

    // Asked of every layout before words are drawn for it; false draws another layout.
    using LayoutFilter = std::function<bool(const LevelDefinition& layout)>;

    // A candidate step and its weight (after GetRandomDirection: its cumulative share).
    using WeightedPosition = std::pair<GridPosition, float>;

    // The tunings in use in the current session; set at the start of every entry point.
    static std::vector<LevelParameters>& LevelParams();

    // ---- Entry points -------------------------------------------------------------------
    // Returns true when a level was made (and its bonus words stored); false after
    // kLevelAttempts failed attempts, with the record as the last attempt left it.
    static bool GenerateRandomLevel(LevelDefinition& levelDefinition, Difficulty difficulty, int32_t width,
                                    int32_t height, const GameDefinitions& gameDefinition, int32_t holesAllowed,
                                    int32_t wordsInLevel, const Dictionary& dictionary, bool useNounsSet2,
                                    const std::vector<LanguageCode>& supportedLanguages,
                                    const LayoutFilter& acceptLayout = {});
    // The same for event levels: tunings from the event definition, words from the dictionary
    // passed in (one built from the event lists).
    static bool GenerateRandomLevelEvent(LevelDefinition& levelDefinition, Difficulty difficulty, int32_t width,
                                         int32_t height, const EventGameDefinition& gameDefinition,
                                         int32_t holesAllowed, int32_t wordsInLevel, const Dictionary& dictionary,
                                         bool useNounsSet2, const std::vector<LanguageCode>& supportedLanguages);
    // Lays out the given words (in list order) and stores them in language. Returns the
    // verification result of that language; false too when no layout was found within
    // kFixedWordsAttempts.
    static bool GenerateLevelWithWords(LevelDefinition& levelDefinition, Difficulty difficulty, int32_t width,
                                       int32_t height, const GameDefinitions& gameDefinition,
                                       const std::vector<std::string>& wordsInLevel, LanguageCode language,
                                       int32_t holes);
    // Keeps the layout and draws new words. On failure the words the level had are restored.
    static bool FillLevelWithNewWords(LevelDefinition& levelDefinition, Difficulty difficulty, int32_t width,
                                      int32_t height, const GameDefinitions& gameDefinition,
                                      const std::vector<LanguageCode>& supportedLanguages, const Dictionary& dictionary,
                                      bool useSet2);
    // Replaces the hidden word `word` (exact text). On failure the level is left unchanged.
    static bool ChangeWord(LevelDefinition& levelDefinition, Difficulty difficulty, int32_t width, int32_t height,
                           const GameDefinitions& gameDefinition, const std::vector<LanguageCode>& supportedLanguages,
                           const std::string& word, const Dictionary& dictionary);

    // ---- Steps --------------------------------------------------------------------------
    static void FillLevelParams(const GameDefinitions& definitions);
    // Throws std::invalid_argument when no tuning exists for the difficulty.
    static const LevelParameters& GetParameter(Difficulty difficulty, int32_t width, int32_t height);

    static bool GenerateLevel(LevelDefinition& wordOutput, const LevelParameters& levelParam, int32_t width,
                              int32_t height, Difficulty difficulty, int32_t holesAllowed, int32_t wordsInLevel);
    static bool GenerateLevelFixedWords(LevelDefinition& wordOutput, int32_t width, int32_t height,
                                        Difficulty difficulty, const std::vector<std::string>& lengths,
                                        const LevelParameters& parameter, int32_t holes);
    static int32_t GetWordLength(const LevelParameters& levelParam, int32_t freePositions, int32_t holes,
                                 int32_t wordsOnLevel, int32_t wordsCurrently);

    // Both return false (and leave no cell of the path occupied) when the word could not be laid.
    static bool FindNextWord(Sequence& currentSequence, Grid& grid, int32_t length, const LevelParameters& levelParams,
                             bool forceLength);
    static bool RecursiveFindNextPosition(Sequence& currentSequence, Grid& grid, int32_t length,
                                          GridPosition currentPosition, const LevelParameters& levelParams,
                                          bool forceLength);

    // {-1, -1} when the board has no free cell.
    static GridPosition GetRandomStart(const Grid& grid, const LevelParameters& levelParams);
    // The free cells in the order GetRandomStart draws from: columns left to right, each
    // column from the top row down.
    static std::vector<GridPosition> GetStartCandidates(const Grid& grid);
    static std::vector<WeightedPosition> GetPossiblePosFromPosition(
        const Grid& grid, GridPosition startPos, const std::vector<DirectionProbability>& probabilities);
    static float GetProbabilityForPosition(Direction direction, const std::vector<DirectionProbability>& probabilities);
    static GridPosition GetRandomDirection(Sequence& currentSequence, std::vector<WeightedPosition> possiblePositions,
                                           const std::vector<DirectionProbability>& probabilities);
    // Steps 1-4 of GetRandomDirection: the candidates with their cumulative shares (0..~100),
    // in draw order. Sets ignoredProbability when the weights are unusable.
    static std::vector<WeightedPosition> CumulativeDirectionShares(Sequence& currentSequence,
                                                                   std::vector<WeightedPosition> possiblePositions);
    // Every empty cell, x ascending, within a column y ascending.
    static std::vector<GridPosition> GetFreePositions(const Grid& grid);

    static bool FillLevelWithRandomWords(LevelDefinition& levelDefinition, const LevelParameters& parameters,
                                         const std::vector<LanguageCode>& supportedLanguages,
                                         const Dictionary& dictionary, bool useSet2);
    static bool ChangeWord(LevelDefinition& levelDefinition, const LevelParameters& parameters,
                           const std::vector<LanguageCode>& supportedLanguages, const std::string& toChange,
                           const Dictionary& dictionary);
    // The bonus-word pass: every dictionary word of 3+ letters traceable from a start tile,
    // without the hidden words, stored per language in allWords.
    static void FindAllPossibleWords(LevelDefinition& levelDefinition,
                                     const std::vector<LanguageCode>& supportedLanguages, const Dictionary& dictionary);
};

}  // namespace plimsy

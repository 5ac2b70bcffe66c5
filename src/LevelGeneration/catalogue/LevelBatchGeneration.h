// A batch of random levels that verify in every language of the run: what each catalogue
// generation job makes, with its own seed and id range. The seed decides the levels, so a
// batch can be replayed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GeneratorWordLists.h"
#include "LevelGeneration/LevelDefinition.h"

namespace plimsy {

struct LevelBatchOptions {
    static constexpr int kMinSide = 3;
    static constexpr int kMaxSide = 16;

    WordListChoice words;  // secondList Required draws from the second candidate set too
    GridPosition size{5, 5};
    Difficulty difficulty = Difficulty::Medium;
    int holes = 0;         // with wordsInLevel: the layout may stop once fewer cells are free
    int wordsInLevel = 0;  // 0 fills the board
    int count = 1;
    int32_t seed = 0;
    int32_t firstId = 1;
    std::string outputDir;  // level-<id>.json files; empty: the levels come back in the result
    // When above 0: draws pass over a word once the batch has used it more than this many
    // times its length's mean uses per candidate (WordSpread).
    double spread = 0;
    // When 0 or more: at most this many three-letter words per level, on average over the
    // batch so far; a layout that would go above it is drawn again.
    double threeLetterPlaces = -1;
    std::function<void(size_t made, size_t count)> onProgress;
};

struct BatchLevel {
    int32_t id = 0;
    int32_t seed = 0;  // the level's own seed, as the generator recorded it
    size_t sequences = 0;
    std::map<LanguageCode, size_t> bonusWords;
    std::string file;                      // when written to the output folder
    std::optional<LevelDefinition> level;  // when not
};

struct LevelBatchResult {
    std::optional<std::string> error;    // refused before any level was made
    std::optional<std::string> stopped;  // a level could not be made; those before it stand
    std::vector<BatchLevel> levels;
    double seconds = 0;  // generation only, without loading the word lists

    bool Ok() const { return !error && !stopped; }
};

LevelBatchResult GenerateLevelBatch(const LevelBatchOptions& options);

// Bonus words per language of a level, by the size of its trees.
std::map<LanguageCode, size_t> BonusWordCounts(LevelDefinition& level);

}  // namespace plimsy

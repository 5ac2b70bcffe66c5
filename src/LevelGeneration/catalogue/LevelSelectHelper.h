// Turns a template into concrete selection criteria: a drawn difficulty, a drawn board size,
// and the test that keeps recently found words from being served again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LevelGeneration/LevelDefinition.h"
#include "LevelTemplate.h"
#include "LevelGeneration/Types.h"

namespace plimsy {

class LevelSelectHelper {
public:
    // An integer draw in [0, 3).
    static Difficulty GetRandomDifficulty();
    // Width from WidthRange, then a height from HeightRange bent by ClampBoardHeight; two draws
    // in that order.
    static GridPosition GetRandomBoardSize(const LevelTemplate& levelTemplate);
    // A board is never wider than tall and at most two rows taller than wide: a drawn height
    // more than two above the width becomes width + 1, one below the width becomes the width.
    static int32_t ClampBoardHeight(int32_t width, int32_t drawnHeight);
    // True when the word of any sequence in the selected language is listed (exact match).
    static bool IsLevelIncludingPlayedWords(const LevelDefinition& selectedLevel,
                                            const std::vector<std::string>& blackList);
};

}  // namespace plimsy

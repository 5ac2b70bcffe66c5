// What kind of level comes at one place of a pack; the game mode turns it into a concrete
// level from the shipped records.
#pragma once

#include <vector>

#include "OverrideLanguageLevels.h"
#include "LevelGeneration/Types.h"

namespace plimsy {

struct LevelTemplate {
    Difficulty difficulty = Difficulty::Easy;
    GridPosition boardSize{3, 3};  // (width, height); a RandomSize draw is written back here
    bool RandomDifficulty = false;
    // When false only levels whose words came from the first candidate set may be chosen.
    bool NounSet2Levels = true;
    bool RandomSize = false;
    GridPosition WidthRange{3, 4};   // (minimum, maximum), both inclusive
    GridPosition HeightRange{3, 4};  // (minimum, maximum), both inclusive
    bool EnableLevelOverrides = false;
    std::vector<OverrideLanguageLevels> overrideLevels;
};

}  // namespace plimsy

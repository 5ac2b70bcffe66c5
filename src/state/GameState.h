// Progress in one way of playing: the core packs, one daily challenge day or one event tier.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CompletedLevels.h"
#include "PlayedPackData.h"
#include "LevelGeneration/Tile.h"

namespace plimsy {

struct GameState {
    int32_t LevelId = 0;
    int32_t PackId = 0;
    int32_t TotalLevelsPlayed = 0;
    int32_t LevelPackIndex = 0;
    std::vector<std::string> WordsInWordBag;
    std::vector<std::string> WordsFound;
    std::vector<Tile> HintedTiles;
    std::vector<::plimsy::PlayedPackData> PlayedPackData;
    // Keyed by PackKey; filled for the core packs only.
    std::map<std::string, ::plimsy::CompletedLevels> CompletedLevels;
    bool PayedForLevel = false;
    // A daily day's totals over its completed levels, for the shared result: level timer seconds
    // (game time) and hints used. Left out of the written record while zero, so the other ways of
    // playing and records from before keep their shape.
    double DailySeconds = 0;
    int32_t DailyHints = 0;
    // Device copy only: the progress screens animate these counts and then clear them.
    std::vector<int32_t> LevelsToAnimate;

    // The same field under its second name.
    std::vector<int32_t>& levelsToAnimate() { return LevelsToAnimate; }
    const std::vector<int32_t>& levelsToAnimate() const { return LevelsToAnimate; }

    // Field by field, tiles included with every field (Tile's own Equals looks at the cell only).
    friend bool operator==(const GameState& a, const GameState& b);
};

}  // namespace plimsy

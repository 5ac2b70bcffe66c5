// The generator's event path: levels whose hidden words come from one of an event's themed
// lists (an EventGameDefinition file), in every language that list has. The catalogue plan
// hands out one such batch per board kind of the event's tier packs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "LevelGeneration/LevelDefinition.h"
#include "LevelGeneration/Types.h"

namespace plimsy {

struct EventLevelOptions {
    std::string definitionPath;
    LevelSize list = LevelSize::Small;  // which of the event's lists the words come from
    GridPosition size{5, 5};
    Difficulty difficulty = Difficulty::Medium;
    int holes = 0;  // cells that may stay empty
    int words = 0;  // words in the level; 0 as the tuning gives
    int count = 1;
    int32_t seed = 0;
    int32_t firstId = 1;
    std::string outputDir;  // level-<id>.json files; empty: the levels come back in the result
};

struct EventLevelResult {
    std::optional<std::string> error;     // refused before any level was made
    std::optional<std::string> stopped;   // a level could not be made; those before it stand
    std::vector<int32_t> ids;             // of the levels made
    std::vector<LevelDefinition> levels;  // only when no output folder was given
    double seconds = 0;

    bool Ok() const { return !error && !stopped; }
};

EventLevelResult GenerateEventLevels(const EventLevelOptions& options);

}  // namespace plimsy

// Where the game modes send their level and hint reports. The game plugs the reporting
// operations in when it puts its services (GameApp); until then, and in tests that plug in
// their own, the reports go nowhere else.
#pragma once

#include <functional>
#include <string_view>

#include "state/GameState.h"
#include "LevelGeneration/LevelDefinition.h"
#include "LevelGeneration/Tile.h"
#include "LevelGeneration/Types.h"
#include "platform/DateTime.h"

namespace plimsy {

struct ModeAnalytics {
    std::function<void(const LevelDefinition& level, const GameState& state, std::string_view language,
                       GameModeType mode, DateTime dailyDate)>
        EventLevelStart;
    std::function<void(const LevelDefinition& level, double timeSpentSeconds, const GameState& state,
                       std::string_view language, GameModeType mode, DateTime dailyDate)>
        EventLevelEnd;
    std::function<void(const LevelDefinition& level, GameModeType mode, int32_t totalLevelsPlayed,
                       std::string_view language, int32_t hintedTilesBefore, const Tile& tile)>
        ActivateHint;

    // The current session's hooks.
    static ModeAnalytics& Hooks();
};

}  // namespace plimsy

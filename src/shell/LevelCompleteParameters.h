// What the board hands the level-complete popup: the finished level's pack, the controller's
// new index in it, and the facts the popup shows without reaching into the board.
#pragma once

#include <cstdint>
#include <string>

#include "LevelGeneration/Types.h"
#include "shell/PopupParameters.h"

namespace plimsy {

struct LevelCompleteParameters : PopupParameters {
    bool packCompleted = false;
    // The controller's new index in the pack (0 after a finished pack).
    int32_t levelIndex = 0;
    int32_t packId = 0;
    // The pack's number of levels; 0 hides the pack progress.
    int32_t packLevels = 0;
    bool comingSoonPack = false;
    // Gems the bonus words of this level brought (already credited by the board).
    int32_t bonusGems = 0;
    // Used when the popup has no level controller to ask (previews, tests).
    GameModeType gameMode = GameModeType::Core;
    // Event mode: the finished tier's title and picture (empty: not known).
    std::string eventTierTitle;
    std::string eventPackImage;
};

}  // namespace plimsy

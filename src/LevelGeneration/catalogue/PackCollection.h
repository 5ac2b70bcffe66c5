// The packs of one game mode, in play order.
#pragma once

#include <cstdint>
#include <vector>

#include "LevelPack.h"
#include "LevelGeneration/Types.h"

namespace plimsy {

class PackCollection {
public:
    GameModeType packType = GameModeType::Core;
    std::vector<LevelPack> packs;

    // The sum of the template counts of all packs.
    int32_t TotalAmountOfLevels() const;
    // The pack holding the zero-based overall template index levelId (each pack covers as many
    // indexes as it has templates); none past the last pack or for a negative index.
    LevelPack* GetPackLevelId(int32_t levelId);
    const LevelPack* GetPackLevelId(int32_t levelId) const;
    // The first pack with that id, or none.
    LevelPack* GetPackWithPackId(int32_t packId);
    const LevelPack* GetPackWithPackId(int32_t packId) const;

    // Authoring: refill every pack with the twenty-template variant of SetRandomBetween.
    void SetLevelHardcoded();
    // Authoring: every 8 x 9 template becomes 8 x 8.
    void RemoveLevelsWith9();
};

}  // namespace plimsy

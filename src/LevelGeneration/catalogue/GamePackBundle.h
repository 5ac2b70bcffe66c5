// The whole catalogue of one game mode: its pack collections and the coming-soon collection
// whose placeholder packs are shown after the last real pack.
#pragma once

#include <cstdint>
#include <vector>

#include "PackCollection.h"

namespace plimsy {

class GamePackBundle {
public:
    std::vector<PackCollection> allGamePacks;
    PackCollection comingSoonPack;

    // The first pack with that id, collections in order and packs in order; none otherwise.
    LevelPack* GetPackWithPackId(int32_t packId);
    const LevelPack* GetPackWithPackId(int32_t packId) const;
};

}  // namespace plimsy

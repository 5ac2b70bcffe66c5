#include "GamePackBundle.h"

#include <utility>

namespace plimsy {

const LevelPack* GamePackBundle::GetPackWithPackId(int32_t packId) const {
    for (const auto& collection : allGamePacks)
        if (const LevelPack* pack = collection.GetPackWithPackId(packId)) return pack;
    return nullptr;
}

LevelPack* GamePackBundle::GetPackWithPackId(int32_t packId) {
    return const_cast<LevelPack*>(std::as_const(*this).GetPackWithPackId(packId));
}

}  // namespace plimsy

#include "PackCollection.h"

#include <utility>

namespace plimsy {

int32_t PackCollection::TotalAmountOfLevels() const {
    int64_t total = 0;
    for (const auto& pack : packs) total += static_cast<int64_t>(pack.packLevels.size());
    return static_cast<int32_t>(total);
}

const LevelPack* PackCollection::GetPackLevelId(int32_t levelId) const {
    if (levelId < 0) return nullptr;
    int64_t end = 0;
    for (const auto& pack : packs) {
        end += static_cast<int64_t>(pack.packLevels.size());
        if (levelId < end) return &pack;
    }
    return nullptr;
}

LevelPack* PackCollection::GetPackLevelId(int32_t levelId) {
    return const_cast<LevelPack*>(std::as_const(*this).GetPackLevelId(levelId));
}

const LevelPack* PackCollection::GetPackWithPackId(int32_t packId) const {
    for (const auto& pack : packs)
        if (pack.id == packId) return &pack;
    return nullptr;
}

LevelPack* PackCollection::GetPackWithPackId(int32_t packId) {
    return const_cast<LevelPack*>(std::as_const(*this).GetPackWithPackId(packId));
}

void PackCollection::SetLevelHardcoded() {
    for (auto& pack : packs) pack.SetRandomBetween();
}

void PackCollection::RemoveLevelsWith9() {
    for (auto& pack : packs)
        for (auto& t : pack.packLevels)
            if (t.boardSize == GridPosition{8, 9}) t.boardSize = {8, 8};
}

}  // namespace plimsy

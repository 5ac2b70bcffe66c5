#include "LevelPack.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/Random.h"

namespace plimsy {

std::vector<LevelTemplate> LevelPack::DefaultTemplates() {
    using D = Difficulty;
    static const D kOrder[] = {D::Easy, D::Easy,   D::Medium, D::Easy, D::Medium,
                               D::Hard, D::Medium, D::Easy,   D::Hard, D::Hard};
    std::vector<LevelTemplate> templates;
    templates.reserve(std::size(kOrder));
    for (D d : kOrder) {
        LevelTemplate t;
        t.difficulty = d;
        templates.push_back(std::move(t));
    }
    return templates;
}

const std::string& LevelPack::GetPackName(LanguageCode code) const {
    auto it = packNames.find(code);
    if (it != packNames.end() && !it->second.empty()) return it->second;
    return packName;
}

const LevelTemplate* LevelPack::GetLevelTemplate(int32_t index) const {
    if (packLevels.empty()) return nullptr;
    if (index < 0) return &packLevels.front();
    if (static_cast<size_t>(index) >= packLevels.size()) return &packLevels.back();
    return &packLevels[static_cast<size_t>(index)];
}

LevelTemplate* LevelPack::GetLevelTemplate(int32_t index) {
    return const_cast<LevelTemplate*>(std::as_const(*this).GetLevelTemplate(index));
}

void LevelPack::SetAllBoardSize(int32_t width, int32_t height) {
    for (auto& t : packLevels) t.boardSize = {width, height};
}

void LevelPack::SetRandom() {
    for (auto& t : packLevels) t.difficulty = static_cast<Difficulty>(Random::Range(0, 3));
}

void LevelPack::SetNounsSetTrue() {
    for (auto& t : packLevels) t.NounSet2Levels = true;
}

void LevelPack::SetNounsSetFalse() {
    for (auto& t : packLevels) t.NounSet2Levels = false;
}

void LevelPack::SetRandomBetween(int32_t amountLevels, int32_t widthMin, int32_t widthMax, int32_t /*heightMin*/,
                                 int32_t heightMax) {
    packLevels.assign(static_cast<size_t>(std::max(amountLevels, 0)), LevelTemplate{});
    for (auto& t : packLevels) {
        const int32_t width = Random::Range(widthMin, widthMax + 1);
        const int32_t height = Random::Range(width, std::min(heightMax + 1, width + 2));
        t.boardSize = {width, height};
        t.difficulty = static_cast<Difficulty>(Random::Range(0, 3));
    }
}

void LevelPack::SetRandomBetween() {
    packLevels.assign(20, LevelTemplate{});
    for (auto& t : packLevels) {
        if (Random::Value01() < 0.85) {
            const int32_t w = Random::Range(7, 11);
            const int32_t h = Random::Range(w, std::min(w + 2, 10));
            t.boardSize = {std::min(w, 10), std::min(h, 10)};
        } else {
            const double r2 = Random::Value01();
            const int32_t a = Random::Range(6, 8);
            t.boardSize = r2 > 0.6 ? GridPosition{a, a + 1} : GridPosition{a, a};
        }
        t.difficulty = static_cast<Difficulty>(Random::Range(0, 3));
    }
}

}  // namespace plimsy

#include "LevelDemand.h"

#include <algorithm>
#include <set>

#include "LevelSelectHelper.h"

namespace plimsy {

std::string LevelKind::ToString() const {
    return std::to_string(width) + "x" + std::to_string(height) + " " + std::string(DifficultyName(difficulty)) +
           (set2 ? " set2" : " set1");
}

bool LevelDemand::ServedByOverride(const LevelTemplate& t) {
    if (!t.EnableLevelOverrides) return false;
    for (const auto& o : t.overrideLevels)
        if (o.allLanguages && (o.level || !o.levelRef.empty())) return true;
    return false;
}

std::vector<LevelAsk> LevelDemand::Asks(const LevelTemplate& t) {
    std::vector<GridPosition> sizes;
    if (t.RandomSize) {
        std::set<std::pair<int32_t, int32_t>> seen;
        for (int32_t w = t.WidthRange.x; w <= t.WidthRange.y; ++w)
            for (int32_t h = t.HeightRange.x; h <= t.HeightRange.y; ++h) {
                const int32_t height = LevelSelectHelper::ClampBoardHeight(w, h);
                if (seen.insert({w, height}).second) sizes.push_back({w, height});
            }
    } else {
        sizes.push_back(t.boardSize);
    }
    std::vector<Difficulty> difficulties;
    if (t.RandomDifficulty) difficulties = {Difficulty::Easy, Difficulty::Medium, Difficulty::Hard};
    else difficulties = {t.difficulty};
    std::vector<LevelAsk> asks;
    for (const auto& s : sizes)
        for (const auto d : difficulties) asks.push_back({s, d});
    return asks;
}

void LevelDemand::AddTemplate(const LevelTemplate& t) {
    if (ServedByOverride(t)) return;
    for (const auto& ask : Asks(t)) ++places_[LevelKind{ask.size.x, ask.size.y, ask.difficulty, t.NounSet2Levels}];
}

void LevelDemand::AddPack(const LevelPack& pack) {
    for (const auto& t : pack.packLevels) AddTemplate(t);
}

void LevelDemand::AddBundle(const GamePackBundle& bundle) {
    for (const auto& c : bundle.allGamePacks)
        for (const auto& p : c.packs) AddPack(p);
    for (const auto& p : bundle.comingSoonPack.packs) AddPack(p);
}

std::vector<LevelKind> LevelDemand::FallbackKinds() const {
    std::set<LevelKind> out;
    for (const auto& [kind, count] : places_) {
        (void)count;
        const LevelKind candidates[] = {{kind.width, kind.height - 1, kind.difficulty, kind.set2},
                                        {kind.width - 1, kind.height - 1, kind.difficulty, kind.set2}};
        for (const LevelKind& k : candidates)
            if (k.width >= kMinSide && k.height >= kMinSide && k.width <= kMaxSide && k.height <= kMaxSide &&
                !places_.count(k))
                out.insert(k);
    }
    return {out.begin(), out.end()};
}

int LevelDemand::Required(int places) { return std::max(30, 2 * places); }

}  // namespace plimsy

#include "UserState.h"

#include "DateKey.h"

namespace plimsy {
namespace {

template <class Map>
auto ValueOr(const Map& map, const std::string& key, typename Map::mapped_type fallback) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}

}  // namespace

int32_t UserState::CurrentLevelId() const { return CoreGameState ? CoreGameState->LevelId : 0; }

std::vector<int32_t> UserState::GetPlayedPack(int32_t packId) const {
    if (!CoreGameState) return {};
    auto it = CoreGameState->CompletedLevels.find(PackKey(packId));
    return it == CoreGameState->CompletedLevels.end() ? std::vector<int32_t>{} : it->second.levels;
}

GameState* UserState::GetDailyState(DateTime dateTime) {
    auto it = DailyGameStates.find(DateKey(dateTime));
    return it == DailyGameStates.end() ? nullptr : &it->second;
}

const GameState* UserState::GetDailyState(DateTime dateTime) const {
    auto it = DailyGameStates.find(DateKey(dateTime));
    return it == DailyGameStates.end() ? nullptr : &it->second;
}

int32_t UserState::GetBrilliance(DateTime dateTime) const { return ValueOr(BrillianceEachDate, DateKey(dateTime), 0); }

int32_t UserState::GetClaimedRewards(DateTime dateTime) const {
    return ValueOr(DailyClaimedRewards, MonthKey(dateTime), 0);
}

bool UserState::WasReferred() const { return ReferredByUser && !ReferredByUser->empty(); }

bool UserState::ReferralClaimed() const { return ReferredByUser && ReferredByUser->starts_with("claimed"); }

}  // namespace plimsy

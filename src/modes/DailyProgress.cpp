#include "modes/DailyProgress.h"

#include "state/DateKey.h"

namespace plimsy::DailyProgress {

int32_t CompletedDailiesMonth(const UserState& user, DateTime date) {
    int32_t count = 0;
    for (const auto& [key, state] : user.DailyGameStates) {
        const auto day = DateTime::ParseIsoDate(key);
        if (day && day->Month() == date.Month()) ++count;
    }
    return count;
}

int32_t LevelsCompleted(const UserState& user, DateTime date) {
    const GameState* state = user.GetDailyState(date);
    return state ? state->TotalLevelsPlayed : 0;
}

bool CountWin(UserState& user, DateTime utcNow) {
    const DateTime today = utcNow.Date();
    if (!user.WinStreakDate.IsMin() && user.WinStreakDate.Date() >= today) return false;
    user.WinStreakDate = today;
    user.WinStreak += 1;
    if (user.WinStreak > user.LongestWinStreak) user.LongestWinStreak = user.WinStreak;
    return true;
}

bool ResetBrokenStreak(UserState& user, DateTime utcNow) {
    if (user.WinStreak <= 0) return false;
    const int64_t days = (utcNow.Date().Ticks() - user.WinStreakDate.Date().Ticks()) / DateTime::kTicksPerDay;
    if (days < 2) return false;
    user.WinStreak = 0;
    return true;
}

int32_t LastTierDays(DateTime date) { return DateTime::DaysInMonth(date.Year(), date.Month()) - 1; }

std::vector<RewardTier> TiersOfMonth(std::vector<RewardTier> tiers, DateTime date) {
    if (!tiers.empty()) tiers.back().tier = LastTierDays(date);
    return tiers;
}

bool CanClaimReward(int32_t tier, int32_t claimedTier, int32_t monthCount) {
    return claimedTier < tier && monthCount >= tier;
}

int32_t FirstClaimableTier(const std::vector<RewardTier>& tiers, int32_t claimedTier, int32_t monthCount) {
    for (size_t i = 0; i < tiers.size(); ++i)
        if (CanClaimReward(tiers[i].tier, claimedTier, monthCount)) return static_cast<int32_t>(i);
    return -1;
}

bool IsDayOpen(const UserState& user, DateTime date, DateTime today) {
    if (date.Date() > today.Date()) return false;
    if (date.Date() == today.Date()) return true;
    return user.GetDailyState(date) != nullptr;
}

int32_t MondayColumn(int32_t dayOfWeek) {
    if (dayOfWeek == 0) return 6;
    if (dayOfWeek >= 1 && dayOfWeek <= 6) return dayOfWeek - 1;
    return 0;
}

int32_t WeeksInMonth(DateTime date) {
    const int32_t first = MondayColumn(DateTime::FromParts(date.Year(), date.Month(), 1).DayOfWeek());
    const int32_t days = DateTime::DaysInMonth(date.Year(), date.Month());
    return (days + first + 6) / 7;
}

std::array<DateTime, kCalendarCells> MonthGrid(DateTime date) {
    std::array<DateTime, kCalendarCells> cells{};
    DateTime d = DateTime::FromParts(date.Year(), date.Month(), 1);
    const int32_t first = MondayColumn(d.DayOfWeek());
    for (int32_t i = first; i < kCalendarCells && d.Month() == date.Month(); ++i) {
        cells[static_cast<size_t>(i)] = d;
        d = d.AddDays(1);
    }
    return cells;
}

}  // namespace plimsy::DailyProgress

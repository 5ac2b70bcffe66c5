// The daily challenge's rules on the player record that the screens only show: which days of a
// month a player has, the win streak (kept by one completed daily level per universal day),
// which monthly reward may be claimed next, whether a day can be played, and the month grid
// of the calendar (weeks from Monday, six rows at most).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "LevelGeneration/catalogue/RewardTier.h"
#include "platform/DateTime.h"
#include "state/UserState.h"

namespace plimsy::DailyProgress {

constexpr int32_t kCalendarCells = 42;

// Days of date's month (any year) with a day record, started or unlocked; keys that are not
// dates are skipped.
int32_t CompletedDailiesMonth(const UserState& user, DateTime date);
// Completed levels of the day; 0 without a record.
int32_t LevelsCompleted(const UserState& user, DateTime date);

// Counts a completed daily level towards the streak: once per universal day. A clock that went
// back to before the last counted day counts nothing. Answers whether the streak grew.
bool CountWin(UserState& user, DateTime utcNow);
// A universal day without a completed level ends the streak. Answers whether it was reset.
bool ResetBrokenStreak(UserState& user, DateTime utcNow);

// The days the month's last reward needs: the month's length minus one.
int32_t LastTierDays(DateTime date);
// The month's tiers with the last one's days set to LastTierDays.
std::vector<RewardTier> TiersOfMonth(std::vector<RewardTier> tiers, DateTime date);
bool CanClaimReward(int32_t tier, int32_t claimedTier, int32_t monthCount);
// Index of the first claimable tier, in tier order; -1 for none.
int32_t FirstClaimableTier(const std::vector<RewardTier>& tiers, int32_t claimedTier, int32_t monthCount);

// Today can always be played; an earlier day once it is unlocked, or once started on its own
// day, so a level still running at midnight is not lost. Later days never.
bool IsDayOpen(const UserState& user, DateTime date, DateTime today);

// Column of a week day in a week starting on Monday (0 = Sunday in, Sunday -> 6).
int32_t MondayColumn(int32_t dayOfWeek);
int32_t WeeksInMonth(DateTime date);
// The 42 cells of date's month: each cell's day, or MinValue for a cell outside the month.
std::array<DateTime, kCalendarCells> MonthGrid(DateTime date);

}  // namespace plimsy::DailyProgress

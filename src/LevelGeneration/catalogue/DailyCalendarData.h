// The daily challenge's month art and rewards as shipped data: one entry per month (the
// visuals of the daily pack, the main view's banner and text colour), the monthly reward
// tiers, and the items of the daily screen. Month entries are keyed by month only, so the
// entry for December serves every December. Format: docs/data-format.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LevelGeneration/DataError.h"
#include "PackVisuals.h"
#include "RewardTier.h"

namespace plimsy {

struct DailyMonthData {
    int32_t month = 1;  // Jan = 1 ... Dec = 12
    // The badge asset's own name: the inventory name of the month badge.
    std::string name;
    PackVisuals visuals;
    std::string banner;
    Color textColor;  // white unless authored
    // The month's reward tiers in ascending order of days; the daily screen replaces the
    // last tier's days by the month's length minus one.
    std::vector<RewardTier> rewardTiers;
};

struct DailyCalendarData {
    std::vector<DailyMonthData> monthBadges;
    std::string dailyGift;   // item shown for the selected day
    std::string payToEnter;  // item whose price unlocks a missed day

    // The first entry of that month, else the first entry (none when there are none).
    const DailyMonthData* GetImagesForMonth(int32_t month) const;
};

// Throws DataError naming the file and the field: a month outside 1-12 or listed twice,
// reward tiers that do not ascend or have no item, a malformed colour.
DailyCalendarData LoadDailyCalendarFile(const std::string& path);

}  // namespace plimsy

// The gifts of the level-complete screen, claimed one at a time: a finished pack's (the daily
// pack's in daily mode; finishing an event tier pays none), then the daily brilliance goal's.
// Which gift is due, what it is worth and paying it live here; the screen only shows the gift
// and the claim popup.
#pragma once

#include <cstdint>

#include "LevelGeneration/Types.h"

namespace plimsy {

class CommerceMethods;
class Item;

enum class LevelReward { None, Pack, DailyPack, BrillianceGoal };

class LevelRewards {
public:
    // Items of the running game's catalogue, which outlives the session's rules; a missing item
    // pays nothing.
    struct Items {
        const Item* pack = nullptr;
        const Item* dailyPack = nullptr;
        const Item* brillianceGoal = nullptr;
    };

    // The rules of the current game session.
    static LevelRewards& Current();

    // The gift the claim button hands out now: an unpaid finished pack's first, then the goal's.
    static LevelReward Due(GameModeType mode, bool packUnpaid, bool goalCompleted);
    static bool IsPackReward(LevelReward reward) {
        return reward == LevelReward::Pack || reward == LevelReward::DailyPack;
    }
    // Gems, as tuned by the operator.
    static int32_t Amount(LevelReward reward);

    Items items;
    // Null: the process-wide commerce.
    CommerceMethods* commerce = nullptr;

    const Item* ItemFor(LevelReward reward) const;
    // Grants the gift for free through commerce. False when nothing could be paid (no gift, or
    // its item is missing); a grant that fails inside commerce is logged and not retried, since
    // the level must go on either way.
    bool Pay(LevelReward reward);
};

}  // namespace plimsy

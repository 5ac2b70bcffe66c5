// The finish-time difficulty rule: a player who took very long on the last level gets an easy
// one, a player who was quick on the last few gets a hard one, anyone else a drawn one.
#pragma once

#include <vector>

#include "LevelGeneration/Types.h"

namespace plimsy {

struct LocalUserState;

class DynamicDifficulty {
public:
    static constexpr double MINUTE = 60.0;

    // finishTimes: seconds spent on the recently completed levels, most recent first.
    static Difficulty GetAvgTimePrefLevels(const std::vector<double>& finishTimes);
    // Evaluates the rule (its draw, if any, is taken from the shared source) and answers a
    // fresh draw in [0, 3): the level flow does not follow the rule yet.
    static Difficulty GetDifficultyOnNextLevel(const std::vector<double>& finishTimes);

    // The same over the device record's FinishTimesPrevLevels.
    static Difficulty GetAvgTimePrefLevels(const LocalUserState& localUserState);
    static Difficulty GetDifficultyOnNextLevel(const LocalUserState& localUserState);
};

}  // namespace plimsy

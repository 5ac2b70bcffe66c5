#include "DynamicDifficulty.h"

#include <algorithm>

#include "platform/Random.h"
#include "state/LocalUserState.h"

namespace plimsy {

Difficulty DynamicDifficulty::GetAvgTimePrefLevels(const std::vector<double>& finishTimes) {
    if (!finishTimes.empty()) {
        if (finishTimes.front() > 20 * MINUTE) return Difficulty::Easy;
        const size_t n = std::min<size_t>(finishTimes.size(), 3);
        double sum = 0;
        for (size_t i = 0; i < n; ++i) sum += finishTimes[i];
        if (sum / static_cast<double>(n) < 0.5 * MINUTE) return Difficulty::Hard;
    }
    return static_cast<Difficulty>(Random::Range(0, 3));
}

Difficulty DynamicDifficulty::GetDifficultyOnNextLevel(const std::vector<double>& finishTimes) {
    // Whether the next level should follow the rule is still open. The rule is evaluated
    // anyway, so the shared source sees the same draws whichever answer is finally used.
    [[maybe_unused]] const Difficulty byRule = GetAvgTimePrefLevels(finishTimes);
    return static_cast<Difficulty>(Random::Range(0, 3));
}

Difficulty DynamicDifficulty::GetAvgTimePrefLevels(const LocalUserState& localUserState) {
    return GetAvgTimePrefLevels(localUserState.FinishTimesPrevLevels);
}

Difficulty DynamicDifficulty::GetDifficultyOnNextLevel(const LocalUserState& localUserState) {
    return GetDifficultyOnNextLevel(localUserState.FinishTimesPrevLevels);
}

}  // namespace plimsy

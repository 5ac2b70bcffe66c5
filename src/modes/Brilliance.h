// Brilliance, the score a finished level adds to the player's all-time and daily totals: what a
// level is worth, whether it carries today's total over the daily goal, and writing it into the
// player record. The level-end screens only show these figures.
#pragma once

#include <cstdint>

namespace plimsy {

class Brilliance {
public:
    static constexpr int32_t DailyMax = 1000;
    static constexpr int32_t PerSequence = 90;
    static constexpr int32_t PerBonusWord = 2;

    static int32_t ForLevel(int32_t sequences, int32_t bonusWords, int32_t perSequence = PerSequence,
                            int32_t perBonusWord = PerBonusWord);

    // The goal is crossed once per day, by the level that takes today's total from at most the
    // goal to above it: a day that starts exactly at the goal still crosses it, a day already
    // over it never does again.
    static bool CrossesDailyGoal(int32_t todayBefore, int32_t added);

    // Adds a finished level's brilliance to the all-time and today's totals and writes the
    // device copy at once: the completion's own save ran before the brilliance was known and the
    // next level is already chosen, so no later save is certain before the app closes.
    static void RecordLevel(int32_t increase);
};

}  // namespace plimsy

// Brilliance rules without a screen: a level's score, the once-a-day goal crossing, and the
// finished level written into the player record and onto the device at once.
#include "modes/Brilliance.h"
#include "state/DateKey.h"
#include "ModesFixture.h"

namespace plimsy {
namespace {

TEST(Brilliance, LevelScoreAndDailyGoal) {
    EXPECT_EQ(Brilliance::ForLevel(5, 0), 450);
    EXPECT_EQ(Brilliance::ForLevel(6, 3), 546);
    EXPECT_EQ(Brilliance::ForLevel(6, 3, 10, 1), 63);

    struct Case {
        int32_t before, added;
        bool completes;
    };
    const Case cases[] = {
        {500, 546, true},    // 1046 > 1000
        {1000, 10, true},    // the level that starts at the goal still carries it over
        {1001, 10, false},   // already over before this level
        {990, 10, false},    // landing on 1000 exactly is not over it
        {1046, 546, false},  // a later level the same day
        {0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Brilliance::CrossesDailyGoal(c.before, c.added), c.completes) << c.before << " + " << c.added;
}

class BrillianceRecord : public test::ModesTest {};

TEST_F(BrillianceRecord, FinishedLevelsAddToBothTotalsAndAreSavedAtOnce) {
    const DateTime day = DateTime::FromParts(2024, 3, 14, 9, 0, 0);
    User().TotalBrilliance = 5000;
    User().BrillianceEachDate["2024-03-13"] = 700;
    Clock::SetOverride(day);
    Brilliance::RecordLevel(450);
    Brilliance::RecordLevel(96);
    Clock::ClearOverride();
    EXPECT_EQ(User().TotalBrilliance, 5546);
    EXPECT_EQ(User().BrillianceEachDate["2024-03-14"], 546);
    EXPECT_EQ(User().BrillianceEachDate["2024-03-13"], 700);
    // What the device holds, not only the record in memory: the app may close before any
    // later save.
    const UserState saved = Persistance(folder.Path()).GetData<UserState>();
    EXPECT_EQ(saved.TotalBrilliance, 5546);
    EXPECT_EQ(saved.BrillianceEachDate.at("2024-03-14"), 546);
}

}  // namespace
}  // namespace plimsy

// The daily mode (which level a day shows, what finishing one records, the next scene) and the
// day rules around it: the win streak, the monthly count and claims, the month grid.
#include <set>

#include "modes/DailyGameMode.h"
#include "modes/DailyProgress.h"
#include "ModesFixture.h"
#include "state/DateKey.h"

namespace plimsy {
namespace {

using test::MakeLevel;
using test::MakeTemplate;

LevelDefinition DayLevel(int32_t id, int32_t width, int32_t height, const char* day) {
    LevelDefinition level = MakeLevel(id, width, height, Difficulty::Easy);
    level.dailyDate = day;
    level.dailySize = DailySizeOfWidth(width);
    level.useAsRandomLevel = false;
    return level;
}

LevelDefinition PoolLevel(int32_t id, int32_t width, int32_t height, Difficulty d = Difficulty::Easy) {
    LevelDefinition level = MakeLevel(id, width, height, d);
    level.useAsRandomLevel = true;
    return level;
}

class DailyTest : public test::ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        Clock::SetOverride(DateTime::FromParts(2027, 2, 14, 8, 30));
    }
    void TearDown() override {
        ModeAnalytics::Hooks() = {};
        Clock::ClearOverride();
    }

    // The shipped shape: one pack (id 0) of a small, a medium and a big template, then the
    // coming-soon pack.
    std::unique_ptr<DailyGameMode> MakeDaily(std::vector<LevelDefinition> levels) {
        auto mode = std::make_unique<DailyGameMode>();
        mode->typeLevels = LevelSource::FromLevels(std::move(levels));
        mode->allLevels = {mode->typeLevels};
        LevelPack pack;
        pack.id = 0;
        pack.packLevels = {MakeTemplate(3, 4), MakeTemplate(5, 5), MakeTemplate(7, 7)};
        PackCollection collection;
        collection.packs.push_back(pack);
        mode->packBundle.allGamePacks.push_back(collection);
        LevelPack soon;
        soon.id = 1;
        soon.comingSoonPack = true;
        soon.packLevels = {MakeTemplate(3, 4)};
        mode->packBundle.comingSoonPack.packs.push_back(soon);
        for (int32_t m : {1, 2}) {
            DailyMonthData month;
            month.month = m;
            month.visuals.image = "month_" + std::to_string(m);
            mode->dailyMonthImages.monthBadges.push_back(month);
        }
        return mode;
    }

    // What the level controller does when a level ends, for the mode's day.
    void Complete(DailyGameMode& mode) {
        GameState& state = mode.CurrentGameState();
        const int32_t index = state.LevelPackIndex;
        LevelPack* pack = mode.CurrentPack();
        const bool last = index + 1 >= static_cast<int32_t>(pack->packLevels.size());
        const int32_t nextIndex = last ? 0 : index + 1;
        LevelPack* next = mode.GetPackWithPackId(last ? 1 : 0);
        auto newLevel = mode.GetRandomLevel(next->GetLevelTemplate(nextIndex));
        mode.LevelComplete(state, *mode.CurrentLevel(), 0, next->id, nextIndex, newLevel, 42.0);
        mode.Setup({mode.DailyDate(), 0});
    }
};

const DateTime kDay = DateTime::FromParts(2027, 2, 14);

TEST_F(DailyTest, ADayShowsItsDatedLevelOfEachSizeClass) {
    auto mode = MakeDaily({DayLevel(10, 3, 4, "2027-02-13"), DayLevel(11, 3, 4, "2027-02-14"),
                           DayLevel(12, 5, 5, "2027-02-14"), DayLevel(13, 7, 7, "2027-02-14"),
                           DayLevel(14, 4, 4, "2027-02-15"), PoolLevel(20, 3, 4)});
    mode->Setup({kDay.AddSeconds(20 * 3600), 0});
    struct Case {
        int32_t width, expected;
    };
    // The size class comes from the width alone: 4 and 5 are both Medium.
    for (const Case c : {Case{3, 11}, Case{4, 12}, Case{5, 12}, Case{6, 13}, Case{7, 13}}) {
        LevelTemplate t = MakeTemplate(c.width, c.width);
        auto level = mode->GetDailyChallengeLevel(&t, mode->DailyDate());
        ASSERT_TRUE(level) << c.width;
        EXPECT_EQ(level->Id, c.expected) << c.width;
    }
    EXPECT_FALSE(mode->GetDailyChallengeLevel(nullptr, kDay));
    EXPECT_EQ(mode->CurrentLevel()->Id, 11);
    EXPECT_EQ(mode->CurrentPack()->id, 0);
}

TEST_F(DailyTest, ADayWithoutDatedLevelsGetsTheSameLevelsForEveryPlayer) {
    std::vector<LevelDefinition> pool;
    for (int32_t i = 0; i < 40; ++i) pool.push_back(PoolLevel(100 + i, 5, 5));
    pool.push_back(PoolLevel(200, 7, 7, Difficulty::Hard));  // only another difficulty of the size
    const DateTime later = DateTime::FromParts(2031, 6, 2);
    LevelTemplate medium = MakeTemplate(5, 5);
    LevelTemplate big = MakeTemplate(7, 7);

    auto first = MakeDaily(pool);
    first->Setup({later, 0});
    const int32_t picked = first->GetRandomLevel(&medium)->Id;
    // Another player, with another history and random state, the same day.
    Random::Seed(99);
    Core().CompletedLevels["0"].levels = {picked};
    auto second = MakeDaily(pool);
    second->Setup({later.AddSeconds(3600 * 23), 0});
    EXPECT_EQ(second->GetRandomLevel(&medium)->Id, picked);
    EXPECT_EQ(second->GetRandomLevel(&big)->Id, 200);

    std::set<int32_t> overAMonth;
    for (int32_t d = 0; d < 30; ++d) {
        second->Setup({later.AddDays(d), 0});
        overAMonth.insert(second->GetRandomLevel(&medium)->Id);
    }
    EXPECT_GT(overAMonth.size(), 10u);
    EXPECT_TRUE(crashes.Reports().empty());
}

TEST_F(DailyTest, ThreeLevelsFillTheDayRecordAndTheLastReturnsToTheMainScene) {
    auto mode = MakeDaily({DayLevel(11, 3, 4, "2027-02-14"), DayLevel(12, 5, 5, "2027-02-14"),
                           DayLevel(13, 7, 7, "2027-02-14"), PoolLevel(20, 3, 4)});
    std::vector<std::pair<int32_t, std::string>> reported;
    ModeAnalytics::Hooks().EventLevelEnd = [&](const LevelDefinition& l, double, const GameState& s, std::string_view,
                                               GameModeType type, DateTime date) {
        EXPECT_EQ(type, GameModeType::Daily);
        EXPECT_EQ(s.TotalLevelsPlayed, static_cast<int32_t>(reported.size()));  // before the change
        reported.emplace_back(l.Id, DateKey(date));
    };
    GameMethods::Instance().StartNewDailyChallenge(kDay);
    mode->Setup({kDay, 0});
    const int32_t coreLevels = Core().TotalLevelsPlayed;
    std::vector<std::string> titles;
    for (int i = 0; i < 3; ++i) {
        mode->GetTitle([&](const std::string& t) { titles.push_back(t); });
        Complete(*mode);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(reported, (std::vector<std::pair<int32_t, std::string>>{{11, "2027-02-14"},
                                                                      {12, "2027-02-14"},
                                                                      {13, "2027-02-14"}}));
    const GameState& day = *User().GetDailyState(kDay);
    EXPECT_EQ(day.TotalLevelsPlayed, 3);
    EXPECT_EQ(day.LevelsToAnimate, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(day.CompletedLevels.empty());
    EXPECT_EQ(User().DailyChallengesCompleted, 3);
    EXPECT_EQ(User().LevelsCompleted, 3);
    EXPECT_EQ(User().WinStreak, 1);  // three levels, one universal day
    EXPECT_EQ(Core().TotalLevelsPlayed, coreLevels);
    EXPECT_TRUE(GameMethods::Instance().CompletedDailyLevel);
    EXPECT_FALSE(GameMethods::Instance().CompletedCoreLevel);
    EXPECT_EQ(Local().FinishTimesPrevLevels.size(), 3u);
    EXPECT_FALSE(mode->ShouldShowMainScene(false));
    EXPECT_TRUE(mode->ShouldShowMainScene(true));
    const auto parameters = mode->GetSceneParameters();
    EXPECT_EQ(std::any_cast<DateTime>(parameters.at(std::string(SceneParameters::DailyDate))), kDay);
    EXPECT_EQ(std::any_cast<GameModeType>(parameters.at(std::string(SceneParameters::GameModeKey))),
              GameModeType::Daily);
}

TEST_F(DailyTest, ALevelFinishedAfterMidnightCountsForItsOwnDay) {
    auto mode = MakeDaily({DayLevel(11, 3, 4, "2027-02-14"), DayLevel(12, 5, 5, "2027-02-14"),
                           DayLevel(13, 7, 7, "2027-02-14"), DayLevel(21, 3, 4, "2027-02-15")});
    Clock::SetOverride(DateTime::FromParts(2027, 2, 14, 23, 59));
    mode->Setup({kDay, 0});
    Complete(*mode);
    Clock::SetOverride(DateTime::FromParts(2027, 2, 15, 0, 1));
    Complete(*mode);
    EXPECT_EQ(User().GetDailyState(kDay)->TotalLevelsPlayed, 2);
    EXPECT_EQ(User().GetDailyState(kDay.AddDays(1)), nullptr);
    // Two universal days each with a completed level.
    EXPECT_EQ(User().WinStreak, 2);
    EXPECT_TRUE(DailyProgress::IsDayOpen(User(), kDay, Clock::Now()));
}

TEST_F(DailyTest, MonthVisualsAreTodaysWhateverDayIsPlayed) {
    auto mode = MakeDaily({PoolLevel(20, 3, 4)});
    mode->Setup({DateTime::FromParts(2027, 1, 31), 0});
    EXPECT_EQ(mode->CurrentPack()->packVisuals.image, "month_2");
    EXPECT_EQ(mode->GetImagesForMonth(7)->visuals.image, "month_1");
}

TEST_F(DailyTest, WinStreakGrowsOncePerUniversalDayAndEndsAfterAMissedDay) {
    UserState& u = User();
    const DateTime d = DateTime::FromParts(2027, 3, 10, 22, 0);
    EXPECT_TRUE(DailyProgress::CountWin(u, d));
    EXPECT_FALSE(DailyProgress::CountWin(u, d.AddSeconds(3000)));
    EXPECT_TRUE(DailyProgress::CountWin(u, d.AddSeconds(3 * 3600)));  // 01:00 next day
    EXPECT_EQ(u.WinStreak, 2);
    EXPECT_EQ(u.WinStreakDate, DateTime::FromParts(2027, 3, 11));
    // A clock put back gives nothing again.
    EXPECT_FALSE(DailyProgress::CountWin(u, d.AddDays(-5)));
    EXPECT_FALSE(DailyProgress::ResetBrokenStreak(u, d.AddDays(-5)));
    EXPECT_EQ(u.WinStreak, 2);

    struct Case {
        int days;
        int32_t streak;
    };
    for (const Case c : {Case{0, 2}, Case{1, 2}, Case{2, 0}, Case{3, 0}}) {
        UserState copy = u;
        DailyProgress::ResetBrokenStreak(copy, DateTime::FromParts(2027, 3, 11, 23, 59).AddDays(c.days));
        EXPECT_EQ(copy.WinStreak, c.streak) << c.days;
        EXPECT_EQ(copy.LongestWinStreak, 2);
    }
    u.WinStreak = 0;
    EXPECT_TRUE(DailyProgress::CountWin(u, DateTime::FromParts(2027, 3, 20)));
    EXPECT_EQ(u.WinStreak, 1);
    EXPECT_EQ(u.LongestWinStreak, 2);
}

TEST_F(DailyTest, MonthlyCountAndClaimsGoTierByTier) {
    UserState& u = User();
    for (int day = 1; day <= 12; ++day) u.DailyGameStates[DateKey(DateTime::FromParts(2027, 4, day))];
    u.DailyGameStates[DateKey(DateTime::FromParts(2026, 4, 30))];  // another April counts too
    u.DailyGameStates[DateKey(DateTime::FromParts(2027, 5, 1))];
    u.DailyGameStates["not a date"];
    const DateTime april = DateTime::FromParts(2027, 4, 20);
    EXPECT_EQ(DailyProgress::CompletedDailiesMonth(u, april), 13);
    EXPECT_EQ(DailyProgress::CompletedDailiesMonth(u, DateTime::FromParts(2027, 6, 1)), 0);

    std::vector<RewardTier> tiers(4);
    for (size_t i = 0; i < tiers.size(); ++i) tiers[i].tier = 7 * static_cast<int32_t>(i + 1);
    tiers = DailyProgress::TiersOfMonth(tiers, april);
    EXPECT_EQ(tiers.back().tier, 29);
    EXPECT_EQ(DailyProgress::TiersOfMonth(tiers, DateTime::FromParts(2027, 2, 1)).back().tier, 27);

    EXPECT_EQ(DailyProgress::FirstClaimableTier(tiers, 0, 13), 0);
    EXPECT_EQ(DailyProgress::FirstClaimableTier(tiers, 7, 13), -1);
    EXPECT_EQ(DailyProgress::FirstClaimableTier(tiers, 0, 14), 0);  // in order, the first first
    EXPECT_EQ(DailyProgress::FirstClaimableTier(tiers, 7, 14), 1);
    EXPECT_EQ(DailyProgress::FirstClaimableTier(tiers, 14, 13), -1);
    EXPECT_EQ(DailyProgress::FirstClaimableTier(tiers, 21, 29), 3);
    EXPECT_EQ(DailyProgress::FirstClaimableTier(tiers, 29, 30), -1);
}

TEST_F(DailyTest, DaysOpenToPlay) {
    UserState& u = User();
    const DateTime today = DateTime::FromParts(2027, 2, 14, 9, 0);
    u.DailyGameStates[DateKey(today.AddDays(-2))].PayedForLevel = true;
    EXPECT_TRUE(DailyProgress::IsDayOpen(u, today.Date(), today));
    EXPECT_FALSE(DailyProgress::IsDayOpen(u, today.AddDays(-1), today));
    EXPECT_TRUE(DailyProgress::IsDayOpen(u, today.AddDays(-2), today));
    EXPECT_FALSE(DailyProgress::IsDayOpen(u, today.AddDays(1), today));
}

TEST_F(DailyTest, MonthGridStartsOnMondayAndSpansFiveOrSixWeeks) {
    struct Case {
        int year, month, firstColumn, weeks;
    };
    // 2027-08 starts on a Sunday; 2026-08 is 31 days from a Saturday; 2027-02 fits four weeks.
    for (const Case c : {Case{2027, 8, 6, 6}, Case{2026, 8, 5, 6}, Case{2027, 2, 0, 4}, Case{2027, 4, 3, 5}}) {
        const DateTime date = DateTime::FromParts(c.year, c.month, 17);
        EXPECT_EQ(DailyProgress::WeeksInMonth(date), c.weeks) << c.month;
        const auto cells = DailyProgress::MonthGrid(date);
        int shown = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].IsMin()) continue;
            if (shown == 0) {
                EXPECT_EQ(static_cast<int>(i), c.firstColumn) << c.month;
            }
            ++shown;
            EXPECT_EQ(cells[i].Day(), shown);
        }
        EXPECT_EQ(shown, DateTime::DaysInMonth(c.year, c.month));
    }
}

}  // namespace
}  // namespace plimsy

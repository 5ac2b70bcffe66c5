// The player records' defaults, read operations and update rules.
#include <gtest/gtest.h>

#include "state/DateKey.h"
#include "StateTestSupport.h"
#include "platform/Log.h"

namespace plimsy {
namespace {

using test::CrashReports;

TEST(Records, NewRecordsHaveTheirDefaults) {
    const UserState s;
    EXPECT_EQ(s.Version, 0);
    EXPECT_FALSE(s.AcceptedTerms);
    EXPECT_TRUE(s.RegisterDate.IsMin());
    EXPECT_TRUE(s.RateUsDate.IsMin());
    EXPECT_TRUE(s.WinStreakDate.IsMin());
    EXPECT_FALSE(s.CoreGameState.has_value());
    EXPECT_FALSE(s.ReferredByUser.has_value());
    EXPECT_FALSE(s.LongestWord.has_value());
    EXPECT_TRUE(s.DailyGameStates.empty() && s.Offers.empty() && s.EventUserStates.empty());
    EXPECT_EQ(s.CurrentLevelId(), 0);

    const GameState g;
    EXPECT_EQ(g.LevelId + g.PackId + g.TotalLevelsPlayed + g.LevelPackIndex, 0);
    EXPECT_FALSE(g.PayedForLevel);
    EXPECT_TRUE(g.HintedTiles.empty() && g.CompletedLevels.empty() && g.LevelsToAnimate.empty());

    const OfferData offer;
    EXPECT_TRUE(offer.endDate.IsMin());
    EXPECT_EQ(offer.purchased, 0);
    EXPECT_FALSE(offer.badgeShown);

    const LocalUserState local;
    EXPECT_EQ(local.Version, 0);
    EXPECT_TRUE(local.BlacklistWords.empty() && local.FinishTimesPrevLevels.empty());
}

TEST(Records, DayKeysAreIsoDatesAndMonthKeysTheFirstOfTheMonth) {
    EXPECT_EQ(DateKey(DateTime::FromParts(2024, 3, 9, 23, 59, 59)), "2024-03-09");
    EXPECT_EQ(MonthKey(DateTime::FromParts(2024, 12, 31, 8, 0, 0)), "2024-12-01");
    EXPECT_EQ(PackKey(12), "12");
}

TEST(Records, ReadOperations) {
    UserState s;
    s.DailyClaimedRewards["2024-01-01"] = 2;
    s.BrillianceEachDate["2024-01-31"] = 40;
    s.DailyGameStates["2024-01-31"].TotalLevelsPlayed = 3;

    // Any day of a month finds the month's claimed reward.
    EXPECT_EQ(s.GetClaimedRewards(DateTime::FromParts(2024, 1, 1)), 2);
    EXPECT_EQ(s.GetClaimedRewards(DateTime::FromParts(2024, 1, 31, 22, 0, 0)), 2);
    EXPECT_EQ(s.GetClaimedRewards(DateTime::FromParts(2024, 2, 1)), 0);

    EXPECT_EQ(s.GetBrilliance(DateTime::FromParts(2024, 1, 31, 6, 0, 0)), 40);
    EXPECT_EQ(s.GetBrilliance(DateTime::FromParts(2024, 1, 30)), 0);

    ASSERT_NE(s.GetDailyState(DateTime::FromParts(2024, 1, 31, 12, 0, 0)), nullptr);
    EXPECT_EQ(s.GetDailyState(DateTime::FromParts(2024, 1, 31))->TotalLevelsPlayed, 3);
    // A day never started is absent, and asking does not create it.
    EXPECT_EQ(s.GetDailyState(DateTime::FromParts(2024, 1, 30)), nullptr);
    EXPECT_EQ(s.DailyGameStates.size(), 1u);
}

TEST(Records, PlayedPackIsACopyAndEmptyForAPackNeverCompleted) {
    UserState s;
    EXPECT_TRUE(s.GetPlayedPack(3).empty());  // no core state yet
    s.CoreGameState.emplace();
    s.CoreGameState->CompletedLevels["3"].levels = {30, 31};
    EXPECT_EQ(s.GetPlayedPack(3), (std::vector<int32_t>{30, 31}));

    const UserState before = s;
    auto list = s.GetPlayedPack(4);
    EXPECT_TRUE(list.empty());
    list.push_back(40);
    EXPECT_EQ(s, before);
}

TEST(Records, CompletedLevelsAddRule) {
    struct Case {
        std::vector<int32_t> before;
        int32_t add;
        std::vector<int32_t> after;
        bool reported;
    };
    const Case cases[] = {
        {{}, 5, {5}, false},
        {{1, 2}, 3, {1, 2, 3}, false},
        {{1, 2}, 2, {1, 2}, false},    // a repeat of the last is ignored
        {{1, 2}, 1, {1, 2, 1}, true},  // present but not last: appended and reported
        {{1, 2, 1}, 2, {1, 2, 1, 2}, true},
    };
    for (const auto& c : cases) {
        CrashReports reports;
        LogCapture log;
        CompletedLevels levels{c.before};
        levels.Add(c.add);
        EXPECT_EQ(levels.levels, c.after);
        EXPECT_EQ(log.Contains(LogLevel::Error, "Trying to add same level twice"), c.reported);
        EXPECT_EQ(reports.Reports(),
                  c.reported ? std::vector<std::string>{"Trying to add same level twice"} : std::vector<std::string>{});
    }
}

TEST(Records, EventTimeTestsAgainstTheLocalClock) {
    const DateTime now = DateTime::FromParts(2024, 5, 10, 12, 0, 0);
    Clock::SetOverride(now, 7200);
    EventUserData event;
    event.StartDate = now;
    event.EndDate = now;
    // At the exact end instant the event is still active and not finished; not yet started
    // at the exact start instant.
    EXPECT_TRUE(event.IsEventActive());
    EXPECT_FALSE(event.HasEventFinished());
    EXPECT_FALSE(event.HasEventStarted());

    Clock::SetOverride(DateTime::FromTicks(now.Ticks() + 1), 7200);
    EXPECT_FALSE(event.IsEventActive());
    EXPECT_TRUE(event.HasEventFinished());
    EXPECT_TRUE(event.HasEventStarted());
    Clock::ClearOverride();

    event.ClaimedRewards = 2;
    EXPECT_FALSE(event.IsEventCompleted());
    event.ClaimedRewards = 3;
    EXPECT_TRUE(event.IsEventCompleted());
}

TEST(Records, EventItemCountSumsTheTiersAndAnUnplayedTierCountsZero) {
    EventUserData event;
    EXPECT_EQ(event.ItemCount(), 0);
    EventTierData played;
    played.EventGameState.emplace().TotalLevelsPlayed = 3;
    EventTierData other;
    other.EventGameState.emplace().TotalLevelsPlayed = 2;
    event.Progression = {played, EventTierData{}, other};
    EXPECT_EQ(event.Progression[1].CompletedLevels(), 0);
    EXPECT_EQ(event.ItemCount(), 5);
}

TEST(Records, BlacklistKeepsTheNewest150) {
    LocalUserState s;
    for (int i = 0; i < 150; ++i) s.AddBlacklistWord("w" + std::to_string(i));
    s.AddBlacklistWord("new");
    ASSERT_EQ(s.BlacklistWords.size(), 150u);
    EXPECT_EQ(s.BlacklistWords.front(), "w1");
    EXPECT_EQ(s.BlacklistWords.back(), "new");

    // An over-long list from an old file is cut back as well.
    s.BlacklistWords.resize(160, "x");
    s.AddBlacklistWord("last");
    EXPECT_EQ(s.BlacklistWords.size(), 150u);
    EXPECT_EQ(s.BlacklistWords.back(), "last");
}

TEST(Records, FinishTimesKeepTheNewestTenNewestFirst) {
    LocalUserState s;
    for (int i = 1; i <= 12; ++i) {
        s.AddFinishTime(i);
        EXPECT_LE(s.FinishTimesPrevLevels.size(), 10u);
    }
    EXPECT_EQ(s.FinishTimesPrevLevels.front(), 12.0);
    EXPECT_EQ(s.FinishTimesPrevLevels.back(), 3.0);
}

TEST(Records, ReferralMarks) {
    struct Case {
        std::optional<std::string> referredBy;
        bool referred, claimed;
    };
    const Case cases[] = {
        {std::nullopt, false, false},   {"", false, false},         {"uid123", true, false},
        {"claimed_uid123", true, true}, {"claimedXYZ", true, true}, {"claimed", true, true},
    };
    for (const auto& c : cases) {
        UserState s;
        s.ReferredByUser = c.referredBy;
        EXPECT_EQ(s.WasReferred(), c.referred) << c.referredBy.value_or("<absent>");
        EXPECT_EQ(s.ReferralClaimed(), c.claimed) << c.referredBy.value_or("<absent>");
    }
}

}  // namespace
}  // namespace plimsy

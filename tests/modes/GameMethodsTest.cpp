// Play progress written into the player record: words, bonus words, hints, played levels,
// daily days and rewards, brilliance.
#include "state/DateKey.h"
#include "ModesFixture.h"
#include "platform/Log.h"

namespace plimsy {
namespace {

using test::MakeLevel;

class GameMethodsTest : public test::ModesTest {
protected:
    GameMethods& Game() { return GameMethods::Instance(); }
};

TEST_F(GameMethodsTest, WordFoundUpdatesCountersAndKeepsTheLast150RecentWords) {
    for (int i = 0; i < 150; ++i) Local().BlacklistWords.push_back("old" + std::to_string(i));
    Game().NewWordFound(Core(), "kärlek");
    Game().NewWordFound(Core(), "sol");
    EXPECT_EQ(Core().WordsFound, (std::vector<std::string>{"kärlek", "sol"}));
    EXPECT_EQ(User().WordsPlayed, 2);
    EXPECT_EQ(User().TilesPlayed, 9);  // letters, not bytes
    EXPECT_EQ(User().LongestWord, "kärlek");
    ASSERT_EQ(Local().BlacklistWords.size(), 150u);
    EXPECT_EQ(Local().BlacklistWords.front(), "old2");
    EXPECT_EQ(Local().BlacklistWords.back(), "sol");
    const Persistance files(folder.Path());
    EXPECT_EQ(files.GetData<UserState>().Version, 2);
    EXPECT_EQ(files.GetData<LocalUserState>().BlacklistWords, Local().BlacklistWords);

    Game().NewWordBagFound(Core(), "extraordinary");
    EXPECT_EQ(Core().WordsInWordBag, std::vector<std::string>{"extraordinary"});
    EXPECT_EQ(User().WordsPlayed, 3);
    EXPECT_EQ(User().TilesPlayed, 9);
    EXPECT_EQ(User().LongestWord, "extraordinary");
    EXPECT_EQ(Local().BlacklistWords.back(), "sol");
}

TEST_F(GameMethodsTest, PlayedLevelsRecordOnceAndReportAnEarlierRepeat) {
    struct Case {
        std::vector<int32_t> adds;
        std::vector<int32_t> stored;
        size_t reports;
    };
    for (const Case& c : {Case{{5, 5}, {5}, 0}, Case{{5, 6, 5}, {5, 6, 5}, 1}, Case{{-1, 5}, {5}, 0}}) {
        GameState state;
        const size_t before = crashes.Reports().size();
        for (int32_t id : c.adds) Game().UpdatePlayedLevels(state, 3, id);
        EXPECT_EQ(state.CompletedLevels["3"].levels, c.stored);
        EXPECT_EQ(crashes.Reports().size() - before, c.reports);
    }
    GameState state;
    Game().UpdatePlayedLevels(state, -1, 5);
    EXPECT_TRUE(state.CompletedLevels.empty());
    EXPECT_EQ(crashes.Reports().back(), "Trying to add same level twice");
}

TEST_F(GameMethodsTest, StartNewLevelRecordsCorePlaysAndReports) {
    int reported = 0;
    ModeAnalytics::Hooks().EventLevelStart = [&](const LevelDefinition& level, const GameState&, std::string_view lang,
                                                 GameModeType, DateTime) {
        EXPECT_EQ(level.Id, 42);
        EXPECT_EQ(lang, "English");
        ++reported;
    };
    const LevelDefinition level = MakeLevel(42, 3, 3, Difficulty::Easy);
    Game().StartNewLevel(Core(), GameModeType::Core, 2, level, DateTime::MinValue());
    GameState daily;
    Game().StartNewLevel(daily, GameModeType::Daily, 2, level, DateTime::FromParts(2024, 3, 1));
    ModeAnalytics::Hooks() = {};
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(Core().LevelId, 42);
    EXPECT_EQ(Core().PackId, 2);
    EXPECT_EQ(Core().CompletedLevels["2"].levels, std::vector<int32_t>{42});
    EXPECT_TRUE(daily.CompletedLevels.empty());
    EXPECT_EQ(daily.LevelId, 42);
    EXPECT_EQ(User().Version, 2);
}

TEST_F(GameMethodsTest, OnlyAStartTileHintCountsAndReports) {
    std::vector<int32_t> before;
    ModeAnalytics::Hooks().ActivateHint = [&](const LevelDefinition&, GameModeType, int32_t, std::string_view,
                                              int32_t hintedBefore, const Tile&) { before.push_back(hintedBefore); };
    const LevelDefinition level = MakeLevel(1, 3, 3, Difficulty::Easy);
    Game().HintActivated(Core(), level, GameModeType::Core, Tile("a", 1, {0, 1}));
    Game().HintActivated(Core(), level, GameModeType::Core, Tile("b", 0, {0, 0}));
    ModeAnalytics::Hooks() = {};
    EXPECT_EQ(Core().HintedTiles.size(), 2u);
    EXPECT_EQ(User().HintsUsed, 1);
    EXPECT_EQ(before, std::vector<int32_t>{1});
    EXPECT_EQ(User().Version, 2);
}

TEST_F(GameMethodsTest, NotFoundWordIsTheShortestEarliestMissingOne) {
    const LevelDefinition level = MakeLevel(1, 4, 4, Difficulty::Easy, {"house", "cat", "dog", "at"});
    EXPECT_EQ(Game().GetNotFoundWord(level), "at");
    Core().WordsFound = {"at"};
    EXPECT_EQ(Game().GetNotFoundWord(level), "cat");
    Core().WordsFound = {"at", "cat", "dog", "house"};
    EXPECT_EQ(Game().GetNotFoundWord(level), "");
}

TEST_F(GameMethodsTest, DailyDaysRewardsAndBrillianceUseTheirKeys) {
    const DateTime day = DateTime::FromParts(2024, 3, 14, 9, 0, 0);
    Game().StartNewDailyChallenge(day);
    User().DailyGameStates[DateKey(day)].LevelId = 9;
    Game().StartNewDailyChallenge(day);
    EXPECT_EQ(User().DailyGameStates[DateKey(day)].LevelId, 9);

    Game().DailyChallengeClaimReward(day, 1);
    Game().DailyChallengeClaimReward(DateTime::FromParts(2024, 3, 30), 2);
    EXPECT_EQ(User().DailyClaimedRewards, (std::map<std::string, int32_t>{{"2024-03-01", 2}}));

    Clock::SetOverride(day);
    Game().UpdateBrilliance(5);
    Game().UpdateBrilliance(7);
    Clock::ClearOverride();
    EXPECT_EQ(User().TotalBrilliance, 12);
    EXPECT_EQ(User().BrillianceEachDate["2024-03-14"], 12);
    EXPECT_EQ(User().Version, 0);  // none of these save
}

TEST_F(GameMethodsTest, ClearedRecordGetsItsCoreStateBack) {
    Core().TotalLevelsPlayed = 8;
    UserMethods::Instance().ClearPersistedDate();
    ASSERT_TRUE(User().CoreGameState);
    EXPECT_EQ(User().CoreGameState->TotalLevelsPlayed, 0);
    EXPECT_TRUE(Persistance(folder.Path()).GetData<UserState>().CoreGameState);
}

}  // namespace
}  // namespace plimsy

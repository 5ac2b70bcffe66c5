// The core mode: level choice and its fallbacks, pack lookup, completion bookkeeping, title
// and the next scene.
#include <set>

#include "services/local/LocalRemoteConfig.h"
#include "ModesFixture.h"
#include "platform/Log.h"

namespace plimsy {
namespace {

using test::MakeLevel;
using test::MakeTemplate;

class GameModeTest : public test::ModesTest {};

TEST_F(GameModeTest, ResumesByIdOrDrawsFromTheTemplateAtTheIndex) {
    std::vector<LevelTemplate> templates;
    for (int i = 0; i < 5; ++i) templates.push_back(MakeTemplate(3 + i, 3 + i));
    struct Case {
        int32_t levelId, index, expectedId;
    };
    for (const Case c : {Case{0, 4, 700}, Case{0, 0, 300}, Case{1234, 4, 1234}, Case{-1, 9, 700}}) {
        auto mode = MakeMode({MakeLevel(300, 3, 3, Difficulty::Easy), MakeLevel(700, 7, 7, Difficulty::Easy),
                              MakeLevel(1234, 5, 5, Difficulty::Hard)},
                             {templates});
        Core().LevelId = c.levelId;
        Core().LevelPackIndex = c.index;
        mode->Setup({});
        ASSERT_TRUE(mode->CurrentLevel()) << c.levelId;
        EXPECT_EQ(mode->CurrentLevel()->Id, c.expectedId) << c.levelId << " " << c.index;
        EXPECT_EQ(mode->CurrentPack()->id, 0);
    }
}

TEST_F(GameModeTest, UnknownStoredIdGivesALevelOfAllLevels) {
    auto mode = MakeMode({MakeLevel(1, 3, 3, Difficulty::Easy)});
    ASSERT_TRUE(mode->GetLevelWithId(55));
    EXPECT_EQ(mode->GetLevelWithId(55)->Id, 1);
}

TEST_F(GameModeTest, OverrideLevelWinsEvenWhenPlayed) {
    auto mode = MakeMode({MakeLevel(1, 4, 4, Difficulty::Easy)});
    LevelTemplate t = MakeTemplate(4, 4);
    t.EnableLevelOverrides = true;
    OverrideLanguageLevels swedish;
    swedish.allLanguages = false;
    swedish.code = LanguageCode::Swedish;
    swedish.level = std::make_shared<LevelDefinition>(MakeLevel(50, 4, 4, Difficulty::Easy));
    OverrideLanguageLevels english = swedish;
    english.code = LanguageCode::English;
    english.level = std::make_shared<LevelDefinition>(MakeLevel(60, 4, 4, Difficulty::Easy));
    t.overrideLevels = {swedish, english};
    Core().CompletedLevels["0"].levels = {60};

    EXPECT_EQ(mode->GetRandomLevel(&t), english.level);
    LanguageMethods::SetSelectedLanguage(LanguageCode::Swedish);
    EXPECT_EQ(mode->GetRandomLevel(&t), swedish.level);
}

TEST_F(GameModeTest, SelectionSkipsPlayedBlockedAndRecentWordLevels) {
    auto mode = MakeMode({MakeLevel(1, 4, 4, Difficulty::Easy, {"sun"}), MakeLevel(2, 4, 4, Difficulty::Easy, {"moon"}),
                          MakeLevel(3, 4, 4, Difficulty::Easy, {"star"}),
                          MakeLevel(4, 4, 4, Difficulty::Easy, {"sky"})});
    auto remote = std::make_shared<LocalRemoteConfig>();
    RemoteConfigs::Install(remote);
    RemoteConfigs::RegisterDefaults();
    remote->SetServerValues(LocalRemoteConfig::Values{{"level_block_list", R"({"levelIds":[2]})"}});
    RemoteConfigs::FetchDataAsync();
    Core().CompletedLevels["3"].levels = {1};
    Local().AddBlacklistWord("star");

    LevelTemplate t = MakeTemplate(4, 4);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(mode->GetRandomLevel(&t)->Id, 4);
    EXPECT_TRUE(crashes.Reports().empty());
}

TEST_F(GameModeTest, EveryEmptyCaseIsReportedAndStillAnswersALevel) {
    struct Case {
        const char* name;
        std::vector<LevelDefinition> levels;
        std::optional<LevelTemplate> levelTemplate;
        std::set<int32_t> played;
        std::vector<std::string> blacklist;
        std::set<int32_t> allowed;
        std::string report;  // empty: none expected
        std::string log;     // an error or warning line expected besides
    };
    const std::vector<Case> cases = {
        {"no template",
         {MakeLevel(1, 5, 5, Difficulty::Medium)},
         std::nullopt,
         {},
         {},
         {1},
         "No levels to select from - width:5 height: 5",
         ""},
        {"other difficulty",
         {MakeLevel(1, 6, 6, Difficulty::Hard)},
         MakeTemplate(6, 6),
         {},
         {},
         {1},
         "",
         "No levels to select from - width:6 height: 6Easy"},
        {"smaller board",
         {MakeLevel(1, 6, 5, Difficulty::Easy), MakeLevel(2, 5, 5, Difficulty::Easy)},
         MakeTemplate(6, 6),
         {},
         {},
         {1, 2},
         "",
         "No levels to select from 2 - width:6 height: 6"},
        {"nothing fits",
         {MakeLevel(1, 3, 3, Difficulty::Easy)},
         MakeTemplate(7, 7),
         {},
         {},
         {1},
         "No levels to select from - width:7 height: 7",
         ""},
        {"all played",
         {MakeLevel(1, 4, 4, Difficulty::Easy), MakeLevel(2, 4, 4, Difficulty::Easy)},
         MakeTemplate(4, 4),
         {1, 2},
         {},
         {1, 2},
         "No levels to select from all already played - width:4 height: 4",
         "No levels to select from all already played - width:4 height: 4 Easy"},
        {"recent words everywhere",
         {MakeLevel(1, 4, 4, Difficulty::Easy, {"a"}), MakeLevel(2, 4, 4, Difficulty::Easy, {"b"})},
         MakeTemplate(4, 4),
         {},
         {"a", "b"},
         {1, 2},
         "No levels to select from black list words blocking - width:4 height: 4",
         ""},
    };
    for (const Case& c : cases) {
        SetUp();
        auto mode = MakeMode(c.levels);
        for (int32_t id : c.played) Core().CompletedLevels["0"].levels.push_back(id);
        for (const auto& word : c.blacklist) Local().AddBlacklistWord(word);
        std::optional<LevelTemplate> t = c.levelTemplate;
        LogCapture log;
        const size_t reportsBefore = crashes.Reports().size();
        auto level = mode->GetRandomLevel(t ? &*t : nullptr);
        ASSERT_TRUE(level) << c.name;
        EXPECT_TRUE(c.allowed.count(level->Id)) << c.name;
        std::vector<std::string> reports(crashes.Reports().begin() + static_cast<long>(reportsBefore),
                                         crashes.Reports().end());
        if (c.report.empty()) {
            EXPECT_TRUE(reports.empty()) << c.name;
        } else {
            EXPECT_EQ(reports, std::vector<std::string>{c.report}) << c.name;
        }
        if (!c.log.empty()) {
            EXPECT_TRUE(log.Contains(c.log)) << c.name;
        }
    }
}

TEST_F(GameModeTest, PackIdPastTheLastPackGivesComingSoon) {
    auto mode = MakeMode({MakeLevel(1, 3, 3, Difficulty::Easy)}, {{MakeTemplate(3, 3)}, {MakeTemplate(3, 3)}});
    EXPECT_EQ(mode->GetPackWithPackId(1)->id, 1);
    LogCapture log;
    EXPECT_EQ(mode->GetPackWithPackId(2)->id, 999);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Reached to the end!"));
}

TEST_F(GameModeTest, LevelCompleteBookkeepingAndNextScene) {
    auto mode = MakeMode({MakeLevel(1, 3, 3, Difficulty::Easy), MakeLevel(2, 3, 3, Difficulty::Easy)},
                         {{MakeTemplate(3, 3), MakeTemplate(3, 3)}, {MakeTemplate(3, 3)}});
    std::vector<std::string> seenWords;
    ModeAnalytics::Hooks().EventLevelEnd = [&](const LevelDefinition&, double, const GameState& s, std::string_view,
                                               GameModeType, DateTime) { seenWords = s.WordsFound; };
    const LevelDefinition finished = MakeLevel(1, 3, 3, Difficulty::Easy);
    auto next = std::make_shared<LevelDefinition>(MakeLevel(2, 3, 3, Difficulty::Easy));
    Core().LevelId = 1;
    Core().WordsFound = {"w1"};
    Core().CompletedLevels["0"].levels = {1};

    for (int i = 0; i < 12; ++i) {
        mode->LevelComplete(Core(), finished, 0, 1, 0, next, 30.0 + i);
        if (i == 0) {
            EXPECT_EQ(seenWords, std::vector<std::string>{"w1"});
        }
    }
    ModeAnalytics::Hooks() = {};
    EXPECT_TRUE(Core().WordsFound.empty());
    EXPECT_EQ(Core().LevelId, 2);
    EXPECT_EQ(Core().PackId, 1);
    EXPECT_EQ(Core().TotalLevelsPlayed, 12);
    EXPECT_EQ(User().LevelsCompleted, 12);
    EXPECT_TRUE(GameMethods::Instance().CompletedCoreLevel);
    EXPECT_EQ(Core().CompletedLevels["0"].levels, std::vector<int32_t>{1});
    ASSERT_EQ(Local().FinishTimesPrevLevels.size(), 10u);
    EXPECT_EQ(Local().FinishTimesPrevLevels.front(), 41.0);
    EXPECT_TRUE(crashes.Reports().empty());
    EXPECT_EQ(Persistance(folder.Path()).GetData<UserState>(), User());

    // The index after a finished pack is 0, so the core mode stays in the game scene.
    EXPECT_FALSE(mode->ShouldShowMainScene(true));
    Core().LevelPackIndex = 3;
    EXPECT_TRUE(mode->ShouldShowMainScene(true));
    EXPECT_FALSE(mode->ShouldShowMainScene(false));

    std::string title;
    mode->GetTitle([&](const std::string& text) { title = text; });
    EXPECT_EQ(title, "13");
    mode->localizer = [](const LocalizedTextRef&, int32_t n, GameMode::TextCallback done) {
        done("Level " + std::to_string(n));
    };
    mode->GetTitle([&](const std::string& text) { title = text; });
    EXPECT_EQ(title, "Level 13");

    mode->fullScreenAdVisible = [] { return true; };
    const auto params = mode->GetSceneParameters();
    EXPECT_EQ(SceneParameters::GetValue<GameModeType>(params, SceneParameters::GameModeKey), GameModeType::Core);
    EXPECT_EQ(SceneParameters::GetValue<Scenes>(params, SceneParameters::PreviousSceneKey), Scenes::GameScene);
    EXPECT_TRUE(SceneParameters::GetValue<bool>(params, SceneParameters::ShowBlackFade));
    EXPECT_EQ(SceneParameters::GetValue<int32_t>(params, SceneParameters::EventIndex), 0);
}

}  // namespace
}  // namespace plimsy

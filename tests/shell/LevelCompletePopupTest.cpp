// The level-complete screen in the whole shell: it opens after the last word, turns the board
// into bubbles, shows the pack's progress and the level's brilliance, and a tap once everything
// has run takes the player on to the next level; hints sit beside the board.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "ShellTestUtil.h"
#include "platform/DateTime.h"
#include "platform/Session.h"
#include "runtime/Button.h"
#include "runtime/Slider.h"
#include "runtime/Text.h"
#include "shell/GameApp.h"
#include "shell/LevelCompletePopup.h"
#include "platform/KeyValueStore.h"
#include "state/DeviceKeyNames.h"
#include "state/ServiceManager.h"
#include "state/UserMethods.h"
#include "GamePlay/GameController.h"
#include "GamePlay/GameGrid.h"
#include "GamePlay/HintController.h"
#include "modes/GameMethods.h"
#include "platform/Session.h"

namespace plimsy::testing {
namespace {

bool RunFor(HeadlessApp& app, const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        if (done()) return true;
        app.Frame();
    }
    return done();
}

void Tap(HeadlessApp& app, std::string_view name) {
    GameObject* o = app.Rt().Find(name);
    ASSERT_NE(o, nullptr) << name;
    const Vec2 w = o->WorldPosition();
    app.Tap(w.x + 375, 667 - w.y);
}

TEST(LevelCompletePopup, OpensAfterTheLastWordAndNextGoesOnToTheNextLevel) {
    ScopedSession session;
    const auto dir = std::filesystem::path(PLIMSY_BIN_DIR) / "shell-test-user" / "LevelCompletePopup";
    std::filesystem::remove_all(dir);
    RegisterBasicPopups();
    HeadlessApp app;
    GameOptions options;
    options.userDir = dir.string();
    GameApp game(app.Rt(), options);
    game.Start();
    ASSERT_TRUE(RunFor(
        app, [&] { return game.TopPopupName() == "GDPRPopup"; }, 10));
    app.Advance(0.5);
    Tap(app, "AcceptButton");
    app.Advance(1);
    Tap(app, "PlayButton");
    ASSERT_EQ(game.ActiveSceneName(), "GameScene");

    auto* grid = app.Rt().FindObjectOfType<GameGrid>();
    ASSERT_TRUE(grid);
    ASSERT_TRUE(RunFor(
        app, [&] { return grid->SetupFinished(); }, 5));
    EXPECT_TRUE(app.Rt().Find("HintShowOneTile"));
    EXPECT_TRUE(app.Rt().Find("HintNextLetter"));
    const int32_t played = GameMethods::Instance().CoreGameState().TotalLevelsPlayed;

    auto* controller = app.Rt().FindObjectOfType<GameController>();
    for (int i = 0; i < 40 && !controller->IsLevelComplete(); ++i) {
        grid->CheatMakeWord();
        app.Frame();
    }
    ASSERT_TRUE(controller->IsLevelComplete());
    ASSERT_TRUE(RunFor(
        app, [&] { return game.TopPopupName() == "LevelCompletePopup"; }, 10));
    EXPECT_FALSE(LevelCompletePopup::AnimationsDone());
    auto* popup = app.Rt().FindObjectOfType<LevelCompletePopup>();
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->LevelParameters().packCompleted);
    EXPECT_EQ(popup->progressText->GetText(), "1/" + std::to_string(popup->LevelParameters().packLevels));

    // Every tile flies off the board, and the level's brilliance is in the record.
    ASSERT_TRUE(RunFor(
        app, [&] { return popup->CurrentStage() == LevelCompletePopup::Stage::Waiting; }, 10));
    EXPECT_EQ(popup->BubblesReachedTarget(), static_cast<int>(grid->ActiveTiles().size()));
    const int32_t brilliance = static_cast<int32_t>(controller->CurrentLevel()->sequences.size()) * 90 +
                               static_cast<int32_t>(controller->FoundWordBagWords().size()) * 2;
    EXPECT_EQ(UserMethods::Instance().State().TotalBrilliance, brilliance);
    EXPECT_EQ(UserMethods::Instance().State().GetBrilliance(Clock::Now()), brilliance);
    EXPECT_FALSE(controller->HandedOff());
    // A first-time player is told what the brilliance just counted is for, once.
    ASSERT_TRUE(RunFor(
        app, [&] { return game.TopPopupName() == "BrillianceIntroPopup"; }, 1));
    app.Advance(0.5);
    Tap(app, "OkButton");
    app.Advance(0.5);
    EXPECT_EQ(game.TopPopupName(), "LevelCompletePopup");
    EXPECT_FALSE(LevelCompletePopup::AnimationsDone());

    app.Tap(375, 400);
    EXPECT_TRUE(LevelCompletePopup::AnimationsDone());
    ASSERT_TRUE(RunFor(
        app, [&] { return app.Rt().FindObjectOfType<GameController>() != controller; }, 10));
    EXPECT_EQ(game.ActiveSceneName(), "GameScene");
    EXPECT_EQ(GameMethods::Instance().CoreGameState().TotalLevelsPlayed, played + 1);
}

// Real seconds from the last word of the first level to the second level's board, with a
// finger tapping as fast as it can (down one frame, up the next) or resting.
double SecondsToTheNextBoard(bool tapping, int32_t& levelsPlayed, int32_t& brilliance) {
    const auto dir = std::filesystem::path(PLIMSY_BIN_DIR) / "shell-test-user" / "LevelEndWait";
    std::filesystem::remove_all(dir);
    ScopedSession session;
    RegisterBasicPopups();
    HeadlessApp app;
    GameOptions options;
    options.userDir = dir.string();
    GameApp game(app.Rt(), options);
    game.Start();
    EXPECT_TRUE(RunFor(
        app, [&] { return game.TopPopupName() == "GDPRPopup"; }, 10));
    app.Advance(0.5);
    Tap(app, "AcceptButton");
    app.Advance(1);
    // The one-off introduction is not part of every level's wait.
    DeviceKeyNames::BrillianceIntro.MarkDone(DeviceKeys::Get());
    Tap(app, "PlayButton");
    auto* grid = app.Rt().FindObjectOfType<GameGrid>();
    EXPECT_TRUE(grid && RunFor(
                            app, [&] { return grid->SetupFinished(); }, 5));
    auto* controller = app.Rt().FindObjectOfType<GameController>();
    if (!grid || !controller) return -1;
    for (int i = 0; i < 40 && !controller->IsLevelComplete(); ++i) {
        grid->CheatMakeWord();
        app.Frame();
    }
    EXPECT_TRUE(controller->IsLevelComplete());
    const double start = app.Rt().GetTime().UnscaledNow();
    auto nextBoard = [&] {
        auto* next = app.Rt().FindObjectOfType<GameController>();
        return next && next != controller && next->LevelLoaded;
    };
    while (!nextBoard() && app.Rt().GetTime().UnscaledNow() - start < 30) {
        auto* popup = app.Rt().FindObjectOfType<LevelCompletePopup>();
        const bool waiting = popup && popup->CurrentStage() == LevelCompletePopup::Stage::Waiting;
        if (tapping || waiting) app.Tap(375, 300);
        else app.Frame();
    }
    levelsPlayed = GameMethods::Instance().CoreGameState().TotalLevelsPlayed;
    brilliance = UserMethods::Instance().State().TotalBrilliance;
    EXPECT_NEAR(app.Rt().GetTime().TimeScale(), 1, 1e-6);
    return app.Rt().GetTime().UnscaledNow() - start;
}

TEST(LevelCompletePopup, TapsFastForwardTheEndOfALevelAndEverythingStillHappens) {
    int32_t levelsResting = 0, brillianceResting = 0, levelsTapping = 0, brillianceTapping = 0;
    const double resting = SecondsToTheNextBoard(false, levelsResting, brillianceResting);
    const double tapping = SecondsToTheNextBoard(true, levelsTapping, brillianceTapping);
    std::cout << "last word to next board: " << resting << " s resting, " << tapping << " s tapping\n";
    EXPECT_GT(resting, 3);
    EXPECT_LT(tapping, resting / 2.5);
    EXPECT_EQ(levelsTapping, 1);
    EXPECT_EQ(levelsTapping, levelsResting);
    EXPECT_GT(brillianceTapping, 0);
    EXPECT_EQ(brillianceTapping, brillianceResting);
}

TEST(LevelCompletePopup, PackProgressShowsTheWholePackWhenItIsFinished) {
    ScopedSession session;
    RegisterBasicPopups();
    HeadlessApp app;
    app.Rt().Scenes().RegisterScene("S", [](Scene& s) { s.Instantiate(LevelCompletePopup::MakeTemplate()); });
    app.Rt().Scenes().LoadScene("S");
    app.Frame();
    auto* popup = app.Rt().FindObjectOfType<LevelCompletePopup>();
    ASSERT_TRUE(popup);
    EXPECT_FALSE(LevelCompletePopup::AnimationsDone());
    auto parameters = std::make_shared<LevelCompleteParameters>();
    parameters->packCompleted = true;
    parameters->levelIndex = 0;
    parameters->packLevels = 12;
    popup->Setup(parameters);
    EXPECT_EQ(popup->ProgressShown(), 12);
    for (int i = 0; i < 600 && popup->CurrentStage() != LevelCompletePopup::Stage::Waiting; ++i) app.Frame();
    EXPECT_EQ(popup->progressText->GetText(), "12/12");
    EXPECT_FLOAT_EQ(popup->progressBar->Value(), 12);
    EXPECT_TRUE(popup->sliderParticle->ActiveSelf());
}

}  // namespace
}  // namespace plimsy::testing

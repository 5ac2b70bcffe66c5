// The level timer in the whole shell: time under a popup of the game screen is not counted, and
// the count goes on once the last popup has gone.
#include <gtest/gtest.h>

#include <filesystem>

#include "GamePlay/BonusWordBag.h"
#include "GamePlay/GameGrid.h"
#include "GamePlay/GameTimer.h"
#include "ShellTestUtil.h"
#include "modes/GameMethods.h"
#include "platform/DateTime.h"
#include "shell/GameApp.h"
#include "state/ServiceManager.h"
#include "state/UserMethods.h"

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

double Seconds(const GameTimer& timer) {
    return static_cast<double>(timer.GetCurrentTimeSpent()) / DateTime::kTicksPerSecond;
}

TEST(LevelTimer, TimeUnderAPopupIsNotCounted) {
    ScopedSession session;
    const auto dir = std::filesystem::path(PLIMSY_BIN_DIR) / "shell-test-user" / "LevelTimerPopup";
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
    auto* timer = app.Rt().FindObjectOfType<GameTimer>();
    ASSERT_TRUE(timer);
    ASSERT_TRUE(RunFor(
        app, [&] { return timer->timerRunning; }, 2));
    app.Advance(1);
    ASSERT_EQ(game.TopPopupName(), "");
    ASSERT_FALSE(timer->Paused());

    auto* bag = app.Rt().FindObjectOfType<BonusWordBag>();
    ASSERT_TRUE(bag && bag->onClick);
    const double before = Seconds(*timer);
    bag->onClick();  // the bag's words
    ASSERT_TRUE(RunFor(
        app, [&] { return !game.TopPopupName().empty(); }, 2));
    EXPECT_TRUE(timer->Paused());
    app.Advance(20);
    EXPECT_NEAR(Seconds(*timer), before, 0.1) << game.TopPopupName();

    app.PressKey(Key::Escape);
    ASSERT_TRUE(RunFor(
        app, [&] { return game.TopPopupName().empty() && !timer->Paused(); }, 5));
    const double resumed = Seconds(*timer);
    EXPECT_NEAR(resumed, before, 0.1);
    app.Advance(3);
    EXPECT_NEAR(Seconds(*timer), resumed + 3, 1e-3);
}

}  // namespace
}  // namespace plimsy::testing

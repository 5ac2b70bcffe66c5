// The merge screen in the whole shell: offered at scene start when a quick sign-in kept a merge
// choice, showing both records; confirming needs a pick, and the pick becomes the record in use
// before the game starts again from the start-up scene.
#include <gtest/gtest.h>

#include <filesystem>

#include "ShellTestUtil.h"
#include "runtime/Button.h"
#include "runtime/Text.h"
#include "shell/LocalizeText.h"
#include "services/identity/AppleSignInManager.h"
#include "services/identity/FacebookManager.h"
#include "shell/GameApp.h"
#include "shell/account/MergeAccountPopup.h"
#include "shell/account/StateProgressView.h"
#include "state/ServiceManager.h"
#include "state/UserMethods.h"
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

UserState Record(int32_t gems, int32_t levelsPlayed, int32_t version) {
    UserState s;
    s.GemWalletAmount = gems;
    s.CoreGameState = GameState{};
    s.CoreGameState->TotalLevelsPlayed = levelsPlayed;
    s.Version = version;
    s.AcceptedTerms = true;
    return s;
}

TEST(MergeAccountScreen, AKeptQuickSignInMergeIsOfferedAndThePickedRecordIsKept) {
    ScopedSession session;
    const auto dir = std::filesystem::path(PLIMSY_BIN_DIR) / "shell-test-user" / "MergeAccountScreen";
    std::filesystem::remove_all(dir);
    RegisterBasicPopups();
    HeadlessApp app;
    GameOptions options;
    options.userDir = dir.string();
    GameApp game(app.Rt(), options);
    game.Start();
    ASSERT_TRUE(RunFor(
        app, [&] { return game.TopPopupName() == "GDPRPopup"; }, 10));
    ASSERT_TRUE(FacebookManager::Instance().Instantiated());

    // What a quick Facebook sign-in keeps when the identity has its own account.
    LinkAccount merge;
    merge.State = LinkState::MergeNeeded;
    merge.CurrentState = Record(25, 2, 9);
    merge.SavedState = Record(340, 11, 40);
    FacebookManager::Instance().RequireSignIn = true;
    FacebookManager::Instance().LinkAccountData = merge;

    app.Advance(0.5);
    Tap(app, "AcceptButton");
    ASSERT_EQ(game.ActiveSceneName(), "MainScene");
    ASSERT_TRUE(RunFor(
        app, [&] { return game.TopPopupName() == "MergeAccountPopup"; }, 5));
    EXPECT_FALSE(FacebookManager::Instance().RequireSignIn);
    auto* popup = app.Rt().FindObjectOfType<MergeAccountPopup>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->currentView->gems->GetText(), "25");
    EXPECT_EQ(popup->savedView->gems->GetText(), "340");
    app.Advance(1);
    // The level line is the level the player is on: levels played + 1.
    EXPECT_EQ(popup->savedView->level->Owner().GetComponent<Text>()->GetText(), "Level 12");
    EXPECT_EQ(popup->currentView->level->Owner().GetComponent<Text>()->GetText(), "Level 3");

    // Nothing picked: confirming does nothing, and the button looks it.
    EXPECT_FALSE(popup->confirmButton->Interactable());
    Tap(app, "ConfirmButton");
    app.Advance(0.5);
    EXPECT_EQ(game.TopPopupName(), "MergeAccountPopup");

    Tap(app, "SavedState");
    app.Advance(0.2);
    EXPECT_TRUE(popup->confirmButton->Interactable());
    EXPECT_EQ(popup->CurrentSelection(), MergeAccountPopup::Selected::Saved);
    EXPECT_EQ(popup->savedView->CurrentLook(), StateProgressView::Look::Selected);
    EXPECT_EQ(popup->currentView->CurrentLook(), StateProgressView::Look::NotSelected);
    Tap(app, "ConfirmButton");
    EXPECT_EQ(UserMethods::Instance().State().GemWalletAmount, 340);
    EXPECT_EQ(UserMethods::Instance().State().Version, 40 + 101);
    EXPECT_FALSE(FacebookManager::Instance().LinkAccountData.has_value());
    EXPECT_TRUE(RunFor(
        app, [&] { return game.ActiveSceneName() == "SplashScene"; }, 2));
    EXPECT_TRUE(RunFor(
        app, [&] { return game.ActiveSceneName() == "MainScene"; }, 15));
    EXPECT_EQ(game.TopPopupName(), "");
}

}  // namespace
}  // namespace plimsy::testing

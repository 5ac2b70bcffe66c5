// The ways into the account and invitation screens from the main view, and what the player
// reads when linking an identity succeeds or fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "ShellTestUtil.h"
#include "runtime/Button.h"
#include "services/cloud/ICloudTransport.h"
#include "services/identity/AppleSignInManager.h"
#include "services/identity/FacebookManager.h"
#include "shell/GameApp.h"
#include "runtime/Text.h"
#include "shell/PopupManager.h"
#include "shell/account/AccountScreens.h"
#include "shell/account/SaveProgressPopup.h"
#include "shell/account/SuccessLinkServicePopup.h"
#include "shell/invite/InviteFriend.h"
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

void Tap(HeadlessApp& app, const GameObject* o) {
    ASSERT_NE(o, nullptr);
    const Vec2 w = o->WorldPosition();
    app.Tap(w.x + 375, 667 - w.y);
}

TEST(MainViewEntries, TheGiftButtonOpensTheInvitePopupAndItsCloseButtonClosesIt) {
    ScopedSession session;
    const auto dir = std::filesystem::path(PLIMSY_BIN_DIR) / "shell-test-user" / "MainViewEntries";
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
    Tap(app, app.Rt().Find("AcceptButton"));
    ASSERT_TRUE(RunFor(
        app, [&] { return game.ActiveSceneName() == "MainScene" && game.TopPopupName().empty(); }, 10));
    app.Advance(1);

    Tap(app, app.Rt().Find("InviteFriendButton"));
    ASSERT_TRUE(RunFor(
        app, [&] { return game.TopPopupName() == "InviteFriendPopup"; }, 5));
    auto* popup = app.Rt().FindObjectOfType<InviteFriend>();
    ASSERT_TRUE(popup && popup->closeButton);
    app.Advance(1);
    Tap(app, &popup->closeButton->Owner());
    EXPECT_TRUE(RunFor(
        app, [&] { return game.TopPopupName().empty(); }, 5));

    // The cloud button beside it still leads to the save-progress screen.
    app.Advance(0.5);
    Tap(app, app.Rt().Find("SaveProgressButton"));
    EXPECT_TRUE(RunFor(
        app, [&] { return game.TopPopupName() == "SaveProgressPopup"; }, 5));
}

TEST(SaveProgressErrors, TheAlertSaysInThePlayersLanguageWhetherTheServerWasUnreachable) {
    struct Case {
        const char* name;
        std::string description;
        const char* descriptionKey;
    };
    const std::vector<Case> cases = {
        {"no connection", std::string(kNoAnswerError) + ": Connection", "LINK_ERROR_OFFLINE"},
        {"no answer, bare", kNoAnswerError, "LINK_ERROR_OFFLINE"},
        {"refused by the service", "status 429 rate-limited: too many requests", "LINK_ERROR_FAILED"},
        {"no message at all", "", "LINK_ERROR_FAILED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto alert = SaveProgressPopup::ErrorAlert(LinkAccount::Error(LinkAccount::kFailed, c.description));
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "Oops!");
        EXPECT_EQ(alert->titleKey, "ALERT_OOPS_TITLE");
        EXPECT_EQ(alert->descriptionKey, c.descriptionKey);
        EXPECT_EQ(alert->table, "UI");
        // Never the transport's wording on screen.
        EXPECT_EQ(alert->description.find("status"), std::string::npos);
        EXPECT_EQ(alert->description.find(kNoAnswerError), std::string::npos);
    }
}

std::string ShownTitle(const SuccessLinkServicePopup& popup) {
    for (GameObject* texts : {popup.savedTexts.Get(), popup.onDeviceTexts.Get()}) {
        if (!texts || !texts->ActiveInHierarchy()) continue;
        if (GameObject* title = texts->FindChild("Title"))
            if (auto* text = title->GetComponent<Text>()) return text->GetText();
    }
    return "";
}

// A new player (one level, far below the cloud-write throttle) links Google: the success screen
// comes only once the cloud holds the record. A link whose record the cloud could not take yet
// shows the screen saying the progress waits on this device.
TEST(SaveProgressSuccess, TheScreenComesWithTheCloudsAnswerAndSaysWhereTheProgressIs) {
    ScopedSession session;
    const auto dir = std::filesystem::path(PLIMSY_BIN_DIR) / "shell-test-user" / "SaveProgressSuccess";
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
    Tap(app, app.Rt().Find("AcceptButton"));
    ASSERT_TRUE(RunFor(
        app, [&] { return game.ActiveSceneName() == "MainScene" && game.TopPopupName().empty(); }, 10));
    UserMethods& users = UserMethods::Instance();
    ASSERT_TRUE(users.State().CoreGameState);
    users.State().CoreGameState->TotalLevelsPlayed = 1;
    users.UpdateUserState(true);
    ASSERT_LT(users.LatestCloudSyncId(), users.State().Version);
    app.Advance(1);

    Tap(app, app.Rt().Find("SaveProgressButton"));
    ASSERT_TRUE(RunFor(
        app, [&] { return game.TopPopupName() == "SaveProgressPopup"; }, 5));
    app.Advance(1);
    Tap(app, app.Rt().Find("GoogleLinkButton"));
    ASSERT_TRUE(RunFor(
        app, [&] { return game.TopPopupName() == "TestIdentityPopup"; }, 5));
    app.Advance(1);
    Tap(app, app.Rt().Find("AnnButton"));
    ASSERT_TRUE(RunFor(
        app, [&] { return game.TopPopupName() == "SuccessLinkServicePopup"; }, 10));
    EXPECT_EQ(users.LatestCloudSyncId(), users.State().Version);
    EXPECT_FALSE(users.UploadPending());
    auto* popup = app.Rt().FindObjectOfType<SuccessLinkServicePopup>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(ShownTitle(*popup), "Progress saved!");
    app.Advance(1);
    Tap(app, app.Rt().Find("OkButton"));
    ASSERT_TRUE(RunFor(
        app, [&] { return game.TopPopupName().empty(); }, 5));

    PopupManager* popups = AccountScreens::ActivePopupManager(app.Rt());
    ASSERT_TRUE(popups);
    popups->ShowPopup(AccountScreens::Trigger(AccountScreens::kSuccessLinkServiceTrigger),
                      std::make_shared<SuccessLinkParameters>(false));
    ASSERT_TRUE(RunFor(
        app, [&] { return game.TopPopupName() == "SuccessLinkServicePopup"; }, 5));
    popup = app.Rt().FindObjectOfType<SuccessLinkServicePopup>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(ShownTitle(*popup), "Account connected");
    ASSERT_TRUE(popup->onDeviceTexts);
    const GameObject* description = popup->onDeviceTexts->FindChild("Description");
    ASSERT_TRUE(description && description->GetComponent<Text>());
    EXPECT_NE(description->GetComponent<Text>()->GetText().find("kept on this device"), std::string::npos);
}

}  // namespace
}  // namespace plimsy::testing

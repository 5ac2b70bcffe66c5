// The whole shell on the game's own start-up services: the first run asks for consent, a
// later run goes straight to the main scene, the language asked for on the command line is
// the one shown, and each run owns its services and its one copy of the shipped data.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ShellTestUtil.h"
#include "runtime/Text.h"
#include "shell/AlertPopup.h"
#include "shell/GameApp.h"
#include "services/local/JsonLinesAnalytics.h"
#include "services/local/TestAdNetwork.h"
#include "shell/SceneHandOff.h"
#include "shell/ads/AdServices.h"
#include "engagement/AdMediationManager.h"
#include "state/ServiceManager.h"
#include "state/UserMethods.h"
#include "economy/CommerceMethods.h"
#include "economy/ItemCatalogue.h"
#include "economy/LevelRewards.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Session.h"
#include "shell/AudioManager.h"
#include "shell/ShippedData.h"
#include "shell/shop/ShopServices.h"
#include "state/LanguageMethods.h"
#include "modes/GameMethods.h"

namespace plimsy::testing {
namespace {

GameOptions InFolder(const std::string& dir) {
    GameOptions o;
    o.userDir = dir;
    return o;
}

std::string UserDir() {
    const auto dir = std::filesystem::path(PLIMSY_BIN_DIR) / "shell-test-user" /
                     ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return dir.string();
}

bool RunUntil(HeadlessApp& app, const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        if (done()) return true;
        app.Frame();
    }
    return done();
}

void TapNamed(HeadlessApp& app, std::string_view name) {
    GameObject* o = app.Rt().Find(name);
    ASSERT_NE(o, nullptr) << name;
    const Vec2 w = o->WorldPosition();
    app.Tap(w.x + 375, 667 - w.y);
}

TEST(GameAppRun, TheFirstRunAsksForConsentAndTheNextOneDoesNot) {
    const std::string dir = UserDir();
    std::filesystem::remove_all(dir);
    {
        ScopedSession session;  // each run of the game is a new session
        RegisterBasicPopups();
        HeadlessApp app;
        GameApp game(app.Rt(), InFolder(dir));
        game.Start();
        ASSERT_TRUE(RunUntil(
            app, [&] { return game.TopPopupName() == "GDPRPopup"; }, 10));
        EXPECT_EQ(game.ActiveSceneName(), "SplashScene");
        EXPECT_EQ(game.OpenPopupNames(), std::vector<std::string>{"GDPRPopup"});
        app.Advance(0.5);
        TapNamed(app, "AcceptButton");
        EXPECT_EQ(game.ActiveSceneName(), "MainScene");
        EXPECT_EQ(game.TopPopupName(), "");
        EXPECT_TRUE(UserMethods::Instance().State().AcceptedTerms);
        app.Advance(1);
        EXPECT_TRUE(app.IsVisible("PlayButton"));

        // Into the game scene and back, with the hand-off read at each end.
        TapNamed(app, "PlayButton");
        EXPECT_EQ(game.ActiveSceneName(), "GameScene");
        app.Advance(2);
        EXPECT_EQ(SceneHandOff::Find(app.Rt()), nullptr);
        EXPECT_TRUE(app.IsVisible("GameGrid"));
        TapNamed(app, "BackButton");
        EXPECT_EQ(game.ActiveSceneName(), "MainScene");
        app.Advance(1);
        EXPECT_EQ(SceneHandOff::Find(app.Rt()), nullptr);
    }
    {
        ScopedSession session;  // each run of the game is a new session
        RegisterBasicPopups();
        HeadlessApp app;
        GameApp game(app.Rt(), InFolder(dir));
        game.Start();
        bool prompted = false;
        ASSERT_TRUE(RunUntil(
            app,
            [&] {
                prompted = prompted || !game.TopPopupName().empty();
                return game.ActiveSceneName() == "MainScene";
            },
            10));
        EXPECT_FALSE(prompted);
        EXPECT_GE(app.Rt().GetTime().Now(), 5.0);
    }
}

TEST(GameAppRun, PipesDevicesAndFoldersInPlaceOfThePlayerFilesNeitherStallNorStopTheStart) {
    const std::filesystem::path dir = UserDir();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A pipe with no writer blocks a plain open for good; /dev/zero never ends.
    for (const char* pipe :
         {"userstate.compressed", "cloud-session.json", "push-token", "analytics.jsonl", "game_analytics.jsonl"})
        ASSERT_EQ(::mkfifo((dir / pipe).c_str(), 0600), 0) << pipe;
    std::filesystem::create_symlink("/dev/zero", dir / "localuserstate.compressed");
    std::filesystem::create_directory(dir / "devicekeys.dat");

    ScopedSession session;
    RegisterBasicPopups();
    HeadlessApp app;
    GameApp game(app.Rt(), InFolder(dir.string()));
    game.Start();
    ASSERT_TRUE(RunUntil(
        app, [&] { return game.TopPopupName() == "GDPRPopup"; }, 10));
    EXPECT_TRUE(UserMethods::Instance().IsLoggedIn());
    // Nothing there was a file to keep, so nothing was moved.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".unreadable-"), std::string::npos) << entry.path();
    // The new account's session is saved as a file of its own in the pipe's place.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "cloud-session.json"));
}

TEST(GameAppRun, APlayerWhoseRecordWasKeptAsideIsToldOnceInTheirLanguage) {
    const std::filesystem::path dir = UserDir();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Damaged progress and no cloud copy of it: the game starts anew, as on a first run.
    std::ofstream(dir / "userstate.compressed", std::ios::binary) << "PLMY torn";
    for (const int run : {1, 2}) {
        SCOPED_TRACE("run " + std::to_string(run));
        ScopedSession session;  // each run of the game is a new session
        RegisterBasicPopups();
        HeadlessApp app;
        GameOptions options = InFolder(dir.string());
        options.locale = "sv";
        GameApp game(app.Rt(), options);
        game.Start();
        if (run == 1) {
            ASSERT_TRUE(RunUntil(
                app, [&] { return game.TopPopupName() == "GDPRPopup"; }, 10));
            app.Advance(0.5);
            TapNamed(app, "AcceptButton");
        }
        ASSERT_TRUE(RunUntil(
            app, [&] { return game.ActiveSceneName() == "MainScene"; }, 10));
        bool told = false;
        RunUntil(
            app, [&] { return (told = told || game.TopPopupName() == "AlertPopup"); }, 5);
        EXPECT_EQ(told, run == 1);
        if (!told) continue;
        app.Advance(1);
        auto* popup = app.Rt().Find("AlertPopup")->GetComponent<AlertPopup>();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->title->GetText(), "Sparat undan");
        EXPECT_NE(popup->description->GetText().find("kunde inte läsas"), std::string::npos)
            << popup->description->GetText();
        TapNamed(app, "OkButton");
        app.Advance(1);
        EXPECT_EQ(game.TopPopupName(), "");
    }
}

// What a minimised window reports, and its return.
void Background(HeadlessApp& app) {
    app.Lifecycle(LifecycleKind::FocusLost);
    app.Lifecycle(LifecycleKind::Paused);
}
void Foreground(HeadlessApp& app) {
    app.Lifecycle(LifecycleKind::Resumed);
    app.Lifecycle(LifecycleKind::FocusGained);
}

TEST(GameAppRun, GoingToTheBackgroundSavesTheRecordToTheCloudAndPausesTheAdsUntilTheReturn) {
    const std::string dir = UserDir();
    std::filesystem::remove_all(dir);
    ScopedSession session;  // each run of the game is a new session
    RegisterBasicPopups();
    HeadlessApp app;
    GameApp game(app.Rt(), InFolder(dir));
    game.Start();
    ASSERT_TRUE(RunUntil(
        app, [&] { return game.TopPopupName() == "GDPRPopup"; }, 10));
    app.Advance(0.5);
    TapNamed(app, "AcceptButton");
    UserMethods& users = UserMethods::Instance();
    ASSERT_TRUE(RunUntil(
        app,
        [&] {
            AdServices* ads = AdServices::Current();
            return users.IsLoggedIn() && ads && ads->Manager() && ads->Manager()->Instantiated();
        },
        10));
    app.Advance(3);  // the start-up's own saves are over
    TestAdNetwork& network = AdServices::Current()->Network();
    // Past the new player's cloud-write throttle, and a change the cloud has not seen.
    GameMethods::Instance().CoreGameState().TotalLevelsPlayed = 10;
    users.UpdateLocalUserState();
    const int32_t version = users.State().Version;
    ASSERT_LT(users.LatestCloudSyncId(), version);

    Background(app);
    EXPECT_TRUE(network.Paused());
    EXPECT_EQ(users.State().Version, version + 1);  // saved again, this time for the cloud
    ASSERT_TRUE(RunUntil(
        app, [&] { return users.LatestCloudSyncId() == users.State().Version; }, 2));
    // The cloud copy is current now: another pause has nothing to send.
    Foreground(app);
    EXPECT_FALSE(network.Paused());
    Background(app);
    EXPECT_EQ(users.State().Version, version + 1);
    Foreground(app);

    // The game goes on where it was.
    EXPECT_EQ(game.ActiveSceneName(), "MainScene");
    app.Advance(1);
    TapNamed(app, "PlayButton");
    EXPECT_EQ(game.ActiveSceneName(), "GameScene");
}

TEST(GameAppRun, TheShippedDataIsReadOncePerGameStartAndSharedByEveryScreen) {
    const std::string dir = UserDir();
    std::filesystem::remove_all(dir);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ScopedSession session;
        RegisterBasicPopups();
        LogCapture log;
        HeadlessApp app;
        GameApp game(app.Rt(), InFolder(dir));
        game.Start();
        ASSERT_TRUE(RunUntil(
            app, [&] { return !game.TopPopupName().empty() || game.ActiveSceneName() == "MainScene"; }, 10));
        if (game.TopPopupName() == "GDPRPopup") {
            app.Advance(0.5);
            TapNamed(app, "AcceptButton");
        }
        app.Advance(1);
        TapNamed(app, "PlayButton");
        app.Advance(2);
        size_t loads = 0;
        for (const LogCapture::Line& line : log.Lines())
            if (line.text.starts_with("[Data] Item catalogue loaded: ")) ++loads;
        EXPECT_EQ(loads, 1u);
        // The shop, the welcome gift and the level rewards all point into that one copy.
        const ItemCatalogue& items = *ShippedData::Current().items;
        EXPECT_EQ(&ShopServices::EnsureShipped().Items(), &items);
        EXPECT_EQ(CommerceMethods::Instance().welcomeItem, items.Find(ItemCatalogue::kWelcomeItem));
        EXPECT_EQ(LevelRewards::Current().items.pack, items.Find("pack_complete_gems"));
        EXPECT_NE(LevelRewards::Current().items.pack, nullptr);
    }
}

TEST(GameAppRun, AGameLeavesNothingForTheNextSessionAndTheOuterOneIsBackAfterIt) {
    ScopedSession outer;
    DeviceKeys::Get().SetInt("outer_key", 1);
    CommerceMethods* outerCommerce = &CommerceMethods::Instance();
    {
        ScopedSession session;
        RegisterBasicPopups();
        HeadlessApp app;
        GameApp game(app.Rt(), InFolder(UserDir()));
        game.Start();
        ASSERT_TRUE(RunUntil(
            app, [&] { return !game.TopPopupName().empty() || game.ActiveSceneName() == "MainScene"; }, 10));
        ShopServices::EnsureShipped();  // the main view's wallet would open it
        EXPECT_NE(ShopServices::Current(), nullptr);
        EXPECT_NE(AdServices::Current(), nullptr);
        EXPECT_NE(AudioManager::Existing(), nullptr);
        EXPECT_TRUE(LanguageMethods::Instantiated());
        EXPECT_NE(&CommerceMethods::Instance(), outerCommerce);
        EXPECT_FALSE(DeviceKeys::Get().HasKey("outer_key"));
    }
    EXPECT_EQ(&CommerceMethods::Instance(), outerCommerce);
    EXPECT_TRUE(DeviceKeys::Get().HasKey("outer_key"));
    // The next game starts from nothing, as a new process would.
    ScopedSession next;
    EXPECT_EQ(ShopServices::Current(), nullptr);
    EXPECT_EQ(AdServices::Current(), nullptr);
    EXPECT_EQ(AudioManager::Existing(), nullptr);
    EXPECT_FALSE(LanguageMethods::Instantiated());
    EXPECT_FALSE(UserMethods::Instance().Instantiated());
}

size_t LoginsReported(const std::string& dir) {
    std::ifstream in(std::filesystem::path(dir) / JsonLinesAnalytics::kAnalyticsFile);
    size_t n = 0;
    for (std::string line; std::getline(in, line);) n += nlohmann::json::parse(line).value("name", "") == "login";
    return n;
}

TEST(GameAppRun, EachStartReportsOneLogin) {
    const std::string dir = UserDir();
    std::filesystem::remove_all(dir);
    // A new anonymous account on the first start, the account kept on the device on the next.
    for (size_t start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ScopedSession session;  // each run of the game is a new session
        RegisterBasicPopups();
        HeadlessApp app;
        GameApp game(app.Rt(), InFolder(dir));
        game.Start();
        EXPECT_TRUE(RunUntil(
            app, [&] { return LoginsReported(dir) == start; }, 10));
        app.Advance(3);
        EXPECT_EQ(LoginsReported(dir), start);
    }
}

TEST(GameAppRun, TheLanguageAskedForIsTheOneOnScreen) {
    const std::string dir = UserDir();
    std::filesystem::remove_all(dir);
    ScopedSession session;  // each run of the game is a new session
    RegisterBasicPopups();
    HeadlessApp app;
    GameOptions options = InFolder(dir);
    options.locale = "sv";
    GameApp game(app.Rt(), options);
    game.Start();
    ASSERT_TRUE(RunUntil(
        app, [&] { return game.TopPopupName() == "GDPRPopup"; }, 10));
    app.Advance(0.5);
    EXPECT_TRUE(app.TextOnScreen("Välkommen till Plimsy!"));
    EXPECT_TRUE(app.TextOnScreen("Godkänn"));
    EXPECT_EQ(LanguageMethods::SelectedLanguage(), LanguageCode::Swedish);
}

}  // namespace
}  // namespace plimsy::testing

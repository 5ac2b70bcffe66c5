#include "shell/GameApp.h"

#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "analytics/EventManager.h"
#include "analytics/LoginReports.h"
#include "modes/ModeAnalytics.h"
#include "platform/JsonReader.h"
#include "platform/KeyValueStore.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Signal.h"
#include "runtime/Application.h"
#include "runtime/Runtime.h"
#include "runtime/SceneManager.h"
#include "services/local/JsonLinesAnalytics.h"
#include "services/local/JsonLinesCrashReporter.h"
#include "state/UserMethods.h"
#include "services/cloud/CloudClient.h"
#include "state/ServiceManager.h"
#include "services/local/UserFolders.h"
#include "shell/AlertPopup.h"
#include "shell/AudioManager.h"
#include "shell/BatterySaveController.h"
#include "shell/DarkModeController.h"
#include "shell/GDPRPopup.h"
#include "shell/GameStartupServices.h"
#include "shell/HintPricePopup.h"
#include "shell/LevelCompletePopup.h"
#include "shell/LocalizationTables.h"
#include "shell/PopupManager.h"
#include "shell/SceneContext.h"
#include "shell/ShellContext.h"
#include "shell/ShellData.h"
#include "shell/ShellGameBoard.h"
#include "shell/ShippedData.h"
#include "platform/Session.h"
#include "shell/Scenes.h"
#include "shell/ShellScenes.h"
#include "shell/TriggerKinds.h"
#include "shell/Singleton.h"
#include "shell/tutorial/TutorialPopup.h"
#include "shell/wordbag/WordBagPopup.h"
#include "shell/complete/BrillianceIntroPopup.h"
#include "shell/cloud/CloudServiceWiring.h"
#include "shell/invite/ClaimInvitePopup.h"
#include "shell/invite/FriendsPopup.h"
#include "shell/invite/InviteFriend.h"
#include "shell/account/AccountScreens.h"
#include "shell/account/MergeAccountPopup.h"
#include "shell/account/SaveProgressPopup.h"
#include "shell/account/SuccessLinkServicePopup.h"
#include "shell/account/TestIdentityPopup.h"
#include "shell/shop/TestStorePopup.h"
#include "services/local/TestStore.h"
#include "platform/Store.h"
#include "engagement/AdMediationManager.h"
#include "shell/ads/AdServices.h"
#include "shell/ads/FreeGemsVideoPopup.h"
#include "shell/daily/DailyChallengePopup.h"
#include "shell/shop/ClaimPopup.h"
#include "shell/shop/ShopPopup.h"
#include "shell/shop/ShopScreens.h"

namespace plimsy {
namespace {

// The triggers start-up cannot do without, for when the trigger data cannot be read.
void AddBuiltInTriggers(PopupCatalogue& popups) {
    if (!popups.Find("GDPRTrigger")) {
        auto gdpr = std::make_shared<PopupTrigger>("GDPRTrigger");
        gdpr->popupTemplate = std::string(GDPRPopup::kTemplateName);
        gdpr->closeWithShade = false;
        popups.Add(gdpr);
    }
    if (!popups.Find("AlertTrigger")) {
        auto alert = std::make_shared<PopupTrigger>("AlertTrigger");
        alert->popupTemplate = std::string(AlertPopup::kTemplateName);
        alert->closeWithAndroidBack = true;
        alert->fullScreen = false;
        popups.Add(alert);
    }
    if (!popups.Find(RecordKeptAsideTrigger::kKind)) popups.Add(RecordKeptAsideTrigger::Make());
    if (!popups.Find(LevelCompletePopup::kTriggerName)) {
        // A tap on the shade must not end it: it ends by itself once its rewards are claimed.
        auto complete = std::make_shared<PopupTrigger>(std::string(LevelCompletePopup::kTriggerName));
        complete->popupTemplate = std::string(LevelCompletePopup::kTemplateName);
        complete->closeWithShade = false;
        popups.Add(complete);
    }
}

ShellLinks ReadLinks(const std::string& path) {
    ShellLinks links;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    try {
        const Json doc = ParseJson(text.str());
        const JsonReader root(doc);
        root.ExpectObject();
        links.termsOfUse = root.String("termsOfUse");
        links.privacyPolicy = root.String("privacyPolicy");
    } catch (const JsonError& e) {
        links = {};
        Log::Warning(path + ": the terms links cannot be read: " + e.what());
    }
    return links;
}

// Drives the start-up services' own per-frame watch; lives in the surviving scene.
class StartupDriver : public Component {
public:
    explicit StartupDriver(IStartupServices& services) : services_(services) {}

protected:
    void Update() override { services_.Update(GetRuntime().GetTime().UnscaledDeltaSeconds()); }

private:
    IStartupServices& services_;
};

// The application going to the background and coming back (a minimised or restored window, the
// headless "pause" and "resume"), handed on to the services that act on it: the player record's
// pause save and the ad service. The level timer follows the application's signals itself.
ScopedConnection ForwardApplicationPause(Application& app) {
    return app.OnPauseChanged.Connect([&app](bool paused) {
        // A quitting game has said its goodbyes; a pause then is only the window closing.
        if (app.QuitRequested()) return;
        UserMethods::Instance().OnApplicationPause(paused);
        if (AdServices* ads = AdServices::Current(); ads && ads->Manager()) ads->Manager()->OnApplicationPause(paused);
    });
}

PopupManager* ActivePopupManager(Runtime& rt) {
    SceneContext* context = SceneContext::Of(rt.Scenes().ActiveScene());
    return context ? context->Container().Resolve<PopupManager>() : nullptr;
}

}  // namespace

struct GameApp::Impl {
    std::shared_ptr<LocalizationTables> tables;
    std::shared_ptr<ILocalization> previousTables;
    std::unique_ptr<IStartupServices> services;
    std::unique_ptr<ShellContext> context;
    std::shared_ptr<ICloudSync> cloud;
    std::shared_ptr<TestStore> testStore;
    ScopedConnection quit;
    ScopedConnection pause;
    ScopedConnection logins;
};

GameApp::GameApp(Runtime& runtime, GameOptions options) : runtime_(runtime), options_(std::move(options)) {}

GameApp::~GameApp() {
    if (!impl_) return;
    // The cloud client posts its answers to this runtime's queue, so it stops before the queue goes.
    CloudServiceWiring::Uninstall();
    if (impl_->cloud) UserMethods::Instance().SetCloudSync(nullptr);
    impl_->cloud.reset();
    if (Localization::Get() == impl_->tables.get()) Localization::Install(impl_->previousTables);
}

// The game's services, put into the session in the order they depend on each other; the
// session tears them down in the reverse order. The managers that need the player record
// start later, from ServiceManager, in the order RegisterStartupManagers wires.
//   1. the user folder (everything below writes into it)
//   2. the shipped data (items, offers, shop, levels), read once for the run
//   3. the localisation tables
//   4. the analytics and crash-report sinks, the login reports of every sign-in, and the modes'
//      level and hint reports
//   5. the account and cloud copy
//   6. the cloud's services: remote configuration, documents, links, push messages, sharing
//   7. the test ad network
std::string GameApp::PutServices(Impl& s) {
    if (!options_.userDir.empty()) UserFolders::SetOverride(options_.userDir);
    const std::string userDir = UserFolders::DataDir();
    if (auto error = UserFolders::EnsureExists(userDir)) Log::Error("User folder: " + *error);
    runtime_.App().SetDataPaths(userDir, UserFolders::CacheDir());

    const std::string dataDir = ShellData::DataDir();
    // Every screen that sells, rewards or plays refers into this one copy.
    ShippedData::Put(GameSession::Current(), ShippedData::Load(dataDir));

    LocalizationSettings language;
    language.folder = dataDir + "/localization";
    language.store = [] { return &DeviceKeys::Get(); };
    language.forcedLocale = options_.locale;
    // A virtual clock does not wait for real time: headless runs read the tables at once
    // (still answered on the main thread), so every run of a script sees the same frames.
    language.loadOnThread = runtime_.Backend().PlatformName() != "Headless";
    s.tables = std::make_shared<LocalizationTables>(runtime_.MainThread(), language);
    s.previousTables = Localization::Install(s.tables);

    // Reports and non-fatal faults go to JSON-lines files in the player's folder.
    JsonLinesAnalytics::Install(userDir);
    JsonLinesCrashReporter::Install(userDir);
    s.logins = ReportLogins(UserMethods::Instance());
    ModeAnalytics::Hooks() = {EventManager::EventLevelStart, EventManager::EventLevelEnd, EventManager::ActivateHint};
    // The account and cloud copy: the in-process backend by default, a server with --cloud URL.
    try {
        s.cloud = CloudClient::Create({userDir, options_.cloudUrl.value_or("")}, runtime_.MainThread());
        UserMethods::Instance().SetCloudSync(s.cloud);
    } catch (const std::exception& e) {
        // The game stays fully playable from the device copy without a cloud.
        Log::Error(std::string("Cloud services unavailable: ") + e.what());
    }
    CloudServiceWiring::Install(runtime_, s.cloud, userDir, options_.openLink, options_.cloudUrl.has_value());
    AdServices::InstallForGame(runtime_, dataDir);
    // A desktop build has no store: real-money products are not offered unless the test store
    // is asked for. The test store's confirmation needs the screens; Start gives it its dialog.
    if (options_.testStore) {
        s.testStore = std::make_shared<TestStore>(ShopServices::TestProducts(ShippedData::Current().gemPacks), userDir);
        // A payment the tester chose to pay later has gone through by now; the start-up grants it.
        if (const int settled = s.testStore->SettleDeferred(); settled > 0)
            Log::Info("Test store: " + std::to_string(settled) + " deferred payment(s) went through");
        GameSession::Current().Get<InstalledService<IStore>>().Exchange(s.testStore);
    } else {
        GameSession::Current().Get<InstalledService<IStore>>().Exchange(std::make_shared<NoStore>());
    }
    return userDir;
}

void GameApp::Start() {
    if (impl_) return;
    impl_ = std::make_unique<Impl>();
    Impl& s = *impl_;
    const std::string userDir = PutServices(s);

    s.services = std::make_unique<GameStartupServices>();
    s.context = std::make_unique<ShellContext>(runtime_, *s.services);
    ShellContext& ctx = *s.context;
    ctx.dataDir = ShellData::DataDir();
    RegisterTriggerKinds();
    if (auto error = ctx.popups.LoadFile(ctx.DataPath("ui/popup_triggers.json"))) Log::Error(*error);
    AddBuiltInTriggers(ctx.popups);
    ShopScreens::AddTriggers(ctx.popups);
    CloudServiceWiring::AddTriggers(ctx.popups);
    if (auto error = DarkModeColors::FromFile(ctx.DataPath("ui/dark_mode_colors.json"), ctx.colors)) Log::Error(*error);
    ctx.links = ReadLinks(ctx.DataPath("ui/links.json"));
    ctx.gameSceneContent = ShellGameBoard::Make(ctx);
    PopupTemplates::Register(std::string(GDPRPopup::kTemplateName), GDPRPopup::MakeTemplate());
    PopupTemplates::Register(std::string(AlertPopup::kTemplateName), AlertPopup::MakeTemplate());
    PopupTemplates::Register(std::string(LevelCompletePopup::kTemplateName), LevelCompletePopup::MakeTemplate());
    PopupTemplates::Register(std::string(TutorialPopup::kTemplateName), TutorialPopup::MakeTemplate());
    PopupTemplates::Register(std::string(WordBagPopup::kTemplateName), WordBagPopup::MakeTemplate());
    PopupTemplates::Register(std::string(HintPricePopup::kTemplateName), HintPricePopup::MakeTemplate());
    PopupTemplates::Register(std::string(BrillianceIntroPopup::kTemplateName), BrillianceIntroPopup::MakeTemplate());
    PopupTemplates::Register(std::string(InviteFriend::kTemplateName), InviteFriend::MakeTemplate());
    PopupTemplates::Register(std::string(ClaimInvitePopup::kTemplateName), ClaimInvitePopup::MakeTemplate());
    PopupTemplates::Register(std::string(FriendsPopup::kTemplateName), FriendsPopup::MakeTemplate());
    PopupTemplates::Register(std::string(SaveProgressPopup::kTemplateName), SaveProgressPopup::MakeTemplate());
    PopupTemplates::Register(std::string(SuccessLinkServicePopup::kTemplateName),
                             SuccessLinkServicePopup::MakeTemplate());
    PopupTemplates::Register(std::string(MergeAccountPopup::kTemplateName), MergeAccountPopup::MakeTemplate());
    PopupTemplates::Register(std::string(TestIdentityPopup::kTemplateName), TestIdentityPopup::MakeTemplate());
    PopupTemplates::Register(std::string(ClaimPopup::kTemplateName), ClaimPopup::MakeTemplate());
    PopupTemplates::Register(std::string(ShopPopup::kTemplateName), ShopPopup::MakeTemplate());
    PopupTemplates::Register(std::string(FreeGemsVideoPopup::kTemplateName), FreeGemsVideoPopup::MakeTemplate());
    PopupTemplates::Register(std::string(TestStorePopup::kTemplateName), TestStorePopup::MakeTemplate());
    PopupTemplates::Register(std::string(DailyChallengePopup::kTemplateName), DailyChallengePopup::MakeTemplate());
    if (s.testStore)
        s.testStore->SetPrompt(TestStorePopup::Prompt(runtime_, ctx.popups, [](const StoreProduct& product) {
            for (const GemPackEntry& pack : ShippedData::Current().gemPacks)
                if (pack.productId == product.id) return static_cast<const Item*>(pack.item);
            return static_cast<const Item*>(nullptr);
        }));

    AccountScreens::Install(ctx, runtime_, s.cloud);
    AdServices::AddScreens(runtime_);
    s.services->Init(userDir);
    GameObject* driver = runtime_.CreateObject("StartupServices");
    runtime_.DontDestroyOnLoad(driver);
    driver->AddComponent<StartupDriver>(*s.services);

    if (DarkModeController* dark = DarkModeController::Instance(runtime_)) dark->darkMode = ctx.colors;
    AudioManager::Instance(runtime_);
    BatterySaveController::Instance(runtime_);
    s.quit = runtime_.App().OnQuitRequested.Connect([] { SingletonRegistry::ShutDownAll(); });
    s.pause = ForwardApplicationPause(runtime_.App());

    ShellScenes::Register(ctx);
    runtime_.Scenes().LoadScene(SceneUtils::SplashScene);
}

std::string GameApp::ActiveSceneName() const { return runtime_.Scenes().ActiveSceneName(); }

std::string GameApp::TopPopupName() const {
    PopupManager* m = ActivePopupManager(runtime_);
    if (!m || !m->IsShowingPopup()) return {};
    const PopupManager::Entry top = m->CurrentlyActivePopup();
    return top.popup ? top.popup->Owner().Name() : std::string();
}

std::vector<std::string> GameApp::OpenPopupNames() const {
    std::vector<std::string> names;
    PopupManager* m = ActivePopupManager(runtime_);
    if (!m) return names;
    for (const PopupManager::Entry& e : m->Stack())
        if (e.popup && e.popup.Get() != m->startPopup.Get()) names.push_back(e.popup->Owner().Name());
    return names;
}

}  // namespace plimsy

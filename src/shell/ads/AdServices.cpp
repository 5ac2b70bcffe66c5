#include "shell/ads/AdServices.h"

#include <fstream>
#include <sstream>

#include "engagement/AdMediationManager.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/Session.h"
#include "runtime/Runtime.h"
#include "shell/ads/AdScreens.h"
#include "shell/ads/BoardAds.h"

namespace plimsy {

namespace {

struct AdSlot {
    std::unique_ptr<AdServices> services;
};

std::unique_ptr<AdServices>& Slot() { return GameSession::Current().Get<AdSlot>().services; }

}  // namespace

AdServices::AdServices(std::shared_ptr<TestAdNetwork> network, std::unique_ptr<AdMediationManager> manager)
    : network_(std::move(network)), manager_(std::move(manager)) {}

AdServices::~AdServices() = default;

void AdServices::SetManager(std::unique_ptr<AdMediationManager> manager) { manager_ = std::move(manager); }

TestAdNetworkOptions AdServices::ParseOptions(std::string_view json) {
    TestAdNetworkOptions options;
    if (json.empty()) return options;
    const auto doc = TryParseJson(json);
    if (!doc || !doc->is_object()) {
        Log::Warning(std::string(kFileName) + ": unusable, the test ads keep their defaults");
        return options;
    }
    const JsonReader root(*doc);
    // A setting that cannot be used keeps its default; the others still apply.
    auto read = [&](auto&& apply) {
        try {
            apply();
        } catch (const JsonError& e) {
            Log::Warning(std::string(kFileName) + ": " + e.what() + "; the default stays");
        }
    };
    auto seconds = [&](const char* key, double& out) {
        read([&] {
            const double value = root.Number(key, out);
            if (value < 0) root.Get(key).Expected("seconds of 0 or more");
            out = value;
        });
    };
    seconds("fillDelaySeconds", options.fillDelaySeconds);
    seconds("rewardedVideoSeconds", options.rewardedVideoSeconds);
    read([&] {
        root.ForEach("cappedPlacements",
                     [&](const JsonReader& p) { read([&] { options.cappedPlacements.insert(p.AsString()); }); });
    });
    return options;
}

AdServices* AdServices::Current() { return Slot().get(); }

void AdServices::Install(std::unique_ptr<AdServices> services) { Slot() = std::move(services); }

void AdServices::InstallForGame(Runtime& runtime, const std::string& dataDir) {
    std::ifstream in(dataDir + "/economy/" + kFileName, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    auto network = std::make_shared<TestAdNetwork>(runtime.MainThread(), ParseOptions(text.str()));
    Install(std::make_unique<AdServices>(network, nullptr));
    // The ads' pacing runs on the game's unscaled clock.
    Current()->secondsNow_ = [&runtime] { return runtime.GetTime().UnscaledNow(); };
}

void AdServices::AddScreens(Runtime& runtime) {
    GameObject* screens = runtime.CreateObject("AdScreens");
    runtime.DontDestroyOnLoad(screens);
    screens->AddComponent<AdScreens>();
}

void AdServices::StartManager() {
    AdServices* ads = Current();
    if (!ads) return;
    ads->SetManager(std::make_unique<AdMediationManager>(ads->network_, ads->secondsNow_));
    ads->Manager()->Init();
}

bool AdServices::ManagerReady() {
    AdServices* ads = Current();
    return !ads || (ads->Manager() && ads->Manager()->Instantiated());
}

bool AdServices::LevelCompleteTryShowAd(GameModeType mode) {
    AdServices* ads = Current();
    AdMediationManager* m = ads ? ads->Manager() : nullptr;
    if (!m) return false;
    m->LevelCompleteTryShowAd(mode);
    return m->InterstitialVisible();
}

bool AdServices::InterstitialVisible() {
    AdServices* ads = Current();
    AdMediationManager* m = ads ? ads->Manager() : nullptr;
    return m && m->InterstitialVisible();
}

void AdServices::ShowBanner() {
    AdServices* ads = Current();
    if (AdMediationManager* m = ads ? ads->Manager() : nullptr) m->ShowBanner();
}

void AdServices::HideBanner() {
    AdServices* ads = Current();
    if (AdMediationManager* m = ads ? ads->Manager() : nullptr) m->HideBanner();
}

void AdServices::AttachToBoard(GameObject& boardContent, Signal<>& onLevelComplete,
                               std::function<bool(GameModeType)>& tryShowInterstitial,
                               std::function<bool()>& interstitialVisible) {
    tryShowInterstitial = [](GameModeType mode) { return LevelCompleteTryShowAd(mode); };
    interstitialVisible = [] { return InterstitialVisible(); };
    auto* board = boardContent.AddComponent<BoardAds>();
    board->Watch(onLevelComplete);
}

}  // namespace plimsy

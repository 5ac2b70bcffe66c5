// The game's ads for the run: the ad mediation manager over the test ad network, and the hooks
// the board screen uses (banner while playing, the interstitial after a completed level). The
// network's switches (fill delay, video length, capped placements) come from
// data/economy/ads.json; the thresholds (levels before ads, minutes between interstitials) are
// remote configuration, read by the manager at each decision.
//
// ads.json: { "fillDelaySeconds": 1, "rewardedVideoSeconds": 5, "cappedPlacements": [] }
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "LevelGeneration/Types.h"
#include "platform/Signal.h"
#include "services/local/TestAdNetwork.h"

namespace plimsy {

class AdMediationManager;
class GameObject;
class Runtime;

class AdServices {
public:
    static constexpr const char* kFileName = "ads.json";

    AdServices(std::shared_ptr<TestAdNetwork> network, std::unique_ptr<AdMediationManager> manager);
    ~AdServices();

    // Reads ads.json; a missing or unusable file keeps the defaults (logged when unusable).
    static TestAdNetworkOptions ParseOptions(std::string_view json);

    // Game start-up: the test network from dataDir. The manager comes later, from service
    // start-up.
    static void InstallForGame(Runtime& runtime, const std::string& dataDir);
    // The screen object that draws the test ads for the rest of the run.
    static void AddScreens(Runtime& runtime);
    // Service start-up's step for the ads (it needs the player record): creates and starts
    // the manager over the installed network; nothing while no ads are installed.
    static void StartManager();
    static bool ManagerReady();
    static AdServices* Current();
    static void Install(std::unique_ptr<AdServices> services);

    TestAdNetwork& Network() { return *network_; }
    // Null until service start-up has created it (it needs the player record).
    AdMediationManager* Manager() { return manager_.get(); }
    void SetManager(std::unique_ptr<AdMediationManager> manager);

    // The board screen's hooks; all of them do nothing while no ads are installed.
    static bool LevelCompleteTryShowAd(GameModeType mode);
    static bool InterstitialVisible();
    static void ShowBanner();
    static void HideBanner();
    // Puts the banner up while the board is on screen and takes it down when the level's
    // completion starts, and hands the level controller its interstitial hooks.
    static void AttachToBoard(GameObject& boardContent, Signal<>& onLevelComplete,
                              std::function<bool(GameModeType)>& tryShowInterstitial,
                              std::function<bool()>& interstitialVisible);

private:
    std::shared_ptr<TestAdNetwork> network_;
    std::unique_ptr<AdMediationManager> manager_;
    std::function<double()> secondsNow_;
};

}  // namespace plimsy

// The one long-lived object that talks to the ad mediation service: it decides when a banner or
// an interstitial may show, counts completed levels between interstitials, and hands a rewarded
// video's success to the screen that asked for it.
//
// Interstitials and banners never show while "ads_deactivated" is on or to a player who owns
// the ad-free item; rewarded videos stay available to everyone. Every threshold is read from the
// remote configuration at the moment of the decision. Running time is the game's own time since
// the manager was created (the runtime's unscaled seconds: real in a window, virtual headless),
// read through the source it is given, so a test drives it by moving that source.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "LevelGeneration/Types.h"
#include "platform/AdMediation.h"
#include "platform/Signal.h"

namespace plimsy {

class AdMediationManager {
public:
    // The game's key for the mediation service (a build setting).
    static constexpr std::string_view APP_KEY = "5f3c9e1a";
    // How core-level interstitials, shown without a placement, are named in the reports.
    static constexpr std::string_view kDefaultInterstitial = "DefaultInterstitial";

    // Start-up: subscribes to the service's events, gives or awaits the player's consent,
    // starts the service (validating it in the test environment) and asks for an interstitial.
    // secondsNow: a monotonic reading of the game's time, in seconds.
    using TimeSource = std::function<double()>;
    AdMediationManager(std::shared_ptr<IAdMediation> service, TimeSource secondsNow);
    ~AdMediationManager();
    AdMediationManager(const AdMediationManager&) = delete;
    AdMediationManager& operator=(const AdMediationManager&) = delete;

    // After the cloud services: takes the "ads_deactivated" switch and hands the user ids over.
    void Init();
    bool Instantiated() const { return instantiated_; }

    bool IsAdsAvailable() const;
    bool CanShowInterstitialAds() const;
    bool CanShowBannerAds() const;
    bool HasUserAdsFree() const;
    // Empty placement: whether a video is ready; otherwise whether the placement is not capped.
    bool IsRewardedVideoAvailable(std::string_view placement) const;

    void ShowInterstitial(std::string_view placement);
    void TryShowInterstitial();
    // After a completed level's animations; the caller waits while InterstitialVisible.
    void LevelCompleteTryShowAd(GameModeType gameModeType);

    void LoadBanner(std::string_view placement);
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();

    // A screen subscribes to OnRewardedVideoSuccess just before this call, and drops the
    // subscription when its handler runs, when the video closes, and when the screen goes.
    void ShowRewardedVideo(std::string_view placement);

    void OnApplicationPause(bool paused);

    bool InterstitialVisible() const { return interstitialVisible_; }
    bool RewardedVideoVisible() const { return rewardedVideoVisible_; }
    bool BannerVisible() const { return bannerVisible_; }
    bool AdVisible() const { return bannerVisible_ || rewardedVideoVisible_; }
    bool BannerLoaded() const { return bannerLoaded_; }
    int32_t LevelsCompletedSinceLastVideo() const { return levelsCompletedSinceLastVideo_; }
    // Seconds of running time when the last interstitial showed; 0 while none has.
    double InterstitialLastTime() const { return interstitialLastTime_.value_or(0.0); }
    const std::string& CurrentPlacement() const { return currentPlacement_; }
    // Seconds of game time since the manager was created.
    double RunningTime() const;

    // Raised when a rewarded video has earned its reward.
    Signal<> OnRewardedVideoSuccess;
    // Raised when a rewarded video went away, rewarded or not, or could not be shown, so a
    // screen whose video paid nothing can drop its reward subscription.
    Signal<> OnRewardedVideoClosed;

private:
    void HandleEvent(const AdMediationEvent& event);
    void GiveConsent();
    int32_t CoreLevelsPlayed() const;

    std::shared_ptr<IAdMediation> service_;
    TimeSource secondsNow_;
    double startSeconds_ = 0;
    // Unset while no interstitial has shown since the start (the "0" of the reports), so one
    // shown in the very first instant still counts.
    std::optional<double> interstitialLastTime_;
    bool interstitialVisible_ = false;
    bool rewardedVideoVisible_ = false;
    bool bannerVisible_ = false;
    bool bannerLoaded_ = false;
    int32_t levelsCompletedSinceLastVideo_ = 0;
    bool adsDeactivated_ = false;
    std::string currentPlacement_;
    std::string interstitialOnScreen_;  // placement of the interstitial last shown
    bool instantiated_ = false;
    ScopedConnection acceptTerms_;
    ScopedConnection signedIn_;
};

}  // namespace plimsy

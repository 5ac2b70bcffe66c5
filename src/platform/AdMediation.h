// The ad mediation service: one client that loads and shows banners, interstitials and rewarded
// videos from whichever ad networks the operators configured, and reports what happened.
//
// Calls are made on the main thread. Every answer is an AdMediationEvent handed to the one
// listener; an implementation never calls the listener from inside one of these calls or from
// another thread, but posts each event to the main-thread dispatcher it was constructed with,
// so game code sees the events at the start of a frame, in the order they happened.
//
// A rewarded video's outcome comes as events too: RewardedVideoRewarded (with the placement)
// when the player earned the reward, then RewardedVideoClosed when the video goes away; a video
// closed early raises RewardedVideoClosed alone.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace plimsy {

enum class AdMediationEventType {
    BannerLoaded,
    BannerLoadFailed,
    BannerClicked,
    BannerPresented,
    BannerDismissed,
    BannerLeftApplication,
    InterstitialReady,
    InterstitialLoadFailed,
    InterstitialOpened,
    InterstitialShowSucceeded,
    InterstitialShowFailed,
    InterstitialClicked,
    InterstitialClosed,
    RewardedVideoAvailabilityChanged,
    RewardedVideoOpened,
    RewardedVideoStarted,
    RewardedVideoEnded,
    RewardedVideoRewarded,
    RewardedVideoClicked,
    RewardedVideoShowFailed,
    RewardedVideoClosed,
};

struct AdMediationEvent {
    AdMediationEventType type = AdMediationEventType::BannerLoaded;
    std::string placement;   // the placement shown, where the event concerns one ("" for none)
    std::string error;       // what went wrong, for the failure events
    bool available = false;  // RewardedVideoAvailabilityChanged: whether a video is now ready
};

enum class AdFormat { Banner, Interstitial, RewardedVideo };

// What one ad shown earned, as the service reports each impression.
struct AdImpression {
    AdFormat format = AdFormat::Banner;
    std::string placement;  // the placement as the service names it (its default one's name for "")
    std::string adNetwork;  // the network whose ad it was
    double revenue = 0;     // in currency; an estimate where the network does not say
    std::string currency = "USD";
};

enum class BannerSize { Adaptive };
enum class BannerPosition { Bottom };

class IAdMediation {
public:
    using Listener = std::function<void(const AdMediationEvent&)>;
    using ImpressionListener = std::function<void(const AdImpression&)>;

    virtual ~IAdMediation() = default;

    // Replaces the listener (empty: events are dropped).
    virtual void SetListener(Listener listener) = 0;
    // Replaces the listener of the impression reports (empty: dropped). Each ad shown is
    // reported once, posted like the events and after the event that put the ad on screen; a
    // banner also once per refresh while it stays up. A service that reports no revenue never
    // calls it.
    virtual void SetImpressionListener(ImpressionListener /*listener*/) {}
    // The player's consent to personalised ads; may be given before or after Init.
    virtual void SetConsent(bool consent) = 0;
    virtual void Init(std::string_view appKey) = 0;
    // Developer builds: checks the integration of every network and logs the adapters.
    virtual void ValidateIntegration() = 0;
    virtual void SetAdaptersDebug(bool enabled) = 0;
    virtual void SetUserId(std::string_view userId) = 0;
    virtual void SetDynamicUserId(std::string_view userId) = 0;
    virtual void OnApplicationPause(bool paused) = 0;
    // The service's name as the analytics reports carry it.
    virtual std::string NetworkName() const = 0;

    // An empty placement asks for the default one.
    virtual void LoadBanner(BannerSize size, BannerPosition position, std::string_view placement) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual bool IsInterstitialPlacementCapped(std::string_view placement) const = 0;
    virtual void ShowInterstitial(std::string_view placement) = 0;

    // Rewarded videos are loaded by the service on its own after Init and after each show;
    // LoadRewardedVideo asks again after a failed fill.
    virtual void LoadRewardedVideo() = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual bool IsRewardedVideoPlacementCapped(std::string_view placement) const = 0;
    virtual void ShowRewardedVideo(std::string_view placement) = 0;
};

}  // namespace plimsy

#include "TestAdNetwork.h"

#include <utility>

namespace plimsy {

using E = AdMediationEventType;

TestAdNetwork::TestAdNetwork(IMainThreadDispatcher& dispatcher, TestAdNetworkOptions options)
    : dispatcher_(dispatcher), options_(std::move(options)) {}

void TestAdNetwork::SetListener(Listener listener) { *listener_ = std::move(listener); }

void TestAdNetwork::Emit(AdMediationEventType type, std::string placement, std::string error, bool available) {
    AdMediationEvent event{type, std::move(placement), std::move(error), available};
    std::weak_ptr<Listener> weak = listener_;
    dispatcher_.Post([weak, event = std::move(event)] {
        if (auto listener = weak.lock(); listener && *listener) (*listener)(event);
    });
}

void TestAdNetwork::SetImpressionListener(ImpressionListener listener) { *impressionListener_ = std::move(listener); }

void TestAdNetwork::Impression(AdFormat format, std::string_view placement) {
    AdImpression impression;
    impression.format = format;
    impression.adNetwork = kNetworkName;
    switch (format) {
        case AdFormat::Banner:
            impression.placement = placement.empty() ? kDefaultBanner : placement;
            impression.revenue = options_.bannerRevenue;
            break;
        case AdFormat::Interstitial:
            impression.placement = placement.empty() ? kDefaultInterstitial : placement;
            impression.revenue = options_.interstitialRevenue;
            break;
        case AdFormat::RewardedVideo:
            impression.placement = placement.empty() ? kDefaultRewardedVideo : placement;
            impression.revenue = options_.rewardedVideoRevenue;
            break;
    }
    std::weak_ptr<ImpressionListener> weak = impressionListener_;
    dispatcher_.Post([weak, impression = std::move(impression)] {
        if (auto listener = weak.lock(); listener && *listener) (*listener)(impression);
    });
}

void TestAdNetwork::BannerOnScreen() {
    // Shown again after a hide, it is still the ad already reported, and its refresh time goes
    // on from where it was.
    if (!std::exchange(bannerImpressionDue_, false)) return;
    bannerShownSeconds_ = 0;
    Impression(AdFormat::Banner, view_.bannerPlacement);
}

void TestAdNetwork::Changed() { OnStateChanged.Invoke(view_); }

void TestAdNetwork::Init(std::string_view appKey) {
    appKey_ = appKey;
    if (initialised_) return;
    initialised_ = true;
    LoadRewardedVideo();
}

void TestAdNetwork::Update(double deltaSeconds) {
    if (paused_ || deltaSeconds <= 0) return;
    const TestAdView before = view_;
    if (view_.banner == TestAdState::Showing && options_.bannerRefreshSeconds > 0 &&
        (bannerShownSeconds_ += deltaSeconds) >= options_.bannerRefreshSeconds) {
        bannerShownSeconds_ -= options_.bannerRefreshSeconds;
        Impression(AdFormat::Banner, view_.bannerPlacement);
    }
    if (view_.banner == TestAdState::Loading && (bannerFillLeft_ -= deltaSeconds) <= 0) FinishBannerFill();
    if (view_.interstitial == TestAdState::Loading && (interstitialFillLeft_ -= deltaSeconds) <= 0)
        FinishInterstitialFill();
    if (view_.rewardedVideo == TestAdState::Loading && (rewardedFillLeft_ -= deltaSeconds) <= 0) FinishRewardedFill();
    if (view_.rewardedVideo == TestAdState::Showing && !view_.rewardEarned) {
        view_.rewardedSecondsLeft -= deltaSeconds;
        if (view_.rewardedSecondsLeft <= 0) {
            view_.rewardedSecondsLeft = 0;
            view_.rewardEarned = true;
            Emit(E::RewardedVideoEnded, view_.rewardedPlacement);
            Emit(E::RewardedVideoRewarded, view_.rewardedPlacement);
        }
    }
    if (!(view_ == before)) Changed();
}

// --- Banner ---

void TestAdNetwork::LoadBanner(BannerSize, BannerPosition, std::string_view placement) {
    ++bannerLoads_;
    if (!initialised_) {
        Emit(E::BannerLoadFailed, std::string(placement), "not initialised");
        return;
    }
    view_.banner = TestAdState::Loading;
    view_.bannerPlacement = placement;
    bannerWanted_ = true;
    bannerFillLeft_ = options_.fillDelaySeconds;
    Changed();
}

void TestAdNetwork::FinishBannerFill() {
    if (!options_.bannerFills) {
        view_.banner = TestAdState::None;
        Emit(E::BannerLoadFailed, view_.bannerPlacement, "no fill");
        return;
    }
    view_.banner = bannerWanted_ ? TestAdState::Showing : TestAdState::Ready;
    bannerImpressionDue_ = true;
    Emit(E::BannerLoaded, view_.bannerPlacement);
    if (view_.banner == TestAdState::Showing) BannerOnScreen();
}

void TestAdNetwork::DisplayBanner() {
    if (view_.banner == TestAdState::Loading) bannerWanted_ = true;
    if (view_.banner != TestAdState::Ready) return;
    view_.banner = TestAdState::Showing;
    BannerOnScreen();
    Changed();
}

void TestAdNetwork::HideBanner() {
    bannerWanted_ = false;
    if (view_.banner != TestAdState::Showing) return;
    view_.banner = TestAdState::Ready;
    Changed();
}

void TestAdNetwork::DestroyBanner() {
    if (view_.banner == TestAdState::None) return;
    view_.banner = TestAdState::None;
    view_.bannerPlacement.clear();
    Changed();
}

void TestAdNetwork::ClickBanner() {
    if (view_.banner == TestAdState::Showing) Emit(E::BannerClicked, view_.bannerPlacement);
}

// --- Interstitial ---

void TestAdNetwork::LoadInterstitial() {
    ++interstitialLoads_;
    if (!initialised_) {
        Emit(E::InterstitialLoadFailed, {}, "not initialised");
        return;
    }
    if (view_.interstitial != TestAdState::None) return;  // one is loading, ready or on screen
    view_.interstitial = TestAdState::Loading;
    interstitialFillLeft_ = options_.fillDelaySeconds;
    Changed();
}

void TestAdNetwork::FinishInterstitialFill() {
    if (!options_.interstitialFills) {
        view_.interstitial = TestAdState::None;
        Emit(E::InterstitialLoadFailed, {}, "no fill");
        return;
    }
    view_.interstitial = TestAdState::Ready;
    Emit(E::InterstitialReady);
}

bool TestAdNetwork::IsInterstitialPlacementCapped(std::string_view placement) const {
    return options_.cappedPlacements.contains(placement);
}

void TestAdNetwork::ShowInterstitial(std::string_view placement) {
    std::string name(placement);
    if (IsInterstitialPlacementCapped(placement)) {
        Emit(E::InterstitialShowFailed, name, "placement capped");
        return;
    }
    if (view_.interstitial != TestAdState::Ready || options_.interstitialShowFails) {
        Emit(E::InterstitialShowFailed, name, "no ad ready");
        return;
    }
    view_.interstitial = TestAdState::Showing;
    view_.interstitialPlacement = name;
    Emit(E::InterstitialOpened, name);
    Emit(E::InterstitialShowSucceeded, name);
    Impression(AdFormat::Interstitial, name);
    Changed();
}

void TestAdNetwork::ClickInterstitial() {
    if (view_.interstitial == TestAdState::Showing) Emit(E::InterstitialClicked, view_.interstitialPlacement);
}

void TestAdNetwork::CloseInterstitial() {
    if (view_.interstitial != TestAdState::Showing) return;
    view_.interstitial = TestAdState::None;
    Emit(E::InterstitialClosed, std::exchange(view_.interstitialPlacement, {}));
    Changed();
}

// --- Rewarded video ---

void TestAdNetwork::LoadRewardedVideo() {
    if (StartRewardedLoad()) Changed();
}

bool TestAdNetwork::StartRewardedLoad() {
    if (!initialised_ || view_.rewardedVideo != TestAdState::None) return false;
    view_.rewardedVideo = TestAdState::Loading;
    rewardedFillLeft_ = options_.fillDelaySeconds;
    return true;
}

void TestAdNetwork::FinishRewardedFill() {
    if (!options_.rewardedVideoFills) {
        view_.rewardedVideo = TestAdState::None;
        Emit(E::RewardedVideoAvailabilityChanged, {}, {}, false);
        return;
    }
    view_.rewardedVideo = TestAdState::Ready;
    Emit(E::RewardedVideoAvailabilityChanged, {}, {}, true);
}

bool TestAdNetwork::IsRewardedVideoPlacementCapped(std::string_view placement) const {
    return options_.cappedPlacements.contains(placement);
}

void TestAdNetwork::ShowRewardedVideo(std::string_view placement) {
    std::string name(placement);
    if (IsRewardedVideoPlacementCapped(placement)) {
        Emit(E::RewardedVideoShowFailed, name, "placement capped");
        return;
    }
    if (view_.rewardedVideo != TestAdState::Ready || options_.rewardedVideoShowFails) {
        Emit(E::RewardedVideoShowFailed, name, "no video ready");
        return;
    }
    view_.rewardedVideo = TestAdState::Showing;
    view_.rewardedPlacement = name;
    view_.rewardedSecondsLeft = options_.rewardedVideoSeconds;
    view_.rewardEarned = false;
    Emit(E::RewardedVideoAvailabilityChanged, {}, {}, false);
    Emit(E::RewardedVideoOpened, name);
    Emit(E::RewardedVideoStarted, name);
    Impression(AdFormat::RewardedVideo, name);
    Changed();
}

void TestAdNetwork::ClickRewardedVideo() {
    if (view_.rewardedVideo == TestAdState::Showing) Emit(E::RewardedVideoClicked, view_.rewardedPlacement);
}

void TestAdNetwork::CloseRewardedVideo() {
    if (view_.rewardedVideo != TestAdState::Showing) return;
    view_.rewardedVideo = TestAdState::None;
    view_.rewardedSecondsLeft = 0;
    view_.rewardEarned = false;
    Emit(E::RewardedVideoClosed, std::exchange(view_.rewardedPlacement, {}));
    StartRewardedLoad();  // the next video fills on its own, as with the real networks
    Changed();
}

}  // namespace plimsy

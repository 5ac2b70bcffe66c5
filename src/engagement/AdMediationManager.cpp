#include "AdMediationManager.h"

#include <utility>

#include "modes/GameMethods.h"
#include "platform/Log.h"
#include "analytics/EventManager.h"
#include "state/RemoteConfigs.h"
#include "state/ServiceManager.h"
#include "state/UserMethods.h"

namespace plimsy {

AdMediationManager::AdMediationManager(std::shared_ptr<IAdMediation> service, TimeSource secondsNow)
    : service_(std::move(service)), secondsNow_(std::move(secondsNow)), startSeconds_(secondsNow_()) {
    service_->SetListener([this](const AdMediationEvent& event) { HandleEvent(event); });

    UserMethods& user = UserMethods::Instance();
    if (user.State().AcceptedTerms) {
        GiveConsent();
    } else {
        acceptTerms_ = user.OnAcceptTerms.Connect([this] {
            acceptTerms_.Disconnect();
            GiveConsent();
        });
    }

    service_->Init(APP_KEY);
    if (ServiceManager::Instance().Sandbox()) {
        service_->ValidateIntegration();
        service_->SetAdaptersDebug(true);
    }
    service_->LoadInterstitial();
    // Every ad shown reports what it earned, whichever screen asked for it.
    service_->SetImpressionListener([this](const AdImpression& impression) {
        EventManager::EventAdImpression(service_->NetworkName(), impression);
    });
    instantiated_ = true;
}

AdMediationManager::~AdMediationManager() {
    service_->SetListener({});
    service_->SetImpressionListener({});
}

void AdMediationManager::GiveConsent() { service_->SetConsent(true); }

void AdMediationManager::Init() {
    adsDeactivated_ = RemoteConfigs::GetOnOff(RemoteConfigs::AdsDeactivated);
    UserMethods& user = UserMethods::Instance();
    if (user.IsLoggedIn()) {
        service_->SetUserId(user.CurrentUserId());
    } else {
        signedIn_ = user.OnSignedIn.Connect([this](const CloudAccount& account) {
            signedIn_.Disconnect();
            service_->SetUserId(account.userId);
        });
    }
    service_->SetDynamicUserId(user.CurrentUserId());
}

double AdMediationManager::RunningTime() const { return secondsNow_() - startSeconds_; }

int32_t AdMediationManager::CoreLevelsPlayed() const {
    return GameMethods::Instance().CoreGameState().TotalLevelsPlayed;
}

bool AdMediationManager::HasUserAdsFree() const { return UserMethods::Instance().State().HasPermanentAdsFree; }

bool AdMediationManager::IsAdsAvailable() const {
    if (adsDeactivated_ || HasUserAdsFree()) return false;
    return CoreLevelsPlayed() >= RemoteConfigs::GetCount(RemoteConfigs::InterstitialAdLevel);
}

bool AdMediationManager::CanShowInterstitialAds() const {
    if (!IsAdsAvailable()) return false;
    if (!interstitialLastTime_) return true;
    const double gapSeconds = RemoteConfigs::GetReal(RemoteConfigs::TimeBetweenInterstitial) * 60.0;
    return *interstitialLastTime_ + gapSeconds <= RunningTime();
}

bool AdMediationManager::CanShowBannerAds() const {
    if (adsDeactivated_ || HasUserAdsFree()) return false;
    return RemoteConfigs::GetReal(RemoteConfigs::BannerAdLevel) <= static_cast<double>(CoreLevelsPlayed());
}

bool AdMediationManager::IsRewardedVideoAvailable(std::string_view placement) const {
    if (placement.empty()) return service_->IsRewardedVideoAvailable();
    return !service_->IsRewardedVideoPlacementCapped(placement);
}

void AdMediationManager::ShowInterstitial(std::string_view placement) {
    if (placement.empty()) {
        if (service_->IsInterstitialReady()) {
            interstitialVisible_ = true;
            currentPlacement_ = kDefaultInterstitial;
            service_->ShowInterstitial({});
        } else {
            service_->LoadInterstitial();
        }
    } else if (!service_->IsInterstitialPlacementCapped(placement)) {
        currentPlacement_ = placement;
        Log::Info("Show Interstitial " + std::string(placement));
        interstitialVisible_ = true;
        service_->ShowInterstitial(placement);
    }
    levelsCompletedSinceLastVideo_ = 0;
}

void AdMediationManager::TryShowInterstitial() {
    if (CanShowInterstitialAds()) ShowInterstitial({});
}

void AdMediationManager::LevelCompleteTryShowAd(GameModeType gameModeType) {
    ++levelsCompletedSinceLastVideo_;
    if (!IsAdsAvailable()) return;
    switch (gameModeType) {
        case GameModeType::Event:
            ShowInterstitial(RemoteConfigs::GetText(RemoteConfigs::EventInterstitialPlacement));
            return;
        case GameModeType::Daily:
            ShowInterstitial(RemoteConfigs::GetText(RemoteConfigs::DailyInterstitialPlacement));
            return;
        case GameModeType::Core: break;
    }
    if (CanShowInterstitialAds()) {
        ShowInterstitial({});
        return;
    }
    if (levelsCompletedSinceLastVideo_ < RemoteConfigs::GetCount(RemoteConfigs::CompletedLevelsBeforeAd)) return;
    levelsCompletedSinceLastVideo_ = 0;
    ShowInterstitial({});
}

void AdMediationManager::LoadBanner(std::string_view placement) {
    service_->LoadBanner(BannerSize::Adaptive, BannerPosition::Bottom, placement);
    if (!placement.empty()) currentPlacement_ = placement;
}

void AdMediationManager::ShowBanner() {
    if (!CanShowBannerAds()) return;
    if (bannerLoaded_) service_->DisplayBanner();
    else LoadBanner({});
    bannerVisible_ = true;
}

void AdMediationManager::HideBanner() {
    if (!bannerVisible_) return;
    service_->HideBanner();
    // A hidden banner no longer takes screen space; AdVisible must say so.
    bannerVisible_ = false;
}

void AdMediationManager::DestroyBanner() {
    service_->DestroyBanner();
    bannerVisible_ = false;
    bannerLoaded_ = false;
}

void AdMediationManager::ShowRewardedVideo(std::string_view placement) { service_->ShowRewardedVideo(placement); }

void AdMediationManager::OnApplicationPause(bool paused) { service_->OnApplicationPause(paused); }

void AdMediationManager::HandleEvent(const AdMediationEvent& event) {
    const auto placementOf = [this](std::string name) { return AdPlacement{std::move(name), service_->NetworkName()}; };
    using E = AdMediationEventType;
    switch (event.type) {
        case E::BannerLoaded: bannerLoaded_ = true; break;
        case E::BannerLoadFailed:
            bannerLoaded_ = false;
            LoadBanner({});
            break;
        case E::BannerClicked:
            EventManager::EventClickedBanner(placementOf(std::exchange(currentPlacement_, {})));
            break;
        case E::InterstitialLoadFailed:
        case E::InterstitialShowFailed: interstitialVisible_ = false; break;
        case E::InterstitialShowSucceeded:
            interstitialVisible_ = true;
            interstitialOnScreen_ = std::exchange(currentPlacement_, {});
            EventManager::EventWatchingInterstitial(placementOf(interstitialOnScreen_));
            interstitialLastTime_ = RunningTime();
            break;
        case E::InterstitialClicked:
            // The show already emptied currentPlacement; the click belongs to the ad on screen.
            EventManager::EventClickedInterstitial(placementOf(interstitialOnScreen_));
            currentPlacement_.clear();
            break;
        case E::InterstitialClosed:
            interstitialVisible_ = false;
            service_->LoadInterstitial();
            break;
        case E::RewardedVideoOpened: rewardedVideoVisible_ = true; break;
        case E::RewardedVideoClosed:
            rewardedVideoVisible_ = false;
            OnRewardedVideoClosed.Invoke();
            break;
        case E::RewardedVideoShowFailed:
            rewardedVideoVisible_ = false;
            OnRewardedVideoClosed.Invoke();
            break;
        case E::RewardedVideoClicked: EventManager::EventClickedRewardedVideo(placementOf(event.placement)); break;
        case E::RewardedVideoRewarded:
            EventManager::EventWatchingRewardedVideo(placementOf(event.placement));
            OnRewardedVideoSuccess.Invoke();
            break;
        case E::BannerPresented:
        case E::BannerDismissed:
        case E::BannerLeftApplication:
        case E::InterstitialReady:
        case E::InterstitialOpened:
        case E::RewardedVideoAvailabilityChanged:
        case E::RewardedVideoStarted:
        case E::RewardedVideoEnded: break;
    }
}

}  // namespace plimsy

#include "FreeGemsVideoOffer.h"

#include <utility>

#include "AdMediationManager.h"
#include "economy/CommerceMethods.h"
#include "platform/Log.h"
#include "state/RemoteConfigs.h"

namespace plimsy {

FreeGemsVideoOffer::FreeGemsVideoOffer(AdMediationManager& ads, CommerceMethods& commerce, const Item& rewardItem,
                                       std::function<void()> onClaim)
    : ads_(ads), commerce_(commerce), rewardItem_(rewardItem), onClaim_(std::move(onClaim)) {}

bool FreeGemsVideoOffer::CanOffer(const AdMediationManager& ads) {
    if (ads.IsRewardedVideoAvailable(RemoteConfigs::GetText(RemoteConfigs::FreeGemsVideoPlacement))) return true;
    Log::Info("video not available");
    return false;
}

int32_t FreeGemsVideoOffer::Amount() { return RemoteConfigs::GetInteger(RemoteConfigs::GemsFromWatchingVideo); }

std::string FreeGemsVideoOffer::AmountText() { return "+" + std::to_string(Amount()); }

void FreeGemsVideoOffer::WatchVideo() {
    watching_ = true;
    success_ = ads_.OnRewardedVideoSuccess.Connect([this] { GetReward(); });
    // A video that closes without paying must not leave the handler behind for someone else's.
    closed_ = ads_.OnRewardedVideoClosed.Connect([this] {
        watching_ = false;
        success_.Disconnect();
        closed_.Disconnect();
    });
    ads_.ShowRewardedVideo(RemoteConfigs::GetText(RemoteConfigs::FreeGemsVideoPlacement));
}

void FreeGemsVideoOffer::GetReward() {
    watching_ = false;
    success_.Disconnect();
    closed_.Disconnect();
    commerce_.PurchaseItem(rewardItem_, Amount(), false, [this](bool ok) {
        if (!ok) return;
        claimPending_ = true;
        TryClaim();
    });
}

void FreeGemsVideoOffer::Update() {
    if (claimPending_) TryClaim();
}

void FreeGemsVideoOffer::TryClaim() {
    if (ads_.RewardedVideoVisible()) return;
    claimPending_ = false;
    if (onClaim_) onClaim_();
}

}  // namespace plimsy

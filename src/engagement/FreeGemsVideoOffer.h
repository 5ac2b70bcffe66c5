// What the free-gems popup does, apart from drawing: whether it may be offered, the amount it
// shows, and watching the video and paying "gems_watching_video" gems through the commerce
// layer. The claim is handed to the screen only after the video has closed, so the claim popup
// never opens under the video.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Signal.h"

namespace plimsy {

class AdMediationManager;
class CommerceMethods;
class Item;

class FreeGemsVideoOffer {
public:
    // The shipped deposit item the video pays.
    static constexpr const char* kRewardItem = "free_gems_video";

    // onClaim shows the claim popup with the reward's item view and removes the free-gems popup
    // from the queue; it runs once per reward.
    FreeGemsVideoOffer(AdMediationManager& ads, CommerceMethods& commerce, const Item& rewardItem,
                       std::function<void()> onClaim);
    FreeGemsVideoOffer(const FreeGemsVideoOffer&) = delete;
    FreeGemsVideoOffer& operator=(const FreeGemsVideoOffer&) = delete;

    // The trigger's condition: a video may play for the free-gems placement; logs
    // "video not available" otherwise.
    static bool CanOffer(const AdMediationManager& ads);
    static int32_t Amount();
    // The popup's amount label: "+" and the amount.
    static std::string AmountText();

    void WatchVideo();
    void GetReward();
    // Once a frame: hands over a paid claim once no rewarded video is open any more.
    void Update();

    bool Watching() const { return watching_; }
    bool ClaimPending() const { return claimPending_; }

private:
    void TryClaim();

    AdMediationManager& ads_;
    CommerceMethods& commerce_;
    const Item& rewardItem_;
    std::function<void()> onClaim_;
    ScopedConnection success_;
    ScopedConnection closed_;
    bool claimPending_ = false;
    bool watching_ = false;
};

}  // namespace plimsy

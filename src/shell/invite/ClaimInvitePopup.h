// The invitation reward: for the invited friend their welcome gems, for the inviter the gems
// for one friend who arrived (one claim per friend, one at a time). The claim button hands the
// claim to the referral rules (which pay, then mark and save), then shows what was received;
// this popup closes when that one is hidden.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engagement/Referrals.h"
#include "platform/Localization.h"
#include "platform/Signal.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"
#include "shell/PopupTrigger.h"

namespace plimsy {

class Button;
class CommerceMethods;
class Item;
class ItemView;
class PopupManager;
class Text;
struct ShellContext;

class ClaimInvitePopup : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "ClaimInvitePopup";
    static constexpr std::string_view kTriggerName = "ClaimInviteTrigger";
    static constexpr const char* kRewardItemName = Referrals::kRewardItemName;
    static plimsy::Template MakeTemplate();

    // The reward item (a catalogue item); the shipped "friends_invite_gems" when unset.
    const Item* rewardItem = nullptr;
    // What shows the received reward; the claim popup (or the alert popup without an item view)
    // when unset.
    PopupTriggerPtr claimTrigger;
    // Null: the process-wide commerce.
    CommerceMethods* commerce = nullptr;

    Handle<Text> title;
    Handle<Text> amountText;
    Handle<GameObject> itemView;
    Handle<Button> button;
    Handle<PopupManager> popupManager;
    bool wasInvitedByFriend = false;

    void Inject(const DiContainer& container) override;
    void Setup(const std::shared_ptr<PopupParameters>& parameters) override;
    void ClaimReward();
    bool Claimed() const { return claimed_; }

    const Item* RewardItem() const;

private:
    Referrals::Side ClaimSide() const {
        return wasInvitedByFriend ? Referrals::Side::Invited : Referrals::Side::Inviter;
    }
    void ShowReceived(int32_t amount);

    Handle<ItemView> view_;
    ScopedConnection clicked_;
    ScopedConnection hidden_;
    ShellContext* shell_ = nullptr;
    std::string receivedText_ = "Gems added to your wallet";
    LocalizedString receivedEntry_{"UI", "INVITE_CLAIM_RECEIVED"};
    ScopedConnection receivedConnection_;
    bool claimed_ = false;
};

}  // namespace plimsy

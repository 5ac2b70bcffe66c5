#include "shell/invite/ClaimInvitePopup.h"

#include "economy/CommerceMethods.h"
#include "economy/ItemCatalogue.h"
#include "economy/UserMethodsCommerceUser.h"
#include "platform/Log.h"
#include "runtime/Animation.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Text.h"
#include "shell/LocalizeText.h"
#include "shell/PopupClips.h"
#include "shell/PopupManager.h"
#include "shell/PopupParameters.h"
#include "shell/ShellContext.h"
#include "shell/ShellData.h"
#include "shell/ShippedData.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/invite/ClaimInviteTrigger.h"
#include "shell/shop/ClaimPopup.h"
#include "shell/shop/ItemView.h"
#include "state/UserMethods.h"

namespace plimsy {
namespace {

constexpr const char* kInvitedTitle = "A friend invited you to play!\n Claim your reward!";
constexpr const char* kFriendTitle = "A friend you invited has started playing!\n Claim your reward!";

}  // namespace

void ClaimInviteTrigger::RegisterKind() {
    PopupTriggerKinds::Register(ClaimInviteTrigger::kKind,
                                [](const std::string& name) { return std::make_shared<ClaimInviteTrigger>(name); });
}

const Item* ClaimInvitePopup::RewardItem() const {
    if (rewardItem) return rewardItem;
    // The session's one copy outlives every purchase that holds on to the item.
    return ShippedData::Current().items->Find(kRewardItemName);
}

Template ClaimInvitePopup::MakeTemplate() {
    return {std::string(kTemplateName), [](GameObject& root) {
                root.AddComponent<CanvasGroup>();
                root.AddComponent<Animation>();
                auto* popup = root.AddComponent<ClaimInvitePopup>();
                popup->inAnim = PopupClips::In();
                popup->outAnim = PopupClips::Out();

                GameObject* panel = ui::MakePanel(root, "Panel", {620, 760});
                Text* title = ui::Label(*panel, "Title", kInvitedTitle, 40, palette::Ink, {560, 140}, {0, 240});
                title->SetBold(true);
                popup->title = title;

                // The reward, tilted as it is on every reward card.
                GameObject* view = ui::Child(*panel, "ItemView", {0, 20});
                view->SetLocalRotation(-12);
                view->SetLocalScale(0.9f);
                // Stands in for the item until the reward item's own view is made.
                GameObject* picture = ui::Child(*view, "Picture");
                ui::AddImage(*picture, "board/gem", {200, 200});
                Text* amount = ui::Label(*view, "Amount", "x300", 56, palette::Ink, {260, 80}, {0, -150});
                amount->SetBold(true);
                popup->amountText = amount;
                popup->itemView = view;

                GameObject* claim = ui::MakeButton(*panel, "ClaimButton", ui::ButtonStyle::Primary, {440, 124},
                                                   {0, -260}, "Claim", "INVITE_CLAIM_BUTTON", 48);
                popup->button = claim->GetComponent<Button>();
            }};
}

void ClaimInvitePopup::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
    shell_ = container.Resolve<ShellContext>();
}

void ClaimInvitePopup::Setup(const std::shared_ptr<PopupParameters>& parameters) {
    BasePopup::Setup(parameters);
    if (Button* b = button.Get()) clicked_ = b->OnClick.Connect([this] { ClaimReward(); });
    receivedConnection_ = receivedEntry_.Subscribe([this](const std::string& text) {
        if (!text.empty()) receivedText_ = text;
    });
    UserMethods& user = UserMethods::Instance();
    wasInvitedByFriend = Referrals::SideToClaim(user.State()) == Referrals::Side::Invited;
    const char* key = wasInvitedByFriend ? "INVITE_CLAIM_INVITED_TITLE" : "INVITE_CLAIM_FRIEND_TITLE";
    if (Text* t = title.Get()) {
        t->SetText(wasInvitedByFriend ? kInvitedTitle : kFriendTitle);
        t->Owner().AddComponent<LocalizeText>("UI", key);
    }
    const int32_t amount = Referrals::Amount(ClaimSide());
    if (Text* a = amountText.Get()) a->SetText("x" + std::to_string(amount));
    GameObject* holder = itemView.Get();
    const Item* item = RewardItem();
    if (holder && item && !view_) {
        if (ItemView* made = InstantiateItem(*item, *holder)) {
            view_ = made;
            if (GameObject* picture = holder->FindChild("Picture")) picture->SetActive(false);
        }
    }
}

void ClaimInvitePopup::ClaimReward() {
    if (claimed_) return;
    UserMethods& user = UserMethods::Instance();
    const std::string ownId = user.User() ? user.User()->userId : std::string();
    // The record may have changed since the popup opened (a claim on another device).
    if (!Referrals::MayClaim(ClaimSide(), user.State(), ownId)) {
        if (PopupManager* m = popupManager.Get()) m->CloseCurrentPopup();
        return;
    }
    claimed_ = true;
    const int32_t amount = Referrals::Amount(ClaimSide());
    if (Text* a = amountText.Get()) a->SetText("x" + std::to_string(amount));
    Handle<ClaimInvitePopup> self(this);
    CommerceMethods& shop = commerce ? *commerce : CommerceMethods::Instance();
    Referrals::Current().Claim(ClaimSide(), RewardItem(), ownId, shop, std::make_shared<UserMethodsCommerceUser>(),
                               [self, amount](bool claimed) {
                                   ClaimInvitePopup* popup = self.Get();
                                   if (!popup) return;
                                   if (!claimed) {
                                       // Nothing was paid or marked: the button may be tried again.
                                       popup->claimed_ = false;
                                       return;
                                   }
                                   popup->ShowReceived(amount);
                               });
}

void ClaimInvitePopup::ShowReceived(int32_t amount) {
    PopupManager* m = popupManager.Get();
    if (!m) return;
    PopupTriggerPtr trigger = claimTrigger;
    std::shared_ptr<PopupParameters> parameters;
    if (ItemView* view = view_.Get()) {
        // The claim popup presents the reward's own view, carrying the amount as multiplier.
        view->SetMultiplier(amount);
        if (!trigger && shell_) trigger = shell_->popups.Find(ClaimPopup::kTriggerName);
        if (!trigger) trigger = ClaimPopup::MakeTrigger();
        auto claim = std::make_shared<ClaimPopupParameters>();
        claim->itemViews.emplace_back(view);
        parameters = claim;
    } else if (!trigger) {
        if (shell_) trigger = shell_->popups.Find("AlertTrigger");
        parameters = std::make_shared<AlertParameters>("+" + std::to_string(amount), receivedText_);
    }
    if (!trigger) {
        m->CloseCurrentPopup();
        return;
    }
    const BasePopup* shown = m->ShowPopup(trigger, parameters);
    if (!shown) {
        m->CloseCurrentPopup();
        return;
    }
    // The received-reward popup lets this one show through: the title would run into its
    // heading and the spent button would still look pressable, so only the amount stays.
    if (Text* t = title.Get()) t->Owner().SetActive(false);
    if (Button* b = button.Get()) b->Owner().SetActive(false);
    Handle<ClaimInvitePopup> self(this);
    hidden_ = m->OnPopupHidden.Connect([self, m] {
        ClaimInvitePopup* popup = self.Get();
        if (!popup) return;
        // The received-reward popup went; this one follows.
        popup->hidden_.Disconnect();
        m->ClosePopupInQueue(popup);
    });
}

}  // namespace plimsy

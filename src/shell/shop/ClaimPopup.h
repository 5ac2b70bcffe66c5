// Presents received items: each item view is moved into the popup and plays its leaving
// animation in turn, gems flying into a wallet indicator (the caller's, or the popup's own that
// first shows the balance without the reward). Bundles wait for a tap before their contents fly;
// a popup of deposits only closes by itself once its animations end.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "economy/EconomyTypes.h"
#include "platform/Signal.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"
#include "shell/PopupParameters.h"
#include "shell/shop/ItemView.h"
#include "shell/shop/WalletIndicator.h"

namespace plimsy {

class Button;
class Image;
class Item;
class CommerceMethods;
class PopupManager;
class Text;

struct ClaimPopupParameters : PopupParameters {
    // Presented in this order.
    std::vector<Handle<ItemView>> itemViews;
    // Where the currency flies; none: the popup's own indicator.
    Handle<plimsy::WalletIndicator> WalletIndicator;
    // Seconds before "tap to continue" fades in; negative: never.
    float showTapToCloseDelay = -1;
};

class ClaimPopup : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "ClaimPopup";
    static constexpr std::string_view kTriggerName = "ClaimPopupTrigger";
    static plimsy::Template MakeTemplate();
    // The trigger every screen shows the claim popup with (no shade tap: the popup's own
    // full-screen button takes the taps).
    static PopupTriggerPtr MakeTrigger();

    Handle<GameObject> parentTransform;
    Handle<plimsy::WalletIndicator> walletIndicator;  // its own
    BundleSlots bundleCellTransforms;
    Handle<Button> buttonClose;
    Handle<Text> tapToContinueText;
    // What the player got, by amount and picture ("+200" and a gem) or by name, under the title.
    Handle<GameObject> rewardLine;
    std::vector<Handle<Text>> rewardTexts;
    std::vector<Handle<Image>> rewardIcons;
    Handle<PopupManager> popupManager;
    std::shared_ptr<ClaimPopupParameters> claimPopupParameters;
    Handle<GameObject> originalParent;
    // Null: the process-wide commerce.
    CommerceMethods* commerce = nullptr;

    void Inject(const DiContainer& container) override;
    void Setup(const std::shared_ptr<PopupParameters>& parameters) override;
    void StartAnimation(std::vector<Handle<ItemView>> itemViews);
    void OnBackgroundClick();
    void ShowTapToClose();
    // Whoever closes the popup, the caller's indicator goes home first.
    void AnimateOut(std::function<void()> onComplete) override;

    // The indicator the currency flies to now.
    plimsy::WalletIndicator* ActiveIndicator() const { return indicator_.Get(); }

private:
    Task Present(std::vector<Handle<ItemView>> itemViews);
    void UpdateIndicators(CurrencyTypes currency);
    void ShowRewards();
    void AddReward(const Item& item, int32_t amount);
    void AnnounceBundleContents();
    static std::optional<CurrencyTypes> DepositCurrency(const Item* item);
    void ReturnIndicator();
    void Close();

    Handle<plimsy::WalletIndicator> indicator_;
    ScopedConnection clicked_;
    int originalSibling_ = 0;
    bool backgroundClicked_ = false;
    bool closed_ = false;
};

}  // namespace plimsy

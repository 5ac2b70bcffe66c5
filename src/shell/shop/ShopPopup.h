// The shop: the offers that may show, then the gem packs, over one scrolling list, with the
// shop's own wallet at the top. A purchase hands the bought item views to the claim popup; once
// that closes, the shop closes too. Leaving without buying offers the free-gems video instead
// (its trigger only opens when a video is ready). Gem packs are listed only when the store sells
// them; a shop without a store says so in one line instead of showing prices nobody can pay.
#pragma once

#include <string_view>
#include <vector>

#include "platform/Signal.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"
#include "shell/PopupTrigger.h"

namespace plimsy {

class Button;
class DepositItem;
class ItemView;
class OfferManager;
class PopupManager;
class ScrollList;
struct StoreAnswer;
class WalletIndicator;

class ShopPopup : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "ShopPopup";
    static constexpr std::string_view kTriggerName = "ShopTrigger";
    static plimsy::Template MakeTemplate();
    static PopupTriggerPtr MakeTrigger();

    std::vector<const DepositItem*> gemPacks;
    Template gemPackTemplate;
    Handle<GameObject> gemPackTransform;
    Handle<GameObject> offerTransform;
    Handle<WalletIndicator> walletIndicator;
    Handle<Button> closeButton;
    PopupTriggerPtr claimPopup;
    PopupTriggerPtr freeGemsPopup;
    Handle<PopupManager> popupManager;
    OfferManager* offerManager = nullptr;
    bool didPurchase = false;
    // Shown as a page of a screen rather than as a popup: no close button of its own.
    bool embedded = false;
    // Tells the player why a store purchase gave nothing yet (failed, or still pending).
    PopupTriggerPtr alertPopup;

    void Inject(const DiContainer& container) override;
    void OnPurchaseComplete(const std::vector<Handle<ItemView>>& itemViews);
    void AnimatePurchase(const std::vector<Handle<ItemView>>& itemViews);
    void ClosePopup();
    void OnStoreAnswer(const StoreAnswer& answer);

    size_t OfferCellCount() const;
    size_t GemPackCellCount() const;

protected:
    void Awake() override;

private:
    void Layout();

    Handle<ScrollList> list_;
    Handle<GameObject> content_;
    Handle<GameObject> gemSection_;
    std::vector<ScopedConnection> purchases_;
    ScopedConnection closeClicked_;
    ScopedConnection hidden_;
};

}  // namespace plimsy

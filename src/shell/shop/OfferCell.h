// A discounted offer in the shop: title, description or countdown, the discount badge, one slot
// per item it sells, and the buy button. A bought offer reports its item views for the claim
// popup; a limited offer's countdown starts the first time its cell is shown.
#pragma once

#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "state/OfferData.h"

namespace plimsy {

class CommerceMethods;
class ItemView;
class OfferCellItem;
class OfferConfig;
class PurchaseButton;
class Text;

class OfferCell : public Component {
public:
    static constexpr float kWidth = 680;
    // offer_cell_large: the starter pack's tall cell; anything else the compact one.
    static Template MakeTemplate(const std::string& name);
    static float HeightOf(const std::string& templateName);

    std::vector<Handle<GameObject>> itemTransform;  // the item slots
    Handle<PurchaseButton> purchaseButton;
    Handle<Text> title;
    Handle<Text> subtitle;
    Template offerItemCell;
    Handle<GameObject> badge;
    Handle<Text> badgeText;
    Handle<Text> countdown;
    const OfferConfig* offerConfig = nullptr;
    std::vector<Handle<OfferCellItem>> offerCells;
    Signal<const std::vector<Handle<ItemView>>&> OnPurchaseComplete;
    std::string localisedPrefix;
    OfferData offerData;
    // Null: the session's commerce.
    CommerceMethods* commerce = nullptr;

    void Setup(const OfferConfig& config, bool hideItemAmount);
    void OnPurchase(bool success);

    // "47:59:12" (hours may exceed a day); a past end shows 00:00:00.
    static std::string FormatTimeLeft(DateTime end, DateTime now);

protected:
    void Update() override;

private:
    CommerceMethods& Commerce() const;
    void ShowCountdown();

    ScopedConnection purchased_;
    bool counting_ = false;
    int64_t shownSecond_ = -1;
};

}  // namespace plimsy

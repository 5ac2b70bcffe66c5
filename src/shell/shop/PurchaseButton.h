// The buy button of a shop cell: shows the item's price and buys one unit through the commerce
// layer, the only place balances change. An unaffordable item is refused at once and nothing
// changes; the button shakes so the tap is not lost on the player.
#pragma once

#include <functional>
#include <string>

#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"

namespace plimsy {

class Button;
class CommerceMethods;
class Item;
class ItemView;
class Text;

class PurchaseButton : public Component {
public:
    PurchaseButton() { SetWantsUpdate(false); }

    static constexpr float kWidth = 210;
    static constexpr float kHeight = 92;
    // A green pill with the currency icon and the price.
    static GameObject* Create(GameObject& parent, std::string name, Vec2 position);

    Handle<Text> buyText;
    Handle<GameObject> iconTransform;
    Handle<Button> button;
    const Item* itemToPurchase = nullptr;
    const Item* item = nullptr;
    Signal<bool> OnPurchaseComplete;
    bool UpdateWallets = true;
    Handle<ItemView> itemView;
    // Null: the session's commerce.
    CommerceMethods* commerce = nullptr;
    // Set for an item sold for real money: the store takes the payment and the grant (the
    // button only reports the outcome), never the gem wallet.
    std::function<void(std::function<void(bool)>)> payment;

    void Setup(const Item& item);
    // A real-money item: the store's price text, no currency icon.
    void ShowStorePrice(const std::string& text);
    void OnClickPurchase();

protected:
    void Awake() override;

private:
    CommerceMethods& Commerce() const;
    ScopedConnection clicked_;
};

}  // namespace plimsy

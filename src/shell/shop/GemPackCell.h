// One gem pack in the shop's list: the pack's picture and amount and its store price. The store
// takes the payment; a paid pack reports its item view so the shop can fly the gems into its
// wallet, and every other answer goes to OnStoreAnswer for the shop to tell the player.
#pragma once

#include <vector>

#include "platform/Store.h"

#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"

namespace plimsy {

class DepositItem;
class ItemView;
class PurchaseButton;
class Text;
class WalletIndicator;

class GemPackCell : public Component {
public:
    GemPackCell() { SetWantsUpdate(false); }

    static constexpr float kWidth = 680;
    static constexpr float kHeight = 150;
    static Template MakeTemplate();

    Handle<GameObject> itemTransform;
    Handle<PurchaseButton> purchaseButton;
    Handle<Text> title;
    Handle<GameObject> line;
    const DepositItem* item = nullptr;
    Handle<plimsy::ItemView> itemView;
    Handle<plimsy::WalletIndicator> walletIndicator;
    Signal<const std::vector<Handle<plimsy::ItemView>>&> OnPurchaseComplete;
    Signal<const StoreAnswer&> OnStoreAnswer;

    void Setup(const DepositItem& item, bool lastCell, plimsy::WalletIndicator* walletIndicator);
    void OnPurchase(bool success);
    void HideLine();

private:
    ScopedConnection purchased_;
    // One payment at a time: a second tap while the store asks is not a second purchase.
    bool paying_ = false;
};

}  // namespace plimsy

#include "shell/shop/ShopScreens.h"

#include "runtime/GameObject.h"
#include "runtime/Runtime.h"
#include "shell/DiContainer.h"
#include "shell/PopupCatalogue.h"
#include "shell/shop/ClaimPopup.h"
#include "shell/shop/ShopPopup.h"
#include "shell/shop/ShopServices.h"
#include "shell/shop/WalletIndicator.h"
#include "platform/Session.h"

namespace plimsy {

namespace {

struct ShopTriggerSlotOf {
    PopupTriggerPtr trigger;
};

PopupTriggerPtr& ShopTriggerSlot() { return GameSession::Current().Get<ShopTriggerSlotOf>().trigger; }

}  // namespace

void ShopScreens::AddTriggers(PopupCatalogue& popups) {
    if (!popups.Find(ShopPopup::kTriggerName)) popups.Add(ShopPopup::MakeTrigger());
    if (!popups.Find(ClaimPopup::kTriggerName)) popups.Add(ClaimPopup::MakeTrigger());
    ShopTriggerSlot() = popups.Find(ShopPopup::kTriggerName);
}

PopupTriggerPtr ShopScreens::ShopTrigger() { return ShopTriggerSlot(); }

WalletIndicator* ShopScreens::AddWalletIndicator(GameObject& parent, Vec2 position, const DiContainer* container) {
    ShopServices::EnsureShipped();
    const Template tmpl = WalletIndicator::MakeTemplate();
    GameObject* o = container ? container->Instantiate(tmpl, &parent) : parent.GetRuntime().Instantiate(tmpl, &parent);
    o->SetLocalPosition(position);
    auto* w = o->GetComponent<WalletIndicator>();
    if (!w->offerManager)
        if (ShopServices* shop = ShopServices::Current()) w->offerManager = &shop->Offers();
    return w;
}

}  // namespace plimsy

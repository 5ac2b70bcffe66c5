#include "shell/shop/PurchaseButton.h"

#include "economy/CommerceMethods.h"
#include "economy/Item.h"
#include "runtime/Button.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "runtime/Tween.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/shop/ItemView.h"

namespace plimsy {

GameObject* PurchaseButton::Create(GameObject& parent, std::string name, Vec2 position) {
    GameObject* o = ui::MakeButton(parent, std::move(name), ui::ButtonStyle::Primary, {kWidth, kHeight}, position, "");
    auto* purchase = o->AddComponent<PurchaseButton>();
    purchase->button = o->GetComponent<Button>();
    GameObject* icon = ui::Child(*o, "Icon", {-kWidth / 2 + 44, 4});
    icon->SetLocalScale(0.55f);
    purchase->iconTransform = icon;
    Text* label = ui::Label(*o, "Price", "", 40, palette::OnButton, {kWidth - 70, kHeight}, {24, 4});
    label->SetBold(true);
    purchase->buyText = label;
    return o;
}

CommerceMethods& PurchaseButton::Commerce() const { return commerce ? *commerce : CommerceMethods::Instance(); }

void PurchaseButton::Awake() {
    if (Button* b = button.Get()) clicked_ = b->OnClick.Connect([this] { OnClickPurchase(); });
    if (itemToPurchase) Setup(*itemToPurchase);
}

void PurchaseButton::Setup(const Item& newItem) {
    item = &newItem;
    if (GameObject* slot = iconTransform.Get()) {
        for (size_t i = slot->ChildCount(); i-- > 0;) GetRuntime().Destroy(slot->Child(i));
        if (const CurrencyItem* currency = newItem.DefaultBuyPrice().CurrencyItem) InstantiateItem(*currency, *slot);
        slot->SetActive(true);
    }
    if (Text* t = buyText.Get()) {
        t->SetText(std::to_string(newItem.DefaultPrice()));
        t->Owner().SetLocalPosition({24, t->Owner().LocalPosition().y});
    }
}

void PurchaseButton::ShowStorePrice(const std::string& text) {
    if (GameObject* slot = iconTransform.Get()) slot->SetActive(false);
    if (Text* t = buyText.Get()) {
        t->SetText(text);
        t->Owner().SetLocalPosition({0, t->Owner().LocalPosition().y});
    }
}

void PurchaseButton::OnClickPurchase() {
    if (!item) return;
    if (payment) {
        Handle<PurchaseButton> me(this);
        payment([me](bool success) {
            if (PurchaseButton* b = me.Get()) b->OnPurchaseComplete(success);
        });
        return;
    }
    CommerceMethods& c = Commerce();
    if (!c.CanAffordItem(*item)) {
        Tween::KillTweensOf(GetRuntime(), Owner(), true);
        const Vec2 home = Owner().LocalPosition();
        TweenSequence::Create(GetRuntime())
            .Append(Tween::MoveLocalX(Owner(), home.x - 12, 0.05f))
            .Append(Tween::MoveLocalX(Owner(), home.x + 12, 0.1f))
            .Append(Tween::MoveLocalX(Owner(), home.x, 0.05f))
            .SetLink(Owner());
        OnPurchaseComplete(false);
        return;
    }
    Handle<PurchaseButton> me(this);
    c.PurchaseItem(*item, 1, UpdateWallets, [me](bool success) {
        if (PurchaseButton* b = me.Get()) b->OnPurchaseComplete(success);
    });
}

}  // namespace plimsy

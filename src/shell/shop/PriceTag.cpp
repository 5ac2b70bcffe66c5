#include "shell/shop/PriceTag.h"

#include "economy/Item.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "shell/shop/ItemTexts.h"
#include "shell/shop/ItemView.h"

namespace plimsy {

namespace {

void ShowCurrency(GameObject& slot, const Item& item) {
    for (size_t i = slot.ChildCount(); i-- > 0;) slot.GetRuntime().Destroy(slot.Child(i));
    if (const CurrencyItem* currency = item.DefaultBuyPrice().CurrencyItem) InstantiateItem(*currency, slot);
    slot.SetActive(true);
}

}  // namespace

void PriceTag::Setup(const Item& item) {
    if (GameObject* slot = currencyTransform.Get()) ShowCurrency(*slot, item);
    if (Text* p = price.Get()) {
        p->Owner().SetActive(true);
        p->SetText(std::to_string(item.DefaultPrice()));
    }
    if (Text* c = centerPrice.Get()) c->Owner().SetActive(false);
}

void PriceTag::Setup(const std::string& amount) {
    if (Text* c = centerPrice.Get()) {
        c->Owner().SetActive(true);
        c->SetText(amount);
    }
    if (Text* p = price.Get()) p->Owner().SetActive(false);
    if (GameObject* slot = currencyTransform.Get()) slot->SetActive(false);
    isFree_ = false;
}

void PriceTag::ShowAsFree() {
    if (GameObject* slot = currencyTransform.Get()) slot->SetActive(false);
    if (Text* p = price.Get()) p->Owner().SetActive(false);
    if (Text* c = centerPrice.Get()) {
        c->Owner().SetActive(true);
        c->SetText("Free");
        ItemTexts::ShowEntry(*c, freeText);
    }
    isFree_ = true;
}

}  // namespace plimsy

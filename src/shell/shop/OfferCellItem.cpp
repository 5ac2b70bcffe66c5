#include "shell/shop/OfferCellItem.h"

#include "economy/Item.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "shell/shop/ItemTexts.h"
#include "shell/shop/ItemView.h"

namespace plimsy {

void OfferCellItem::Setup(const Item& item, bool hideText, int32_t multiplier) {
    if (Text* t = title.Get()) {
        t->Owner().SetActive(!hideText);
        ItemTexts::ShowEmbeddedTitle(*t, item, multiplier);
    }
    if (plimsy::ItemView* previous = itemView_.Get()) GetRuntime().Destroy(&previous->Owner());
    GameObject* cell = offerItemCell.Get() ? offerItemCell.Get() : &Owner();
    plimsy::ItemView* view = InstantiateItem(item, *cell);
    // The view's amount is what arrives, so the claim popup flies the right number of gems.
    view->SetMultiplier(multiplier);
    itemView_ = view;
}

}  // namespace plimsy

// One item slot of an offer cell: the item's view and, unless hidden, its amount.
#pragma once

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"

namespace plimsy {

class Item;
class ItemView;
class Text;

class OfferCellItem : public Component {
public:
    OfferCellItem() { SetWantsUpdate(false); }

    Handle<Text> title;
    Handle<GameObject> offerItemCell;

    plimsy::ItemView* ItemView() const { return itemView_.Get(); }

    // multiplier: the content's count within a bundle.
    void Setup(const Item& item, bool hideText, int32_t multiplier = 1);

private:
    Handle<plimsy::ItemView> itemView_;
};

}  // namespace plimsy

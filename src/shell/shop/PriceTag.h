// A price as the shop shows it: the currency's icon beside the amount, a centred text instead
// (a store price, a plain amount), or the localised "Free".
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"

namespace plimsy {

class Item;
class Text;

class PriceTag : public Component {
public:
    PriceTag() { SetWantsUpdate(false); }

    Handle<Text> price;
    Handle<GameObject> currencyTransform;
    Handle<Text> centerPrice;
    std::string freeText = "PRICE_FREE";  // entry of the "Shop" table

    bool IsFree() const { return isFree_; }

    void Setup(const Item& item);
    void Setup(const std::string& amount);
    void ShowAsFree();

private:
    bool isFree_ = false;
};

}  // namespace plimsy

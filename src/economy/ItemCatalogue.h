// The shipped items (data/economy/items.json), by asset name. The file is an object with an
// "items" list; each entry has "class" (CurrencyItem, DepositItem, BadgeItem, BundleItem,
// AdFreeItem, HintItem or Item), "name", and the record's own field names as keys; references to
// other items are their names. Everything is checked on load, so a loaded catalogue never
// fails later: a problem throws DataError naming the item.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Item.h"

namespace plimsy {

class ItemCatalogue {
public:
    static constexpr const char* kFileName = "items.json";

    // source names the input in error messages.
    static ItemCatalogue Parse(std::string_view json, const std::string& source = kFileName);
    static ItemCatalogue Load(const std::string& path);
    // data/economy/items.json of the shipped data.
    static ItemCatalogue LoadShipped();

    const Item* Find(std::string_view name) const;
    // The item, or DataError naming the missing one.
    const Item& Get(std::string_view name) const;
    template <class T>
    const T* FindAs(std::string_view name) const {
        return dynamic_cast<const T*>(Find(name));
    }
    const std::vector<const Item*>& All() const { return order_; }
    // The currency item of a currency (each currency has exactly one).
    const CurrencyItem* Currency(CurrencyTypes currency) const;

    // The names the game's screens and services take their items by.
    static constexpr const char* kWelcomeItem = "welcome_gems";
    static constexpr const char* kHintItem = "hint_one_tile";
    static constexpr const char* kBonusWordGem = "bonus_word_gem";

private:
    // Parse without the source name in front of its errors.
    static ItemCatalogue ParseItems(std::string_view json);

    std::map<std::string, std::unique_ptr<Item>, std::less<>> items_;
    std::vector<const Item*> order_;
};

}  // namespace plimsy

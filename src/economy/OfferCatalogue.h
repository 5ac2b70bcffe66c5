// The shipped offers (data/economy/offers.json): an object with an "offers" list in shop order;
// each entry has "class" (OfferConfig or StarterPackOfferConfig) and the record's field names as
// keys, with "itemToSell" naming an item of the item catalogue. Checked on load: a problem
// throws DataError naming the offer.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ItemCatalogue.h"
#include "OfferConfig.h"

namespace plimsy {

class OfferCatalogue {
public:
    static constexpr const char* kFileName = "offers.json";

    static OfferCatalogue Parse(std::string_view json, const ItemCatalogue& items,
                                const std::string& source = kFileName);
    static OfferCatalogue Load(const std::string& path, const ItemCatalogue& items);
    static OfferCatalogue LoadShipped(const ItemCatalogue& items);

    // In file order: the OfferManager's active offers.
    std::vector<const OfferConfig*> Offers() const;
    const OfferConfig* Find(std::string_view id) const;

private:
    std::vector<std::unique_ptr<OfferConfig>> offers_;
};

}  // namespace plimsy

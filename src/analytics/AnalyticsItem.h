// What the reports say about an item: the analytics layer sits below the economy, so the
// economy describes its items in these plain terms (Item::ForAnalytics).
#pragma once

#include <cstdint>
#include <string>

namespace plimsy {

struct AnalyticsItem {
    std::string name;          // the item's asset name (the resource item id)
    std::string itemType;      // the name of its ItemTypes value
    std::string currency;      // the name of the CurrencyTypes value of its default price
    int32_t defaultPrice = 0;  // its default price
};

// An advertising placement as the reports need it.
struct AdPlacement {
    std::string name;       // the placement's name
    std::string adNetwork;  // the mediation service's name; reported in lower case
};

}  // namespace plimsy

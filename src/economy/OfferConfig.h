// A shop offer (catalogue data, data/economy/offers.json): an item sold at a discount, either
// always available or limited to a number of hours from the moment the player first sees it,
// and to a number of purchases. The player's progress through an offer is its OfferData
// record in UserState.Offers, kept by CommerceMethods; these rules only read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Item.h"

namespace plimsy {

struct UserState;

class OfferConfig {
public:
    virtual ~OfferConfig() = default;

    std::string id;
    ItemTextRef titleLoc;
    std::optional<ItemTextRef> descriptionLoc;
    std::optional<ItemTextRef> badgeLoc;
    const Item* itemToSell = nullptr;
    float percentageOff = 0.7f;
    bool alwaysAvailable = false;
    int32_t duration = 0;  // hours
    int32_t priority = 0;  // negative: after the other cells
    std::string offerCellTemplate;
    int32_t purchaseAmount = 1;
    bool showBadge = true;

    virtual bool IsValidToShow(const UserState& user) const;
    virtual bool CanShowBadge(const UserState& user) const;
    bool ShowDurationTime() const { return !alwaysAvailable; }
    bool AlreadyPurchased(const UserState& user) const;
    // Against the local clock.
    bool HasExpired(const UserState& user) const;
};

// The starter pack: also gated by remote configuration and by the player's completed levels.
class StarterPackOfferConfig : public OfferConfig {
public:
    bool IsValidToShow(const UserState& user) const override;
    bool CanShowBadge(const UserState& user) const override;
};

}  // namespace plimsy

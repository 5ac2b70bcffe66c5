// The offers of the game, in shop order, and the two questions the shop and the wallet
// indicator ask of them: which offers to activate, and whether the sale badge lights.
#pragma once

#include <memory>
#include <vector>

#include "CommerceMethods.h"
#include "OfferConfig.h"

namespace plimsy {

class OfferManager {
public:
    OfferManager(std::vector<const OfferConfig*> activeOffers, CommerceMethods& commerce,
                 std::shared_ptr<CommerceUserService> user);

    const std::vector<const OfferConfig*>& ActiveOffers() const { return activeOffers_; }
    // When the scene starts: now when signed in, otherwise on each sign-in.
    void Start();
    void TryTriggerOffer();
    bool CanShowOfferBadge() const;

private:
    std::vector<const OfferConfig*> activeOffers_;
    CommerceMethods& commerce_;
    std::shared_ptr<CommerceUserService> user_;
    ScopedConnection signedIn_;
};

}  // namespace plimsy

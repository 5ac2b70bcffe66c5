#include "OfferManager.h"

#include "state/UserState.h"

namespace plimsy {

OfferManager::OfferManager(std::vector<const OfferConfig*> activeOffers, CommerceMethods& commerce,
                           std::shared_ptr<CommerceUserService> user)
    : activeOffers_(std::move(activeOffers)), commerce_(commerce), user_(std::move(user)) {}

void OfferManager::Start() {
    if (user_->IsLoggedIn()) {
        TryTriggerOffer();
    } else {
        signedIn_ = user_->SubscribeSignedIn([this] { TryTriggerOffer(); });
    }
}

void OfferManager::TryTriggerOffer() {
    for (const OfferConfig* offer : activeOffers_)
        if (offer->IsValidToShow(user_->State())) commerce_.ActivateOffer(*offer);
}

bool OfferManager::CanShowOfferBadge() const {
    const UserState& state = user_->State();
    for (const OfferConfig* offer : activeOffers_) {
        if (!offer->CanShowBadge(state)) continue;
        auto it = state.Offers.find(offer->id);
        if (it != state.Offers.end() && !it->second.badgeShown) return true;
    }
    return false;
}

}  // namespace plimsy

#include "OfferConfig.h"

#include "platform/DateTime.h"
#include "state/RemoteConfigs.h"
#include "state/UserState.h"

namespace plimsy {

bool OfferConfig::HasExpired(const UserState& user) const {
    auto it = user.Offers.find(id);
    return it != user.Offers.end() && !it->second.endDate.IsMin() && Clock::Now() > it->second.endDate;
}

bool OfferConfig::AlreadyPurchased(const UserState& user) const {
    auto it = user.Offers.find(id);
    return it != user.Offers.end() && it->second.purchased >= purchaseAmount;
}

bool OfferConfig::IsValidToShow(const UserState& user) const {
    // An offer with no item to sell has nothing to show.
    if (!itemToSell || !itemToSell->CanBePurchased(user)) return false;
    if (alwaysAvailable) return true;
    return !HasExpired(user) && !AlreadyPurchased(user);
}

bool OfferConfig::CanShowBadge(const UserState&) const { return showBadge; }

bool StarterPackOfferConfig::IsValidToShow(const UserState& user) const {
    return OfferConfig::IsValidToShow(user) && RemoteConfigs::GetOnOff(RemoteConfigs::StarterPackOfferActive) &&
           user.LevelsCompleted >= RemoteConfigs::GetInteger(RemoteConfigs::StarterPackLevelsPlayed);
}

bool StarterPackOfferConfig::CanShowBadge(const UserState& user) const {
    return showBadge && IsValidToShow(user) &&
           user.LevelsCompleted >= RemoteConfigs::GetInteger(RemoteConfigs::StarterPackBadgeLevelsPlayed);
}

}  // namespace plimsy

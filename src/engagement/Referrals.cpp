#include "Referrals.h"

#include <set>
#include <utility>

#include "economy/CommerceMethods.h"
#include "platform/Log.h"
#include "platform/Session.h"
#include "state/RemoteConfigs.h"
#include "state/UserState.h"

namespace plimsy {

Referrals& Referrals::Current() { return GameSession::Current().Get<Referrals>(); }

bool Referrals::HasBeenInvited(const UserState& state) {
    return state.ReferredByUser && !state.ReferredByUser->empty() && state.ReferredByUser->rfind("claimed", 0) != 0;
}

int Referrals::DistinctFriends(const UserState& state, const std::string& ownUserId) {
    std::set<std::string> friends(state.ReferredFriends.begin(), state.ReferredFriends.end());
    friends.erase(ownUserId);
    friends.erase(std::string());
    return static_cast<int>(friends.size());
}

bool Referrals::HasInvitedFriend(const UserState& state, const std::string& ownUserId) {
    const int entries = static_cast<int>(state.ReferredFriends.size());
    return state.RewardClaimed < entries && state.RewardClaimed < DistinctFriends(state, ownUserId);
}

bool Referrals::MayClaim(Side side, const UserState& state, const std::string& ownUserId) {
    return side == Side::Invited ? HasBeenInvited(state) : HasInvitedFriend(state, ownUserId);
}

int32_t Referrals::Amount(Side side) {
    return RemoteConfigs::GetInteger(side == Side::Invited ? RemoteConfigs::InviteFriendsReceiverAmount
                                                           : RemoteConfigs::InviteFriendsReferrerAmount);
}

void Referrals::Claim(Side side, const Item* item, const std::string& ownUserId, CommerceMethods& commerce,
                      std::shared_ptr<CommerceUserService> user, Done done) {
    const auto refuse = [&done] {
        if (done) done(false);
    };
    if (*claiming_ || !user || !MayClaim(side, user->State(), ownUserId)) return refuse();
    if (!item) {
        Log::Error(std::string("Invitation reward: no reward item ") + kRewardItemName);
        return refuse();
    }
    *claiming_ = true;
    commerce.PurchaseItem(*item, Amount(side), true,
                          [side, user, claiming = claiming_, done = std::move(done)](bool succeeded) {
                              *claiming = false;
                              if (!succeeded) {
                                  Log::Error("Invitation reward: the reward could not be granted");
                                  if (done) done(false);
                                  return;
                              }
                              UserState& state = user->State();
                              if (side == Side::Invited)
                                  state.ReferredByUser = std::string(kClaimedPrefix) +
                                                         state.ReferredByUser.value_or("");
                              else state.RewardClaimed += 1;
                              user->UpdateUserState(true, {});
                              if (done) done(true);
                          });
}

}  // namespace plimsy

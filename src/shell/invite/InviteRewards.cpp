#include "shell/invite/InviteRewards.h"

#include <set>

#include "state/UserState.h"

namespace plimsy {

bool InviteRewards::HasBeenInvited(const UserState& state) {
    return state.ReferredByUser && !state.ReferredByUser->empty() && state.ReferredByUser->rfind("claimed", 0) != 0;
}

int InviteRewards::DistinctFriends(const UserState& state, const std::string& ownUserId) {
    std::set<std::string> friends(state.ReferredFriends.begin(), state.ReferredFriends.end());
    friends.erase(ownUserId);
    friends.erase(std::string());
    return static_cast<int>(friends.size());
}

bool InviteRewards::HasInvitedFriend(const UserState& state, const std::string& ownUserId) {
    const int entries = static_cast<int>(state.ReferredFriends.size());
    return state.RewardClaimed < entries && state.RewardClaimed < DistinctFriends(state, ownUserId);
}

}  // namespace plimsy

// Whether an invitation reward is waiting in a player record, for either side: the invited
// friend's welcome reward, or the inviter's reward for a friend who arrived.
#pragma once

#include <string>

namespace plimsy {

struct UserState;

class InviteRewards {
public:
    // ReferredByUser holds an inviter's id that has not been marked claimed.
    static bool HasBeenInvited(const UserState& state);
    // Fewer rewards claimed than friends listed, counting each friend once and never the
    // player's own id.
    static bool HasInvitedFriend(const UserState& state, const std::string& ownUserId);
    static int DistinctFriends(const UserState& state, const std::string& ownUserId);

    static constexpr const char* kClaimedPrefix = "claimed_";
};

}  // namespace plimsy

#include "shell/invite/ClaimInviteTrigger.h"

#include "engagement/Referrals.h"
#include "state/UserMethods.h"

namespace plimsy {

bool ClaimInviteTrigger::IsConditionsMet() {
    UserMethods& user = UserMethods::Instance();
    if (!user.Instantiated()) return false;
    const UserState& state = user.State();
    const std::string ownId = user.User() ? user.User()->userId : std::string();
    return Referrals::HasBeenInvited(state) || Referrals::HasInvitedFriend(state, ownId);
}

}  // namespace plimsy

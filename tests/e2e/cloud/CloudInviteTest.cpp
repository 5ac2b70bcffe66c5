// Two players and an operator against one plimsy-cloud on a loopback port: A starts, B opens
// A's invitation link on a brand-new account and claims the welcome reward, A starts again and
// finds B among its friends with a reward to claim. The reward amounts are set by the operator
// with `plimsy-cloud config set`, so the claim popups showing them proves the games read the
// server's configuration. A also opens its own link, which must change nothing.
#include <gtest/gtest.h>

#include "CloudSessionSupport.h"

namespace {

using namespace plimsy::e2e;

class CloudInviteSession : public CloudGameSession {
protected:
    CloudInviteSession() : CloudGameSession("cloud_invite") {}
};

// The claim popup's button, once the popup has come in.
const std::string kClaim =
    "wait 1\n"
    "tap 375 927\n";

TEST_F(CloudInviteSession, FriendJoinsThroughTheLinkAndBothClaimTheOperatorsAmounts) {
    CloudServer server(work_ / "server");
    ASSERT_NE(server.Port(), 0) << server.Log();
    ASSERT_EQ(server.Operator({"config", "set", "invite_friend_receiver_amount", "450"}), 0);
    ASSERT_EQ(server.Operator({"config", "set", "invite_friend_referrer_amount", "650"}), 0);

    ASSERT_NO_FATAL_FAILURE(Play(server, "A", "a_first", kFirstStart + "wait 2\nexpect-no-popup\nquit\n"));
    const std::string a = UserId("A");
    ASSERT_FALSE(a.empty());
    const std::string link = server.Url() + "/?invitedby=" + a;

    ASSERT_NO_FATAL_FAILURE(Play(server, "B", "b_invited",
                                 kFirstStart + "expect-record ReferredByUser \"" + a + "\" within 10\n" +
                                     "expect-popup ClaimInvitePopup within 10\n"
                                     "expect-text x450 within 2\n" +
                                     kClaim + "expect-record ReferredByUser \"claimed_" + a + "\" within 5\n" +
                                     "expect-record GemWalletAmount 750 within 5\n"
                                     "wait 1\nquit\n",
                                 {"--open-link", link}));
    const std::string b = UserId("B");
    ASSERT_FALSE(b.empty());

    // A opens its own link on this start: no reward to self.
    ASSERT_NO_FATAL_FAILURE(Play(server, "A", "a_rewarded",
                                 "expect-scene MainScene within 15\n"
                                 "expect-record ReferredFriends [\"" +
                                     b + "\"] within 10\n" +
                                     "expect-popup ClaimInvitePopup within 10\n"
                                     "expect-text x650 within 2\n" +
                                     kClaim + "expect-record RewardClaimed 1 within 5\n" +
                                     "wait 2\n"
                                     "expect-record ReferredByUser null\n"
                                     "quit\n",
                                 {"--open-link", link}));
}

}  // namespace

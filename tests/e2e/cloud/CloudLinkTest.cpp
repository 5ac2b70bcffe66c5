// A player links an identity early on and finds the progress again on another device, both
// games against one plimsy-cloud on a loopback port. A completes the first level (so the
// record is far below the cloud-write throttle) and links Google as a test user; B, a new
// player on a fresh folder, links the same identity, is offered A's progress and keeps it.
#include <gtest/gtest.h>

#include "CloudSessionSupport.h"

namespace {

using namespace plimsy::e2e;

class CloudLinkSession : public CloudGameSession {
protected:
    CloudLinkSession() : CloudGameSession("cloud_link") {}
};

// From the main view: the save-progress screen and a Google sign-in as the test user Ann.
const std::string kLinkAnn =
    "expect-no-popup within 5\n"
    "tap-button SaveProgressButton within 5\n"
    "expect-popup SaveProgressPopup within 3\n"
    "wait 1\n"
    "tap-button GoogleLinkButton within 3\n"
    "expect-popup TestIdentityPopup within 3\n"
    "wait 1\n"
    "tap-button AnnButton within 3\n";

TEST_F(CloudLinkSession, ProgressLinkedOnLevelTwoIsFoundOnASecondDevice) {
    CloudServer server(work_ / "server", {"--test-identity"});
    ASSERT_NE(server.Port(), 0) << server.Log();

    ASSERT_NO_FATAL_FAILURE(Play(server, "A", "a_level_one",
                                 kFirstStart + "wait 1\n"
                                               "tap-button PlayButton within 5\n"
                                               "expect-scene GameScene within 10\n"
                                               "wait 2\n"
                                               "trace-word rest\n"
                                               "expect-popup LevelCompletePopup within 6\n"
                                               // The first level's counters come with the brilliance introduction.
                                               "expect-popup BrillianceIntroPopup within 10\n"
                                               "wait 1\n"
                                               "tap-button OkButton within 5\n"
                                               "expect-popup LevelCompletePopup within 3\n"
                                               "expect-text Tap to continue within 10\n"
                                               "wait 4\n"
                                               "tap 375 933\n"
                                               "expect-text Level 2 within 10\n"
                                               "expect-record CoreGameState.TotalLevelsPlayed 1\n"
                                               "expect-record GemWalletAmount 300\n"
                                               "wait 1\n"
                                               "quit\n"));
    ASSERT_NO_FATAL_FAILURE(Play(server, "A", "a_link",
                                 "expect-scene MainScene within 15\n" + kLinkAnn +
                                     "expect-popup SuccessLinkServicePopup within 10\n"
                                     "expect-text \"Progress saved\" within 2\n"
                                     "wait 1\n"
                                     "tap-button OkButton within 3\n"
                                     "expect-no-popup within 3\n"
                                     "quit\n"));
    const std::string a = UserId("A");
    ASSERT_FALSE(a.empty());

    // B's own record: a new player on level 1 with a welcome gift A never had (the operator
    // changed it meanwhile). Keeping the saved progress of the merge screen makes A's record
    // B's, from the restart on.
    ASSERT_EQ(server.Operator({"config", "set", "gems_on_startup", "120"}), 0);
    ASSERT_NO_FATAL_FAILURE(Play(server, "B", "b_link",
                                 kFirstStart + "expect-record GemWalletAmount 120 within 5\n" +
                                     "expect-record CoreGameState.TotalLevelsPlayed 0\n" + kLinkAnn +
                                     "expect-popup MergeAccountPopup within 10\n"
                                     "expect-text \"Level 2\" within 2\n"
                                     "expect-text 300 within 2\n"
                                     "wait 1\n"
                                     "tap-button SavedState within 3\n"
                                     "tap-button ConfirmButton within 3\n"
                                     "expect-scene MainScene within 15\n"
                                     "expect-record CoreGameState.TotalLevelsPlayed 1 within 5\n"
                                     "expect-record GemWalletAmount 300\n"
                                     "wait 2\n"
                                     "quit\n"));
    EXPECT_EQ(UserId("B"), a);
}

}  // namespace

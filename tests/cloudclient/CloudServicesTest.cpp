// The platform services over the cloud client against the real backend: an operator's value
// reaching the game's remote configuration reads (and a failed fetch keeping the defaults), the
// pack counter document with and without counts, and the invitation link.
#include <gtest/gtest.h>

#include "CloudClientTestSupport.h"
#include "server/CloudBackend.h"
#include "server/JsonLog.h"
#include "services/cloud/CloudClient.h"
#include "services/cloud/CloudDocumentDatabase.h"
#include "services/cloud/CloudRemoteConfig.h"
#include "services/cloud/HttpTransport.h"
#include "services/cloud/InProcessTransport.h"
#include "state/RemoteConfigs.h"
#include "state/ServerCode/Counter.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

const std::string kKey = "0123456789abcdef0123456789abcdef-services-key";

class CloudServicesTest : public ::testing::Test {
protected:
    ScopedSession session_;
    void SetUp() override {
        cloud::JsonLog::SetLevel(cloud::JsonLog::Level::Error);
        backend = InProcessTransport::OpenBackend((folder.Path() / "store").string(), kKey, false, false);
        client = std::make_shared<CloudClient>(std::make_shared<InProcessTransport>(backend), frames,
                                               (folder.Path() / CloudClient::SessionFileName()).string());
    }
    void TearDown() override {
        frames.RunUntil([&] { return client->Pending() == 0; });
        frames.Drain();
    }
    void SignIn() {
        bool done = false;
        client->SignIn([&](std::optional<CloudAccount> account) {
            ASSERT_TRUE(account);
            done = true;
        });
        ASSERT_TRUE(frames.RunUntil([&] { return done; }));
    }
    // Registers the defaults, fetches and activates, as start-up does.
    void StartRemoteConfig(std::shared_ptr<IRemoteConfig> service) {
        RemoteConfigs::Install(std::move(service));
        RemoteConfigs::RegisterDefaults();
        RemoteConfigs::FetchDataAsync();
        ASSERT_TRUE(frames.RunUntil([] { return RemoteConfigs::RemoteConfigReceived(); }));
    }

    test::FrameQueue frames;
    test::ScratchFolder folder;
    std::shared_ptr<cloud::CloudBackend> backend;
    std::shared_ptr<CloudClient> client;
};

TEST_F(CloudServicesTest, OperatorValuesReachTheReadsAndUnlistedKeysKeepTheirDefaults) {
    backend->Store().Write([](cloud::StoreTransaction& t) {
        t.SetConfig("invite_friend_receiver_amount", "450");
        t.SetConfig("time_between_interstitial", "2.5");
        t.SetConfig("ads_deactivated", "true");
    });
    auto service = std::make_shared<CloudRemoteConfig>(client);
    RemoteConfigs::Install(service);
    RemoteConfigs::RegisterDefaults();
    RemoteConfigs::FetchDataAsync();
    // Nothing is active before the answer arrives on the main thread.
    EXPECT_EQ(RemoteConfigs::GetInteger(RemoteConfigs::InviteFriendsReceiverAmount), 300);
    ASSERT_TRUE(frames.RunUntil([] { return RemoteConfigs::RemoteConfigReceived(); }));

    EXPECT_EQ(RemoteConfigs::GetInteger(RemoteConfigs::InviteFriendsReceiverAmount), 450);
    EXPECT_DOUBLE_EQ(RemoteConfigs::GetReal(RemoteConfigs::TimeBetweenInterstitial) * 60, 150);
    EXPECT_TRUE(RemoteConfigs::GetOnOff(RemoteConfigs::AdsDeactivated));
    EXPECT_EQ(RemoteConfigs::GetInteger(RemoteConfigs::InviteFriendsReferrerAmount), 500);
    EXPECT_EQ(RemoteConfigs::GetText(RemoteConfigs::FreeGemsVideoPlacement), "free_gems_video_placement");
}

TEST_F(CloudServicesTest, UnreachableServerStillCompletesTheFetchWithTheDefaults) {
    // A loopback port nobody listens on.
    auto offline = std::make_shared<CloudClient>(std::make_shared<HttpTransport>("http://127.0.0.1:9"), frames,
                                                 (folder.Path() / "offline-session.json").string());
    StartRemoteConfig(std::make_shared<CloudRemoteConfig>(offline));
    EXPECT_EQ(RemoteConfigs::GetInteger(RemoteConfigs::InviteFriendsReceiverAmount), 300);
    EXPECT_TRUE(RemoteConfigs::GetText(RemoteConfigs::ForceUpgradeMinPlimsyVersion).empty());
    frames.RunUntil([&] { return offline->Pending() == 0; });

    // A client that is gone fails the fetch at once.
    std::weak_ptr<CloudClient> gone;
    StartRemoteConfig(std::make_shared<CloudRemoteConfig>(gone));
    EXPECT_EQ(RemoteConfigs::GetInteger(RemoteConfigs::GemOnSignUp), 300);
}

TEST_F(CloudServicesTest, CounterDocumentsAnswerTheirCountOrZeroWhenNobodyWasCounted) {
    SignIn();
    backend->Store().Write([](cloud::StoreTransaction& t) { t.SetPack(2, 3); });
    auto db = std::make_shared<CloudDocumentDatabase>(client);
    const DocumentReference doc = Counter::PackDocument(2, 3);
    std::optional<int64_t> count = -1;
    Counter(doc, "count", db).OnSnapShot(doc, [&](std::optional<int64_t> c) { count = c; });
    ASSERT_TRUE(frames.RunUntil([&] { return count != std::optional<int64_t>(-1); }));
    EXPECT_EQ(count, std::optional<int64_t>(0));

    // A record showing pack 2 finished is counted by the backend: one player.
    UserState finished;
    finished.Version = 3;
    finished.CoreGameState = GameState{};
    finished.CoreGameState->PackId = 3;
    for (int level = 1; level <= 3; ++level) finished.CoreGameState->CompletedLevels["2"].Add(level);
    bool written = false;
    client->WriteUserState(client->CurrentAccount()->userId, finished,
                           [&](CloudWriteOutcome outcome, const std::string&) {
                               EXPECT_EQ(outcome, CloudWriteOutcome::Written);
                               written = true;
                           });
    ASSERT_TRUE(frames.RunUntil([&] { return written; }));
    count = -1;
    Counter(doc, "count", db).OnSnapShot(doc, [&](std::optional<int64_t> c) { count = c; });
    ASSERT_TRUE(frames.RunUntil([&] { return count != std::optional<int64_t>(-1); }));
    EXPECT_EQ(count, std::optional<int64_t>(1));

    // Without an account the read is refused: a failure, not a zero.
    auto anonymousDb = std::make_shared<CloudDocumentDatabase>(
        std::make_shared<CloudClient>(std::make_shared<InProcessTransport>(backend), frames,
                                      (folder.Path() / "nobody.json").string()));
    bool failed = false;
    Counter(doc, "count", anonymousDb).OnSnapShot(doc, [&](std::optional<int64_t> c) { failed = !c; });
    ASSERT_TRUE(frames.RunUntil([&] { return failed; }));
}

TEST_F(CloudServicesTest, InvitationLinkCarriesTheCallersId) {
    SignIn();
    std::optional<TransportReply> reply;
    client->Request("POST", "/v1/links/invite", {}, true, [&](const TransportReply& r) { reply = r; });
    ASSERT_TRUE(frames.RunUntil([&] { return reply.has_value(); }));
    ASSERT_TRUE(reply->Ok()) << reply->body;
    EXPECT_NE(reply->body.find("/?invitedby=" + client->CurrentAccount()->userId), std::string::npos);
}

}  // namespace
}  // namespace plimsy

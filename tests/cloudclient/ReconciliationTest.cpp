// The device copy against the cloud copy after sign-in: which record wins, what reaches the
// cloud and when. Reads are answered by hand, so a slow or absent network is part of each case.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>

#include "CloudClientTestSupport.h"
#include "state/Persistance.h"
#include "state/RemoteConfigs.h"
#include "state/UserMethods.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

// One account; documents read only when the test answers, writes stored at once.
class SlowCloud final : public ICloudSync {
public:
    std::optional<UserState> document;
    bool documentUnreadable = false;
    std::vector<int32_t> writtenVersions;
    std::deque<ReadDone> reads;

    bool IsAvailable() const override { return true; }
    std::optional<CloudAccount> CurrentAccount() const override { return CloudAccount{"uid-1", "", 0, true}; }
    void SignIn(SignInDone done) override { done(CurrentAccount()); }
    void WriteUserState(const std::string&, const UserState& state, WriteDone done) override {
        writtenVersions.push_back(state.Version);
        document = state;
        done(CloudWriteOutcome::Written, "");
    }
    void ReadUserState(const std::string&, ReadDone done) override { reads.push_back(std::move(done)); }

    // Answers the oldest outstanding read.
    void AnswerRead(bool networkUp) {
        ASSERT_FALSE(reads.empty());
        auto done = std::move(reads.front());
        reads.pop_front();
        if (!networkUp) done(CloudReadOutcome::Failed, std::nullopt, "no network");
        else if (documentUnreadable) done(CloudReadOutcome::Unreadable, std::nullopt, "Version: not an integer");
        else if (document) done(CloudReadOutcome::Found, document, "");
        else done(CloudReadOutcome::Missing, std::nullopt, "");
    }
};

constexpr int kNoFile = -1, kCorruptFile = -2, kNoDocument = -1;
constexpr int32_t kDeviceGems = 111, kCloudGems = 222;

UserState Record(int32_t version, int32_t gems) {
    UserState state;
    state.Version = version;
    state.GemWalletAmount = gems;
    state.CoreGameState = GameState{};
    state.CoreGameState->TotalLevelsPlayed = 10;  // past the cloud-write throttle
    return state;
}

class ReconciliationTest : public ::testing::Test {
protected:
    ScopedSession session_;
    UserMethods& Users() { return UserMethods::Instance(); }
    Persistance Files() const { return Persistance(folder.Path()); }

    void PrepareDevice(int deviceVersion) {
        if (deviceVersion >= 0) {
            ASSERT_FALSE(Files().WriteDataToFile(Record(deviceVersion, kDeviceGems)));
        } else if (deviceVersion == kCorruptFile) {
            std::ofstream(Files().PathOf(RecordType::UserState), std::ios::binary) << "not a record";
        }
    }
    void Start() {
        Users().SetCloudSync(cloud);
        Users().Init(folder.Path().string());
        // What the game-mode layer gives every record before play.
        if (!Users().State().CoreGameState) {
            Users().State().CoreGameState = GameState{};
            Users().State().CoreGameState->TotalLevelsPlayed = 10;
        }
    }

    std::shared_ptr<SlowCloud> cloud = std::make_shared<SlowCloud>();
    test::ScratchFolder folder;
};

TEST_F(ReconciliationTest, Matrix) {
    struct Case {
        const char* name;
        int deviceVersion;  // or kNoFile / kCorruptFile
        int cloudVersion;   // or kNoDocument
        int failedReads;    // answered "no network" first; a save after each asks again
        int savesBeforeRead;
        bool takesCloud;
        int32_t versionAfter;
        std::vector<int32_t> writesAtSync;
        int32_t latestSyncAfter;
    };
    const Case cases[] = {
        {"device higher", 11, 10, 0, 0, false, 12, {12}, 12},
        {"cloud higher", 5, 9, 0, 0, true, 10, {}, 10},
        {"tie goes to the cloud", 10, 10, 0, 0, true, 11, {}, 11},
        {"no cloud document", 7, kNoDocument, 0, 0, false, 7, {}, 0},
        {"fresh install", kNoFile, kNoDocument, 0, 0, false, 0, {}, 0},
        {"corrupt device file", kCorruptFile, 3, 0, 0, true, 4, {}, 4},
        {"corrupt device file, saves outnumber the cloud", kCorruptFile, 3, 0, 5, true, 4, {}, 4},
        {"slow read, cloud still newer", 10, 12, 0, 1, true, 13, {}, 13},
        {"slow read, device moved past the cloud", 10, 10, 0, 2, false, 13, {13}, 13},
        {"network down then up", 11, 10, 1, 0, false, 13, {13}, 13},
        {"network down then up, corrupt device file", kCorruptFile, 8, 2, 20, true, 9, {}, 9},
        {"network down then up, no document", 4, kNoDocument, 1, 0, false, 6, {6}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session_->Remove<UserMethods>();
        cloud = std::make_shared<SlowCloud>();
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        PrepareDevice(c.deviceVersion);
        if (c.cloudVersion != kNoDocument) {
            cloud->document = Record(c.cloudVersion, kCloudGems);
            cloud->document->ReferredFriends = {"friend-a", "friend-b"};
        }
        Start();
        ASSERT_EQ(cloud->reads.size(), 1u);
        for (int i = 0; i < c.failedReads; ++i) {
            cloud->AnswerRead(false);
            Users().UpdateUserState(true);  // asks for the read again
            ASSERT_EQ(cloud->reads.size(), 1u);
        }
        for (int i = 0; i < c.savesBeforeRead; ++i) Users().UpdateUserState(true);
        EXPECT_TRUE(cloud->writtenVersions.empty()) << "a cloud write before the cloud copy was read";

        cloud->AnswerRead(true);
        EXPECT_EQ(Users().State().GemWalletAmount,
                  c.takesCloud ? kCloudGems : (c.deviceVersion >= 0 ? kDeviceGems : 0));
        EXPECT_EQ(Users().State().Version, c.versionAfter);
        EXPECT_EQ(Files().GetData<UserState>().Version, c.versionAfter);
        EXPECT_EQ(cloud->writtenVersions, c.writesAtSync);
        EXPECT_EQ(Users().LatestCloudSyncId(), c.latestSyncAfter);
        if (c.cloudVersion != kNoDocument) {
            EXPECT_EQ(Users().State().ReferredFriends, (std::vector<std::string>{"friend-a", "friend-b"}));
        }

        // From now on saves reach the cloud.
        Users().UpdateUserState(true);
        ASSERT_FALSE(cloud->writtenVersions.empty());
        EXPECT_EQ(cloud->writtenVersions.back(), c.versionAfter + 1);
        EXPECT_TRUE(cloud->reads.empty());
    }
}

TEST_F(ReconciliationTest, RecordFromACorruptFileStillYieldsToTheCloudAfterAnOfflineRestart) {
    cloud->document = Record(2, kCloudGems);
    PrepareDevice(kCorruptFile);
    Start();
    cloud->AnswerRead(false);
    for (int i = 0; i < 6; ++i) Users().UpdateUserState(true);
    while (!cloud->reads.empty()) cloud->AnswerRead(false);
    ASSERT_EQ(Files().GetData<UserState>().Version, 6);
    session_->Remove<UserMethods>();
    Start();  // the device file reads fine now, but it never met the cloud copy
    cloud->AnswerRead(true);
    EXPECT_EQ(Users().State().GemWalletAmount, kCloudGems);
    EXPECT_EQ(Users().State().Version, 3);
    EXPECT_TRUE(cloud->writtenVersions.empty());

    // Once reconciled, the next start follows the version rule again.
    session_->Remove<UserMethods>();
    Start();
    Users().UpdateUserState(false);
    cloud->AnswerRead(true);
    EXPECT_EQ(Users().State().Version, 5);
    EXPECT_EQ(cloud->writtenVersions, std::vector<int32_t>{5});
}

TEST_F(ReconciliationTest, APlayerIsToldOfAKeptAsideRecordOnlyWhenTheCloudCopyDidNotRestoreIt) {
    struct Case {
        const char* name;
        int cloudVersion;  // or kNoDocument
        bool networkUp;
        bool told;
    };
    const Case cases[] = {
        {"the cloud copy restores the progress", 3, true, false},
        {"no cloud copy", kNoDocument, true, true},
        {"the cloud cannot be reached", 3, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session_->Remove<UserMethods>();
        cloud = std::make_shared<SlowCloud>();
        if (c.cloudVersion != kNoDocument) cloud->document = Record(c.cloudVersion, kCloudGems);
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        PrepareDevice(kCorruptFile);
        Start();
        // Until the cloud copy has answered, it may still bring the progress back.
        EXPECT_EQ(Users().KeptAsideNotice(), std::nullopt);
        cloud->AnswerRead(c.networkUp);
        const auto notice = Users().KeptAsideNotice();
        ASSERT_EQ(notice.has_value(), c.told);
        if (!notice) continue;
        EXPECT_EQ(notice->rfind("userstate.compressed.unreadable-", 0), 0u) << *notice;
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / *notice));

        // A restart before the player saw it still tells; once seen, never again.
        session_->Remove<UserMethods>();
        Start();
        if (!cloud->reads.empty()) cloud->AnswerRead(c.networkUp);
        EXPECT_EQ(Users().KeptAsideNotice(), notice);
        Users().KeptAsideNoticeShown();
        session_->Remove<UserMethods>();
        Start();
        if (!cloud->reads.empty()) cloud->AnswerRead(c.networkUp);
        EXPECT_EQ(Users().KeptAsideNotice(), std::nullopt);
    }
    // A start with no cloud service at all tells at once.
    session_->Remove<UserMethods>();
    std::filesystem::remove_all(folder.Path());
    std::filesystem::create_directories(folder.Path());
    PrepareDevice(kCorruptFile);
    Users().Init(folder.Path().string());
    EXPECT_TRUE(Users().KeptAsideNotice().has_value());
}

TEST_F(ReconciliationTest, UnreadableCloudDocumentIsNeverOverwritten) {
    cloud->document = Record(1, kCloudGems);
    cloud->documentUnreadable = true;
    PrepareDevice(40);
    Start();
    cloud->AnswerRead(true);
    std::optional<bool> written;
    Users().UpdateUserStateReporting(
        true, [&](bool ok) { written = ok; }, true);
    EXPECT_EQ(written, false);
    cloud->AnswerRead(true);
    Users().OnApplicationPause(true);
    EXPECT_TRUE(cloud->writtenVersions.empty());
    EXPECT_EQ(Users().State().GemWalletAmount, kDeviceGems);
    EXPECT_EQ(Files().GetData<UserState>().Version, 42);
}

TEST_F(ReconciliationTest, ThrottleStillHoldsTheDeviceWinnersWrite) {
    PrepareDevice(11);
    cloud->document = Record(10, kCloudGems);
    cloud->document->CoreGameState->TotalLevelsPlayed = 2;
    Users().SetCloudSync(cloud);
    Users().Init(folder.Path().string());
    Users().State().CoreGameState->TotalLevelsPlayed = 3;  // "level_cloud_storing" is 5
    cloud->AnswerRead(true);
    EXPECT_TRUE(cloud->writtenVersions.empty());
    EXPECT_EQ(Users().LatestCloudSyncId(), 10);
    EXPECT_EQ(Users().State().Version, 12);
    // The pause save retries under the same throttle; a forced save goes through.
    Users().OnApplicationPause(true);
    EXPECT_TRUE(cloud->writtenVersions.empty());
    Users().UpdateUserState(true, std::function<void()>{}, true);
    EXPECT_EQ(cloud->writtenVersions, std::vector<int32_t>{14});
}

}  // namespace
}  // namespace plimsy

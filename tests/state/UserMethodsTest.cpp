// The player record's device path: reading at start, the one save path with its Version rule
// and cloud throttle, the device-only record, and the account events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "state/DeviceKeyNames.h"
#include "state/Persistance.h"
#include "state/RemoteConfigs.h"
#include "StateTestSupport.h"
#include "state/UserMethods.h"
#include "platform/Log.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

// An account and a cloud that accepts or refuses writes, remembering what it was sent.
class FakeCloud final : public ICloudSync {
public:
    std::optional<CloudAccount> account = CloudAccount{"user-1", "Player", 0, true};
    CloudWriteOutcome answer = CloudWriteOutcome::Written;
    std::vector<int32_t> writtenVersions;
    // Set: write answers wait in held until the test releases them.
    bool hold = false;
    std::vector<WriteDone> held;

    bool IsAvailable() const override { return true; }
    std::optional<CloudAccount> CurrentAccount() const override { return account; }
    void SignIn(SignInDone done) override { done(account); }
    void WriteUserState(const std::string&, const UserState& state, WriteDone done) override {
        writtenVersions.push_back(state.Version);
        if (hold) {
            held.push_back(std::move(done));
            return;
        }
        done(answer, answer == CloudWriteOutcome::Failed ? "offline" : "");
    }
};

bool HasErrorStarting(const LogCapture& log, std::string_view prefix) {
    for (const auto& line : log.Lines())
        if (line.level == LogLevel::Error && line.text.starts_with(prefix)) return true;
    return false;
}

class UserMethodsTest : public ::testing::Test {
protected:
    ScopedSession session_;
    UserMethods& Users() { return UserMethods::Instance(); }
    Persistance Files() const { return Persistance(folder.Path()); }

    test::ScratchFolder folder;
};

TEST_F(UserMethodsTest, FirstStartGivesNewRecordsAndRestartReadsTheSavedOnes) {
    Users().Init(folder.Path().string());
    EXPECT_TRUE(Users().Instantiated());
    EXPECT_EQ(Users().State(), UserState{});
    EXPECT_EQ(Users().Local(), LocalUserState{});

    Users().State().GemWalletAmount = 40;
    Users().UpdateUserState(false);
    Users().Local().AddBlacklistWord("ocean");
    Users().UpdateLocalUserState();
    EXPECT_EQ(Users().State().Version, 1);
    EXPECT_EQ(Files().GetData<UserState>(), Users().State());
    EXPECT_EQ(Files().GetData<LocalUserState>().Version, 1);
    session_->Remove<UserMethods>();
    Users().Init(folder.Path().string());
    EXPECT_EQ(Users().State().Version, 1);
    EXPECT_EQ(Users().State().GemWalletAmount, 40);
    EXPECT_EQ(Users().Local().BlacklistWords, std::vector<std::string>{"ocean"});
}

TEST_F(UserMethodsTest, FailedDeviceWriteKeepsTheRecordInMemoryAndLogs) {
    Users().Init(folder.Path().string());
    Users().State().GemWalletAmount = 7;
    Users().UpdateUserState(false);

    // A folder in the file's place makes the replacement fail.
    const auto path = Files().PathOf(RecordType::UserState);
    std::filesystem::remove(path);
    std::filesystem::create_directories(path / "blocker");
    std::ofstream(path / "blocker" / "x") << "x";

    LogCapture log;
    Users().State().GemWalletAmount = 99;
    bool completed = false;
    Users().UpdateUserState(false, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(Users().State().GemWalletAmount, 99);
    EXPECT_EQ(Users().State().Version, 2);
    EXPECT_TRUE(HasErrorStarting(log, "Could not save the player record on the device: "));
}

TEST_F(UserMethodsTest, CloudWriteFollowsTheThrottleAndForceFlag) {
    auto cloud = std::make_shared<FakeCloud>();
    Users().SetCloudSync(cloud);
    Users().Init(folder.Path().string());
    Users().State().CoreGameState = GameState{};

    struct Case {
        int32_t levelsPlayed;
        bool updateCloud, force, expectWrite;
    };
    // "level_cloud_storing" defaults to 5: the cloud opens once more than 5 core levels are done.
    for (const Case c : {Case{0, false, false, false}, Case{5, true, false, false}, Case{0, true, true, true},
                         Case{6, true, false, true}, Case{6, false, true, false}}) {
        Users().State().CoreGameState->TotalLevelsPlayed = c.levelsPlayed;
        const size_t before = cloud->writtenVersions.size();
        Users().UpdateUserState(c.updateCloud, {}, c.force);
        EXPECT_EQ(cloud->writtenVersions.size() - before, c.expectWrite ? 1u : 0u) << c.levelsPlayed;
    }
    EXPECT_EQ(Users().LatestCloudSyncId(), cloud->writtenVersions.back());
    EXPECT_EQ(Users().State().Version, 5);
}

TEST_F(UserMethodsTest, FailedCloudWriteKeepsSyncIdAndPauseRetriesOnlyWhenNewer) {
    auto cloud = std::make_shared<FakeCloud>();
    Users().SetCloudSync(cloud);
    Users().Init(folder.Path().string());
    Users().State().CoreGameState = GameState{};
    Users().State().CoreGameState->TotalLevelsPlayed = 10;

    cloud->answer = CloudWriteOutcome::Failed;
    LogCapture log;
    std::optional<bool> result;
    Users().UpdateUserStateReporting(true, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);
    EXPECT_EQ(Users().LatestCloudSyncId(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Could not set data on database: offline"));
    EXPECT_EQ(Files().GetData<UserState>().Version, 1);

    cloud->answer = CloudWriteOutcome::Written;
    Users().OnApplicationPause(true);
    EXPECT_EQ(Users().LatestCloudSyncId(), 2);
    EXPECT_TRUE(log.Contains("Added data to the user-1 document in the users collection."));
    Users().OnApplicationPause(true);
    Users().OnApplicationPause(false);
    EXPECT_EQ(cloud->writtenVersions.size(), 2u);
}

TEST_F(UserMethodsTest, WithoutAccountCloudSavesStayOnTheDevice) {
    Users().Init(folder.Path().string());
    Users().State().CoreGameState = GameState{};
    Users().State().CoreGameState->TotalLevelsPlayed = 10;
    std::optional<bool> result;
    Users().UpdateUserStateReporting(
        true, [&](bool ok) { result = ok; }, true);
    EXPECT_EQ(result, true);
    EXPECT_EQ(Files().GetData<UserState>().Version, 1);
    LogCapture log;
    EXPECT_EQ(Users().CurrentUserId(), "ErrorUser");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No User logged in yet"));
}

TEST_F(UserMethodsTest, SignInSetsRegisterDateOnlyWhenUnset) {
    Clock::SetOverride(DateTime::FromParts(2024, 5, 1, 12, 0, 0), 3600);
    auto cloud = std::make_shared<FakeCloud>();
    cloud->account->creationTimestampMs = 1'700'000'000'000;  // 2023-11-14 22:13:20 UTC
    Users().SetCloudSync(cloud);
    int signedIn = 0;
    Users().OnSignedIn.Connect([&](const CloudAccount& a) {
        EXPECT_EQ(a.userId, "user-1");
        ++signedIn;
    });
    Users().Init(folder.Path().string());
    Clock::ClearOverride();
    EXPECT_EQ(signedIn, 1);
    EXPECT_EQ(Users().State().RegisterDate, DateTime::FromParts(2023, 11, 14, 23, 13, 20));
    EXPECT_EQ(Users().CurrentUserId(), "user-1");
}

TEST_F(UserMethodsTest, AcceptTermsSavesOnDeviceAndRaisesTheEvent) {
    auto cloud = std::make_shared<FakeCloud>();
    Users().SetCloudSync(cloud);
    Users().Init(folder.Path().string());
    int raised = 0;
    Users().OnAcceptTerms.Connect([&] { ++raised; });
    Users().AcceptTerms();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(Files().GetData<UserState>().AcceptedTerms);
    EXPECT_TRUE(cloud->writtenVersions.empty());
}

TEST_F(UserMethodsTest, ClearPersistedDateStartsANewRecordAndForcesTheCloudWrite) {
    auto cloud = std::make_shared<FakeCloud>();
    Users().SetCloudSync(cloud);
    ASSERT_FALSE(Files().WriteDataToFile(test::FullUserState()));
    Users().Init(folder.Path().string());
    ASSERT_EQ(Users().State().Version, 17);

    Users().OnUserStateCleared.Connect([&] { Users().State().CoreGameState = GameState{}; });
    Users().ClearPersistedDate();
    UserState expected;
    expected.Version = 1;
    expected.CoreGameState = GameState{};
    EXPECT_EQ(Users().State(), expected);
    EXPECT_EQ(Files().GetData<UserState>(), expected);
    EXPECT_EQ(cloud->writtenVersions, std::vector<int32_t>{1});
}

// A young record (one core level, well under the throttle) that a link uploads: the answer
// comes only with the cloud's, and a write the cloud did not take is made again, throttle or
// not, by the next cloud save or, after a restart, once the start-up read has answered.
TEST_F(UserMethodsTest, UploadIgnoresTheThrottleAndAnswersWithTheCloud) {
    const struct {
        const char* name;
        CloudWriteOutcome first;
        bool restart;
    } cases[] = {
        {"written", CloudWriteOutcome::Written, false},
        {"failed, then the next level save", CloudWriteOutcome::Failed, false},
        {"cancelled, then a restart", CloudWriteOutcome::Cancelled, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedSession session;
        test::ScratchFolder device;
        auto cloud = std::make_shared<FakeCloud>();
        Users().SetCloudSync(cloud);
        Users().Init(device.Path().string());
        Users().State().CoreGameState = GameState{};
        Users().State().CoreGameState->TotalLevelsPlayed = 1;
        Users().UpdateUserState(true);
        ASSERT_TRUE(cloud->writtenVersions.empty());

        cloud->hold = true;
        std::optional<bool> acknowledged;
        Users().UploadUserState([&](bool uploaded) { acknowledged = uploaded; });
        ASSERT_EQ(cloud->writtenVersions, std::vector<int32_t>{2});
        EXPECT_FALSE(acknowledged.has_value());
        EXPECT_TRUE(Users().UploadPending());
        cloud->hold = false;
        cloud->held.front()(c.first, "offline");
        const bool written = c.first == CloudWriteOutcome::Written;
        EXPECT_EQ(acknowledged, written);
        EXPECT_EQ(Users().UploadPending(), !written);
        EXPECT_EQ(Users().LatestCloudSyncId(), written ? 2 : 0);
        if (written) continue;

        if (c.restart) {
            session->Remove<UserMethods>();
            Users().SetCloudSync(cloud);
            Users().Init(device.Path().string());
        } else {
            Users().State().CoreGameState->TotalLevelsPlayed = 2;
            Users().UpdateUserState(true);
        }
        ASSERT_EQ(cloud->writtenVersions.size(), 2u);
        EXPECT_EQ(cloud->writtenVersions.back(), 3);
        EXPECT_FALSE(Users().UploadPending());
        EXPECT_EQ(Users().LatestCloudSyncId(), 3);
        // Uploaded: the throttle is back in charge.
        Users().UpdateUserState(true);
        EXPECT_EQ(cloud->writtenVersions.size(), 2u);
    }
}

// Signed in but the account's document not read yet: the upload waits for that read and
// answers with the write it then makes.
TEST_F(UserMethodsTest, AnUploadBeforeTheFirstReadAnswersAfterIt) {
    class SlowReadCloud final : public ICloudSync {
    public:
        std::optional<CloudAccount> account = CloudAccount{"user-1", "Player", 0, true};
        std::vector<ReadDone> reads;
        std::vector<int32_t> writtenVersions;
        CloudReadOutcome readAnswer = CloudReadOutcome::Missing;
        bool IsAvailable() const override { return true; }
        std::optional<CloudAccount> CurrentAccount() const override { return account; }
        void SignIn(SignInDone done) override { done(account); }
        void ReadUserState(const std::string&, ReadDone done) override { reads.push_back(std::move(done)); }
        void WriteUserState(const std::string&, const UserState& state, WriteDone done) override {
            writtenVersions.push_back(state.Version);
            done(CloudWriteOutcome::Written, "");
        }
    };
    for (const CloudReadOutcome read : {CloudReadOutcome::Missing, CloudReadOutcome::Failed}) {
        ScopedSession session;
        test::ScratchFolder device;
        auto cloud = std::make_shared<SlowReadCloud>();
        Users().SetCloudSync(cloud);
        Users().Init(device.Path().string());
        ASSERT_EQ(cloud->reads.size(), 1u);
        std::optional<bool> acknowledged;
        Users().UploadUserState([&](bool uploaded) { acknowledged = uploaded; });
        EXPECT_FALSE(acknowledged.has_value());
        EXPECT_TRUE(cloud->writtenVersions.empty());
        cloud->reads.front()(read, std::nullopt, "offline");
        const bool missing = read == CloudReadOutcome::Missing;
        EXPECT_EQ(acknowledged, missing) << static_cast<int>(read);
        EXPECT_EQ(cloud->writtenVersions.size(), missing ? 1u : 0u);
        EXPECT_EQ(Users().UploadPending(), !missing);
    }
}

}  // namespace
}  // namespace plimsy

// The client against the real backend: two devices keeping one account in step through the
// in-process backend, the referral append and the pack counter, and the HTTP transport on
// loopback including a backend that is not there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "CloudClientTestSupport.h"
#include "server/CloudBackend.h"
#include "server/HttpServer.h"
#include "server/JsonLog.h"
#include "server/SqliteStore.h"
#include "services/cloud/CloudClient.h"
#include "services/cloud/HttpTransport.h"
#include "services/cloud/InProcessTransport.h"
#include "state/Persistance.h"
#include "state/RemoteConfigs.h"
#include "state/UserMethods.h"
#include "platform/Log.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

const std::string kKey = "0123456789abcdef0123456789abcdef-test-key";

// The backend logs refused requests; one test is refused on purpose.
const bool quietBackend = [] {
    cloud::JsonLog::SetLevel(cloud::JsonLog::Level::Error);
    return true;
}();

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class CloudClientTest : public ::testing::Test {
protected:
    ScopedSession session_;
    void SetUp() override {
        backend = InProcessTransport::OpenBackend((server.Path() / "store").string(), kKey, false, false);
    }
    void TearDown() override {
        frames.RunUntil([&] { return !client || client->Pending() == 0; });
        frames.Drain();
        client.reset();
    }
    UserMethods& Users() { return UserMethods::Instance(); }

    // One device starting the game: its own folder, a client on the shared backend, and the
    // start-up sync run to its end.
    void StartDevice(const std::filesystem::path& folder) {
        frames.RunUntil([&] { return !client || client->Pending() == 0; });
        frames.Drain();
        // A device starts its own record holder; the backend stays.
        session_->Remove<UserMethods>();
        client = std::make_shared<CloudClient>(std::make_shared<InProcessTransport>(backend), frames,
                                               (folder / CloudClient::SessionFileName()).string());
        Users().SetCloudSync(client);
        Users().Init(folder.string());
        ASSERT_TRUE(frames.RunUntil([&] { return Users().CloudReadDone(); }));
        if (!Users().State().CoreGameState) Users().State().CoreGameState = GameState{};
    }
    void Settle() {
        ASSERT_TRUE(frames.RunUntil([&] { return client->Pending() == 0; }));
        frames.Drain();
    }
    void PlayLevels(int count) {
        for (int i = 0; i < count; ++i) {
            auto& core = *Users().State().CoreGameState;
            core.TotalLevelsPlayed += 1;
            core.CompletedLevels["0"].Add(core.TotalLevelsPlayed);
            Users().UpdateUserState(true);
        }
        Settle();
    }

    test::FrameQueue frames;
    test::ScratchFolder server, deviceA, deviceB, deviceC;
    std::shared_ptr<cloud::CloudBackend> backend;
    std::shared_ptr<CloudClient> client;
};

TEST_F(CloudClientTest, TwoDevicesKeepOneAccountInStepAndReferralsAndCountersArrive) {
    backend->Store().Write([](cloud::StoreTransaction& t) { t.SetPack(0, 8); });

    StartDevice(deviceA.Path());
    const std::string uidA = Users().CurrentUserId();
    ASSERT_NE(uidA, "ErrorUser");
    PlayLevels(7);  // the throttle opens after level 6
    ASSERT_EQ(Users().LatestCloudSyncId(), Users().State().Version);

    // The second device carries the first one's session: same account, no device record yet.
    std::filesystem::copy_file(deviceA.Path() / CloudClient::SessionFileName(),
                               deviceB.Path() / CloudClient::SessionFileName());
    StartDevice(deviceB.Path());
    EXPECT_EQ(Users().CurrentUserId(), uidA);
    EXPECT_EQ(Users().State().CoreGameState->TotalLevelsPlayed, 7);
    PlayLevels(1);
    Users().State().CoreGameState->PackId = 1;  // the pack's last level moves the map on
    Users().UpdateUserState(true);
    Settle();
    const int32_t versionB = Users().State().Version;

    // A friend on a third device accepts A's invitation.
    StartDevice(deviceC.Path());
    const std::string uidC = Users().CurrentUserId();
    ASSERT_NE(uidC, uidA);
    LogCapture log;
    Users().SendReferralReward(uidA);
    Settle();
    EXPECT_TRUE(log.Contains("Added data to the " + uidA + " document in the users collection."));
    std::optional<int64_t> counted;
    client->ReadPackCounter(0, 8, [&](std::optional<int64_t> value, const std::string&) { counted = value; });
    Settle();
    EXPECT_EQ(counted, 1);

    // Back on the first device, whose own file is older: it takes the newer cloud copy, with
    // the friend in it.
    StartDevice(deviceA.Path());
    EXPECT_EQ(Users().State().CoreGameState->TotalLevelsPlayed, 8);
    EXPECT_EQ(Users().State().CoreGameState->PackId, 1);
    EXPECT_EQ(Users().State().Version, versionB + 1);
    EXPECT_EQ(Users().State().ReferredFriends, std::vector<std::string>{uidC});
    EXPECT_EQ(Persistance(deviceA.Path()).GetData<UserState>().Version, versionB + 1);
}

TEST_F(CloudClientTest, SessionFileIsOwnerOnlyAndTokensNeverReachTheLog) {
    LogCapture log;
    StartDevice(deviceA.Path());
    const auto path = deviceA.Path() / CloudClient::SessionFileName();
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    const auto session = CloudSessionFile(path.string()).Read();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->account.userId, Users().CurrentUserId());
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(session->refreshToken), std::string::npos);
    // The whole file holds the refresh token only; no ID token is kept on the device.
    EXPECT_EQ(ReadText(path).find("idToken"), std::string::npos);
}

TEST_F(CloudClientTest, OverHttpTheClientSignsInWritesAndReads) {
    cloud::HttpOptions options;
    options.port = 0;
    options.threads = 2;
    cloud::HttpServer http(*backend, options);
    const int port = http.Start();
    const std::string url = "http://127.0.0.1:" + std::to_string(port);

    auto remote = std::make_shared<CloudClient>(std::make_shared<HttpTransport>(url), frames,
                                                (deviceA.Path() / CloudClient::SessionFileName()).string());
    std::optional<CloudAccount> account;
    remote->SignIn([&](std::optional<CloudAccount> a) { account = a; });
    ASSERT_TRUE(frames.RunUntil([&] { return remote->Pending() == 0; }));
    frames.Drain();
    ASSERT_TRUE(account);

    UserState record;
    record.Version = 3;
    record.GemWalletAmount = 42;
    std::optional<CloudWriteOutcome> wrote;
    std::optional<CloudReadOutcome> read;
    std::optional<UserState> back;
    remote->WriteUserState(account->userId, record, [&](CloudWriteOutcome o, const std::string&) { wrote = o; });
    remote->ReadUserState(account->userId, [&](CloudReadOutcome o, std::optional<UserState> s, const std::string&) {
        read = o;
        back = std::move(s);
    });
    ASSERT_TRUE(frames.RunUntil([&] { return read.has_value(); }));
    EXPECT_EQ(wrote, CloudWriteOutcome::Written);
    EXPECT_EQ(read, CloudReadOutcome::Found);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GemWalletAmount, 42);

    // Someone else's document is refused, and reads as a failure rather than a missing record.
    remote->ReadUserState("someone-else",
                          [&](CloudReadOutcome o, std::optional<UserState>, const std::string&) { read = o; });
    read.reset();
    ASSERT_TRUE(frames.RunUntil([&] { return read.has_value(); }));
    EXPECT_EQ(read, CloudReadOutcome::Failed);
    http.Stop();

    // The backend gone: the stored account still counts, requests fail without blocking play.
    auto offline = std::make_shared<CloudClient>(std::make_shared<HttpTransport>(url, 1), frames,
                                                 (deviceA.Path() / CloudClient::SessionFileName()).string());
    EXPECT_EQ(offline->CurrentAccount()->userId, account->userId);
    read.reset();
    std::string error;
    offline->ReadUserState(account->userId, [&](CloudReadOutcome o, std::optional<UserState>, const std::string& e) {
        read = o;
        error = e;
    });
    ASSERT_TRUE(frames.RunUntil([&] { return read.has_value(); }));
    EXPECT_EQ(read, CloudReadOutcome::Failed);
    EXPECT_FALSE(error.empty());
}

TEST_F(CloudClientTest, DefaultInProcessBackendLivesInTheUserFolder) {
    auto local = CloudClient::Create({deviceA.Path().string(), ""}, frames);
    std::optional<CloudAccount> account;
    local->SignIn([&](std::optional<CloudAccount> a) { account = a; });
    ASSERT_TRUE(frames.RunUntil([&] { return account.has_value(); }));
    EXPECT_TRUE(std::filesystem::exists(deviceA.Path() / "cloud" / "plimsy-cloud.sqlite3"));
    struct stat info {};
    ASSERT_EQ(::stat((deviceA.Path() / "cloud" / "token-key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    local.reset();

    // After a restart the account is the same one, and the backend still knows it.
    auto again = CloudClient::Create({deviceA.Path().string(), ""}, frames);
    ASSERT_TRUE(again->CurrentAccount());
    EXPECT_EQ(again->CurrentAccount()->userId, account->userId);
    std::optional<CloudReadOutcome> read;
    again->ReadUserState(account->userId,
                         [&](CloudReadOutcome o, std::optional<UserState>, const std::string&) { read = o; });
    ASSERT_TRUE(frames.RunUntil([&] { return read.has_value(); }));
    EXPECT_EQ(read, CloudReadOutcome::Missing);
}

// The files kept aside for name (a database's -wal and -shm go along with it, not counted).
std::vector<std::string> KeptAside(const std::filesystem::path& folder, const std::string& name) {
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string file = entry.path().filename();
        const bool side = file.ends_with("-wal") || file.ends_with("-shm");
        if (file.rfind(name + ".unreadable-", 0) == 0 && !side) kept.push_back(file);
    }
    return kept;
}

bool Logged(const LogCapture& log, std::string_view part) {
    for (const auto& line : log.Lines())
        if (line.text.find(part) != std::string::npos) return true;
    return false;
}

TEST_F(CloudClientTest, ADamagedSessionFileIsKeptAsideAndItsAccountComesBackWhenItsTokenStillReads) {
    StartDevice(deviceA.Path());
    const std::string uid = Users().CurrentUserId();
    PlayLevels(7);
    const auto sessionPath = deviceA.Path() / CloudClient::SessionFileName();
    const std::string good = ReadText(sessionPath);
    const size_t tokenAt = good.find("\"refreshToken\"");
    ASSERT_NE(tokenAt, std::string::npos);

    struct Case {
        const char* what;
        std::string content;
        bool sameAccount;
        std::string logged;
    };
    const Case cases[] = {
        // Torn after the token: no longer JSON, but the token is whole.
        {"torn file", good.substr(0, good.rfind('"') + 1), true, "signing in again with the refresh token"},
        {"garbage", "\x01\x02 not a session", false, "no refresh token in it; signing in anew"},
        {"the account id without a token", R"({"backend":"in-process","uid":")" + uid + R"("})", false,
         "(account " + uid + "); signing in anew"},
        {"a token the backend does not know", R"({"refreshToken":"AAAAbogus"})", false, "was refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(sessionPath);
        for (const auto& name : KeptAside(deviceA.Path(), CloudClient::SessionFileName()))
            std::filesystem::remove(deviceA.Path() / name);
        std::ofstream(sessionPath, std::ios::binary) << c.content;
        LogCapture log;
        StartDevice(deviceA.Path());
        EXPECT_TRUE(Logged(log, "Cloud session unreadable")) << c.what;
        EXPECT_TRUE(Logged(log, c.logged)) << c.what;
        EXPECT_EQ(Users().CurrentUserId() == uid, c.sameAccount) << Users().CurrentUserId();
        // The damaged file is kept byte for byte, and a good session replaces it.
        const auto kept = KeptAside(deviceA.Path(), CloudClient::SessionFileName());
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadText(deviceA.Path() / kept[0]), c.content);
        const auto now = CloudSessionFile(sessionPath.string()).Read();
        ASSERT_TRUE(now);
        EXPECT_EQ(now->account.userId, Users().CurrentUserId());
        EXPECT_EQ(Users().State().CoreGameState->TotalLevelsPlayed, 7);
    }
}

TEST_F(CloudClientTest, ADamagedBuiltInStoreIsKeptAsideAndRebuiltFromTheDeviceRecord) {
    const auto cloudDir = deviceA.Path() / "cloud";
    const auto database = cloudDir / cloud::SqliteStore::kFileName;
    std::string firstUid;
    {
        auto local = CloudClient::Create({deviceA.Path().string(), ""}, frames);
        std::optional<CloudAccount> account;
        local->SignIn([&](std::optional<CloudAccount> a) { account = a; });
        ASSERT_TRUE(frames.RunUntil([&] { return account.has_value(); }));
        firstUid = account->userId;
    }
    UserState device;
    device.Version = 30;
    device.GemWalletAmount = 777;
    device.CoreGameState = GameState{};
    device.CoreGameState->TotalLevelsPlayed = 12;  // past the cloud-write throttle
    ASSERT_FALSE(Persistance(deviceA.Path()).WriteDataToFile(device));

    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* problem;
    };
    const Case cases[] = {
        {"not a database",
         [&] { std::ofstream(database, std::ios::binary | std::ios::trunc) << std::string(8192, 'x'); },
         "file is not a database"},
        {"a damaged page",
         [&] {
             // The header stays, so the file still opens; the schema page behind it is overwritten.
             std::fstream f(database, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(100);
             f << std::string(3000, '\x5a');
         },
         "malformed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : std::filesystem::directory_iterator(cloudDir))
            if (entry.path().filename().string().find(".unreadable-") != std::string::npos)
                std::filesystem::remove(entry.path());
        std::filesystem::remove(cloudDir / (std::string(cloud::SqliteStore::kFileName) + "-wal"));
        std::filesystem::remove(cloudDir / (std::string(cloud::SqliteStore::kFileName) + "-shm"));
        c.damage();
        EXPECT_TRUE(cloud::SqliteStore::Damage(database.string())) << c.what;

        LogCapture log;
        session_->Remove<UserMethods>();
        client = CloudClient::Create({deviceA.Path().string(), ""}, frames);
        Users().SetCloudSync(client);
        Users().Init(deviceA.Path().string());
        ASSERT_TRUE(frames.RunUntil([&] { return Users().CloudReadDone(); }));
        const auto kept = KeptAside(cloudDir, cloud::SqliteStore::kFileName);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(Logged(log, "The built-in cloud store is damaged"));
        EXPECT_TRUE(Logged(log, c.problem)) << c.what;
        EXPECT_FALSE(cloud::SqliteStore::Damage(database.string()));
        // Its accounts went with it: a new one, and the device record is the one in use.
        ASSERT_TRUE(Users().IsLoggedIn());
        EXPECT_NE(Users().CurrentUserId(), firstUid);
        EXPECT_EQ(Users().State().GemWalletAmount, 777);

        // The next sync uploads it into the new store.
        Users().UpdateUserState(true);
        Settle();
        std::optional<UserState> uploaded;
        client->ReadUserState(Users().CurrentUserId(),
                              [&](CloudReadOutcome, std::optional<UserState> s, const std::string&) { uploaded = s; });
        Settle();
        ASSERT_TRUE(uploaded);
        EXPECT_EQ(uploaded->GemWalletAmount, 777);
        firstUid = Users().CurrentUserId();
        session_->Remove<UserMethods>();
        client.reset();
    }
}

// Tells the main thread what it owes: a frame loop on virtual time waits on this, so an answer
// settled before it is posted would be missed by that frame, and one never settled stalls it.
TEST_F(CloudClientTest, EveryRequestIsOwedToTheMainThreadUntilItsAnswerIsPosted) {
    class CountingQueue final : public IMainThreadDispatcher {
    public:
        void Post(std::function<void()> work) override {
            ++posts;
            frames.Post(std::move(work));
        }
        void Owe() override { ++owed; }
        void Settle() override {
            if (settles.load() >= posts.load()) settledBeforePost = true;
            ++settles;
            --owed;
        }
        test::FrameQueue frames;
        std::atomic<int> owed{0}, posts{0}, settles{0};
        std::atomic<bool> settledBeforePost{false};
    } queue;
    auto local = std::make_shared<CloudClient>(std::make_shared<InProcessTransport>(backend), queue,
                                               (deviceA.Path() / CloudClient::SessionFileName()).string());
    int answers = 0;
    std::optional<CloudAccount> account;
    local->SignIn([&](std::optional<CloudAccount> a) {
        account = a;
        ++answers;
    });
    EXPECT_GE(queue.owed.load(), 1);  // from the request on, not from when the worker starts
    ASSERT_TRUE(queue.frames.RunUntil([&] { return answers == 1; }));
    ASSERT_TRUE(account);
    local->ReadUserState(account->userId,
                         [&](CloudReadOutcome, std::optional<UserState>, const std::string&) { ++answers; });
    local->Request("GET", "/v1/no-such-thing", "", true, [&](const TransportReply&) { ++answers; });
    local->SignOut();
    ASSERT_TRUE(queue.frames.RunUntil([&] { return answers == 3 && local->Pending() == 0; }));
    EXPECT_EQ(queue.owed.load(), 0);
    EXPECT_EQ(queue.settles.load(), 4);
    EXPECT_FALSE(queue.settledBeforePost.load());
    local.reset();
    queue.frames.Drain();
}

}  // namespace
}  // namespace plimsy

// Linking and merging accounts through the three provider managers and their test modes, on
// the backend's test identity service (in-process and over HTTP), and the Apple nonce.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "CloudClientTestSupport.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "server/CloudBackend.h"
#include "server/HttpServer.h"
#include "server/JsonLog.h"
#include "services/cloud/CloudClient.h"
#include "services/cloud/HttpTransport.h"
#include "services/cloud/InProcessTransport.h"
#include "services/identity/AppleNonce.h"
#include "services/identity/AppleSignInManager.h"
#include "services/identity/FacebookManager.h"
#include "services/identity/GoogleSignInManager.h"
#include "services/identity/OpenSslCrypto.h"
#include "services/identity/TestProviderClients.h"
#include "state/DeviceKeyNames.h"
#include "state/RemoteConfigs.h"
#include "state/UserMethods.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

const std::string kKey = "0123456789abcdef0123456789abcdef-test-key";
const bool quietBackend = [] {
    cloud::JsonLog::SetLevel(cloud::JsonLog::Level::Error);
    return true;
}();

// Hands out the bytes it was given, then fails.
class ScriptedCrypto final : public ICrypto {
public:
    explicit ScriptedCrypto(std::deque<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::array<uint8_t, 32> Sha256(std::string_view data) const override {
        return OpenSslCrypto::Default().Sha256(data);
    }
    bool SecureRandomBytes(uint8_t* out, size_t count) const override {
        ++calls;
        if (bytes_.size() < count) return false;
        for (size_t i = 0; i < count; ++i) {
            out[i] = bytes_.front();
            bytes_.pop_front();
        }
        return true;
    }
    mutable int calls = 0;

private:
    mutable std::deque<uint8_t> bytes_;
};

TEST(AppleNonceTest, DigestMatchesKnownVectors) {
    const struct {
        std::string input;
        std::string hex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppleNonce::GenerateSHA256NonceFromRawNonce(c.input, OpenSslCrypto::Default()), c.hex) << c.input;
}

TEST(AppleNonceTest, BytesBelowSixtyFourPickTheCharacterAndOthersAreSkippedAcrossBatches) {
    // First batch: 0, 63, 64 (skipped), 255 (skipped), 10, then eleven skipped bytes; the
    // second batch supplies the last character.
    std::deque<uint8_t> bytes = {0, 63, 64, 255, 10};
    for (int i = 0; i < 11; ++i) bytes.push_back(200);
    bytes.push_back(35);
    for (int i = 0; i < 15; ++i) bytes.push_back(1);
    ScriptedCrypto crypto(bytes);
    EXPECT_EQ(AppleNonce::GenerateRandomString(4, crypto), "0_Aa");
    EXPECT_EQ(crypto.calls, 2);

    for (int length : {0, -3}) {
        try {
            AppleNonce::GenerateRandomString(length, OpenSslCrypto::Default());
            ADD_FAILURE() << "no error for length " << length;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Expected nonce to have positive length");
        }
    }
    ScriptedCrypto failing({});
    EXPECT_THROW(AppleNonce::GenerateRandomString(8, failing), std::runtime_error);

    const std::string real = AppleNonce::GenerateRandomString(32, OpenSslCrypto::Default());
    EXPECT_EQ(real.size(), 32u);
    EXPECT_EQ(real.find_first_not_of(AppleNonce::kCharset), std::string::npos);
    EXPECT_NE(real, AppleNonce::GenerateRandomString(32, OpenSslCrypto::Default()));
}

class AccountIdentityTest : public ::testing::Test {
protected:
    ScopedSession session_;
    void SetUp() override {
        DeviceKeys::Get().DeleteKey(DeviceKeyNames::AppleUserId);
        backend = InProcessTransport::OpenBackend((server.Path() / "store").string(), kKey, true, false);
        transport = std::make_shared<InProcessTransport>(backend);
    }
    void TearDown() override {
        Settle();
        client.reset();
    }
    UserMethods& Users() { return UserMethods::Instance(); }
    void Settle() {
        ASSERT_TRUE(frames.RunUntil([&] { return !client || client->Pending() == 0; }));
        frames.Drain();
    }

    // One device starting the game on the shared backend, with the test provider clients.
    void StartDevice(const std::filesystem::path& folder) { StartDeviceOver(transport, folder); }
    void StartDeviceOver(std::shared_ptr<ICloudTransport> over, const std::filesystem::path& folder) {
        Settle();
        // A device starts its own managers; the device keys and the backend stay.
        session_->Remove<UserMethods>();
        session_->Remove<FacebookManager>();
        session_->Remove<GoogleSignInManager>();
        session_->Remove<AppleSignInManager>();
        client = std::make_shared<CloudClient>(std::move(over), frames,
                                               (folder / CloudClient::SessionFileName()).string());
        // Always the backend of the device in use, so a provider client outlives a device switch.
        const TestTokenIssuer issuer = [this](const std::string& provider, const TestIdentity& identity,
                                              const std::string& nonce, TestTokenDone done) {
            TestTokenIssuerOf(client)(provider, identity, nonce, std::move(done));
        };
        facebook = std::make_shared<TestFacebookClient>(issuer, prompt);
        apple = std::make_shared<TestAppleAuthClient>(issuer, prompt, true);
        FacebookManager::Instance().SetClient(facebook);
        GoogleSignInManager::Instance().SetClient(std::make_shared<TestGoogleSignInClient>(issuer, prompt));
        AppleSignInManager::Instance().SetClient(apple);
        Users().SetCloudSync(client);
        Users().Init(folder.string());
        ASSERT_TRUE(frames.RunUntil([&] { return Users().CloudReadDone(); }));
        if (!Users().State().CoreGameState) Users().State().CoreGameState = GameState{};
    }
    // Enough core levels for the cloud-write throttle to open, saved to the cloud.
    void PlayLevels(int count, int gems) {
        auto& core = *Users().State().CoreGameState;
        core.TotalLevelsPlayed += count;
        Users().State().GemWalletAmount = gems;
        Users().UpdateUserState(true);
        Settle();
    }
    LinkAccount Run(const std::function<void(LinkCallback)>& start) {
        std::optional<LinkAccount> result;
        start([&](const LinkAccount& r) { result = r; });
        EXPECT_TRUE(frames.RunUntil([&] { return result.has_value(); }));
        return result.value_or(LinkAccount::Error(-1));
    }
    std::optional<UserState> CloudCopy(const std::string& uid) {
        std::optional<UserState> copy;
        bool done = false;
        client->ReadUserState(uid, [&](CloudReadOutcome, std::optional<UserState> s, const std::string&) {
            copy = std::move(s);
            done = true;
        });
        EXPECT_TRUE(frames.RunUntil([&] { return done; }));
        return copy;
    }

    test::FrameQueue frames;
    test::ScratchFolder server, deviceA, deviceB;
    std::shared_ptr<cloud::CloudBackend> backend;
    std::shared_ptr<InProcessTransport> transport;
    std::shared_ptr<CloudClient> client;
    std::shared_ptr<FixedTestIdentityPrompt> prompt = std::make_shared<FixedTestIdentityPrompt>(
        TestIdentity{"ann@example.com", "Ann"});
    std::shared_ptr<TestFacebookClient> facebook;
    std::shared_ptr<TestAppleAuthClient> apple;
};

TEST_F(AccountIdentityTest, EachProviderLinksANewIdentityToTheSameAccountAndUnlinks) {
    StartDevice(deviceA.Path());
    const std::string uid = Users().CurrentUserId();
    FacebookManager::Instance().Init();
    AppleSignInManager::Instance().Init();
    Settle();

    const struct {
        const char* provider;
        std::function<void(LinkCallback)> link;
    } cases[] = {
        {"google", [](LinkCallback cb) { GoogleSignInManager::Instance().PerformLoginWithGoogleId(cb); }},
        {"facebook", [](LinkCallback cb) { FacebookManager::Instance().PerformLoginWithFacebookId(cb); }},
        // Succeeds only when the raw nonce the backend gets matches the digest Apple signed.
        {"apple", [](LinkCallback cb) { AppleSignInManager::Instance().PerformLoginWithAppleId(cb); }},
    };
    for (const auto& c : cases) {
        const LinkAccount result = Run(c.link);
        EXPECT_EQ(result.State, LinkState::Success) << c.provider << " " << result.ErrorDescription;
        EXPECT_EQ(Users().CurrentUserId(), uid) << c.provider;
        const auto& providers = Users().User()->providers;
        EXPECT_NE(std::find(providers.begin(), providers.end(), c.provider), providers.end()) << c.provider;
    }

    std::optional<bool> unlinked;
    Users().UnlinkAccount("google", [&](bool ok) { unlinked = ok; });
    ASSERT_TRUE(frames.RunUntil([&] { return unlinked.has_value(); }));
    EXPECT_TRUE(*unlinked);
    EXPECT_EQ(Users().User()->providers.size(), 2u);
    unlinked.reset();
    Users().UnlinkAccount("google", [&](bool ok) { unlinked = ok; });
    ASSERT_TRUE(frames.RunUntil([&] { return unlinked.has_value(); }));
    EXPECT_FALSE(*unlinked);
}

TEST_F(AccountIdentityTest, LinkingAnIdentityOfAnotherAccountOffersBothRecordsAndKeepsThePick) {
    // Device A: progress on an account linked to Ann's Facebook identity.
    StartDevice(deviceA.Path());
    const std::string uidA = Users().CurrentUserId();
    PlayLevels(12, 340);
    ASSERT_EQ(Run([](LinkCallback cb) { FacebookManager::Instance().PerformLoginWithFacebookId(cb); }).State,
              LinkState::Success);
    int32_t savedVersion = CloudCopy(uidA)->Version;

    for (const bool keepSaved : {true, false}) {
        SCOPED_TRACE(keepSaved ? "keep saved" : "keep current");
        // Device B: a new player with a little progress of their own, linking the same identity.
        test::ScratchFolder deviceFolder;
        StartDevice(deviceFolder.Path());
        const std::string uidB = Users().CurrentUserId();
        ASSERT_NE(uidB, uidA);
        PlayLevels(7, 25);
        const UserState deviceRecord = Users().State();

        LogCapture log;
        const LinkAccount merge = Run(
            [](LinkCallback cb) { FacebookManager::Instance().PerformLoginWithFacebookId(cb); });
        ASSERT_EQ(merge.State, LinkState::MergeNeeded);
        ASSERT_TRUE(merge.CurrentState && merge.SavedState);
        EXPECT_EQ(merge.CurrentState->GemWalletAmount, 25);
        EXPECT_EQ(merge.SavedState->GemWalletAmount, 340);
        EXPECT_EQ(merge.SavedState->CoreGameState->TotalLevelsPlayed, 12);
        EXPECT_EQ(Users().CurrentUserId(), uidA);
        EXPECT_TRUE(log.Contains("Link Apple account"));
        EXPECT_TRUE(log.Contains("Old userId: " + uidB));
        EXPECT_TRUE(log.Contains("New user --> " + uidA));
        EXPECT_TRUE(log.Contains("Document data for " + uidA + " document:"));

        const UserState picked = keepSaved ? *merge.SavedState : *merge.CurrentState;
        Users().AccountMergeSelected(picked);
        Settle();
        // Picking the saved copy: its Version + 101. The device copy, older than the identity's
        // cloud copy, starts from that copy's Version so the next start-up sync keeps the pick.
        const int32_t expected = (keepSaved ? picked.Version : std::max(picked.Version, savedVersion)) + 101;
        EXPECT_EQ(Users().State().Version, expected);
        EXPECT_EQ(Users().State().GemWalletAmount, keepSaved ? 340 : deviceRecord.GemWalletAmount);
        const auto cloud = CloudCopy(uidA);
        ASSERT_TRUE(cloud);
        EXPECT_EQ(cloud->Version, expected);
        EXPECT_EQ(cloud->GemWalletAmount, Users().State().GemWalletAmount);
        savedVersion = cloud->Version;

        // A restart on this device keeps the pick.
        StartDevice(deviceFolder.Path());
        EXPECT_EQ(Users().CurrentUserId(), uidA);
        EXPECT_EQ(Users().State().GemWalletAmount, keepSaved ? 340 : deviceRecord.GemWalletAmount);
    }
}

TEST_F(AccountIdentityTest, ARestartBeforeTheMergeChoiceLeavesTheIdentitysRecordAlone) {
    StartDevice(deviceA.Path());
    const std::string uidA = Users().CurrentUserId();
    PlayLevels(12, 340);
    ASSERT_EQ(Run([](LinkCallback cb) { GoogleSignInManager::Instance().PerformLoginWithGoogleId(cb); }).State,
              LinkState::Success);
    const int32_t savedVersion = CloudCopy(uidA)->Version;

    // Device B's record has the higher Version, but it is another account's.
    StartDevice(deviceB.Path());
    PlayLevels(7, 25);
    Users().State().Version = savedVersion + 50;
    Users().UpdateUserState(false);
    ASSERT_EQ(Run([](LinkCallback cb) { GoogleSignInManager::Instance().PerformLoginWithGoogleId(cb); }).State,
              LinkState::MergeNeeded);
    // The game closes before the choice; the next start is signed in to the identity's account.
    StartDevice(deviceB.Path());
    EXPECT_EQ(Users().CurrentUserId(), uidA);
    Settle();
    EXPECT_EQ(CloudCopy(uidA)->GemWalletAmount, 340);
    EXPECT_EQ(Users().State().GemWalletAmount, 340);
}

// The backend as seen from a device whose record writes get no answer (a connection that drops
// after the sign-in went through); everything else passes.
class RecordWritesLost final : public ICloudTransport {
public:
    explicit RecordWritesLost(std::shared_ptr<ICloudTransport> inner) : inner_(std::move(inner)) {}
    TransportReply Send(const std::string& method, const std::string& path, const std::string& authorization,
                        const std::string& body) override {
        if (method == "PUT" && path.starts_with("/v1/documents/users/"))
            return TransportReply{0, {}, std::string(kNoAnswerError) + ": dropped"};
        return inner_->Send(method, path, authorization, body);
    }
    std::string Name() const override { return inner_->Name(); }

private:
    std::shared_ptr<ICloudTransport> inner_;
};

TEST_F(AccountIdentityTest, ALinkOnAYoungRecordPutsItInTheCloudForTheNextDevice) {
    // Two core levels: far below the cloud-write throttle, so no level save has reached the cloud.
    StartDevice(deviceA.Path());
    const std::string uidA = Users().CurrentUserId();
    PlayLevels(2, 90);
    ASSERT_FALSE(CloudCopy(uidA));
    const LinkAccount linked = Run(
        [](LinkCallback cb) { GoogleSignInManager::Instance().PerformLoginWithGoogleId(cb); });
    ASSERT_EQ(linked.State, LinkState::Success);
    EXPECT_TRUE(linked.Uploaded);
    const auto cloud = CloudCopy(uidA);
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->GemWalletAmount, 90);
    EXPECT_EQ(cloud->CoreGameState->TotalLevelsPlayed, 2);
    EXPECT_FALSE(Users().UploadPending());

    StartDevice(deviceB.Path());
    const LinkAccount merge = Run(
        [](LinkCallback cb) { GoogleSignInManager::Instance().PerformLoginWithGoogleId(cb); });
    ASSERT_EQ(merge.State, LinkState::MergeNeeded);
    ASSERT_TRUE(merge.SavedState);
    EXPECT_EQ(merge.SavedState->GemWalletAmount, 90);
    EXPECT_EQ(merge.SavedState->CoreGameState->TotalLevelsPlayed, 2);
}

TEST_F(AccountIdentityTest, AnIdentityWhoseAccountHasNoRecordMergesWithoutASavedState) {
    // Ann links on device A, but the record's write gets no answer: the account has no record
    // yet, and the player is told the progress waits on the device.
    StartDeviceOver(std::make_shared<RecordWritesLost>(transport), deviceA.Path());
    const LinkAccount linked = Run(
        [](LinkCallback cb) { GoogleSignInManager::Instance().PerformLoginWithGoogleId(cb); });
    ASSERT_EQ(linked.State, LinkState::Success);
    EXPECT_FALSE(linked.Uploaded);
    EXPECT_TRUE(Users().UploadPending());
    const std::string uidA = Users().CurrentUserId();

    // Device B has device keys of its own.
    DeviceKeys::Get().DeleteKey(DeviceKeyNames::CloudUploadPending.name);
    StartDevice(deviceB.Path());
    LogCapture log;
    const LinkAccount merge = Run(
        [](LinkCallback cb) { GoogleSignInManager::Instance().PerformLoginWithGoogleId(cb); });
    ASSERT_EQ(merge.State, LinkState::MergeNeeded);
    EXPECT_TRUE(merge.CurrentState.has_value());
    EXPECT_FALSE(merge.SavedState.has_value());
    EXPECT_TRUE(log.Contains("Document " + uidA + " does not exist!"));
}

TEST_F(AccountIdentityTest, ALinkTheCloudDidNotTakeIsUploadedWhenDeviceAStartsAgain) {
    StartDeviceOver(std::make_shared<RecordWritesLost>(transport), deviceA.Path());
    const std::string uidA = Users().CurrentUserId();
    PlayLevels(1, 60);
    ASSERT_FALSE(Run([](LinkCallback cb) { GoogleSignInManager::Instance().PerformLoginWithGoogleId(cb); }).Uploaded);
    ASSERT_FALSE(CloudCopy(uidA));

    StartDevice(deviceA.Path());
    Settle();
    const auto cloud = CloudCopy(uidA);
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->GemWalletAmount, 60);
    EXPECT_EQ(cloud->Version, Users().State().Version);
    EXPECT_FALSE(Users().UploadPending());
}

TEST_F(AccountIdentityTest, CancelledAndFailedSignInsCarryTheirCodes) {
    StartDevice(deviceA.Path());
    AppleSignInManager::Instance().Init();
    const std::string uid = Users().CurrentUserId();
    prompt->identity.reset();
    const struct {
        const char* name;
        std::function<void(LinkCallback)> link;
    } providers[] = {
        {"google", [](LinkCallback cb) { GoogleSignInManager::Instance().PerformLoginWithGoogleId(cb); }},
        {"facebook", [](LinkCallback cb) { FacebookManager::Instance().PerformLoginWithFacebookId(cb); }},
        {"apple", [](LinkCallback cb) { AppleSignInManager::Instance().PerformLoginWithAppleId(cb); }},
    };
    for (const auto& p : providers) {
        const LinkAccount result = Run(p.link);
        EXPECT_EQ(result.State, LinkState::Error) << p.name;
        EXPECT_EQ(result.ErrorCode, LinkAccount::kCancelled) << p.name;
    }

    // A credential the service refuses: the link fails, the merge's sign-in fails, 1004 with
    // the service's message, and the account stays the same.
    LogCapture log;
    const LinkAccount refused = Run([&](LinkCallback cb) { Users().GoogleSignIn("not-a-token", cb); });
    EXPECT_EQ(refused.State, LinkState::Error);
    EXPECT_EQ(refused.ErrorCode, LinkAccount::kFailed);
    EXPECT_EQ(refused.ErrorDescription, "the provider token is not valid");
    EXPECT_TRUE(log.Contains("LinkWithCredentialAsync encountered an error: the provider token is not valid"));
    EXPECT_TRUE(log.Contains("SignInWithCredentialAsync encountered an error: the provider token is not valid"));
    EXPECT_EQ(Users().CurrentUserId(), uid);

    // A Facebook client that cannot start fails the login that waited for it.
    session_->Remove<FacebookManager>();
    auto broken = std::make_shared<TestFacebookClient>(TestTokenIssuerOf(client), prompt);
    broken->failInit = true;
    FacebookManager::Instance().SetClient(broken);
    const LinkAccount failed = Run([](LinkCallback cb) { FacebookManager::Instance().PerformLoginWithFacebookId(cb); });
    EXPECT_EQ(failed.ErrorCode, LinkAccount::kFailed);
}

TEST_F(AccountIdentityTest, QuickSignInWithAnotherAccountsIdentityMergesOrSwitchesANewPlayer) {
    // Ann's Apple identity owns account A with progress; the Apple client of the next device
    // knows Ann (the same Apple id on the phone), so its quick login succeeds silently.
    StartDevice(deviceA.Path());
    PlayLevels(60, 500);
    AppleSignInManager::Instance().Init();
    ASSERT_EQ(Run([](LinkCallback cb) { AppleSignInManager::Instance().PerformLoginWithAppleId(cb); }).State,
              LinkState::Success);
    const std::string uidA = Users().CurrentUserId();
    const auto annsPhone = apple;

    const struct {
        const char* name;
        int32_t deviceVersion;
        bool mergeKept;
    } cases[] = {
        // An established player: ReAuthenticate links, the link finds account A, the merge waits.
        {"established", 80, true},
        // A player of today with a young record gives up the anonymous account for account A.
        {"new player", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder deviceFolder;
        StartDevice(deviceFolder.Path());
        const std::string uidB = Users().CurrentUserId();
        Users().State().Version = c.deviceVersion;
        DeviceKeys::Get().DeleteKey(DeviceKeyNames::AppleUserId);
        AppleSignInManager::Instance().SetClient(annsPhone);
        LogCapture log;
        AppleSignInManager::Instance().Init();
        for (int i = 0; i < 8; ++i) Settle();
        EXPECT_TRUE(log.Contains("ReauthenticateAsync - Error code UserMismatch"));
        EXPECT_TRUE(DeviceKeys::Get().HasKey(DeviceKeyNames::AppleUserId));
        auto& manager = AppleSignInManager::Instance();
        EXPECT_EQ(manager.RequireSignIn, c.mergeKept);
        if (c.mergeKept) {
            ASSERT_TRUE(manager.LinkAccountData && manager.LinkAccountData->SavedState);
            EXPECT_EQ(manager.LinkAccountData->SavedState->GemWalletAmount, 500);
            EXPECT_EQ(Users().CurrentUserId(), uidA);
        } else {
            EXPECT_TRUE(log.Contains("ReauthenticateAsync - USER VERSION --> 3"));
            EXPECT_TRUE(log.Contains("User deleted successfully."));
            EXPECT_EQ(Users().CurrentUserId(), uidA);
            ASSERT_TRUE(frames.RunUntil([&] { return Users().CloudReadDone(); }));
            Settle();
            // The start-up sync of the new sign-in took account A's record, although the young
            // device record had the higher Version (Versions of two accounts do not compare).
            EXPECT_EQ(Users().State().GemWalletAmount, 500);
        }
        EXPECT_NE(uidB, uidA);
    }
}

TEST_F(AccountIdentityTest, OverHttpAGoogleIdentityLinks) {
    cloud::HttpOptions options;
    options.port = 0;
    options.threads = 2;
    cloud::HttpServer http(*backend, options);
    const int port = http.Start();
    transport = std::make_shared<InProcessTransport>(backend);
    StartDeviceOver(std::make_shared<HttpTransport>("http://127.0.0.1:" + std::to_string(port)), deviceA.Path());
    const std::string uid = Users().CurrentUserId();
    const LinkAccount result = Run(
        [](LinkCallback cb) { GoogleSignInManager::Instance().PerformLoginWithGoogleId(cb); });
    EXPECT_EQ(result.State, LinkState::Success) << result.ErrorDescription;
    EXPECT_EQ(Users().CurrentUserId(), uid);
    ASSERT_TRUE(Users().User());
    EXPECT_EQ(Users().User()->providers, std::vector<std::string>{"google"});
    Settle();
    Users().SetCloudSync(nullptr);
    client.reset();
    http.Stop();
}

}  // namespace
}  // namespace plimsy

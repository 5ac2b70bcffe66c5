// Cloud start-up: defaults registered before the dependency check, the fetch only once the
// services are available, push messaging wired once, and the invitation link from its receipt
// to the referral write, with the links that must change nothing.
#include <gtest/gtest.h>

#include <chrono>

#include "state/CloudServiceManager.h"
#include "state/DeviceKeyNames.h"
#include "state/RemoteConfigs.h"
#include "state/ServiceManager.h"
#include "StateTestSupport.h"
#include "state/UserMethods.h"
#include "platform/DynamicLinks.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/PushMessaging.h"
#include "services/local/LocalDynamicLinks.h"
#include "services/local/LocalRemoteConfig.h"
#include "services/local/TestPushMessaging.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// An account that signs in when asked and records the referral appends it is sent.
class InviteCloud final : public ICloudSync {
public:
    std::optional<CloudAccount> account;
    CloudAccount next{"friend-1", "", NowMs(), true};
    bool signInAnswers = true;
    SignInDone pending;
    std::vector<std::string> appendedTo;
    std::vector<UserState> written;

    bool IsAvailable() const override { return true; }
    std::optional<CloudAccount> CurrentAccount() const override { return account; }
    void SignIn(SignInDone done) override {
        if (!signInAnswers) {
            pending = std::move(done);
            return;
        }
        account = next;
        done(account);
    }
    void AnswerSignIn() {
        account = next;
        if (auto done = std::exchange(pending, nullptr)) done(account);
    }
    void WriteUserState(const std::string&, const UserState& state, WriteDone done) override {
        written.push_back(state);
        done(CloudWriteOutcome::Written, "");
    }
    void AppendReferral(const std::string& target, WriteDone done) override {
        appendedTo.push_back(target);
        done(CloudWriteOutcome::Written, "");
    }
};

bool Logged(const LogCapture& log, std::string_view text) {
    for (const auto& line : log.Lines())
        if (line.text == text) return true;
    return false;
}

class CloudServiceManagerTest : public ::testing::Test {
protected:
    ScopedSession session_;
    // A new launch: fresh managers, no remote configuration, and the new-user check not passed.
    void Reset() {
        session_->Remove<ServiceManager>();
        session_->Remove<CloudServiceManager>();
        session_->Remove<UserMethods>();
        session_->Remove<InstalledService<IRemoteConfig>>();
        DeviceKeys::Get().DeleteKey(DeviceKeyNames::NoNewUserNeeded.name);
    }
    CloudServiceManager& Cloud() { return CloudServiceManager::Instance(); }

    // The player signed in (or not) with the link already waiting, as at a launch from a link.
    void StartWithLink(const std::string& url) { StartWithLink(url, folder); }
    void StartWithLink(const std::string& url, const test::ScratchFolder& dir) {
        auto links = std::make_shared<LocalDynamicLinks>();
        links->Receive(url);
        DynamicLinks::Install(links);
        UserMethods::Instance().SetCloudSync(cloud);
        UserMethods::Instance().Init(dir.Path().string());
        Cloud().DependencyInit();
        Cloud().Update();  // available: fetch, links
        Cloud().Update();  // the login wait
    }

    std::shared_ptr<InviteCloud> cloud = std::make_shared<InviteCloud>();
    test::ScratchFolder folder;
};

TEST_F(CloudServiceManagerTest, DefaultsComeBeforeTheCheckAndTheFetchWaitsForAvailability) {
    auto config = std::make_shared<LocalRemoteConfig>();
    config->SetServerValues(LocalRemoteConfig::Values{{"gems_on_startup", "900"}});
    Cloud().remoteConfigService = config;
    CloudServiceManager::DependencyAnswer answer;
    int defaultAtCheck = 0;
    Cloud().dependencyCheck = [&](CloudServiceManager::DependencyAnswer a) {
        defaultAtCheck = RemoteConfigs::GetInteger(RemoteConfigs::GemOnSignUp);
        answer = std::move(a);
    };
    Cloud().DependencyInit();
    EXPECT_EQ(defaultAtCheck, 300);

    Cloud().Update();
    EXPECT_FALSE(Cloud().IsAvailable());
    EXPECT_FALSE(Cloud().RemoteConfigReceived());
    EXPECT_EQ(config->ServerFetchCount(), 0);

    answer(true, "");
    Cloud().Update();
    Cloud().Update();
    EXPECT_TRUE(Cloud().IsAvailable());
    EXPECT_TRUE(Cloud().RemoteConfigReceived());
    EXPECT_EQ(config->ServerFetchCount(), 1);
    EXPECT_EQ(RemoteConfigs::GetInteger(RemoteConfigs::GemOnSignUp), 900);
}

TEST_F(CloudServiceManagerTest, UnavailableServicesLogTheStatusAndNeverFetchOrStartTheManagers) {
    auto config = std::make_shared<LocalRemoteConfig>();
    config->SetServerValues(LocalRemoteConfig::Values{});
    Cloud().remoteConfigService = config;
    Cloud().dependencyCheck = [](CloudServiceManager::DependencyAnswer a) { a(false, "missing"); };
    LogCapture log;
    ServiceManager::Instance().sandboxEnvironment = true;
    ServiceManager::Instance().Init(folder.Path().string());
    for (int i = 0; i < 10; ++i) ServiceManager::Instance().Update(1.0 / 60);
    EXPECT_TRUE(Logged(log, "Could not resolve all cloud dependencies: missing"));
    EXPECT_EQ(config->ServerFetchCount(), 0);
    EXPECT_TRUE(ServiceManager::Instance().InitOrder().empty());
    EXPECT_FALSE(ServiceManager::Instance().Instantiated());
}

TEST_F(CloudServiceManagerTest, MessagingIsWiredOnceAndLogsTokensAndMessages) {
    auto push = std::make_shared<TestPushMessaging>("");
    PushMessaging::Install(push);
    std::vector<std::string> uninstallTokens;
    Cloud().uninstallTokenSink = [&](const std::string& t) { uninstallTokens.push_back(t); };
    int heard = 0;
    ScopedConnection c = Cloud().OnMessage.Connect([&](const std::string&, const std::string&) { ++heard; });
    LogCapture log;
    Log::SetEnabled(true);
    Cloud().SetupMessagingTokens();
    Cloud().SetupMessagingTokens();
    push->Deliver({"sender-7", "msg-1", "Hi", "Come back", {}});

    EXPECT_EQ(uninstallTokens, std::vector<std::string>{push->Token()});
    EXPECT_TRUE(Logged(log, "TOKEN -> " + push->Token()));
    EXPECT_TRUE(Logged(log, "From: sender-7"));
    EXPECT_TRUE(Logged(log, "Message ID: msg-1"));
    EXPECT_EQ(heard, 1);
}

TEST_F(CloudServiceManagerTest, LinkWaitsForSignInThenRecordsTheInviterAndAppendsToTheirDocument) {
    cloud->signInAnswers = false;
    StartWithLink("https://www.plimsy.example/?invitedby=inviter_A-1");
    EXPECT_EQ(Cloud().ParsedUserId(), "inviter_A-1");
    EXPECT_FALSE(UserMethods::Instance().State().ReferredByUser);

    Cloud().Update();
    EXPECT_FALSE(UserMethods::Instance().State().ReferredByUser);

    cloud->AnswerSignIn();
    Cloud().Update();
    EXPECT_EQ(UserMethods::Instance().State().ReferredByUser, std::optional<std::string>("inviter_A-1"));
    EXPECT_EQ(cloud->appendedTo, std::vector<std::string>{"inviter_A-1"});
    EXPECT_GE(UserMethods::Instance().State().Version, 1);
}

TEST_F(CloudServiceManagerTest, LinksThatChangeNothing) {
    struct Case {
        const char* name;
        std::string url;
        int64_t createdMs;
        std::optional<std::string> alreadyReferred;
    };
    const int64_t lastYear = NowMs() - int64_t{400} * 24 * 3600 * 1000;
    const std::vector<Case> cases = {
        {"own link", "https://www.plimsy.example/?invitedby=friend-1", NowMs(), std::nullopt},
        {"no query", "https://www.plimsy.example/invitedby=x", NowMs(), std::nullopt},
        {"other query", "https://www.plimsy.example/?ref=x", NowMs(), std::nullopt},
        {"not an id", "https://www.plimsy.example/?invitedby=../users/x", NowMs(), std::nullopt},
        {"trailing query", "https://www.plimsy.example/?invitedby=a&utm=1", NowMs(), std::nullopt},
        {"old account", "https://www.plimsy.example/?invitedby=inviter", lastYear, std::nullopt},
        {"already claimed", "https://www.plimsy.example/?invitedby=inviter", NowMs(), "claimed_someone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        cloud = std::make_shared<InviteCloud>();
        cloud->next.creationTimestampMs = c.createdMs;
        test::ScratchFolder fresh;
        {
            UserMethods::Instance().SetCloudSync(cloud);
            UserMethods::Instance().Init(fresh.Path().string());
            UserMethods::Instance().State().ReferredByUser = c.alreadyReferred;
        }
        auto links = std::make_shared<LocalDynamicLinks>();
        links->Receive(c.url);
        DynamicLinks::Install(links);
        Cloud().DependencyInit();
        Cloud().Update();
        Cloud().Update();
        EXPECT_EQ(UserMethods::Instance().State().ReferredByUser, c.alreadyReferred);
        EXPECT_TRUE(cloud->appendedTo.empty());
    }
}

TEST_F(CloudServiceManagerTest, TestEnvironmentSwitchLetsAnOldAccountTakeTheLink) {
    cloud->next.creationTimestampMs = 1000;
    DeviceKeyNames::NoNewUserNeeded.Set(DeviceKeys::Get(), 1);
    ServiceManager::Instance().sandboxEnvironment = true;
    StartWithLink("https://www.plimsy.example/?invitedby=inviter");
    EXPECT_EQ(UserMethods::Instance().State().ReferredByUser, std::optional<std::string>("inviter"));

    // The switch counts only in the test environment.
    Reset();
    cloud = std::make_shared<InviteCloud>();
    cloud->next.creationTimestampMs = 1000;
    DeviceKeyNames::NoNewUserNeeded.Set(DeviceKeys::Get(), 1);
    test::ScratchFolder other;
    StartWithLink("https://www.plimsy.example/?invitedby=inviter", other);
    EXPECT_FALSE(UserMethods::Instance().State().ReferredByUser);
}

}  // namespace
}  // namespace plimsy

// The wallets against the real UserMethods at start-up, with a cloud whose account is known on
// its own thread before the sign-in answer reaches the main thread (as the game's cloud client
// does). The welcome gift and a taken cloud copy must both end up in the wallet and the record.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "economy/CommerceMethods.h"
#include "economy/ItemCatalogue.h"
#include "economy/UserMethodsCommerceUser.h"
#include "EconomyTestSupport.h"
#include "state/RemoteConfigs.h"
#include "state/UserMethods.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class LateAnsweringCloud final : public ICloudSync {
public:
    std::optional<CloudAccount> account;
    SignInDone pendingAnswer;
    std::optional<UserState> document;

    bool IsAvailable() const override { return true; }
    std::optional<CloudAccount> CurrentAccount() const override { return account; }
    void SignIn(SignInDone done) override {
        account = CloudAccount{};
        account->userId = "new-player";
        account->creationTimestampMs = NowMs();
        pendingAnswer = std::move(done);
    }
    void DeliverSignIn() { std::exchange(pendingAnswer, {})(account); }
    void WriteUserState(const std::string&, const UserState&, WriteDone done) override {
        done(CloudWriteOutcome::Written, "");
    }
    void ReadUserState(const std::string&, ReadDone done) override {
        if (document) done(CloudReadOutcome::Found, document, "");
        else done(CloudReadOutcome::Missing, std::nullopt, "");
    }
};

class StartupWalletTest : public ::testing::Test {
protected:
    ScopedSession session_;
    void SetUp() override {
        UserMethods::Instance().SetCloudSync(cloud);
        folder = std::filesystem::temp_directory_path() /
                 ("plimsy-startup-wallet-" + std::to_string(NowMs()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // The start-up order: the record and the sign-in request first, then commerce.
    void StartServices() {
        UserMethods::Instance().Init(folder.string());
        commerce.Attach(std::make_shared<UserMethodsCommerceUser>(), test::Shipped().Find(ItemCatalogue::kWelcomeItem));
        commerce.Init();
    }

    std::shared_ptr<LateAnsweringCloud> cloud = std::make_shared<LateAnsweringCloud>();
    std::filesystem::path folder;
    CommerceMethods commerce;
};

TEST_F(StartupWalletTest, NewPlayerGetsTheWelcomeGiftWhenTheSignInAnswerComesAfterCommerceStarted) {
    StartServices();
    cloud->DeliverSignIn();
    EXPECT_EQ(commerce.GemWallet().Amount(), 300);
    EXPECT_EQ(UserMethods::Instance().State().GemWalletAmount, 300);
}

TEST_F(StartupWalletTest, TakenCloudCopyReplacesTheWalletBalance) {
    UserState kept;
    kept.Version = 12;
    kept.GemWalletAmount = 120;
    cloud->document = kept;
    StartServices();
    cloud->DeliverSignIn();
    EXPECT_EQ(UserMethods::Instance().State().GemWalletAmount, 120);
    EXPECT_EQ(commerce.GemWallet().Amount(), 120);

    // The next reward writes the wallet into the record: the cloud copy's gems must survive it.
    commerce.PurchaseItem(test::Shipped().Get("bonus_word_gem"), 2, true);
    EXPECT_EQ(commerce.GemWallet().Amount(), 122);
    EXPECT_EQ(UserMethods::Instance().State().GemWalletAmount, 122);
}

}  // namespace
}  // namespace plimsy

// Start-up order, the completion watch and the slow-start reports.
#include "ModesFixture.h"
#include "state/ServiceManager.h"
#include "state/CloudServiceManager.h"
#include "modes/LocalBackends.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

namespace plimsy {
namespace {

class ServiceManagerTest : public test::ModesTest {
protected:
    // A case may start the services more than once: each start is a new game over the same
    // session's fakes.
    void SetUp() override {
        session_->Remove<ServiceManager>();
        session_->Remove<CloudServiceManager>();
        session_->Remove<GameMethods>();
        session_->Remove<UserMethods>();
        test::ModesTest::SetUp();
        // What the game's composition root wires for the progress writer.
        ServiceManager::RegisterManager(StartupManager::GameMethods,
                                        {[] { GameMethods::Instance().Init(); },
                                         [] { return GameMethods::Instance().Instantiated(); }});
        Services().sandboxEnvironment = true;
    }
    void TearDown() override {
        ServiceManager::RegisterManager(StartupManager::EventController, {});
        Log::SetEnabled(false);
        test::ModesTest::TearDown();
    }
    ServiceManager& Services() { return ServiceManager::Instance(); }
};

TEST_F(ServiceManagerTest, InitialisesInOrderAndIsReadyInTheFirstFrame) {
    int raised = 0;
    Services().OnInstantiated.Connect([&] { ++raised; });
    Services().Init(folder.Path().string(), InstallLocalBackends);
    EXPECT_EQ(Services().InitOrder(),
              (std::vector<StartupManager>{StartupManager::UserMethods, StartupManager::LanguageMethods,
                                           StartupManager::GameMethods}));
    EXPECT_TRUE(Services().Instantiated());
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(UserMethods::Instance().Instantiated());
    EXPECT_TRUE(GameMethods::Instance().Instantiated());
    EXPECT_TRUE(UserMethods::Instance().State().CoreGameState);
    // The device key store now lives in the player's folder.
    DeviceKeys::Get().SetInt("sound_active", 0);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "devicekeys.dat"));
    Services().Update(60);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(crashes.Reports().empty());
}

TEST_F(ServiceManagerTest, WaitsForCloudAndSlowManagersAndReportsEachMissedCheck) {
    struct Case {
        double readyAfter;
        std::vector<std::string> reports;
    };
    const std::vector<Case> cases = {
        {7, {"ServiceManager not instantiated 5 sec"}},
        {50,
         {"ServiceManager not instantiated 5 sec", "ServiceManager not instantiated 10f sec",
          "ServiceManager not instantiated 30f sec"}},
    };
    for (const Case& c : cases) {
        SetUp();
        bool eventsReady = false;
        bool cloudUp = false;
        ServiceManager::RegisterManager(StartupManager::EventController, {[] {}, [&] { return eventsReady; }});
        Services().cloudAvailable = [&] { return cloudUp; };
        const size_t before = crashes.Reports().size();
        LogCapture log;
        Services().Init(folder.Path().string(), InstallLocalBackends);
        EXPECT_TRUE(Services().InitOrder().empty());
        cloudUp = true;
        double t = 0;
        while (t < 60) {
            t += 0.5;
            eventsReady = t >= c.readyAfter;
            Services().Update(0.5);
        }
        EXPECT_TRUE(Services().Instantiated());
        EXPECT_EQ(Services().InitOrder().back(), StartupManager::EventController);
        EXPECT_TRUE(log.Contains("EventController not instantiated"));
        std::vector<std::string> reports(crashes.Reports().begin() + static_cast<long>(before),
                                         crashes.Reports().end());
        EXPECT_EQ(reports, c.reports) << c.readyAfter;
    }
}

}  // namespace
}  // namespace plimsy

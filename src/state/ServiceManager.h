// Start-up of the long-lived managers. Init installs the device backends, then initialises the
// managers in their fixed order once the cloud services are available; Update (once a frame)
// watches until every manager the game needs is ready, reports Instantiated, and reports a
// start-up that takes too long to the crash reporter.
//
// Managers that live in libraries built on top of this one (the game modes, the economy, ads,
// identity providers, events) register their init and readiness with RegisterManager, so this
// library does not depend on them (the device backends are registered the same way). A manager nobody registered is
// skipped; the game modes' GameMethods registers itself, and without it start-up waits for it.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Signal.h"

namespace plimsy {

enum class StartupManager {
    UserMethods,
    LanguageMethods,
    GameMethods,
    CommerceMethods,
    AdMediationManager,
    FacebookManager,
    AppleSignInManager,
    EventController,
};
inline constexpr int kStartupManagerCount = 8;

std::string_view StartupManagerName(StartupManager manager);

class ServiceManager {
public:
    struct Hooks {
        std::function<void()> init;
        std::function<bool()> ready;  // empty: ready once init ran
    };

    // Installs the device key-value store and the remote configuration backend for the
    // player's folder (this library cannot link the device backends).
    using BackendInstaller = std::function<void(const std::string& userDir)>;

    // One per game session, made on first use; reach it through Instance().
    ServiceManager() = default;
    static ServiceManager& Instance();

    // Replaces what start-up calls for manager in the current session; empty hooks remove the
    // registration. The composition root registers every manager, in one place.
    static void RegisterManager(StartupManager manager, Hooks hooks);
    static const Hooks* RegisteredManager(StartupManager manager);
    // Switches logging to the test environment's setting, installs the device backends for
    // userDir through installBackends (without it the in-memory store and the defaults answer), runs the cloud
    // services' dependency check (CloudServiceManager, which registers the configuration defaults first), and starts
    // the managers (at once when the cloud services are available). Then runs the first frame
    // of the watch.
    void Init(const std::string& userDir, const BackendInstaller& installBackends = {});
    // One frame of start-up: the cloud services' start-up, the managers' initialisation while
    // it waits for the cloud services, the completion watch and the slow-start watch.
    void Update(double deltaSeconds);

    bool Instantiated() const { return instantiated_; }
    bool Sandbox() const { return sandboxEnvironment; }
    // The managers in the order they were initialised.
    const std::vector<StartupManager>& InitOrder() const { return initOrder_; }

    // Whether the cloud services answered their check (CloudServiceManager::IsAvailable).
    std::function<bool()> cloudAvailable = [] { return CloudAvailable(); };

    // Raised once, when Instantiated becomes true.
    Signal<> OnInstantiated;
    // The test environment: log output is switched on only there.
    bool sandboxEnvironment = false;

private:
    static bool CloudAvailable();
    void InitManagers();
    bool WatchCompletion();
    void WatchSlowStart(double deltaSeconds);
    bool IsReady(StartupManager manager) const;

    std::string userDir_;
    bool started_ = false;
    bool managersInitialised_ = false;
    bool instantiated_ = false;
    std::vector<StartupManager> initOrder_;
    double elapsed_ = 0;
    int slowChecksDone_ = 0;
};

}  // namespace plimsy

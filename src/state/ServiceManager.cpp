#include "ServiceManager.h"

#include <memory>
#include <optional>

#include "CloudServiceManager.h"
#include "LanguageMethods.h"
#include "RemoteConfigs.h"
#include "UserMethods.h"
#include "platform/CrashReporter.h"
#include "platform/Log.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

// What the composition root wired into start-up for this session.
struct StartupRegistry {
    std::array<std::optional<ServiceManager::Hooks>, kStartupManagerCount> hooks;
};

std::array<std::optional<ServiceManager::Hooks>, kStartupManagerCount>& Registry() {
    return GameSession::Current().Get<StartupRegistry>().hooks;
}

constexpr std::array<StartupManager, kStartupManagerCount> kInitOrder = {
    StartupManager::UserMethods,        StartupManager::LanguageMethods,    StartupManager::GameMethods,
    StartupManager::CommerceMethods,    StartupManager::AdMediationManager, StartupManager::FacebookManager,
    StartupManager::AppleSignInManager, StartupManager::EventController,
};

// The conditions the completion watch waits for, in the order it checks them.
constexpr std::array<StartupManager, 4> kAwaited = {
    StartupManager::LanguageMethods,
    StartupManager::UserMethods,
    StartupManager::GameMethods,
    StartupManager::EventController,
};

// Seconds after the previous check.
constexpr std::array<double, 3> kSlowStartChecks = {5, 10, 30};
constexpr std::array<std::string_view, 3> kSlowStartTexts = {
    "ServiceManager not instantiated 5 sec",
    "ServiceManager not instantiated 10f sec",
    "ServiceManager not instantiated 30f sec",
};

}  // namespace

std::string_view StartupManagerName(StartupManager manager) {
    switch (manager) {
        case StartupManager::UserMethods: return "UserMethods";
        case StartupManager::LanguageMethods: return "LanguageMethods";
        case StartupManager::GameMethods: return "GameMethods";
        case StartupManager::CommerceMethods: return "CommerceMethods";
        case StartupManager::AdMediationManager: return "AdMediationManager";
        case StartupManager::FacebookManager: return "FacebookManager";
        case StartupManager::AppleSignInManager: return "AppleSignInManager";
        case StartupManager::EventController: return "EventController";
    }
    return "";
}

ServiceManager& ServiceManager::Instance() { return GameSession::Current().Get<ServiceManager>(); }

void ServiceManager::RegisterManager(StartupManager manager, Hooks hooks) {
    auto& entry = Registry()[static_cast<size_t>(manager)];
    if (!hooks.init && !hooks.ready) entry.reset();
    else entry = std::move(hooks);
}

const ServiceManager::Hooks* ServiceManager::RegisteredManager(StartupManager manager) {
    const auto& entry = Registry()[static_cast<size_t>(manager)];
    return entry ? &*entry : nullptr;
}

void ServiceManager::Init(const std::string& userDir, const BackendInstaller& installBackends) {
    if (started_) {
        Log::Warning("ServiceManager.Init called again; ignored");
        return;
    }
    started_ = true;
    userDir_ = userDir;
    Log::SetEnabled(sandboxEnvironment);
    Log::Info("<--- ServiceManager instantiated --->");

    if (installBackends) installBackends(userDir);
    // The fetch starts once the cloud services answer (CloudServiceManager::Update).
    CloudServiceManager::Instance().DependencyInit();
    // The analytics service starts with the analytics reporter (shell).

    Update(0);
}

void ServiceManager::Update(double deltaSeconds) {
    if (!started_) return;
    CloudServiceManager::Instance().Update();
    if (!managersInitialised_) {
        if (cloudAvailable && !cloudAvailable()) {
            Log::Info("Cloud services not available yet");
        } else {
            InitManagers();
        }
    }
    if (!instantiated_ && managersInitialised_ && WatchCompletion()) {
        instantiated_ = true;
        OnInstantiated.Invoke();
    }
    WatchSlowStart(deltaSeconds);
}

void ServiceManager::InitManagers() {
    managersInitialised_ = true;
    for (StartupManager manager : kInitOrder) {
        const Hooks* hooks = RegisteredManager(manager);
        if (hooks && hooks->init) {
            hooks->init();
        } else if (manager == StartupManager::UserMethods) {
            UserMethods::Instance().Init(userDir_);
        } else if (manager == StartupManager::LanguageMethods) {
            // The localisation start-up is wired by the shell; without it the selected
            // language is already known and only readiness is missing.
            LanguageMethods::SetInstantiated(true);
        } else {
            continue;  // not part of this build yet
        }
        initOrder_.push_back(manager);
    }
}

bool ServiceManager::CloudAvailable() { return CloudServiceManager::Instance().IsAvailable(); }

bool ServiceManager::IsReady(StartupManager manager) const {
    const Hooks* hooks = RegisteredManager(manager);
    if (hooks && hooks->ready) return hooks->ready();
    switch (manager) {
        case StartupManager::UserMethods: return UserMethods::Instance().Instantiated();
        case StartupManager::LanguageMethods: return LanguageMethods::Instantiated();
        // The game cannot play without its progress writer.
        case StartupManager::GameMethods: return false;
        default: return true;  // managers of later work count as ready until they exist
    }
}

bool ServiceManager::WatchCompletion() {
    for (StartupManager manager : kAwaited) {
        if (!IsReady(manager)) {
            Log::Info(std::string(StartupManagerName(manager)) + " not instantiated");
            return false;
        }
    }
    return true;
}

void ServiceManager::WatchSlowStart(double deltaSeconds) {
    if (slowChecksDone_ >= static_cast<int>(kSlowStartChecks.size())) return;
    elapsed_ += deltaSeconds;
    while (slowChecksDone_ < static_cast<int>(kSlowStartChecks.size()) &&
           elapsed_ >= kSlowStartChecks[static_cast<size_t>(slowChecksDone_)]) {
        elapsed_ -= kSlowStartChecks[static_cast<size_t>(slowChecksDone_)];
        if (instantiated_) {
            slowChecksDone_ = static_cast<int>(kSlowStartChecks.size());
            return;
        }
        CrashReporter::Report(kSlowStartTexts[static_cast<size_t>(slowChecksDone_)]);
        ++slowChecksDone_;
    }
}

}  // namespace plimsy

// Start-up of the cloud services: the dependency check (before the first scene), then, once they
// are available, the remote configuration fetch, incoming invitation links and push messaging.
// ServiceManager drives it: DependencyInit from its Init, Update once a frame.
//
// The backends are platform services installed by the shell (the remote configuration service
// through RemoteConfigs, push messaging and dynamic links through their platform slots); a slot
// left empty simply has nothing to subscribe to.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Signal.h"

namespace plimsy {

class IRemoteConfig;
struct CloudAccount;

class CloudServiceManager {
public:
    // Answers whether the cloud services can be used and, when not, the status to log.
    using DependencyAnswer = std::function<void(bool available, const std::string& status)>;
    using DependencyCheck = std::function<void(DependencyAnswer answer)>;

    // One per game session, made on first use; reach it through Instance().
    CloudServiceManager() = default;
    static CloudServiceManager& Instance();

    // What DependencyInit installs as the remote configuration service (after the device
    // backends, which install the local one); empty keeps what is installed.
    std::shared_ptr<IRemoteConfig> remoteConfigService;
    // The cloud client's check; empty counts as available at once.
    DependencyCheck dependencyCheck;
    // Where a new push token goes for uninstall tracking (the attribution service).
    std::function<void(const std::string& token)> uninstallTokenSink;

    // Registers the remote configuration defaults and asks for the dependency check. Runs once;
    // later calls are ignored.
    void DependencyInit();
    // One frame of the start-up routine and of a waiting invitation.
    void Update();

    bool IsAvailable() const { return isAvailable_ && appInstance_; }
    bool RemoteConfigReceived() const;
    // Subscribes to the push messaging service's token and messages, once per process.
    void SetupMessagingTokens();
    bool TokensSetup() const { return tokensSetup_; }

    // An incoming dynamic link (subscribed once the services are available).
    void OnDynamicLink(const std::string& url);
    const std::string& ParsedUserId() const { return parsedUserId_; }

    // Created on today's local date (what makes an invitation count).
    static bool IsNewUser(const CloudAccount& account);
    // 1-128 letters, digits, '_' or '-': what the cloud accepts as a user id.
    static bool IsValidUserId(std::string_view id);

    // Raised on the main thread for every push message after it was logged.
    Signal<const std::string& /*from*/, const std::string& /*messageId*/> OnMessage;

private:
    void StartServices();
    void UpdateDataOnUser();

    bool dependencyChecked_ = false;
    bool isAvailable_ = false;
    bool appInstance_ = false;
    bool started_ = false;
    bool tokensSetup_ = false;
    bool waitingForLogin_ = false;
    std::string parsedUserId_;
    ScopedConnection linkConnection_;
    ScopedConnection tokenConnection_;
    ScopedConnection messageConnection_;
};

}  // namespace plimsy

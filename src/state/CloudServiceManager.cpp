#include "CloudServiceManager.h"

#include <memory>

#include "DeviceKeyNames.h"
#include "ICloudSync.h"
#include "RemoteConfigs.h"
#include "ServiceManager.h"
#include "UserMethods.h"
#include "platform/DateTime.h"
#include "platform/DynamicLinks.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/PushMessaging.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

constexpr std::string_view kInvitedBy = "invitedby=";

}  // namespace

CloudServiceManager& CloudServiceManager::Instance() { return GameSession::Current().Get<CloudServiceManager>(); }

void CloudServiceManager::DependencyInit() {
    if (dependencyChecked_) return;
    dependencyChecked_ = true;
    Log::Info("Checking the cloud services' dependencies");
    if (remoteConfigService) RemoteConfigs::Install(remoteConfigService);
    RemoteConfigs::RegisterDefaults();

    auto answer = [this](bool available, const std::string& status) {
        if (available) {
            appInstance_ = true;
            isAvailable_ = true;
        } else {
            Log::Error("Could not resolve all cloud dependencies: " + status);
        }
    };
    if (dependencyCheck) dependencyCheck(answer);
    else answer(true, "");
}

void CloudServiceManager::Update() {
    if (!started_ && IsAvailable()) StartServices();
    // Signed in as the game knows it: the sign-in answer has been handled, so the account's
    // creation time is known.
    if (waitingForLogin_ && UserMethods::Instance().IsLoggedIn() && UserMethods::Instance().User()) {
        waitingForLogin_ = false;
        const auto& account = UserMethods::Instance().User();
        const bool sandbox = ServiceManager::Instance().Sandbox();
        if ((account && IsNewUser(*account)) ||
            (sandbox && DeviceKeyNames::NoNewUserNeeded.Get(DeviceKeys::Get()) == 1))
            UpdateDataOnUser();
        else Log::Info("Invitation link ignored: the account is not new");
    }
}

void CloudServiceManager::StartServices() {
    started_ = true;
    RemoteConfigs::FetchDataAsync();
    if (auto links = DynamicLinks::Get())
        linkConnection_ = links->SubscribeDynamicLink([this](const std::string& url) { OnDynamicLink(url); });
    UserMethods& user = UserMethods::Instance();
    if (user.IsLoggedIn() && user.Instantiated() && user.State().CoreGameState &&
        user.State().CoreGameState->TotalLevelsPlayed >= 1)
        SetupMessagingTokens();
}

bool CloudServiceManager::RemoteConfigReceived() const { return RemoteConfigs::RemoteConfigReceived(); }

void CloudServiceManager::SetupMessagingTokens() {
    if (tokensSetup_) return;
    tokensSetup_ = true;
    auto messaging = PushMessaging::Get();
    if (!messaging) return;
    tokenConnection_ = messaging->SubscribeTokenReceived([this](const std::string& token) {
        Log::Info("TOKEN -> " + token);
        if (uninstallTokenSink) uninstallTokenSink(token);
    });
    messageConnection_ = messaging->SubscribeMessageReceived([this](const PushMessage& message) {
        Log::Info("From: " + message.from);
        Log::Info("Message ID: " + message.messageId);
        OnMessage.Invoke(message.from, message.messageId);
    });
}

void CloudServiceManager::OnDynamicLink(const std::string& url) {
    Log::Info("Received dynamic link " + url);
    const size_t query = url.find('?');
    if (query == std::string::npos) return;
    const size_t at = url.find(kInvitedBy, query);
    if (at == std::string::npos) return;
    std::string id = url.substr(at + kInvitedBy.size());
    // The id goes into a cloud document path: anything but a plain id is refused here rather
    // than sent.
    if (!IsValidUserId(id)) {
        Log::Warning("Invitation link ignored: \"" + id + "\" is not a user id");
        return;
    }
    parsedUserId_ = std::move(id);
    waitingForLogin_ = true;
}

void CloudServiceManager::UpdateDataOnUser() {
    UserMethods& user = UserMethods::Instance();
    if (parsedUserId_ == user.CurrentUserId()) {
        Log::Info("No reward to self");
        return;
    }
    UserState& state = user.State();
    // One welcome per account: a second link must not reopen a reward already waiting or claimed.
    if (state.ReferredByUser && !state.ReferredByUser->empty()) {
        Log::Info("Invitation link ignored: this account was already invited");
        return;
    }
    state.ReferredByUser = parsedUserId_;
    user.UpdateUserState(true);
    user.SendReferralReward(parsedUserId_);
}

bool CloudServiceManager::IsNewUser(const CloudAccount& account) {
    const DateTime local = Clock::Now();
    const int64_t offsetTicks = local.Ticks() - Clock::UtcNow().Ticks();
    const DateTime createdUtc = DateTime::FromUnixSeconds(double(account.creationTimestampMs) / 1000.0);
    const DateTime createdLocal = DateTime::FromTicks(createdUtc.Ticks() + offsetTicks);
    return createdLocal.Date() == local.Date();
}

bool CloudServiceManager::IsValidUserId(std::string_view id) {
    if (id.empty() || id.size() > 128) return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace plimsy

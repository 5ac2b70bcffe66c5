#include "shell/cloud/CloudServiceWiring.h"

#include <nlohmann/json.hpp>

#include "platform/DocumentDatabase.h"
#include "platform/DynamicLinks.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/PushMessaging.h"
#include "platform/ShareSheet.h"
#include "runtime/Component.h"
#include "runtime/Runtime.h"
#include "runtime/Time.h"
#include "services/local/LocalDynamicLinks.h"
#include "services/local/LocalShareSheet.h"
#include "services/local/TestPushMessaging.h"
#include "shell/PopupCatalogue.h"
#include "shell/PopupTrigger.h"
#include "shell/invite/ClaimInvitePopup.h"
#include "shell/invite/FriendsPopup.h"
#include "shell/invite/InviteFriend.h"
#include "shell/invite/InviteLinks.h"
#include "state/CloudServiceManager.h"
#include "state/ICloudSync.h"
#include "state/RemoteConfigs.h"
#include "services/cloud/CloudClient.h"
#include "services/cloud/CloudDocumentDatabase.h"
#include "services/cloud/CloudRemoteConfig.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

struct Installed {
    std::shared_ptr<IRemoteConfig> remoteConfig;
    std::shared_ptr<IDocumentDatabase> database;
    std::shared_ptr<IDynamicLinks> links;
    std::shared_ptr<TestPushMessaging> push;
    std::shared_ptr<IShareSheet> share;
};

Installed& Current() { return GameSession::Current().Get<Installed>(); }

// The test messaging service's inbox is looked at once a second of real time.
class PushInboxPoller : public Component {
public:
    explicit PushInboxPoller(std::weak_ptr<TestPushMessaging> push) : push_(std::move(push)) {}

protected:
    void Update() override {
        since_ += GetRuntime().GetTime().UnscaledDeltaSeconds();
        if (since_ < 1.0) return;
        since_ = 0;
        if (auto push = push_.lock()) push->PollInbox();
    }

private:
    std::weak_ptr<TestPushMessaging> push_;
    double since_ = 0;
};

void Ensure(PopupCatalogue& popups, std::string_view name, std::string_view templateName) {
    if (popups.Find(name)) return;
    auto trigger = std::make_shared<PopupTrigger>(std::string(name));
    trigger->popupTemplate = std::string(templateName);
    trigger->closeWithAndroidBack = true;
    popups.Add(trigger);
}

}  // namespace

void CloudServiceWiring::Install(Runtime& runtime, const std::shared_ptr<ICloudSync>& cloud, const std::string& userDir,
                                 const std::optional<std::string>& openLink, bool remoteServer) {
    (void)remoteServer;  // only the cloud client's links use it
    Installed& s = Current();
    CloudServiceManager& manager = CloudServiceManager::Instance();
    if (auto client = std::dynamic_pointer_cast<CloudClient>(cloud)) {
        std::weak_ptr<CloudClient> weak = client;
        s.remoteConfig = std::make_shared<CloudRemoteConfig>(weak);
        manager.remoteConfigService = s.remoteConfig;
        s.database = std::make_shared<CloudDocumentDatabase>(weak);
        DocumentDatabase::Install(s.database);
        if (remoteServer) {
            InviteLinks::DeepLinkSource() = [weak](InviteLinks::DeepLinkDone done) {
                auto c = weak.lock();
                if (!c) {
                    done(std::nullopt);
                    return;
                }
                c->Request("POST", "/v1/links/invite", {}, true, [done](const TransportReply& reply) {
                    const auto json = TryParseJson(reply.body).value_or(nlohmann::json());
                    if (reply.Ok() && json.is_object() && json.contains("link") && json["link"].is_string())
                        done(json["link"].get<std::string>());
                    else done(std::nullopt);
                });
            };
        }
    }
    manager.dependencyCheck = [weak = std::weak_ptr<ICloudSync>(cloud)](CloudServiceManager::DependencyAnswer answer) {
        // Without a cloud client the game plays from the device copy; the check has nothing to
        // refuse then.
        auto c = weak.lock();
        if (!c || c->IsAvailable()) answer(true, "");
        else answer(false, "the cloud client is not available");
    };

    auto links = std::make_shared<LocalDynamicLinks>(&runtime.MainThread());
    if (openLink) links->Receive(*openLink);
    s.links = links;
    DynamicLinks::Install(links);
    s.push = std::make_shared<TestPushMessaging>(userDir, &runtime.MainThread());
    PushMessaging::Install(s.push);
    s.share = std::make_shared<LocalShareSheet>(userDir);
    ShareSheet::Install(s.share);

    GameObject* poller = runtime.CreateObject("PushInbox");
    runtime.DontDestroyOnLoad(poller);
    poller->AddComponent<PushInboxPoller>(std::weak_ptr<TestPushMessaging>(s.push));
}

void CloudServiceWiring::Uninstall() {
    Installed& s = Current();
    if (s.remoteConfig) {
        // Reads go back to the defaults rather than to a service without its client.
        if (RemoteConfigs::Install(nullptr) != s.remoteConfig) Log::Warning("Remote config service replaced meanwhile");
    }
    if (s.database && DocumentDatabase::Get() == s.database) DocumentDatabase::Install(nullptr);
    if (s.links && DynamicLinks::Get() == s.links) DynamicLinks::Install(nullptr);
    if (s.push && PushMessaging::Get() == s.push) PushMessaging::Install(nullptr);
    if (s.share && ShareSheet::Get() == s.share) ShareSheet::Install(nullptr);
    InviteLinks::DeepLinkSource() = nullptr;
    CloudServiceManager::Instance().remoteConfigService.reset();
    CloudServiceManager::Instance().dependencyCheck = nullptr;
    s = Installed{};
}

void CloudServiceWiring::AddTriggers(PopupCatalogue& popups) {
    Ensure(popups, InviteFriend::kTriggerName, InviteFriend::kTemplateName);
    Ensure(popups, "FriendsTrigger", FriendsPopup::kTemplateName);
    if (!popups.Find(ClaimInvitePopup::kTriggerName)) {
        auto claim = PopupTriggerKinds::Create("ClaimInviteTrigger", std::string(ClaimInvitePopup::kTriggerName));
        if (claim) {
            claim->popupTemplate = std::string(ClaimInvitePopup::kTemplateName);
            claim->closeWithShade = false;
            popups.Add(claim);
        }
    }
}

}  // namespace plimsy

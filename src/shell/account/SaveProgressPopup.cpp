#include "shell/account/SaveProgressPopup.h"

#include <algorithm>

#include "platform/Log.h"
#include "runtime/Animation.h"
#include "runtime/Application.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "services/cloud/ICloudTransport.h"
#include "services/identity/AppleSignInManager.h"
#include "services/identity/FacebookManager.h"
#include "services/identity/GoogleSignInManager.h"
#include "shell/PopupClips.h"
#include "shell/PopupManager.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/account/AccountScreens.h"
#include "shell/account/SelectAccountParameters.h"
#include "shell/account/SuccessLinkServicePopup.h"
#include "state/UserMethods.h"

namespace plimsy {
namespace {

struct ProviderLook {
    const char* id;
    const char* name;
    const char* linkText;
    const char* linkKey;
    const char* unlinkText;
    const char* unlinkKey;
};

constexpr ProviderLook kProviders[] = {
    {AuthProviderIds::Facebook, "Facebook", "Connect Facebook", "SAVE_PROGRESS_LINK_FACEBOOK", "Disconnect Facebook",
     "SAVE_PROGRESS_UNLINK_FACEBOOK"},
    {AuthProviderIds::Google, "Google", "Connect Google", "SAVE_PROGRESS_LINK_GOOGLE", "Disconnect Google",
     "SAVE_PROGRESS_UNLINK_GOOGLE"},
    {AuthProviderIds::Apple, "Apple", "Connect Apple", "SAVE_PROGRESS_LINK_APPLE", "Disconnect Apple",
     "SAVE_PROGRESS_UNLINK_APPLE"},
};

bool IsLinked(const char* providerId) {
    const auto& user = UserMethods::Instance().User();
    if (!user) return false;
    return std::find(user->providers.begin(), user->providers.end(), providerId) != user->providers.end();
}

}  // namespace

Template SaveProgressPopup::MakeTemplate() {
    return {std::string(kTemplateName), [](GameObject& root) {
                root.AddComponent<CanvasGroup>();
                root.AddComponent<Animation>();
                auto* popup = root.AddComponent<SaveProgressPopup>();
                popup->inAnim = PopupClips::In();
                popup->outAnim = PopupClips::Out();

                GameObject* panel = ui::MakePanel(root, "Panel", {640, 860});
                GameObject* mark = ui::Child(*panel, "Emblem", {0, 355});
                ui::AddImage(*mark, "account/save_cloud", {140, 140});
                // Room for two lines: the title is one line in English only.
                Text* title = ui::Label(*panel, "Title", "Save your progress", 48, palette::Ink, {580, 120}, {0, 220},
                                        "SAVE_PROGRESS_TITLE");
                title->SetBold(true);
                ui::Label(*panel, "Description",
                          "Connect an account to keep your progress safe and play on any device.", 30,
                          palette::InkMuted, {540, 120}, {0, 82}, "SAVE_PROGRESS_DESCRIPTION");
                for (int i = 0; i < 3; ++i) {
                    const ProviderLook& look = kProviders[i];
                    const float y = -55.f - 140.f * static_cast<float>(i);
                    GameObject* link = ui::MakeButton(*panel, std::string(look.name) + "LinkButton",
                                                      ui::ButtonStyle::Primary, {480, 112}, {0, y}, look.linkText,
                                                      look.linkKey, 38);
                    GameObject* unlink = ui::MakeButton(*panel, std::string(look.name) + "UnlinkButton",
                                                        ui::ButtonStyle::Secondary, {480, 112}, {0, y}, look.unlinkText,
                                                        look.unlinkKey, 38);
                    unlink->SetActive(false);
                    popup->providers[i].link = link->GetComponent<Button>();
                    popup->providers[i].unlink = unlink->GetComponent<Button>();
                }
                GameObject* close = ui::MakeIconButton(*panel, "CloseButton", "shop/close", 92, {270, 390});
                popup->closeButton = close->GetComponent<Button>();
            }};
}

void SaveProgressPopup::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
}

bool SaveProgressPopup::IsAndroid() { return GetRuntime().App().PlatformName() == "Android"; }

void SaveProgressPopup::Awake() {
    // Apple's sign-in does not exist on Android.
    if (IsAndroid())
        if (Button* b = providers[Apple].link.Get()) b->Owner().SetActive(false);
    for (int i = 0; i < 3; ++i) {
        const auto provider = static_cast<Provider>(i);
        if (Button* b = providers[i].link.Get())
            clicks_[2 * i] = b->OnClick.Connect([this, provider] { Link(provider); });
        if (Button* b = providers[i].unlink.Get())
            clicks_[2 * i + 1] = b->OnClick.Connect([this, provider] { Unlink(provider); });
    }
    if (Button* c = closeButton.Get())
        clicks_[6] = c->OnClick.Connect([this] {
            if (PopupManager* m = popupManager.Get()) m->ClosePopupInQueue(this);
        });
    Log::Info("Save progress Open");
    RefreshButtons();
    accountUpdated_ = UserMethods::Instance().OnAccountUpdated.Connect(
        [this](const CloudAccount&) { RefreshButtons(); });
}

void SaveProgressPopup::Start() {
    // A restored session knows its account but not the identities linked since.
    if (UserMethods::Instance().IsLoggedIn()) UserMethods::Instance().ReloadUser();
}

void SaveProgressPopup::RefreshButtons() {
    for (int i = 0; i < 3; ++i) {
        const bool linked = IsLinked(kProviders[i].id);
        if (linked) Log::Info(std::string("provider----> ") + kProviders[i].id);
        const bool hiddenPlatform = i == Apple && IsAndroid();
        if (Button* b = providers[i].link.Get()) b->Owner().SetActive(!linked && !hiddenPlatform);
        if (Button* b = providers[i].unlink.Get()) b->Owner().SetActive(linked);
    }
}

void SaveProgressPopup::Link(Provider provider) {
    // One sign-in at a time: a second tap while the provider's screen is up does nothing.
    if (linking_) return;
    linking_ = true;
    Handle<SaveProgressPopup> self(this);
    Runtime* runtime = &GetRuntime();
    LinkCallback done = [self, runtime](const LinkAccount& result) {
        if (SaveProgressPopup* popup = self.Get()) {
            popup->linking_ = false;
            popup->HandleLinkCallback(result);
            return;
        }
        // The screen was closed meanwhile; the outcome still reaches the player.
        PopupManager* m = AccountScreens::ActivePopupManager(*runtime);
        if (!m) return;
        if (result.State == LinkState::Success) {
            m->ShowPopup(AccountScreens::Trigger(AccountScreens::kSuccessLinkServiceTrigger),
                         std::make_shared<SuccessLinkParameters>(result.Uploaded));
        } else if (result.State == LinkState::MergeNeeded) {
            m->ShowPopup(AccountScreens::Trigger(AccountScreens::kSelectAccountTrigger),
                         std::make_shared<SelectAccountParameters>(result));
        } else if (result.ErrorCode != LinkAccount::kCancelled) {
            Log::Info("Error description " + result.ErrorDescription);
            m->ShowPopup(AccountScreens::Trigger("AlertTrigger"), ErrorAlert(result));
        }
    };
    switch (provider) {
        case Facebook: FacebookManager::Instance().PerformLoginWithFacebookId(done); break;
        case Google: GoogleSignInManager::Instance().PerformLoginWithGoogleId(done); break;
        case Apple: AppleSignInManager::Instance().PerformLoginWithAppleId(done); break;
    }
}

void SaveProgressPopup::Unlink(Provider provider) {
    Handle<SaveProgressPopup> self(this);
    UserMethods::Instance().UnlinkAccount(kProviders[provider].id, [self](bool ok) {
        if (SaveProgressPopup* popup = self.Get(); popup && ok) popup->RefreshButtons();
    });
}

std::shared_ptr<AlertParameters> SaveProgressPopup::ErrorAlert(const LinkAccount& result) {
    const bool offline = result.ErrorDescription.find(kNoAnswerError) != std::string::npos;
    auto alert = std::make_shared<AlertParameters>(
        "Oops!", offline ? "We could not reach the server. Check your connection and try again."
                         : "Your account could not be connected. Please try again later.");
    alert->table = "UI";
    alert->titleKey = "ALERT_OOPS_TITLE";
    alert->descriptionKey = offline ? "LINK_ERROR_OFFLINE" : "LINK_ERROR_FAILED";
    return alert;
}

void SaveProgressPopup::HandleLinkCallback(const LinkAccount& result) {
    PopupManager* m = popupManager.Get();
    switch (result.State) {
        case LinkState::Success:
            if (m)
                m->ShowPopupAndCloseCurrent(AccountScreens::Trigger(AccountScreens::kSuccessLinkServiceTrigger),
                                            std::make_shared<SuccessLinkParameters>(result.Uploaded));
            return;
        case LinkState::MergeNeeded:
            if (m)
                m->ShowPopupAndCloseCurrent(AccountScreens::Trigger(AccountScreens::kSelectAccountTrigger),
                                            std::make_shared<SelectAccountParameters>(result));
            return;
        case LinkState::Error:
            if (result.ErrorCode == LinkAccount::kCancelled) return;
            Log::Info("Error description " + result.ErrorDescription);
            if (m) m->ShowPopupAndCloseCurrent(AccountScreens::Trigger("AlertTrigger"), ErrorAlert(result));
            return;
    }
}

}  // namespace plimsy

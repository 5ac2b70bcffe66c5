// Links the anonymous account to a Facebook, Google or Apple identity, or unlinks one. Each
// provider has a link button (shown while the provider is not linked) and an unlink button.
// The outcome of a link opens the success screen, the merge screen (the identity has its own
// account) or, for a failure other than a cancelled sign-in, the "Oops!" alert.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "platform/Signal.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"
#include "shell/PopupParameters.h"
#include "state/LinkAccount.h"

namespace plimsy {

class Button;
class PopupManager;

class SaveProgressPopup : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "SaveProgressPopup";
    static plimsy::Template MakeTemplate();

    enum Provider { Facebook = 0, Google = 1, Apple = 2 };
    struct ProviderButtons {
        Handle<Button> link;
        Handle<Button> unlink;
    };
    std::array<ProviderButtons, 3> providers;
    Handle<Button> closeButton;
    Handle<PopupManager> popupManager;

    void Inject(const DiContainer& container) override;
    void HandleLinkCallback(const LinkAccount& result);
    // The "Oops!" alert for a failed link, in the player's language: the service's own message is
    // technical English, so it goes to the log and the player reads whether they were offline.
    static std::shared_ptr<AlertParameters> ErrorAlert(const LinkAccount& result);
    // Shows link or unlink buttons for the account's linked providers.
    void RefreshButtons();

protected:
    void Awake() override;
    void Start() override;

private:
    void Link(Provider provider);
    void Unlink(Provider provider);
    bool IsAndroid();

    bool linking_ = false;
    std::array<ScopedConnection, 7> clicks_;
    ScopedConnection accountUpdated_;
};

}  // namespace plimsy

// The identity providers' test mode as the player sees it: pick one of the test users to sign
// in as, or cancel. The answer goes to the provider client when the screen has closed, so
// the screens the sign-in opens next find it gone.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Signal.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "services/identity/TestIdentityPrompt.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"
#include "shell/PopupParameters.h"

namespace plimsy {

class Button;
class LocalizeText;
class PopupManager;

struct TestIdentityParameters : PopupParameters {
    std::string providerId;
    std::function<void(std::optional<TestIdentity>)> answer;
};

class TestIdentityPopup : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "TestIdentityPopup";
    static plimsy::Template MakeTemplate();
    // The test users offered.
    static const std::array<TestIdentity, 3>& Users();

    std::array<Handle<Button>, 3> userButtons;
    Handle<Button> cancelButton;
    Handle<LocalizeText> title;
    Handle<PopupManager> popupManager;

    void Inject(const DiContainer& container) override;
    void Setup(const std::shared_ptr<PopupParameters>& parameters) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Choose(std::optional<TestIdentity> identity);

    std::function<void(std::optional<TestIdentity>)> answer_;
    std::optional<TestIdentity> chosen_;
    bool closing_ = false;
    std::array<ScopedConnection, 4> clicks_;
};

}  // namespace plimsy

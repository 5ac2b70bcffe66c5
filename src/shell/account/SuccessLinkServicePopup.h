// Tells the player their progress is now saved with the identity; one button closes it.
#pragma once

#include <string_view>

#include "platform/Signal.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"

namespace plimsy {

class Button;
class PopupManager;

class SuccessLinkServicePopup : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "SuccessLinkServicePopup";
    static plimsy::Template MakeTemplate();

    Handle<Button> button;
    Handle<PopupManager> popupManager;

    void Inject(const DiContainer& container) override;

protected:
    void Awake() override;

private:
    ScopedConnection click_;
};

}  // namespace plimsy

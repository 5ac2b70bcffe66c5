// Tells the player their progress is now saved with the identity, or, when the cloud could not
// take it yet, that it is kept on this device and goes up later; one button closes it.
#pragma once

#include <string_view>

#include "platform/Signal.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"
#include "shell/PopupParameters.h"

namespace plimsy {

class Button;
class PopupManager;

// Whether the cloud acknowledged the record; without parameters the popup says it did.
struct SuccessLinkParameters : PopupParameters {
    explicit SuccessLinkParameters(bool isUploaded) : uploaded(isUploaded) {}
    bool uploaded = true;
};

class SuccessLinkServicePopup : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "SuccessLinkServicePopup";
    static plimsy::Template MakeTemplate();

    Handle<Button> button;
    // The texts for a record the cloud holds, and for one kept on this device for now.
    Handle<GameObject> savedTexts;
    Handle<GameObject> onDeviceTexts;
    Handle<PopupManager> popupManager;

    void Inject(const DiContainer& container) override;
    void Setup(const std::shared_ptr<PopupParameters>& parameters) override;

protected:
    void Awake() override;

private:
    ScopedConnection click_;
};

}  // namespace plimsy

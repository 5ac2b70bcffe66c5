// A message with a title, a text and one button that closes it; the texts come with
// AlertParameters.
#pragma once

#include <string_view>

#include "platform/Signal.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"
#include "shell/PopupTrigger.h"

namespace plimsy {

class Button;
class PopupManager;
class Text;

// Tells the player, once, that their saved progress could not be read and was kept aside on
// the device (and did not come back from the cloud copy): otherwise the first-run welcome
// would greet them as if nothing had happened.
class RecordKeptAsideTrigger : public PopupTrigger {
public:
    static constexpr std::string_view kKind = "RecordKeptAsideTrigger";
    using PopupTrigger::PopupTrigger;
    static void RegisterKind();
    // A trigger of the kind, shown with the alert popup.
    static PopupTriggerPtr Make();
    bool IsConditionsMet() override;
    std::shared_ptr<PopupParameters> ShownWith() override;
    void Shown() override;
};

class AlertPopup : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "AlertPopup";
    static plimsy::Template MakeTemplate();

    Handle<Text> title;
    Handle<Text> description;
    Handle<Button> button;
    Handle<PopupManager> popupManager;

    void Inject(const DiContainer& container) override;
    void Setup(const std::shared_ptr<PopupParameters>& parameters) override;
    void OnClose();

private:
    ScopedConnection clicked_;
};

}  // namespace plimsy

// Explains the daily brilliance goal. Its one button closes it and remembers on the device that
// the player has seen it. The trigger offers it once the player has collected brilliance (the
// counters it explains are then on screen) and until it has been seen.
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

class BrillianceIntroTrigger : public PopupTrigger {
public:
    static constexpr std::string_view kKind = "BrillianceIntroTrigger";
    using PopupTrigger::PopupTrigger;
    bool IsConditionsMet() override;
    // Makes the kind known to the trigger catalogue; call before the catalogue is read.
    static void RegisterKind();
};

class BrillianceIntroPopup : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "BrillianceIntroPopup";
    static plimsy::Template MakeTemplate();

    Handle<Button> button;
    Handle<PopupManager> popupManager;

    void Inject(const DiContainer& container) override;
    void Close();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void RememberSeen();

    ScopedConnection clicked_;
};

}  // namespace plimsy

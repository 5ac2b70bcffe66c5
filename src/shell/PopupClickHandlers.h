// Buttons that open or close popups. TriggerPopupFromClick opens its trigger's popup on a click
// of its button, or on any change of its toggle (only the button when the object has both);
// ClosePopupFromClick closes the top popup.
#pragma once

#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/Object.h"
#include "shell/DiContainer.h"
#include "shell/PopupTrigger.h"

namespace plimsy {

class Button;
class PopupManager;

class TriggerPopupFromClick : public Component, public Injectable {
public:
    TriggerPopupFromClick() { SetWantsUpdate(false); }
    PopupTriggerPtr trigger;
    Handle<PopupManager> popupManager;

    void Inject(const DiContainer& container) override;

protected:
    void Awake() override;

private:
    void Open();
    ScopedConnection wired_;
};

class ClosePopupFromClick : public Component, public Injectable {
public:
    ClosePopupFromClick() { SetWantsUpdate(false); }
    Handle<Button> button;  // the object's own when unset
    Handle<PopupManager> popupManager;

    void Inject(const DiContainer& container) override;

protected:
    void Awake() override;

private:
    ScopedConnection wired_;
};

}  // namespace plimsy

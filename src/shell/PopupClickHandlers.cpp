#include "shell/PopupClickHandlers.h"

#include "runtime/Button.h"
#include "runtime/GameObject.h"
#include "runtime/Toggle.h"
#include "shell/PopupManager.h"

namespace plimsy {

void TriggerPopupFromClick::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
}

void TriggerPopupFromClick::Awake() {
    if (Button* b = Owner().GetComponent<Button>()) wired_ = b->OnClick.Connect([this] { Open(); });
    else if (Toggle* t = Owner().GetComponent<Toggle>()) wired_ = t->OnValueChanged.Connect([this](bool) { Open(); });
}

void TriggerPopupFromClick::Open() {
    if (PopupManager* m = popupManager.Get()) m->ShowPopup(trigger);
}

void ClosePopupFromClick::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
}

void ClosePopupFromClick::Awake() {
    if (!button) button = Owner().GetComponent<Button>();
    if (Button* b = button.Get())
        wired_ = b->OnClick.Connect([this] {
            if (PopupManager* m = popupManager.Get()) m->CloseCurrentPopup();
        });
}

}  // namespace plimsy

#include "shell/DarkModeSwitch.h"

#include "runtime/Camera.h"
#include "runtime/GameObject.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"

namespace plimsy {

void DarkModeSwitch::Awake() {
    if (DarkModeController* c = DarkModeController::Existing(); c && darkColors != c->DarkModeActive) UpdateDarkMode();
}

void DarkModeSwitch::Start() {
    if (DarkModeController* c = DarkModeController::Existing())
        subscription_ = c->UpdateDarkModeColors.Connect([this] { UpdateDarkMode(); });
}

void DarkModeSwitch::UpdateDarkMode() {
    DarkModeController* c = DarkModeController::Existing();
    if (!c) return;
    darkColors = c->DarkModeActive;
    const DarkMode* over = useOverrideColor ? &overrideColors : nullptr;
    if (cameraTarget) {
        Camera& cam = GetRuntime().MainCamera();
        cam.SetBackgroundColor(c->GetColor(cam.BackgroundColor(), DarkModeComponent::Other, over));
    } else if (Text* t = Owner().GetComponent<Text>()) {
        t->SetColor(c->GetColor(t->GetColor(), DarkModeComponent::Text, over));
    } else if (Image* i = Owner().GetComponent<Image>()) {
        i->SetColor(c->GetColor(i->GetColor(), DarkModeComponent::Image, over));
    }
}

}  // namespace plimsy

#include "runtime/Selectable.h"

#include "runtime/CanvasGroup.h"
#include "runtime/GameObject.h"
#include "runtime/Graphic.h"
#include "runtime/HitShape.h"

namespace plimsy {

void Selectable::Awake() {
    if (!Owner().GetHitShape()) Owner().AddComponent<HitShape>();
    if (!target_ && !Owner().Graphics().empty()) target_ = Owner().Graphics().front();
    RefreshTint();
}

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    if (!on) pressed_ = false;
    RefreshTint();
}

bool Selectable::IsInteractableNow() const { return interactable_ && CanvasGroup::AllowsInteraction(Owner()); }

void Selectable::SetTargetGraphic(Graphic* g) {
    if (Graphic* old = target_.Get()) old->SetStateTint(colors::White);
    target_ = g;
    RefreshTint();
}

void Selectable::SetTints(Color normal, Color pressed, Color disabled) {
    normalTint_ = normal;
    pressedTint_ = pressed;
    disabledTint_ = disabled;
    RefreshTint();
}

void Selectable::RefreshTint() {
    Graphic* g = target_.Get();
    if (!g) return;
    g->SetStateTint(!interactable_ ? disabledTint_ : pressed_ ? pressedTint_ : normalTint_);
}

void Selectable::OnPointerDown(PointerEvent&) {
    if (!IsInteractableNow()) return;
    pressed_ = true;
    RefreshTint();
}

void Selectable::OnPointerUp(PointerEvent&) {
    pressed_ = false;
    RefreshTint();
}

void Selectable::OnPressCanceled(PointerEvent&) {
    pressed_ = false;
    RefreshTint();
}

void Selectable::OnDisable() {
    pressed_ = false;
    RefreshTint();
}

}  // namespace plimsy

#include "runtime/Button.h"

namespace plimsy {

void Button::Click() {
    if (IsActiveAndEnabled() && IsInteractableNow()) OnClick.Invoke();
}

void Button::OnPointerClick(PointerEvent&) { Click(); }

}  // namespace plimsy

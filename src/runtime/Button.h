// A pressable control that raises OnClick for a click (press and release on it within the slop)
// while interactable.
#pragma once

#include "platform/Signal.h"
#include "runtime/Selectable.h"

namespace plimsy {

class Button : public Selectable {
public:
    Signal<> OnClick;
    // Clicks it from code, as a tap would (nothing when not interactable).
    void Click();
    void OnPointerClick(PointerEvent& e) override;
};

}  // namespace plimsy

// The shared part of pressable controls: interactable flag (also off when a CanvasGroup above
// says so), pressed state while a pointer holds it within the click slop, a colour tint of its
// target graphic for the normal, pressed and disabled looks, and a hit shape (the graphic's
// rectangle unless the object brings its own). Subclasses overriding Awake call this one.
#pragma once

#include "platform/Color.h"
#include "runtime/Component.h"
#include "runtime/Object.h"
#include "runtime/PointerEvents.h"

namespace plimsy {

class Graphic;

class Selectable : public Component, public IPointerHandler {
public:
    Selectable() { SetWantsUpdate(false); }

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Interactable here and allowed by the groups above.
    bool IsInteractableNow() const;
    bool IsPressed() const { return pressed_; }

    Graphic* TargetGraphic() const { return target_.Get(); }
    void SetTargetGraphic(Graphic* g);
    void SetTints(Color normal, Color pressed, Color disabled);

    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    void OnPressCanceled(PointerEvent& e) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void RefreshTint();

private:
    bool interactable_ = true;
    bool pressed_ = false;
    Handle<Graphic> target_;
    Color normalTint_ = colors::White;
    Color pressedTint_{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint_{0.78f, 0.78f, 0.78f, 0.5f};
};

}  // namespace plimsy

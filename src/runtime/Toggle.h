// An on/off control. A click flips it (inside a group: turns it on and the others off; a group
// that allows no empty choice keeps the last one on). The checkmark object is shown while on.
#pragma once

#include <vector>

#include "platform/Signal.h"
#include "runtime/Object.h"
#include "runtime/Selectable.h"

namespace plimsy {

class ToggleGroup;
class GameObject;

class Toggle : public Selectable {
public:
    bool IsOn() const { return on_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Signal<bool> OnValueChanged;

    void SetGroup(ToggleGroup* group);
    ToggleGroup* Group() const { return group_.Get(); }
    void SetCheckmark(GameObject* checkmark);

    void OnPointerClick(PointerEvent& e) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void RefreshCheckmark();

    bool on_ = false;
    Handle<ToggleGroup> group_;
    Handle<GameObject> checkmark_;
};

class ToggleGroup : public Component {
public:
    ToggleGroup() { SetWantsUpdate(false); }
    bool AllowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool on) { allowSwitchOff_ = on; }
    Toggle* ActiveToggle() const;
    bool AnyTogglesOn() const { return ActiveToggle() != nullptr; }

private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void TurnedOn(Toggle* t);
    std::vector<Handle<Toggle>> toggles_;
    bool allowSwitchOff_ = false;
};

}  // namespace plimsy

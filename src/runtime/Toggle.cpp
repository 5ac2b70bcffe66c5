/*
 * Keeps a toggle's state, its checkmark and its group in step. Clicks and both setters go through
 * Set, which stores the state, updates the checkmark, lets the group turn the others off and only
 * then tells the listeners. Toggles and groups refer to each other by handle, so a handle is
 * resolved and tested before its object is used.
 */
#include "runtime/Toggle.h"

#include <algorithm>

#include "runtime/GameObject.h"

namespace plimsy {

void Toggle::Awake() {
    Selectable::Awake();
    RefreshCheckmark();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get()) g->Unregister(this);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get()) old->Unregister(this);
    group_ = group;
    if (group) {
        group->Register(this);
        // Joining while on counts as being turned on: the group's other toggles go off.
        if (on_) group->TurnedOn(this);
    }
}

void Toggle::SetCheckmark(GameObject* checkmark) {
    checkmark_ = checkmark;
    RefreshCheckmark();
}

void Toggle::RefreshCheckmark() {
    if (GameObject* c = checkmark_.Get()) c->SetActive(on_);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    ToggleGroup* g = group_.Get();
    // In a group that needs a choice, the one that is on stays on until another takes over.
    if (!on && on_ && g && !g->AllowSwitchOff() && g->ActiveToggle() == this) return;
    if (on == on_) return;
    on_ = on;
    RefreshCheckmark();
    if (on && g) g->TurnedOn(this);
    if (notify) OnValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEvent&) {
    if (!IsInteractableNow()) return;
    SetIsOn(!on_);
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (const auto& h : toggles_)
        if (Toggle* t = h.Get(); t && t->IsOn()) return t;
    return nullptr;
}

void ToggleGroup::Register(Toggle* t) {
    if (std::none_of(toggles_.begin(), toggles_.end(), [t](const Handle<Toggle>& h) { return h.Get() == t; }))
        toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    std::erase_if(toggles_, [t](const Handle<Toggle>& h) { return !h || h.Get() == t; });
}

void ToggleGroup::TurnedOn(Toggle* on) {
    for (auto h : toggles_) {
        Toggle* t = h.Get();
        if (t && t != on && t->IsOn()) {
            // Written directly, since Set would refuse to turn off the first active toggle of a
            // group that needs a choice. These listeners hear false even when the new toggle was
            // set without notify.
            t->on_ = false;
            t->RefreshCheckmark();
            t->OnValueChanged.Invoke(false);
        }
    }
}

}  // namespace plimsy

// A behaviour attached to a GameObject. The runtime calls, in order: Awake once when the object
// first becomes active in a loaded scene (for a template, after the whole template is built);
// OnEnable whenever it becomes enabled and active; Start once, before its first Update; Update
// every frame while enabled and active; OnDisable when it stops being enabled or active; and
// OnDestroy once, at the end of the frame in which it (or its object) was destroyed.
#pragma once

#include <cstdint>

#include "runtime/Object.h"
#include "runtime/Task.h"

namespace plimsy {

class GameObject;
class Runtime;

class Component : public RuntimeObject {
public:
    Component() = default;
    ~Component() override;

    GameObject& Owner() const { return *owner_; }
    Runtime& GetRuntime() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsPendingDestroy() const { return pendingDestroy_; }

    // Runs the routine at once up to its first wait; afterwards the frame loop resumes it. It
    // stops when stopped, when this component is destroyed, or when its object is deactivated.
    Coroutine StartCoroutine(Task routine);
    void StopCoroutine(const Coroutine& routine);
    void StopAllCoroutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Components that never need Update (most controls) skip the per-frame call.
    void SetWantsUpdate(bool wants) { wantsUpdate_ = wants; }

private:
    friend class GameObject;
    friend class Runtime;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
    bool started_ = false;
    bool pendingDestroy_ = false;
    bool wantsUpdate_ = true;
    int32_t updateSlot_ = -1;
};

}  // namespace plimsy

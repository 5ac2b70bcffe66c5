#include "runtime/Component.h"

#include "platform/Log.h"
#include "runtime/CoroutineScheduler.h"
#include "runtime/GameObject.h"
#include "runtime/Runtime.h"

namespace plimsy {

Component::~Component() {
    if (updateSlot_ >= 0 && owner_) owner_->GetRuntime().UnregisterUpdate(this);
}

Runtime& Component::GetRuntime() const { return owner_->GetRuntime(); }

void Component::SetEnabled(bool enabled) {
    if (!owner_) {
        enabled_ = enabled;
        return;
    }
    owner_->GetRuntime().SetComponentEnabled(this, enabled);
}

bool Component::IsActiveAndEnabled() const { return owner_ && enabled_ && enableCalled_; }

Coroutine Component::StartCoroutine(Task routine) {
    if (!owner_ || pendingDestroy_ || !owner_->GetRuntime().CanRun(*owner_)) {
        Log::Warning("Coroutine couldn't be started because the object '" + (owner_ ? owner_->Name() : std::string()) +
                     "' is inactive");
        return {};
    }
    return owner_->GetRuntime().Coroutines().Start(std::move(routine), this);
}

void Component::StopCoroutine(const Coroutine& routine) {
    if (owner_) owner_->GetRuntime().Coroutines().Stop(routine);
}

void Component::StopAllCoroutines() {
    if (owner_) owner_->GetRuntime().Coroutines().StopAllOf(this);
}

}  // namespace plimsy

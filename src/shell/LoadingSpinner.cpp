#include "shell/LoadingSpinner.h"

#include "runtime/GameObject.h"
#include "runtime/Runtime.h"

namespace plimsy {

void LoadingSpinner::Update() {
    GameObject* target = rectComponent ? rectComponent.Get() : &Owner();
    target->SetLocalRotation(target->LocalRotation() + rotateSpeed * GetRuntime().GetTime().DeltaTime());
}

}  // namespace plimsy

// Turns its rectangle about the z axis at rotateSpeed degrees per second.
#pragma once

#include "runtime/Component.h"
#include "runtime/Object.h"

namespace plimsy {

class GameObject;

class LoadingSpinner : public Component {
public:
    Handle<GameObject> rectComponent;  // the object turned; this one when unset
    float rotateSpeed = -270;

protected:
    void Update() override;
};

}  // namespace plimsy

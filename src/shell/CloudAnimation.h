// A decorative cloud drifting across the view: after a random pause it crosses from one side
// to the other at a random height and speed, then starts over.
#pragma once

#include "runtime/Component.h"
#include "runtime/Task.h"

namespace plimsy {

class CloudAnimation : public Component {
public:
    CloudAnimation() { SetWantsUpdate(false); }

protected:
    void OnEnable() override;

private:
    Task Drift();
};

}  // namespace plimsy

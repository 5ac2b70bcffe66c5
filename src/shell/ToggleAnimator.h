// Plays one clip when its toggle turns on and another when it turns off; a toggle that starts
// on plays the "on" clip once.
#pragma once

#include <memory>

#include "platform/Signal.h"
#include "runtime/AnimationClip.h"
#include "runtime/Component.h"

namespace plimsy {

class ToggleAnimator : public Component {
public:
    ToggleAnimator() { SetWantsUpdate(false); }
    std::shared_ptr<const AnimationClip> onClip;
    std::shared_ptr<const AnimationClip> offClip;

protected:
    void Awake() override;
    void Start() override;

private:
    void Play(bool on);
    ScopedConnection changed_;
};

}  // namespace plimsy

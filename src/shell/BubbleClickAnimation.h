// Button feedback: every click squeezes the button to 0.8 over 0.1 s and lets it spring back
// to 1 over 0.1 s.
#pragma once

#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/Tween.h"

namespace plimsy {

class BubbleClickAnimation : public Component {
public:
    BubbleClickAnimation() { SetWantsUpdate(false); }
    void Play();

protected:
    void Awake() override;

private:
    ScopedConnection clicked_;
    Tween bounce_;
};

}  // namespace plimsy

// Sound feedback on a button: a click plays the click sound when the sound service exists.
// PlaySound marks objects that make their own sounds; it does nothing itself.
#pragma once

#include "platform/Signal.h"
#include "runtime/Component.h"

namespace plimsy {

class PlayClickSound : public Component {
public:
    PlayClickSound() { SetWantsUpdate(false); }

protected:
    void Awake() override;

private:
    ScopedConnection clicked_;
};

class PlaySound : public Component {
public:
    PlaySound() { SetWantsUpdate(false); }
};

}  // namespace plimsy

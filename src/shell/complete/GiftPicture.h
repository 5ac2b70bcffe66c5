// The wrapped gift shown where a reward waits to be claimed; it hops to draw the eye.
#pragma once

#include <string>

#include "platform/Math2D.h"
#include "runtime/Component.h"
#include "runtime/Tween.h"

namespace plimsy {

class GameObject;

class GiftPicture : public Component {
public:
    GiftPicture() { SetWantsUpdate(false); }
    static GiftPicture* Create(GameObject& parent, std::string name, float size);

    // Hops and squashes until the gift is gone.
    void PlayJump();
    bool Jumping() const { return jump_.IsActive(); }

private:
    TweenSequence jump_;
};

}  // namespace plimsy

// The popups' open and close clips: the popup fades in while its panel pops up from a smaller
// size with a slight overshoot, and fades out while the panel shrinks a little.
#pragma once

#include <memory>

#include "runtime/AnimationClip.h"

namespace plimsy {

class PopupClips {
public:
    static constexpr float kInSeconds = 0.3f;
    static constexpr float kOutSeconds = 0.15f;
    // Curves on the popup root (its CanvasGroup) and on its child "Panel".
    static std::shared_ptr<const AnimationClip> In();
    static std::shared_ptr<const AnimationClip> Out();
};

}  // namespace plimsy

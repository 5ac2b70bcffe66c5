// Easing curves (the classic Penner set): progress t in [0, 1] to eased progress, with
// Evaluate(e, 0) == 0 and Evaluate(e, 1) == 1 for every curve. Back and Elastic overshoot.
#pragma once

namespace plimsy {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

float Evaluate(Ease ease, float t);

}  // namespace plimsy

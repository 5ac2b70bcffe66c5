#include "shell/CloudAnimation.h"

#include "platform/Random.h"
#include "runtime/Camera.h"
#include "runtime/GameObject.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"
#include "runtime/Tween.h"

namespace plimsy {

void CloudAnimation::OnEnable() { StartCoroutine(Drift()); }

Task CloudAnimation::Drift() {
    for (;;) {
        const Camera& cam = GetRuntime().MainCamera();
        const float W = cam.WindowWorldBounds().width;
        const auto y = static_cast<float>(Random::Range(-1000, 900));
        const int side = Random::Range(0, 2);
        Image* image = Owner().GetComponent<Image>();
        if (image) image->SetEnabled(false);
        Owner().SetLocalPosition({side == 1 ? W / 2 + 400 : -W / 2 - 400, y});
        co_await WaitForSeconds{static_cast<double>(Random::Range(5, 30))};
        if (image) image->SetEnabled(true);
        const float to = side == 1 ? -400 - W : W + 400;
        co_await Tween::MoveLocalX(Owner(), to, static_cast<float>(Random::Range(10, 20))).SetEase(Ease::InOutSine);
        if (image) image->SetEnabled(false);
    }
}

}  // namespace plimsy

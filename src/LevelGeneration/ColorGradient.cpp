#include "ColorGradient.h"

namespace plimsy {

Color ColorGradient::Evaluate(float t) const {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().color;
    if (t >= keys.back().time) return keys.back().color;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            const float span = b.time - a.time;
            const float f = span > 0 ? (t - a.time) / span : 1.f;
            return {a.color.r + (b.color.r - a.color.r) * f, a.color.g + (b.color.g - a.color.g) * f,
                    a.color.b + (b.color.b - a.color.b) * f, a.color.a + (b.color.a - a.color.a) * f};
        }
    }
    return keys.back().color;
}

}  // namespace plimsy

#include "runtime/RectClip.h"

#include <algorithm>

#include "runtime/GameObject.h"
#include "runtime/Graphic.h"

namespace plimsy {

Rect RectClip::LocalRect() const {
    if (!own_) {
        for (const Graphic* g : Owner().Graphics()) return g->LocalRect();
    }
    return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y};
}

Rect RectClip::WorldRect() const {
    const Rect r = LocalRect();
    const Affine2D m = Owner().WorldMatrix();
    const Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.XMax(), r.y}), m.Apply({r.x, r.YMax()}),
                       m.Apply({r.XMax(), r.YMax()})};
    Vec2 lo = p[0], hi = p[0];
    for (const Vec2& q : p) {
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    return Rect::FromMinMax(lo, hi);
}

}  // namespace plimsy

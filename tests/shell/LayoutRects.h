// World rectangles of laid-out objects, for the tests that check what covers what.
#pragma once

#include <algorithm>
#include <string>

#include "platform/Math2D.h"
#include "runtime/GameObject.h"
#include "runtime/Graphic.h"

namespace plimsy::testing {

// A rectangle of the object's local space in world units (axis-aligned objects).
inline Rect WorldRect(const GameObject& o, Rect local) {
    const Affine2D m = o.WorldMatrix();
    const Vec2 a = m.Apply({local.x, local.y}), b = m.Apply({local.XMax(), local.YMax()});
    return Rect::FromMinMax({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
}

inline Rect WorldRect(const Graphic& g) { return WorldRect(g.Owner(), g.LocalRect()); }

inline bool Overlap(const Rect& a, const Rect& b) { return !Rect::Intersect(a, b).Empty(); }

inline std::string Describe(const Rect& r) {
    return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + " .. " + std::to_string(r.XMax()) + ", " +
           std::to_string(r.YMax()) + "]";
}

}  // namespace plimsy::testing

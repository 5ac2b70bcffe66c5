// The area of an object that takes pointer events: a rectangle (by default the object's Graphic
// rectangle), a circle or a polygon, in the object's local space. Only objects with a hit shape
// are hit-tested. A blocking shape (the default) stops the pointer even when nothing on its
// object handles it: a popup's shade or panel keeps touches from the screen below.
#pragma once

#include <vector>

#include "platform/Math2D.h"
#include "runtime/Component.h"

namespace plimsy {

enum class ShapeKind { Rect, Circle, Polygon };

class HitShape : public Component {
public:
    HitShape() { SetWantsUpdate(false); }

    // The rectangle follows the object's Graphic (when it has one) until a size is set.
    void SetRect(Vec2 size, Vec2 pivot = {0.5f, 0.5f});
    void SetCircle(Vec2 center, float radius);
    // Points in order around the outline; the even-odd rule decides inside.
    void SetPolygon(std::vector<Vec2> points);
    ShapeKind Kind() const { return kind_; }
    Rect LocalRect() const;

    bool Blocking() const { return blocking_; }
    void SetBlocking(bool blocking) { blocking_ = blocking; }

    bool ContainsLocal(Vec2 p) const;
    bool ContainsWorld(Vec2 world) const;

private:
    ShapeKind kind_ = ShapeKind::Rect;
    bool ownRect_ = false;
    Vec2 size_{0, 0};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 center_;
    float radius_ = 0;
    std::vector<Vec2> polygon_;
    bool blocking_ = true;
};

}  // namespace plimsy

#include "runtime/HitShape.h"

#include "runtime/GameObject.h"
#include "runtime/Graphic.h"

namespace plimsy {

void HitShape::SetRect(Vec2 size, Vec2 pivot) {
    kind_ = ShapeKind::Rect;
    ownRect_ = true;
    size_ = size;
    pivot_ = pivot;
}

void HitShape::SetCircle(Vec2 center, float radius) {
    kind_ = ShapeKind::Circle;
    center_ = center;
    radius_ = radius;
}

void HitShape::SetPolygon(std::vector<Vec2> points) {
    kind_ = ShapeKind::Polygon;
    polygon_ = std::move(points);
}

Rect HitShape::LocalRect() const {
    if (!ownRect_) {
        for (const Graphic* g : Owner().Graphics()) return g->LocalRect();
    }
    return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y};
}

bool HitShape::ContainsLocal(Vec2 p) const {
    switch (kind_) {
        case ShapeKind::Rect: return LocalRect().Contains(p);
        case ShapeKind::Circle: return (p - center_).LengthSquared() <= radius_ * radius_;
        case ShapeKind::Polygon: {
            bool inside = false;
            const size_t n = polygon_.size();
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const Vec2 a = polygon_[i], b = polygon_[j];
                if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
            }
            return inside;
        }
    }
    return false;
}

bool HitShape::ContainsWorld(Vec2 world) const {
    const auto local = Owner().InverseTransformPoint(world);
    return local && ContainsLocal(*local);
}

}  // namespace plimsy

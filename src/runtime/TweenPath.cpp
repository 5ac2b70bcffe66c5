#include "runtime/TweenPath.h"

#include <algorithm>

namespace plimsy {
namespace {

constexpr int kStepsPerCurve = 32;

Vec2 Bezier(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p1, float t) {
    const float u = 1 - t;
    return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p1 * (t * t * t);
}

}  // namespace

void TweenPath::AddPoint(Vec2 p) {
    if (!samples_.empty()) total_ += Distance(samples_.back().point, p);
    samples_.push_back({p, total_});
}

TweenPath TweenPath::Linear(Vec2 start, const std::vector<Vec2>& points, bool closed) {
    TweenPath path;
    path.AddPoint(start);
    for (Vec2 p : points) path.AddPoint(p);
    if (closed && !points.empty()) path.AddPoint(start);
    return path;
}

TweenPath TweenPath::CubicBezier(Vec2 start, const std::vector<Vec2>& points, bool closed) {
    TweenPath path;
    path.AddPoint(start);
    Vec2 from = start;
    const size_t segments = points.size() / 3;
    auto addCurve = [&](Vec2 c1, Vec2 c2, Vec2 to) {
        for (int i = 1; i <= kStepsPerCurve; ++i) path.AddPoint(Bezier(from, c1, c2, to, float(i) / kStepsPerCurve));
        from = to;
    };
    for (size_t s = 0; s < segments; ++s) addCurve(points[3 * s], points[3 * s + 1], points[3 * s + 2]);
    if (closed && segments > 0) {
        const Vec2 lastC2 = points[3 * segments - 2];
        const Vec2 firstC1 = points[0];
        addCurve(from + (from - lastC2), start - (firstC1 - start), start);
    }
    return path;
}

Vec2 TweenPath::At(float t) const {
    if (samples_.empty()) return {};
    if (samples_.size() == 1 || total_ <= 0) return samples_.front().point;
    // Eases such as Back overshoot; the path clamps at its ends.
    const float d = std::clamp(t, 0.f, 1.f) * total_;
    auto it = std::lower_bound(samples_.begin(), samples_.end(), d,
                               [](const Sample& s, float v) { return s.distance < v; });
    if (it == samples_.begin()) return it->point;
    if (it == samples_.end()) return samples_.back().point;
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    const float span = b.distance - a.distance;
    return span > 0 ? Lerp(a.point, b.point, (d - a.distance) / span) : b.point;
}

}  // namespace plimsy

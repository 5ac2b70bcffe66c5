// The geometry of a path tween: a polyline, or a chain of cubic Bézier segments, walked at even
// speed (by arc length) so an eased progress maps to a distance along the path.
#pragma once

#include <vector>

#include "platform/Math2D.h"

namespace plimsy {

class TweenPath {
public:
    // Straight segments from start through points; closed adds the way back to start.
    static TweenPath Linear(Vec2 start, const std::vector<Vec2>& points, bool closed);
    // points in threes per segment: first control, second control, end. closed adds a segment
    // back to start whose controls continue the neighbouring tangents, so the loop is smooth.
    // A trailing incomplete group is ignored.
    static TweenPath CubicBezier(Vec2 start, const std::vector<Vec2>& points, bool closed);

    // t in [0, 1] of the path's length.
    Vec2 At(float t) const;
    float Length() const { return total_; }
    bool Empty() const { return samples_.size() < 2; }

private:
    // Points along the path with their distance from the start.
    struct Sample {
        Vec2 point;
        float distance;
    };
    void AddPoint(Vec2 p);
    std::vector<Sample> samples_;
    float total_ = 0;
};

}  // namespace plimsy

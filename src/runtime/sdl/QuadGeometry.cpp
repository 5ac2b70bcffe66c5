#include "runtime/sdl/QuadGeometry.h"

#include <algorithm>
#include <cmath>

namespace plimsy {
namespace {

float Mix(float a, float b, float t) { return a + (b - a) * t; }

// Splits [0, 1] at the two borders, shrinking both evenly when they do not fit.
void Splits(float length, float first, float last, float out[4]) {
    if (length <= 0) {
        out[0] = out[1] = out[2] = 0;
        out[3] = 1;
        return;
    }
    first = std::max(0.f, first);
    last = std::max(0.f, last);
    if (first + last > length) {
        const float k = length / (first + last);
        first *= k;
        last *= k;
    }
    out[0] = 0;
    out[1] = first / length;
    out[2] = 1 - last / length;
    out[3] = 1;
}

}  // namespace

Vec2 QuadGeometry::PointAt(const QuadCommand& q, float s, float t) {
    return q.corners[0] + (q.corners[1] - q.corners[0]) * s + (q.corners[2] - q.corners[0]) * t;
}

Color QuadGeometry::ColorAt(const QuadCommand& q, float s, float t) {
    return Lerp(Lerp(q.colors[0], q.colors[1], s), Lerp(q.colors[2], q.colors[3], s), t);
}

void QuadGeometry::Cell(const QuadCommand& q, float s0, float s1, float t0, float t1, UvRect uv, const Color* flat,
                        Geometry& out) {
    const int base = static_cast<int>(out.vertices.size());
    const float ss[2] = {s0, s1}, ts[2] = {t0, t1};
    // Order: (s0,t0) (s1,t0) (s0,t1) (s1,t1).
    for (float t : ts) {
        for (float s : ss) {
            const Vec2 tex{Mix(uv.u0, uv.u1, s), Mix(uv.v0, uv.v1, 1 - t)};
            out.vertices.push_back({PointAt(q, s, t), flat ? *flat : ColorAt(q, s, t), tex});
        }
    }
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
}

bool QuadGeometry::Planar(const QuadCommand& q) {
    // Bilinear colours are planar, so two triangles draw them exactly, when opposite corners
    // sum alike (a gradient along one side, or one colour).
    const Color &a = q.colors[0], &b = q.colors[1], &c = q.colors[2], &d = q.colors[3];
    const auto same = [](float x, float y) { return std::fabs(x - y) < 1.f / 512; };
    return same(a.r + d.r, b.r + c.r) && same(a.g + d.g, b.g + c.g) && same(a.b + d.b, b.b + c.b) &&
           same(a.a + d.a, b.a + c.a);
}

void QuadGeometry::Plain(const QuadCommand& q, UvRect uv, Geometry& out) {
    // The corners themselves, not PointAt: a quad that is not quite a parallelogram stays exact.
    const int base = static_cast<int>(out.vertices.size());
    out.vertices.push_back({q.corners[0], q.colors[0], {uv.u0, uv.v1}});
    out.vertices.push_back({q.corners[1], q.colors[1], {uv.u1, uv.v1}});
    out.vertices.push_back({q.corners[2], q.colors[2], {uv.u0, uv.v0}});
    out.vertices.push_back({q.corners[3], q.colors[3], {uv.u1, uv.v0}});
    if (Planar(q)) {
        out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
        return;
    }
    // Four corner colours that do not lie in a plane: a fan around the centre, whose colour is
    // the bilinear middle, so neither diagonal wins.
    const Vec2 centre = (q.corners[0] + q.corners[1] + q.corners[2] + q.corners[3]) * 0.25f;
    out.vertices.push_back({centre, ColorAt(q, 0.5f, 0.5f), {(uv.u0 + uv.u1) / 2, (uv.v0 + uv.v1) / 2}});
    const int m = base + 4;
    out.indices.insert(out.indices.end(),
                       {base, base + 1, m, base + 1, base + 3, m, base + 3, base + 2, m, base + 2, base, m});
}

void QuadGeometry::NineSlice(const QuadCommand& q, float texW, float texH, SliceBorders src, Geometry& out) {
    float s[4], t[4], u[4], v[4];
    Splits(WidthPixels(q), q.slice.left, q.slice.right, s);
    Splits(HeightPixels(q), q.slice.bottom, q.slice.top, t);
    Splits(texW, src.left, src.right, u);
    // Texture rows run top-down: the top border comes first.
    Splits(texH, src.top, src.bottom, v);
    const int base = static_cast<int>(out.vertices.size());
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            out.vertices.push_back({PointAt(q, s[i], t[j]), ColorAt(q, s[i], t[j]), {u[i], v[3 - j]}});
        }
    }
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (s[i + 1] <= s[i] || t[j + 1] <= t[j]) continue;  // a border of zero width
            const int a = base + j * 4 + i;
            out.indices.insert(out.indices.end(), {a, a + 1, a + 4, a + 1, a + 5, a + 4});
        }
    }
}

void QuadGeometry::CheckerCells(const QuadCommand& q, int which, UvRect uv, Geometry& out) {
    const float w = WidthPixels(q), h = HeightPixels(q);
    if (w <= 0 || h <= 0) return;
    float cell = q.checkerCellPixels > 0 ? q.checkerCellPixels : std::max(w, h);
    const auto count = [&](float c) { return std::ceil(w / c) * std::ceil(h / c); };
    while (count(cell) > kMaxCheckerCells) cell *= 2;
    const int nx = static_cast<int>(std::ceil(w / cell)), ny = static_cast<int>(std::ceil(h / cell));
    const Color color = which == 0 ? q.checker1 : q.checker2;
    if (color.a <= 0) return;
    for (int j = 0; j < ny; ++j) {
        const float t0 = static_cast<float>(j) * cell / h, t1 = std::min(1.f, static_cast<float>(j + 1) * cell / h);
        for (int i = 0; i < nx; ++i) {
            if ((i + j) % 2 != which) continue;
            const float s0 = static_cast<float>(i) * cell / w, s1 = std::min(1.f, static_cast<float>(i + 1) * cell / w);
            Cell(q, s0, s1, t0, t1, uv, &color, out);
        }
    }
}

}  // namespace plimsy

// An RGBA colour with float channels in [0, 1], shared by the level data (word colour ramps)
// and the runtime (tints, materials, vertex colours).
#pragma once

namespace plimsy {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

inline Color Lerp(const Color& from, const Color& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

inline Color WithAlpha(Color c, float alpha) {
    c.a = alpha;
    return c;
}

inline Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }

namespace colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Clear{0, 0, 0, 0};
}  // namespace colors

}  // namespace plimsy

// Triangles for the runtime's quad commands, independent of SDL so the geometry can be tested on
// its own: a plain quad, a nine-slice quad (corners keep their pixel size, edges and middle
// stretch) and the two-colour checker material (square cells counted from the bottom-left corner,
// each cell textured with its part of the sprite so the sprite's shape still shows).
//
// A quad is a parallelogram spanned from its bottom-left corner: p(s, t) = bl + s (br - bl) +
// t (tl - bl), s and t in [0, 1]. Texture coordinates run top-down, so t = 1 is v = 0.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Color.h"
#include "platform/Math2D.h"
#include "platform/RenderBackend.h"

namespace plimsy {

struct GeoVertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

struct Geometry {
    std::vector<GeoVertex> vertices;
    std::vector<int> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

// The part of the texture a quad shows, in texture coordinates (u0, v0 top-left).
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class QuadGeometry {
public:
    // Cells beyond this many are drawn as larger cells: a mis-set cell size must not stall a frame.
    static constexpr int kMaxCheckerCells = 16384;

    static void Plain(const QuadCommand& quad, UvRect uv, Geometry& out);
    // sourceBorders: the border widths inside the texture, in texture pixels.
    static void NineSlice(const QuadCommand& quad, float textureWidth, float textureHeight, SliceBorders sourceBorders,
                          Geometry& out);
    // Appends the cells of one checker colour (0: checker1, the cell at the bottom-left corner;
    // 1: checker2) so a caller can draw both colours, or only one.
    static void CheckerCells(const QuadCommand& quad, int which, UvRect uv, Geometry& out);

    // The interpolated corner colour at (s, t).
    static Color ColorAt(const QuadCommand& quad, float s, float t);
    static bool Planar(const QuadCommand& quad);
    static Vec2 PointAt(const QuadCommand& quad, float s, float t);
    static float WidthPixels(const QuadCommand& quad) { return Distance(quad.corners[0], quad.corners[1]); }
    static float HeightPixels(const QuadCommand& quad) { return Distance(quad.corners[0], quad.corners[2]); }

private:
    static void Cell(const QuadCommand& quad, float s0, float s1, float t0, float t1, UvRect uv, const Color* flat,
                     Geometry& out);
};

}  // namespace plimsy

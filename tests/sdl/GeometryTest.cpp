// The triangles quads become: nine-slice borders, the checker cells, and their texture
// coordinates. Geometry is checked directly; what it looks like is checked in RendererTest.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "runtime/sdl/QuadGeometry.h"
#include "runtime/sdl/ShelfPacker.h"
#include "runtime/sdl/SvgFixups.h"
#include "platform/Utf8.h"

namespace plimsy {
namespace {

// An upright 200 x 100 pixel quad with its bottom-left corner at (10, 110) (y down).
QuadCommand Upright(float w = 200, float h = 100) {
    QuadCommand q;
    q.corners = {Vec2{10, 110}, Vec2{10 + w, 110}, Vec2{10, 110 - h}, Vec2{10 + w, 110 - h}};
    q.colors = {colors::White, colors::White, colors::White, colors::White};
    return q;
}

std::set<float> Xs(const Geometry& g) {
    std::set<float> out;
    for (const GeoVertex& v : g.vertices) out.insert(v.position.x);
    return out;
}

TEST(QuadGeometry, NineSliceKeepsBorderPixelsAndSplitsTheTexture) {
    QuadCommand q = Upright();
    q.slice = {20, 30, 10, 15};
    Geometry g;
    QuadGeometry::NineSlice(q, 64, 32, {16, 16, 8, 8}, g);
    ASSERT_EQ(g.vertices.size(), 16u);
    EXPECT_EQ(g.indices.size(), 54u);
    EXPECT_EQ(Xs(g), (std::set<float>{10, 30, 180, 210}));
    std::set<float> ys, us, vs;
    for (const GeoVertex& v : g.vertices) {
        ys.insert(v.position.y);
        us.insert(v.uv.x);
        vs.insert(v.uv.y);
    }
    EXPECT_EQ(ys, (std::set<float>{10, 20, 95, 110}));  // top border 10, bottom border 15
    EXPECT_EQ(us, (std::set<float>{0, 0.25f, 0.75f, 1}));
    EXPECT_EQ(vs, (std::set<float>{0, 0.25f, 0.75f, 1}));
    // The bottom-left vertex shows the texture's bottom-left corner.
    EXPECT_EQ(g.vertices[0].position, (Vec2{10, 110}));
    EXPECT_EQ(g.vertices[0].uv, (Vec2{0, 1}));
}

TEST(QuadGeometry, NineSliceBordersWiderThanTheQuadShrinkEvenly) {
    QuadCommand q = Upright(40, 100);
    q.slice = {30, 30, 0, 0};
    Geometry g;
    QuadGeometry::NineSlice(q, 64, 64, {16, 16, 0, 0}, g);
    EXPECT_EQ(Xs(g), (std::set<float>{10, 30, 50}));
    // Zero-width columns and rows draw nothing: 2 columns x 1 row of cells.
    EXPECT_EQ(g.indices.size(), 2u * 6u);
}

TEST(QuadGeometry, CheckerCellsCountFromTheBottomLeftAndAlternate) {
    QuadCommand q = Upright(100, 50);
    q.material = Material::Checker;
    q.checker1 = {1, 0, 0, 1};
    q.checker2 = {0, 0, 1, 1};
    q.checkerCellPixels = 20;  // 5 x 3 cells, the top row cut to 10 pixels
    Geometry first, second;
    QuadGeometry::CheckerCells(q, 0, {}, first);
    QuadGeometry::CheckerCells(q, 1, {}, second);
    EXPECT_EQ(first.vertices.size() / 4, 8u);
    EXPECT_EQ(second.vertices.size() / 4, 7u);
    EXPECT_EQ(first.vertices[0].position, (Vec2{10, 110}));
    EXPECT_EQ(first.vertices[0].color, q.checker1);
    EXPECT_EQ(second.vertices[0].color, q.checker2);
    float top = 1e9f;
    for (const GeoVertex& v : first.vertices) top = std::min(top, v.position.y);
    EXPECT_FLOAT_EQ(top, 60);  // the cut top row ends at the quad's edge
}

TEST(QuadGeometry, CheckerWithTinyCellsIsCapped) {
    QuadCommand q = Upright(2000, 2000);
    q.material = Material::Checker;
    q.checkerCellPixels = 0.01f;
    Geometry g;
    QuadGeometry::CheckerCells(q, 0, {}, g);
    EXPECT_LE(g.vertices.size() / 4, static_cast<size_t>(QuadGeometry::kMaxCheckerCells));
    EXPECT_GT(g.vertices.size(), 0u);
}

TEST(QuadGeometry, RotatedQuadKeepsItsCornersAndColours) {
    QuadCommand q;
    q.corners = {Vec2{0, 0}, Vec2{0, 10}, Vec2{-10, 0}, Vec2{-10, 10}};  // turned a quarter
    q.colors = {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}, Color{1, 1, 1, 1}};
    Geometry g;
    QuadGeometry::Plain(q, {}, g);
    ASSERT_EQ(g.vertices.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g.vertices[i].position, q.corners[i]);
        EXPECT_EQ(g.vertices[i].color, q.colors[i]);
    }
    // Four unrelated corner colours: a centre vertex carries the bilinear middle.
    EXPECT_EQ(g.vertices[4].position, (Vec2{-5, 5}));
    EXPECT_EQ(g.vertices[4].color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(g.indices.size(), 12u);

    // A gradient along one side is drawn exactly by two triangles.
    q.colors = {Color{1, 0, 0, 1}, Color{1, 0, 0, 1}, Color{0, 0, 1, 1}, Color{0, 0, 1, 1}};
    g.Clear();
    QuadGeometry::Plain(q, {}, g);
    EXPECT_EQ(g.vertices.size(), 4u);
    EXPECT_EQ(g.indices.size(), 6u);
}

TEST(ShelfPacker, PlacesWithoutOverlapUntilFull) {
    ShelfPacker packer(64, 32, 1);
    struct Box {
        int x, y, w, h;
    };
    std::vector<Box> placed;
    while (auto spot = packer.Pack(10, 9)) placed.push_back({spot->x, spot->y, 10, 9});
    EXPECT_EQ(placed.size(), 15u);  // 5 a shelf (11 pixels each of 64), 3 shelves of 10 in 32
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Box &a = placed[i], &b = placed[j];
            EXPECT_TRUE(a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y);
        }
    EXPECT_FALSE(packer.Pack(100, 1));
    packer.Reset();
    EXPECT_TRUE(packer.Pack(63, 31));
}

TEST(Utf8, DecodesAndReplacesBrokenSequences) {
    struct Case {
        std::string text;
        std::u32string expected;
    };
    const Case cases[] = {
        {"Abc", U"Abc"},
        {"\xC3\xA5\xC3\xB8", U"åø"},
        {"\xE1\xBA\x9E", U"ẞ"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xC3", U"a\uFFFD"},                    // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xFFx", U"\uFFFDx"},
    };
    for (const Case& c : cases) {
        std::u32string got;
        for (size_t i = 0; i < c.text.size();) got.push_back(utf8::Next(c.text, i));
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(SvgFixups, FractionGradientCoordinatesBecomePercentages) {
    const std::string in =
        "<linearGradient id='a' x1=\"0\" y1='0' x2=\"0\" y2=\"1\"><stop offset=\"1\"/></linearGradient>"
        "<radialGradient cx=\"0.5\" cy=\".5\" r=\"0.5\">"
        "<linearGradient gradientUnits=\"userSpaceOnUse\" x2=\"100\">"
        "<linearGradient x2=\"50%\">";
    const std::string out = FixSvgForRaster(in);
    EXPECT_NE(out.find("x1=\"0%\" y1='0%' x2=\"0%\" y2=\"100%\""), std::string::npos) << out;
    EXPECT_NE(out.find("<stop offset=\"1\"/>"), std::string::npos);  // stops keep their fractions
    EXPECT_NE(out.find("cx=\"50%\" cy=\"50%\" r=\"50%\""), std::string::npos) << out;
    EXPECT_NE(out.find("userSpaceOnUse\" x2=\"100\""), std::string::npos);
    EXPECT_NE(out.find("x2=\"50%\""), std::string::npos);
    EXPECT_EQ(FixSvgForRaster("<svg><rect x=\"1\"/></svg>"), "<svg><rect x=\"1\"/></svg>");
}

}  // namespace
}  // namespace plimsy

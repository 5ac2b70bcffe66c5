#include "runtime/Image.h"

#include <algorithm>

namespace plimsy {
namespace {

bool Invisible(const std::array<Color, 4>& colors) {
    return std::all_of(colors.begin(), colors.end(), [](const Color& c) { return c.a <= 1.f / 512; });
}

}  // namespace

void Image::SetCheckerMaterial(Color color1, Color color2, float cellSize) {
    material_ = Material::Checker;
    checker1_ = color1;
    checker2_ = color2;
    checkerCell_ = std::max(0.01f, cellSize);
}

QuadCommand Image::MakeQuad(const RenderContext& ctx) const {
    QuadCommand q;
    q.corners = PixelCorners(ctx);
    Color base = DrawnColor();
    base.a *= ctx.alpha;
    for (int i = 0; i < 4; ++i) q.colors[i] = vertexColors_ ? (*vertexColors_)[i] * base : base;
    q.sprite = sprite_;
    q.picture = picture_.get();
    q.material = material_;
    if (material_ == Material::Checker) {
        // The checker colours stand instead of the image colour; only its alpha (fades) and
        // the control tint apply on top.
        const float alpha = GetColor().a * ctx.alpha;
        q.checker1 = checker1_ * StateTint();
        q.checker2 = checker2_ * StateTint();
        q.checker1.a *= alpha;
        q.checker2.a *= alpha;
        q.checkerCellPixels = checkerCell_ * ctx.PixelScale().x;
    }
    return q;
}

void Image::Emit(const RenderContext& ctx) const {
    QuadCommand q = MakeQuad(ctx);
    const bool checkerVisible = material_ == Material::Checker &&
                                (q.checker1.a > 1.f / 512 || q.checker2.a > 1.f / 512);
    if (Invisible(q.colors) && !checkerVisible) return;
    ctx.AddQuad(q);
}

void SlicedImage::Emit(const RenderContext& ctx) const {
    QuadCommand q = MakeQuad(ctx);
    if (Invisible(q.colors)) return;
    const Vec2 s = ctx.PixelScale();
    q.slice = {borders_.left * s.x, borders_.right * s.x, borders_.top * s.y, borders_.bottom * s.y};
    ctx.AddQuad(q);
}

}  // namespace plimsy

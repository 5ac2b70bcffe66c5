// The base of everything drawn: a rectangle of a size around a pivot (0..1 of the size; the
// centre by default) in its object's local space, with a colour. Controls tint it for their
// pressed or disabled look without touching the colour game code and tweens set.
#pragma once

#include "platform/Color.h"
#include "platform/Math2D.h"
#include "runtime/Component.h"
#include "runtime/RenderContext.h"

namespace plimsy {

class Graphic : public Component {
public:
    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float Alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }
    Vec2 Size() const { return size_; }
    void SetSize(Vec2 size) { size_ = size; }
    Vec2 Pivot() const { return pivot_; }
    void SetPivot(Vec2 pivot) { pivot_ = pivot; }
    Rect LocalRect() const { return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y}; }
    Color StateTint() const { return tint_; }
    void SetStateTint(Color tint) { tint_ = tint; }
    // The colour as drawn, before group alpha.
    Color DrawnColor() const { return color_ * tint_; }

    // Adds this graphic's commands to the frame (no game state may change here).
    virtual void Emit(const RenderContext& ctx) const = 0;

protected:
    Graphic() { SetWantsUpdate(false); }
    // Corners bottom-left, bottom-right, top-left, top-right of the local rect, in pixels.
    std::array<Vec2, 4> PixelCorners(const RenderContext& ctx) const;

private:
    Color color_ = colors::White;
    Color tint_ = colors::White;
    Vec2 size_{100, 100};
    Vec2 pivot_{0.5f, 0.5f};
};

}  // namespace plimsy

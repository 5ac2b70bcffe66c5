#include "runtime/Graphic.h"

namespace plimsy {

std::array<Vec2, 4> Graphic::PixelCorners(const RenderContext& ctx) const {
    const Rect r = LocalRect();
    return {ctx.toPixel.Apply({r.x, r.y}), ctx.toPixel.Apply({r.XMax(), r.y}), ctx.toPixel.Apply({r.x, r.YMax()}),
            ctx.toPixel.Apply({r.XMax(), r.YMax()})};
}

}  // namespace plimsy

#include "runtime/Camera.h"

#include <algorithm>

namespace plimsy {

Camera::Camera(float designWidth, float designHeight, bool letterbox)
    : designWidth_(designWidth),
      designHeight_(designHeight),
      letterbox_(letterbox),
      halfHeight_(designHeight / 2),
      windowWidth_(static_cast<int>(designWidth)),
      windowHeight_(static_cast<int>(designHeight)) {}

void Camera::SetOrthographicSize(float halfHeight) { halfHeight_ = std::max(1e-3f, halfHeight); }

void Camera::SetWindowSize(int width, int height) {
    windowWidth_ = std::max(1, width);
    windowHeight_ = std::max(1, height);
}

float Camera::Aspect() const {
    if (letterbox_) return designWidth_ / designHeight_;
    return static_cast<float>(windowWidth_) / static_cast<float>(windowHeight_);
}

Rect Camera::Viewport() const {
    const float w = static_cast<float>(windowWidth_), h = static_cast<float>(windowHeight_);
    if (!letterbox_) return {0, 0, w, h};
    const float aspect = Aspect();
    if (w / h > aspect) {  // wider than the design: bars left and right
        const float vw = h * aspect;
        return {(w - vw) / 2, 0, vw, h};
    }
    const float vh = w / aspect;
    return {0, (h - vh) / 2, w, vh};
}

Rect Camera::WorldBounds() const {
    const float hw = HalfWidth();
    return {position_.x - hw, position_.y - halfHeight_, 2 * hw, 2 * halfHeight_};
}

Rect Camera::WindowWorldBounds() const {
    const Vec2 topLeft = ScreenToWorld({0, 0});
    const Vec2 bottomRight = ScreenToWorld({static_cast<float>(windowWidth_), static_cast<float>(windowHeight_)});
    return Rect::FromMinMax({topLeft.x, bottomRight.y}, {bottomRight.x, topLeft.y});
}

float Camera::PixelsPerUnit() const { return Viewport().height / (2 * halfHeight_); }

Affine2D Camera::WorldToPixel() const {
    const Rect vp = Viewport();
    const float hw = HalfWidth();
    const float sx = vp.width / (2 * hw);
    const float sy = vp.height / (2 * halfHeight_);
    return {sx, 0, 0, -sy, vp.x - (position_.x - hw) * sx, vp.y + (position_.y + halfHeight_) * sy};
}

Vec2 Camera::WorldToScreen(Vec2 world) const { return WorldToPixel().Apply(world); }

Vec2 Camera::ScreenToWorld(Vec2 pixel) const {
    Affine2D inv;
    WorldToPixel().Invert(inv);
    return inv.Apply(pixel);
}

}  // namespace plimsy

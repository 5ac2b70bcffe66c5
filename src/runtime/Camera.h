// The orthographic camera over the 750-wide portrait design. With letterboxing (the default)
// the design's aspect is kept in any window and the rest of the window shows bars; without it
// the view widens or narrows with the window. Converts window pixels (origin top-left, y down)
// to world units (origin at the camera, y up) and back.
#pragma once

#include "platform/Color.h"
#include "platform/Math2D.h"

namespace plimsy {

class Camera {
public:
    Camera(float designWidth, float designHeight, bool letterbox);

    // Half the visible height in world units (667 for the 1334-high design).
    float OrthographicSize() const { return halfHeight_; }
    void SetOrthographicSize(float halfHeight);
    Vec2 Position() const { return position_; }
    void SetPosition(Vec2 p) { position_ = p; }
    Color BackgroundColor() const { return background_; }
    void SetBackgroundColor(Color c) { background_ = c; }
    bool Letterbox() const { return letterbox_; }
    void SetLetterbox(bool on) { letterbox_ = on; }
    float DesignWidth() const { return designWidth_; }
    float DesignHeight() const { return designHeight_; }

    void SetWindowSize(int width, int height);
    int WindowWidth() const { return windowWidth_; }
    int WindowHeight() const { return windowHeight_; }
    // The camera's part of the window, in pixels.
    Rect Viewport() const;
    // Width over height of what the camera shows.
    float Aspect() const;
    float HalfWidth() const { return halfHeight_ * Aspect(); }
    // The visible world rectangle: the design's part of the window.
    Rect WorldBounds() const;
    // The whole window in world units: with letterboxing, the design's rectangle and the room
    // beside it (or above and below it), where only the scene's background belongs.
    Rect WindowWorldBounds() const;
    float PixelsPerUnit() const;

    Vec2 ScreenToWorld(Vec2 pixel) const;
    Vec2 WorldToScreen(Vec2 world) const;
    Affine2D WorldToPixel() const;

private:
    float designWidth_, designHeight_;
    bool letterbox_;
    float halfHeight_;
    Vec2 position_;
    Color background_ = colors::Black;
    int windowWidth_ = 0, windowHeight_ = 0;
};

}  // namespace plimsy

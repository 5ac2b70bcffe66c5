// Clips the drawing and the hit tests of everything below it to a rectangle (the viewport of a
// scroll list). The rectangle is taken in world space, axis-aligned.
#pragma once

#include "platform/Math2D.h"
#include "runtime/Component.h"

namespace plimsy {

class RectClip : public Component {
public:
    RectClip() { SetWantsUpdate(false); }
    // Without a size of its own the clip takes the object's Graphic rectangle.
    void SetRect(Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
        size_ = size;
        pivot_ = pivot;
        own_ = true;
    }
    Rect LocalRect() const;
    Rect WorldRect() const;

private:
    Vec2 size_{0, 0};
    Vec2 pivot_{0.5f, 0.5f};
    bool own_ = false;
};

}  // namespace plimsy

// What a Graphic sees while the frame's draw list is built: where its local space lands in
// window pixels, the alpha of the groups above it, the clip of the masks above it. Graphics add
// finished commands; the pipeline sorts them by layer and order and hands them to the backend.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Math2D.h"
#include "platform/RenderBackend.h"

namespace plimsy {

class GameObject;

struct DrawItem {
    int64_t key;  // layer and sorting order; ties keep hierarchy order
    std::variant<QuadCommand, TextCommand> command;
    GameObject* object;
};

struct RenderContext {
    Affine2D toPixel;  // the object's local space to window pixels
    float alpha = 1;   // product of the canvas groups above
    bool clipped = false;
    Rect clip;                          // pixels
    IRenderBackend* backend = nullptr;  // text metrics
    std::string_view label;

    std::vector<DrawItem>* items = nullptr;
    int64_t key = 0;
    GameObject* object = nullptr;

    // Pixels per local unit along each axis.
    Vec2 PixelScale() const { return toPixel.Scale(); }
    void AddQuad(QuadCommand quad) const {
        quad.clipped = clipped;
        quad.clip = clip;
        quad.label = label;
        items->push_back({key, quad, object});
    }
    void AddText(TextCommand text) const {
        text.clipped = clipped;
        text.clip = clip;
        text.label = label;
        items->push_back({key, text, object});
    }
};

}  // namespace plimsy

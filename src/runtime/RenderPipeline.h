// Turns the live scenes into the frame's draw list and hands it to the backend, and answers
// hit tests from the same walk of the hierarchy: an object is drawn (and hit) above another when
// its layer is higher, then its sorting order, then when it comes later in the hierarchy
// (children above their parents, later siblings above earlier ones, later scenes above earlier).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Math2D.h"
#include "platform/Picture.h"
#include "runtime/Object.h"
#include "runtime/RenderContext.h"

namespace plimsy {

class Runtime;
class GameObject;
class HitShape;
class IRenderBackend;

struct RaycastHit {
    GameObject* object = nullptr;
    HitShape* shape = nullptr;
};

class RenderPipeline {
public:
    explicit RenderPipeline(Runtime& runtime) : runtime_(runtime) {}

    // Builds the draw list and draws it; into a picture when capturing.
    void Render();
    std::shared_ptr<Picture> Capture();

    // Hit shapes under a world point, topmost first.
    std::vector<RaycastHit> Raycast(Vec2 world) const;

    // What the last rendered frame drew.
    bool WasDrawn(const GameObject& object) const;
    // The object or anything below it was drawn.
    bool WasDrawnWithin(const GameObject& object) const;
    size_t LastCommandCount() const { return lastCount_; }
    uint64_t RenderedFrames() const { return renderedFrames_; }

private:
    void Build(uint64_t stamp);
    void Issue(IRenderBackend& backend);

    Runtime& runtime_;
    // Only valid while a frame is built and issued: commands point into component strings.
    std::vector<DrawItem> items_;
    std::vector<uint32_t> order_;
    size_t lastCount_ = 0;
    uint64_t renderedFrames_ = 0;
};

}  // namespace plimsy

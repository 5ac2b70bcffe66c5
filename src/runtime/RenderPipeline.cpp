#include "runtime/RenderPipeline.h"

#include <algorithm>

#include "runtime/Camera.h"
#include "runtime/CanvasGroup.h"
#include "runtime/GameObject.h"
#include "runtime/Graphic.h"
#include "runtime/HitShape.h"
#include "runtime/RectClip.h"
#include "runtime/Runtime.h"
#include "runtime/Scene.h"
#include "runtime/SceneManager.h"

namespace plimsy {
namespace {

int64_t SortKey(SortingLayer layer, int order) {
    return (static_cast<int64_t>(layer) << 32) | static_cast<int64_t>(static_cast<uint32_t>(order) ^ 0x80000000u);
}

Rect Bounds(const Affine2D& m, const Rect& r) {
    const Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.XMax(), r.y}), m.Apply({r.x, r.YMax()}),
                       m.Apply({r.XMax(), r.YMax()})};
    Vec2 lo = p[0], hi = p[0];
    for (const Vec2& q : p) {
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    return Rect::FromMinMax(lo, hi);
}

struct Inherited {
    Affine2D world;
    SortingLayer layer = SortingLayer::Default;
    int order = 0;
    float alpha = 1;
    bool clipped = false;
    Rect clip;
};

struct HitCandidate {
    int64_t key;
    uint32_t seq;
    RaycastHit hit;
};

}  // namespace

void RenderPipeline::Build(uint64_t stamp) {
    items_.clear();
    const Affine2D worldToPixel = runtime_.MainCamera().WorldToPixel();
    IRenderBackend& backend = runtime_.Backend().Renderer();

    // Recursion by hand over an explicit stack keeps deep trees off the call stack.
    struct Frame {
        GameObject* object;
        Inherited state;
    };
    std::vector<Frame> stack;
    for (Scene* scene : runtime_.Scenes().LoadedScenes()) {
        const auto& roots = scene->Roots();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({it->get(), Inherited{}});
        while (!stack.empty()) {
            Frame f = stack.back();
            stack.pop_back();
            GameObject& o = *f.object;
            if (!o.ActiveSelf() || o.IsPendingDestroy()) continue;
            Inherited s = f.state;
            s.world = f.state.world * o.LocalMatrix();
            if (o.layer_) s.layer = *o.layer_;
            if (o.order_) s.order = *o.order_;
            if (const CanvasGroup* g = o.GetCanvasGroup(); g && g->Enabled())
                s.alpha = (g->IgnoreParentGroups() ? 1.f : s.alpha) * g->Alpha();
            if (s.alpha <= 1.f / 512) continue;  // nothing below can show
            if (const RectClip* c = o.GetRectClip(); c && c->Enabled()) {
                const Rect px = Bounds(worldToPixel * s.world, c->LocalRect());
                s.clip = s.clipped ? Rect::Intersect(s.clip, px) : px;
                s.clipped = true;
                if (s.clip.Empty()) continue;
            }
            if (!o.Graphics().empty()) {
                RenderContext ctx;
                ctx.toPixel = worldToPixel * s.world;
                ctx.alpha = s.alpha;
                ctx.clipped = s.clipped;
                ctx.clip = s.clip;
                ctx.backend = &backend;
                ctx.label = o.Name();
                ctx.items = &items_;
                ctx.key = SortKey(s.layer, s.order);
                ctx.object = &o;
                const size_t before = items_.size();
                for (const Graphic* g : o.Graphics())
                    if (g->Enabled() && !g->IsPendingDestroy()) g->Emit(ctx);
                if (items_.size() > before && stamp) o.drawnStamp_ = stamp;
            }
            for (size_t i = o.ChildCount(); i-- > 0;) stack.push_back({o.Child(i), s});
        }
    }
    // Commands are large; order them through their indices, and only when out of order (most
    // frames draw one layer at one order, which hierarchy order already sorts).
    order_.resize(items_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<uint32_t>(i);
    const bool sorted = std::is_sorted(items_.begin(), items_.end(),
                                       [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
    if (!sorted)
        std::stable_sort(order_.begin(), order_.end(),
                         [this](uint32_t a, uint32_t b) { return items_[a].key < items_[b].key; });
}

void RenderPipeline::Issue(IRenderBackend& backend) {
    for (uint32_t index : order_) {
        const DrawItem& item = items_[index];
        if (const auto* q = std::get_if<QuadCommand>(&item.command)) {
            backend.DrawQuad(*q);
        } else {
            backend.DrawText(std::get<TextCommand>(item.command));
        }
    }
    lastCount_ = items_.size();
    items_.clear();
}

namespace {
FrameInfo MakeFrameInfo(Runtime& runtime) {
    const Camera& cam = runtime.MainCamera();
    FrameInfo info;
    info.windowWidth = cam.WindowWidth();
    info.windowHeight = cam.WindowHeight();
    info.viewport = cam.Viewport();
    info.clearColor = cam.BackgroundColor();
    return info;
}
}  // namespace

void RenderPipeline::Render() {
    const uint64_t stamp = ++renderedFrames_;
    Build(stamp);
    IRenderBackend& backend = runtime_.Backend().Renderer();
    backend.BeginFrame(MakeFrameInfo(runtime_));
    Issue(backend);
    backend.Present();
}

std::shared_ptr<Picture> RenderPipeline::Capture() {
    Build(0);
    IRenderBackend& backend = runtime_.Backend().Renderer();
    backend.BeginCapture(MakeFrameInfo(runtime_));
    Issue(backend);
    return std::make_shared<Picture>(backend.EndCapture());
}

bool RenderPipeline::WasDrawn(const GameObject& object) const {
    return renderedFrames_ > 0 && object.drawnStamp_ == renderedFrames_;
}

bool RenderPipeline::WasDrawnWithin(const GameObject& object) const {
    if (WasDrawn(object)) return true;
    for (size_t i = 0; i < object.ChildCount(); ++i)
        if (WasDrawnWithin(*object.Child(i))) return true;
    return false;
}

std::vector<RaycastHit> RenderPipeline::Raycast(Vec2 world) const {
    std::vector<HitCandidate> found;
    uint32_t seq = 0;
    struct Frame {
        GameObject* object;
        Inherited state;
    };
    std::vector<Frame> stack;
    for (Scene* scene : runtime_.Scenes().LoadedScenes()) {
        const auto& roots = scene->Roots();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({it->get(), Inherited{}});
        while (!stack.empty()) {
            Frame f = stack.back();
            stack.pop_back();
            GameObject& o = *f.object;
            if (!o.ActiveSelf() || o.IsPendingDestroy()) continue;
            if (const CanvasGroup* g = o.GetCanvasGroup(); g && g->Enabled() && !g->BlocksRaycasts()) continue;
            Inherited s = f.state;
            s.world = f.state.world * o.LocalMatrix();
            if (o.layer_) s.layer = *o.layer_;
            if (o.order_) s.order = *o.order_;
            // Outside a clip nothing below can be hit.
            if (const RectClip* c = o.GetRectClip();
                c && c->Enabled() && !Bounds(s.world, c->LocalRect()).Contains(world))
                continue;
            ++seq;
            if (HitShape* h = o.GetHitShape(); h && h->Enabled() && !h->IsPendingDestroy()) {
                Affine2D inv;
                if (s.world.Invert(inv) && h->ContainsLocal(inv.Apply(world)))
                    found.push_back({SortKey(s.layer, s.order), seq, {&o, h}});
            }
            for (size_t i = o.ChildCount(); i-- > 0;) stack.push_back({o.Child(i), s});
        }
    }
    std::sort(found.begin(), found.end(), [](const HitCandidate& a, const HitCandidate& b) {
        return a.key != b.key ? a.key > b.key : a.seq > b.seq;
    });
    std::vector<RaycastHit> out;
    out.reserve(found.size());
    for (const HitCandidate& c : found) out.push_back(c.hit);
    return out;
}

}  // namespace plimsy

#include "runtime/AnimationClip.h"

#include <algorithm>

#include "runtime/CanvasGroup.h"
#include "runtime/GameObject.h"
#include "runtime/Graphic.h"

namespace plimsy {

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    float u = span > 0 ? (time - a.time) / span : 1.f;
    switch (a.interpolation) {
        case KeyInterpolation::Constant: return a.value;
        case KeyInterpolation::Smooth: u = u * u * (3 - 2 * u); break;
        case KeyInterpolation::Linear: break;
    }
    return a.value + (b.value - a.value) * u;
}

float AnimationClip::Length() const {
    if (length_ >= 0) return length_;
    float len = 0;
    for (const auto& c : curves_)
        if (!c.keys.empty()) len = std::max(len, c.keys.back().time);
    for (const auto& e : events_) len = std::max(len, e.time);
    return len;
}

AnimationClip& AnimationClip::Curve(std::string path, AnimProperty property, std::vector<Keyframe> keys) {
    std::sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    curves_.push_back({std::move(path), property, std::move(keys)});
    return *this;
}

namespace {
template <class V, class Get>
std::vector<Keyframe> Channel(const std::vector<std::pair<float, V>>& keys, KeyInterpolation interp, Get get) {
    std::vector<Keyframe> out;
    for (const auto& [t, v] : keys) out.push_back({t, get(v), interp});
    return out;
}
}  // namespace

AnimationClip& AnimationClip::Position(std::string path, const std::vector<std::pair<float, Vec2>>& keys,
                                       KeyInterpolation i) {
    Curve(path, AnimProperty::PositionX, Channel(keys, i, [](Vec2 v) { return v.x; }));
    return Curve(std::move(path), AnimProperty::PositionY, Channel(keys, i, [](Vec2 v) { return v.y; }));
}

AnimationClip& AnimationClip::Scale(std::string path, const std::vector<std::pair<float, Vec2>>& keys,
                                    KeyInterpolation i) {
    Curve(path, AnimProperty::ScaleX, Channel(keys, i, [](Vec2 v) { return v.x; }));
    return Curve(std::move(path), AnimProperty::ScaleY, Channel(keys, i, [](Vec2 v) { return v.y; }));
}

AnimationClip& AnimationClip::Rotation(std::string path, const std::vector<std::pair<float, float>>& keys,
                                       KeyInterpolation i) {
    return Curve(std::move(path), AnimProperty::Rotation, Channel(keys, i, [](float v) { return v; }));
}

AnimationClip& AnimationClip::Alpha(std::string path, const std::vector<std::pair<float, float>>& keys,
                                    KeyInterpolation i) {
    return Curve(std::move(path), AnimProperty::Alpha, Channel(keys, i, [](float v) { return v; }));
}

AnimationClip& AnimationClip::ColorKeys(std::string path, const std::vector<std::pair<float, Color>>& keys,
                                        KeyInterpolation i) {
    Curve(path, AnimProperty::ColorR, Channel(keys, i, [](Color c) { return c.r; }));
    Curve(path, AnimProperty::ColorG, Channel(keys, i, [](Color c) { return c.g; }));
    Curve(path, AnimProperty::ColorB, Channel(keys, i, [](Color c) { return c.b; }));
    return Curve(std::move(path), AnimProperty::ColorA, Channel(keys, i, [](Color c) { return c.a; }));
}

AnimationClip& AnimationClip::Event(float time, std::string name, std::function<void()> callback) {
    events_.push_back({time, std::move(name), std::move(callback)});
    std::stable_sort(events_.begin(), events_.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return *this;
}

void AnimationClip::Sample(GameObject& root, float time) const {
    for (const AnimationCurve& c : curves_) {
        GameObject* target = c.path.empty() ? &root : root.FindChild(c.path);
        if (!target) continue;
        const float v = c.Evaluate(time);
        Graphic* graphic = target->Graphics().empty() ? nullptr : target->Graphics().front();
        switch (c.property) {
            case AnimProperty::PositionX: target->SetLocalPosition({v, target->LocalPosition().y}); break;
            case AnimProperty::PositionY: target->SetLocalPosition({target->LocalPosition().x, v}); break;
            case AnimProperty::ScaleX: target->SetLocalScale(Vec2{v, target->LocalScale().y}); break;
            case AnimProperty::ScaleY: target->SetLocalScale(Vec2{target->LocalScale().x, v}); break;
            case AnimProperty::Rotation: target->SetLocalRotation(v); break;
            case AnimProperty::Alpha:
                if (CanvasGroup* g = target->GetCanvasGroup()) {
                    g->SetAlpha(v);
                } else if (graphic) {
                    graphic->SetAlpha(v);
                }
                break;
            case AnimProperty::ColorR:
            case AnimProperty::ColorG:
            case AnimProperty::ColorB:
            case AnimProperty::ColorA: {
                if (!graphic) break;
                Color col = graphic->GetColor();
                if (c.property == AnimProperty::ColorR) col.r = v;
                if (c.property == AnimProperty::ColorG) col.g = v;
                if (c.property == AnimProperty::ColorB) col.b = v;
                if (c.property == AnimProperty::ColorA) col.a = v;
                graphic->SetColor(col);
                break;
            }
        }
    }
}

}  // namespace plimsy

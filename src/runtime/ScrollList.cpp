#include "runtime/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "runtime/EventSystem.h"
#include "runtime/GameObject.h"
#include "runtime/Graphic.h"
#include "runtime/HitShape.h"
#include "runtime/RectClip.h"
#include "runtime/Runtime.h"

namespace plimsy {
namespace {

float Axis(Vec2 v, int a) { return a == 0 ? v.x : v.y; }
void SetAxis(Vec2& v, int a, float value) { (a == 0 ? v.x : v.y) = value; }

float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.f : 1.f);
}

// Critically damped spring towards target (velocity in and out).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = 0;
    }
    return output;
}

}  // namespace

void ScrollList::Awake() {
    if (!Owner().GetHitShape()) Owner().AddComponent<HitShape>()->SetRect(viewport_);
    if (!Owner().GetRectClip()) Owner().AddComponent<RectClip>()->SetRect(viewport_);
    Place();
}

void ScrollList::SetContent(GameObject* content) {
    content_ = content;
    Place();
}

void ScrollList::SetViewportSize(Vec2 size) {
    viewport_ = size;
    if (HitShape* h = Owner().GetHitShape()) h->SetRect(size);
    if (RectClip* c = Owner().GetRectClip()) c->SetRect(size);
    Place();
}

void ScrollList::SetContentSize(Vec2 size) {
    contentSize_ = size;
    Place();
}

void ScrollList::SetAxes(bool horizontal, bool vertical) {
    horizontal_ = horizontal;
    vertical_ = vertical;
}

void ScrollList::StackChildren(float spacing, float padding) {
    GameObject* content = content_.Get();
    if (!content) return;
    float along = padding, across = 0;
    for (size_t i = 0; i < content->ChildCount(); ++i) {
        GameObject* child = content->Child(i);
        if (!child->ActiveSelf()) continue;
        const Vec2 size = child->Graphics().empty() ? Vec2{} : child->Graphics().front()->Size();
        if (vertical_ && !horizontal_) {
            child->SetLocalPosition({padding + size.x / 2, -(along + size.y / 2)});
            along += size.y + spacing;
            across = std::max(across, size.x);
        } else {
            child->SetLocalPosition({along + size.x / 2, -(padding + size.y / 2)});
            along += size.x + spacing;
            across = std::max(across, size.y);
        }
    }
    along += padding - (along > padding ? spacing : 0);
    if (vertical_ && !horizontal_) {
        SetContentSize({std::max(viewport_.x, across + 2 * padding), along});
    } else {
        SetContentSize({along, std::max(viewport_.y, across + 2 * padding)});
    }
}

Vec2 ScrollList::MaxOffset() const {
    return {std::max(0.f, contentSize_.x - viewport_.x), std::max(0.f, contentSize_.y - viewport_.y)};
}

Vec2 ScrollList::NormalizedPosition() const {
    const Vec2 m = MaxOffset();
    return {m.x > 0 ? offset_.x / m.x : 0, m.y > 0 ? offset_.y / m.y : 0};
}

void ScrollList::SetNormalizedPosition(Vec2 t) {
    const Vec2 m = MaxOffset();
    SetScrollOffset({t.x * m.x, t.y * m.y});
}

void ScrollList::SetScrollOffset(Vec2 offset) {
    const Vec2 m = MaxOffset();
    velocity_ = {};
    ApplyOffset({std::clamp(offset.x, 0.f, m.x), std::clamp(offset.y, 0.f, m.y)});
    prevOffset_ = offset_;
}

void ScrollList::ApplyOffset(Vec2 offset) {
    if (!horizontal_) offset.x = offset_.x;
    if (!vertical_) offset.y = offset_.y;
    const bool changed = !(offset == offset_);
    offset_ = offset;
    Place();
    if (changed) OnValueChanged.Invoke(offset_);
}

void ScrollList::Place() {
    if (GameObject* c = content_.Get())
        c->SetLocalPosition({-viewport_.x / 2 - offset_.x, viewport_.y / 2 + offset_.y});
}

Vec2 ScrollList::LocalPointer(Vec2 world) const {
    const auto local = Owner().InverseTransformPoint(world);
    return local ? *local : Vec2{};
}

float ScrollList::Bounded(float raw, int axis) const {
    const float max = Axis(MaxOffset(), axis);
    const float view = Axis(viewport_, axis);
    switch (movement_) {
        case MovementType::Unrestricted: return raw;
        case MovementType::Clamped: return std::clamp(raw, 0.f, max);
        case MovementType::Elastic:
            if (raw < 0) return RubberDelta(raw, view);
            if (raw > max) return max + RubberDelta(raw - max, view);
            return raw;
    }
    return raw;
}

IDragHandler* ScrollList::ParentHandler() const { return EventSystem::FindDragHandler(Owner().Parent()); }

void ScrollList::OnInitializePotentialDrag(PointerEvent& e) {
    velocity_ = {};
    if (nestedHandOff_)
        if (IDragHandler* parent = ParentHandler()) parent->OnInitializePotentialDrag(e);
}

void ScrollList::OnBeginDrag(PointerEvent& e) {
    const float dx = std::fabs(e.delta.x), dy = std::fabs(e.delta.y);
    routing_ = nestedHandOff_ && ((!horizontal_ && dx > dy) || (!vertical_ && dy > dx));
    if (routing_) {
        if (IDragHandler* parent = ParentHandler()) {
            parent->OnBeginDrag(e);
        } else {
            routing_ = false;
        }
        if (routing_) return;
    }
    dragging_ = true;
    velocity_ = {};
    dragPointerStart_ = LocalPointer(e.position);
    dragOffsetStart_ = offset_;
}

void ScrollList::OnDrag(PointerEvent& e) {
    if (routing_) {
        if (IDragHandler* parent = ParentHandler()) parent->OnDrag(e);
        return;
    }
    if (!dragging_) return;
    const Vec2 moved = LocalPointer(e.position) - dragPointerStart_;
    // Content follows the finger: moving up reveals what is below, moving left what is right.
    Vec2 raw = {dragOffsetStart_.x - moved.x, dragOffsetStart_.y + moved.y};
    ApplyOffset({Bounded(raw.x, 0), Bounded(raw.y, 1)});
}

void ScrollList::OnEndDrag(PointerEvent& e) {
    if (routing_) {
        routing_ = false;
        if (IDragHandler* parent = ParentHandler()) parent->OnEndDrag(e);
        return;
    }
    if (!dragging_) return;
    dragging_ = false;
    OnDragEnded();
}

void ScrollList::OnScroll(PointerEvent& e) {
    if (routeScrollToParent_) {
        if (IDragHandler* parent = ParentHandler()) parent->OnScroll(e);
        return;
    }
    Vec2 target = offset_;
    if (vertical_) target.y -= e.scrollDelta.y * scrollSensitivity_;
    if (horizontal_) target.x -= (vertical_ ? e.scrollDelta.x : e.scrollDelta.x + e.scrollDelta.y) * scrollSensitivity_;
    const Vec2 m = MaxOffset();
    velocity_ = {};
    ApplyOffset({std::clamp(target.x, 0.f, m.x), std::clamp(target.y, 0.f, m.y)});
    prevOffset_ = offset_;
}

void ScrollList::Update() {
    const float dt = GetRuntime().GetTime().UnscaledDeltaTime();
    if (dt <= 0) return;
    if (dragging_) {
        const Vec2 v = (offset_ - prevOffset_) / dt;
        velocity_ = Lerp(velocity_, v, std::min(1.f, dt * 10));
        prevOffset_ = offset_;
        return;
    }
    Vec2 next = offset_;
    const Vec2 max = MaxOffset();
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal_) || (a == 1 && !vertical_)) continue;
        float pos = Axis(next, a);
        float vel = Axis(velocity_, a);
        const float lo = 0, hi = Axis(max, a);
        const bool outside = pos < lo || pos > hi;
        if (movement_ == MovementType::Elastic && outside) {
            const float target = pos < lo ? lo : hi;
            pos = SmoothDamp(pos, target, vel, elasticity_, dt);
            if (std::fabs(pos - target) < 0.01f) {
                pos = target;
                vel = 0;
            }
        } else if (inertia_) {
            vel *= std::pow(deceleration_, dt);
            if (std::fabs(vel) < 1) vel = 0;
            pos += vel * dt;
        } else {
            vel = 0;
        }
        if (movement_ == MovementType::Clamped && (pos < lo || pos > hi)) {
            pos = std::clamp(pos, lo, hi);
            vel = 0;
        }
        SetAxis(next, a, pos);
        SetAxis(velocity_, a, vel);
    }
    if (!(next == offset_)) ApplyOffset(next);
    prevOffset_ = offset_;
}

}  // namespace plimsy

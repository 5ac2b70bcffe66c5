#include "runtime/Slider.h"

#include <algorithm>
#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/Graphic.h"
#include "runtime/HitShape.h"

namespace plimsy {
namespace {
bool Horizontal(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
}  // namespace

void Slider::Awake() {
    Selectable::Awake();
    RefreshVisuals();
}

void Slider::SetRange(float min, float max) {
    min_ = std::min(min, max);
    max_ = std::max(min, max);
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
    whole_ = on;
    Set(value_, true);
}

void Slider::SetDirection(SliderDirection d) {
    direction_ = d;
    RefreshVisuals();
}

void Slider::SetFill(Graphic* fill) {
    fill_ = fill;
    RefreshVisuals();
}

void Slider::SetHandle(GameObject* handle) {
    handle_ = handle;
    RefreshVisuals();
}

float Slider::NormalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.f; }
void Slider::SetNormalizedValue(float t) { SetValue(min_ + std::clamp(t, 0.f, 1.f) * (max_ - min_)); }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    v = std::clamp(v, min_, max_);
    if (whole_) v = std::round(v);
    const bool changed = v != value_;
    value_ = v;
    RefreshVisuals();
    if (changed && notify) OnValueChanged.Invoke(value_);
}

void Slider::SetFromPointer(Vec2 world) {
    const HitShape* shape = Owner().GetHitShape();
    const auto local = Owner().InverseTransformPoint(world);
    if (!shape || !local) return;
    const Rect r = shape->LocalRect();
    float t = Horizontal(direction_) ? (r.width > 0 ? (local->x - r.x) / r.width : 0)
                                     : (r.height > 0 ? (local->y - r.y) / r.height : 0);
    t = std::clamp(t, 0.f, 1.f);
    if (Reversed(direction_)) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractableNow()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEvent& e) {
    if (IsInteractableNow()) SetFromPointer(e.position);
}

void Slider::RefreshVisuals() {
    if (!Owner().GetHitShape()) return;
    const Rect r = Owner().GetHitShape()->LocalRect();
    const float t = Reversed(direction_) ? 1 - NormalizedValue() : NormalizedValue();
    const bool horizontal = Horizontal(direction_);
    if (Graphic* fill = fill_.Get()) {
        // The fill starts at the track's start and covers the value's share of it.
        const float length = (horizontal ? r.width : r.height) * NormalizedValue();
        if (horizontal) {
            fill->SetPivot({Reversed(direction_) ? 1.f : 0.f, 0.5f});
            fill->SetSize({length, fill->Size().y});
            fill->Owner().SetLocalPosition({Reversed(direction_) ? r.XMax() : r.x, r.Center().y});
        } else {
            fill->SetPivot({0.5f, Reversed(direction_) ? 1.f : 0.f});
            fill->SetSize({fill->Size().x, length});
            fill->Owner().SetLocalPosition({r.Center().x, Reversed(direction_) ? r.YMax() : r.y});
        }
    }
    if (GameObject* h = handle_.Get()) {
        h->SetLocalPosition(horizontal ? Vec2{r.x + r.width * t, r.Center().y}
                                       : Vec2{r.Center().x, r.y + r.height * t});
    }
}

}  // namespace plimsy

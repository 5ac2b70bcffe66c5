// A value between a minimum and a maximum, set by pressing or dragging along the control's hit
// rectangle. The fill graphic (anchored at the start) grows with the value and the handle object
// moves along; both are children of the slider's object. As a drag handler it keeps drags from
// the lists around it.
#pragma once

#include "platform/Signal.h"
#include "runtime/Object.h"
#include "runtime/Selectable.h"

namespace plimsy {

class Graphic;
class GameObject;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler {
public:
    float Value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    void SetRange(float min, float max);
    bool WholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool on);
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    SliderDirection Direction() const { return direction_; }
    void SetDirection(SliderDirection d);
    void SetFill(Graphic* fill);
    void SetHandle(GameObject* handle);

    Signal<float> OnValueChanged;

    void OnPointerDown(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;

protected:
    void Awake() override;

private:
    void Set(float v, bool notify);
    void SetFromPointer(Vec2 world);
    void RefreshVisuals();

    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Handle<Graphic> fill_;
    Handle<GameObject> handle_;
};

}  // namespace plimsy

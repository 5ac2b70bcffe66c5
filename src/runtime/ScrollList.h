// A scrolling viewport over a content object. The viewport is a rectangle centred on this
// object; the content's origin is its top-left corner, its items laid out below it (negative y)
// and to the right. ScrollOffset is how far the content has moved: 0 shows its top-left, up to
// (content size - viewport size). Dragging moves the content with an elastic give past the
// ends (or a hard stop when clamped); releasing keeps the motion going (inertia) and springs
// back inside. A drag mostly across an axis this list does not scroll is handed, whole, to the
// nearest drag handler above (a list inside a pager). Scrolling runs on unscaled time.
#pragma once

#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/Object.h"
#include "runtime/PointerEvents.h"

namespace plimsy {

class GameObject;

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollList : public Component, public IDragHandler {
public:
    void SetContent(GameObject* content);
    GameObject* Content() const { return content_.Get(); }
    void SetViewportSize(Vec2 size);
    Vec2 ViewportSize() const { return viewport_; }
    void SetContentSize(Vec2 size);
    Vec2 ContentSize() const { return contentSize_; }
    // Stacks the content's active children (by their Graphic size) along the scrolling axis
    // from the top-left, and sizes the content to fit.
    void StackChildren(float spacing = 0, float padding = 0);

    bool Horizontal() const { return horizontal_; }
    bool Vertical() const { return vertical_; }
    void SetAxes(bool horizontal, bool vertical);
    MovementType Movement() const { return movement_; }
    void SetMovement(MovementType m) { movement_ = m; }
    void SetElasticity(float seconds) { elasticity_ = seconds; }
    bool Inertia() const { return inertia_; }
    void SetInertia(bool on) { inertia_ = on; }
    // Share of the speed kept after one second.
    void SetDecelerationRate(float rate) { deceleration_ = rate; }
    void SetScrollSensitivity(float units) { scrollSensitivity_ = units; }
    // Hands cross-axis drags to the parent (on by default) and wheel events (off by default).
    void SetNestedHandOff(bool on) { nestedHandOff_ = on; }
    void SetRouteScrollToParent(bool on) { routeScrollToParent_ = on; }

    Vec2 ScrollOffset() const { return offset_; }
    void SetScrollOffset(Vec2 offset);
    Vec2 MaxOffset() const;
    // 0..1 of MaxOffset on each axis (0: top-left).
    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 t);
    Vec2 Velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    bool IsDragging() const { return dragging_; }
    bool IsRoutingToParent() const { return routing_; }

    Signal<Vec2> OnValueChanged;

    void OnInitializePotentialDrag(PointerEvent& e) override;
    void OnBeginDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnEndDrag(PointerEvent& e) override;
    void OnScroll(PointerEvent& e) override;

protected:
    void Awake() override;
    void Update() override;
    // After a drag of this list ends (not one handed to the parent).
    virtual void OnDragEnded() {}
    void ApplyOffset(Vec2 offset);
    IDragHandler* ParentHandler() const;

private:
    Vec2 LocalPointer(Vec2 world) const;
    float Bounded(float raw, int axis) const;
    void Place();

    Handle<GameObject> content_;
    Vec2 viewport_{100, 100};
    Vec2 contentSize_{100, 100};
    bool horizontal_ = false, vertical_ = true;
    MovementType movement_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float deceleration_ = 0.135f;
    float scrollSensitivity_ = 40;
    bool nestedHandOff_ = true;
    bool routeScrollToParent_ = false;

    Vec2 offset_, prevOffset_, velocity_;
    Vec2 dragPointerStart_, dragOffsetStart_;
    bool dragging_ = false;
    bool routing_ = false;
};

}  // namespace plimsy

// What UI components implement to receive pointer events from the EventSystem. A press goes to
// the nearest object, from the one hit upwards, whose components implement IPointerHandler; a
// drag to the nearest IDragHandler. A click is a press and release on the same handler without
// the pointer leaving the click slop around where it went down.
#pragma once

#include "platform/Input.h"
#include "platform/Math2D.h"

namespace plimsy {

class GameObject;

struct PointerEvent {
    int pointerId = 0;  // the finger, or -1 for the mouse
    Vec2 position;      // world units
    Vec2 pressPosition;
    Vec2 delta;        // since the previous event of this pointer
    Vec2 scrollDelta;  // OnScroll only
    bool dragging = false;
    bool eligibleForClick = true;
    GameObject* hitObject = nullptr;  // the object hit at the press
};

class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(PointerEvent&) {}
    virtual void OnPointerUp(PointerEvent&) {}
    virtual void OnPointerClick(PointerEvent&) {}
    // The pointer moved beyond the click slop (or a drag took over): no click will follow.
    virtual void OnPressCanceled(PointerEvent&) {}
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    // At the press, before any drag: stop inertia and the like.
    virtual void OnInitializePotentialDrag(PointerEvent&) {}
    virtual void OnBeginDrag(PointerEvent&) {}
    virtual void OnDrag(PointerEvent&) {}
    virtual void OnEndDrag(PointerEvent&) {}
    virtual void OnScroll(PointerEvent&) {}
};

}  // namespace plimsy

// Routes pointer input (touches and the left mouse button; one state per pointer) to the UI.
// At a press the topmost hit shape whose object, or an ancestor, has a handler receives the
// press and may start a drag; a hit shape without handlers stops the search when it is
// blocking. Moving beyond the drag threshold cancels the click and starts the drag. Runs at the
// start of the update step, so handlers see this frame's time.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/Input.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/PointerEvents.h"

namespace plimsy {

class Runtime;

class EventSystem {
public:
    explicit EventSystem(Runtime& runtime) : runtime_(runtime) {}

    // The click slop, in world units.
    float DragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float units) { dragThreshold_ = units; }

    void Process(const std::vector<InputEvent>& events);
    // Ends every press without a click (the window lost focus).
    void CancelAll();

    // The component that holds the press of a pointer, if any.
    Component* PressTarget(int pointerId) const;
    bool IsPointerDown(int pointerId) const { return pointers_.count(pointerId) != 0; }

    // The nearest active, enabled handler on the object or above it.
    static IPointerHandler* FindPressHandler(GameObject* from, Component** owner = nullptr);
    static IDragHandler* FindDragHandler(GameObject* from, Component** owner = nullptr);

    static constexpr int kMousePointer = -1;

private:
    struct Pointer {
        Handle<Component> press;
        Handle<Component> drag;
        Handle<GameObject> hit;
        Vec2 pressPosition;
        Vec2 lastPosition;
        bool dragging = false;
        bool eligibleForClick = true;
    };
    struct Target {
        Component* press = nullptr;
        Component* drag = nullptr;
        GameObject* hit = nullptr;
    };
    Target Resolve(Vec2 world) const;
    PointerEvent MakeEvent(int id, const Pointer& p, Vec2 position, Vec2 delta) const;
    void Down(int id, Vec2 world);
    void Move(int id, Vec2 world);
    void Up(int id, Vec2 world, bool canceled);
    void Scroll(Vec2 world, Vec2 wheel);

    Runtime& runtime_;
    float dragThreshold_ = 12;
    std::unordered_map<int, Pointer> pointers_;
};

}  // namespace plimsy

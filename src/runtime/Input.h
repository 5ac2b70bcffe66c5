// The input state of the current frame, refreshed in the frame loop's input step from the
// backend's events: touches (with Stationary for fingers that did not move), mouse buttons and
// keys, each with "held", "went down this frame" and "went up this frame". Positions are world
// units. Events a platform synthesised from another device are dropped here.
#pragma once

#include <vector>

#include "platform/Input.h"
#include "platform/Math2D.h"

namespace plimsy {

class Camera;

struct TouchState {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    Vec2 screenPosition;
    Vec2 delta;  // world units moved this frame
};

class Input {
public:
    explicit Input(const Camera& camera) : camera_(camera) {}

    // This frame's events in arrival order, positions in world units.
    const std::vector<InputEvent>& FrameEvents() const { return events_; }

    // Fingers on the screen this frame, including those lifted during it.
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const TouchState& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<TouchState>& Touches() const { return touches_; }

    bool GetMouseButton(MouseButton b) const { return held_[Index(b)]; }
    bool GetMouseButtonDown(MouseButton b) const { return down_[Index(b)]; }
    bool GetMouseButtonUp(MouseButton b) const { return up_[Index(b)]; }
    Vec2 MousePosition() const { return mouse_; }

    bool GetKey(Key k) const;
    bool GetKeyDown(Key k) const;
    bool GetKeyUp(Key k) const;

    // A touch is present or the primary mouse button is held (the frame-rate saver's test).
    bool AnyPointerHeld() const { return !touches_.empty() || held_[0]; }

    // The input step: takes the polled events (window pixels) for this frame.
    void BeginFrame(std::vector<InputEvent>& polled);

private:
    static int Index(MouseButton b) { return static_cast<int>(b); }
    static constexpr int kKeys = static_cast<int>(Key::Down) + 1;

    const Camera& camera_;
    std::vector<InputEvent> events_;
    std::vector<TouchState> touches_;
    bool held_[3] = {}, down_[3] = {}, up_[3] = {};
    Vec2 mouse_;
    bool keyHeld_[kKeys] = {}, keyDown_[kKeys] = {}, keyUp_[kKeys] = {};
};

}  // namespace plimsy

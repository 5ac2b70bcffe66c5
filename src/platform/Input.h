// Input events in the runtime's own types. Backends (SDL, headless) fill in the window-pixel
// screenPosition; the runtime's camera adds the world position (design units, y up) before any
// game code sees an event. Events a platform synthesises from another device (a mouse event
// made from a touch, or the reverse) carry `synthesized` and are dropped, so nothing fires twice.
#pragma once

#include <variant>

#include "platform/Math2D.h"

namespace plimsy {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct TouchEvent {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 screenPosition;  // window pixels, origin top-left
    Vec2 position;        // world units, filled by the runtime
    bool synthesized = false;
};

enum class MouseButton { Left, Right, Middle };
enum class MouseAction { Down, Up, Move, Wheel };

struct MouseEvent {
    MouseButton button = MouseButton::Left;
    MouseAction action = MouseAction::Move;
    Vec2 screenPosition;
    Vec2 position;
    Vec2 wheel;  // Wheel only: positive y scrolls up/away from the user
    bool synthesized = false;
};

// The Android back key arrives as Escape, as on a desktop keyboard.
enum class Key { Unknown, Escape, Back = Escape, F11, Enter, Space, Backspace, Tab, Left, Right, Up, Down };

struct KeyEvent {
    Key key = Key::Unknown;
    bool down = true;
    bool repeat = false;
};

// Focus and pause of the application window; the game saves and reschedules on these.
enum class LifecycleKind { FocusLost, FocusGained, Paused, Resumed, QuitRequested };

struct LifecycleEvent {
    LifecycleKind kind = LifecycleKind::FocusLost;
};

using InputEvent = std::variant<TouchEvent, MouseEvent, KeyEvent, LifecycleEvent>;

}  // namespace plimsy

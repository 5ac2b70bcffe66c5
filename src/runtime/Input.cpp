#include "runtime/Input.h"

#include <algorithm>

#include "runtime/Camera.h"

namespace plimsy {

bool Input::GetKey(Key k) const { return keyHeld_[static_cast<int>(k)]; }
bool Input::GetKeyDown(Key k) const { return keyDown_[static_cast<int>(k)]; }
bool Input::GetKeyUp(Key k) const { return keyUp_[static_cast<int>(k)]; }

void Input::BeginFrame(std::vector<InputEvent>& polled) {
    events_.clear();
    std::fill(std::begin(down_), std::end(down_), false);
    std::fill(std::begin(up_), std::end(up_), false);
    std::fill(std::begin(keyDown_), std::end(keyDown_), false);
    std::fill(std::begin(keyUp_), std::end(keyUp_), false);
    // Lifted fingers leave; the others stand still until an event says otherwise.
    std::erase_if(touches_,
                  [](const TouchState& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (TouchState& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = {};
    }

    for (InputEvent& event : polled) {
        if (auto* touch = std::get_if<TouchEvent>(&event)) {
            if (touch->synthesized) continue;
            touch->position = camera_.ScreenToWorld(touch->screenPosition);
            auto it = std::find_if(touches_.begin(), touches_.end(),
                                   [&](const TouchState& t) { return t.fingerId == touch->fingerId; });
            if (it == touches_.end()) {
                touches_.push_back({touch->fingerId, touch->phase, touch->position, touch->screenPosition, {}});
            } else {
                it->delta += touch->position - it->position;
                it->position = touch->position;
                it->screenPosition = touch->screenPosition;
                // A finger that began this frame still reads Began until it ends.
                if (!(it->phase == TouchPhase::Began && touch->phase == TouchPhase::Moved)) it->phase = touch->phase;
            }
        } else if (auto* mouse = std::get_if<MouseEvent>(&event)) {
            if (mouse->synthesized) continue;
            mouse->position = camera_.ScreenToWorld(mouse->screenPosition);
            mouse_ = mouse->position;
            const int b = Index(mouse->button);
            if (mouse->action == MouseAction::Down) {
                held_[b] = true;
                down_[b] = true;
            } else if (mouse->action == MouseAction::Up) {
                held_[b] = false;
                up_[b] = true;
            }
        } else if (auto* key = std::get_if<KeyEvent>(&event)) {
            const int k = static_cast<int>(key->key);
            if (key->down) {
                if (!keyHeld_[k]) keyDown_[k] = true;
                keyHeld_[k] = true;
            } else {
                keyHeld_[k] = false;
                keyUp_[k] = true;
            }
        }
        events_.push_back(event);
    }
    polled.clear();
}

}  // namespace plimsy

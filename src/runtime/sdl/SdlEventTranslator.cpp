/*
 * Turns SDL events into the runtime's input events, appending at most one for each SDL event and
 * dropping those it has no use for. SetGeometry should be called before Translate whenever the
 * window changes, because touch positions are computed from the stored size. Two pieces of state
 * last between calls: fingers_, which gives each touching finger a small index, and minimized_,
 * which pairs Resumed with an earlier Paused.
 */
#include "runtime/sdl/SdlEventTranslator.h"

#include <algorithm>

namespace plimsy {

// Sizes and scales that are zero or negative become 1, so a window that reports no size does not
// collapse all positions onto zero.
void SdlEventTranslator::SetGeometry(float sx, float sy, int width, int height) {
    scaleX_ = sx > 0 ? sx : 1;
    scaleY_ = sy > 0 ? sy : 1;
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

Key SdlEventTranslator::TranslateKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        // The back key of a mobile device acts as Escape.
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_F11: return Key::F11;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        // Translate drops keys that end up here, so a new key needs a case above to reach the
        // runtime.
        default: return Key::Unknown;
    }
}

// Gives a new finger the lowest index not in use: with 0, 1 and 2 down, lifting 1 makes the next
// finger 1 again. Only a touch going down passes create; otherwise an unknown id answers -1.
int SdlEventTranslator::FingerIndex(SDL_FingerID id, bool create) {
    if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
    if (!create) return -1;
    int index = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == index; })) ++index;
    fingers_[id] = index;
    return index;
}

namespace {

MouseButton Button(Uint8 b) {
    if (b == SDL_BUTTON_RIGHT) return MouseButton::Right;
    if (b == SDL_BUTTON_MIDDLE) return MouseButton::Middle;
    // Everything else counts as left, so the caller must filter out extra buttons first, or a side
    // button would act as a left click.
    return MouseButton::Left;
}

}  // namespace

void SdlEventTranslator::Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT &&
                e.button.button != SDL_BUTTON_MIDDLE)
                return;
            MouseEvent m;
            m.button = Button(e.button.button);
            m.action = e.type == SDL_MOUSEBUTTONDOWN ? MouseAction::Down : MouseAction::Up;
            m.screenPosition = Point(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            m.synthesized = e.button.which == SDL_TOUCH_MOUSEID;
            out.emplace_back(m);
            return;
        }
        case SDL_MOUSEMOTION: {
            MouseEvent m;
            m.action = MouseAction::Move;
            m.screenPosition = Point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            m.synthesized = e.motion.which == SDL_TOUCH_MOUSEID;
            out.emplace_back(m);
            return;
        }
        case SDL_MOUSEWHEEL: {
            MouseEvent m;
            m.action = MouseAction::Wheel;
            int x = 0, y = 0;
            // The position is taken from SDL's current mouse state, not from the wheel event.
            SDL_GetMouseState(&x, &y);
            m.screenPosition = Point(static_cast<float>(x), static_cast<float>(y));
            // A flipped wheel reports its amounts with the opposite sign, so a reported 1 becomes
            // -1 and both settings mean the same direction.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            m.wheel = {e.wheel.preciseX * flip, e.wheel.preciseY * flip};
            m.synthesized = e.wheel.which == SDL_TOUCH_MOUSEID;
            out.emplace_back(m);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool down = e.type == SDL_FINGERDOWN, up = e.type == SDL_FINGERUP;
            const int finger = FingerIndex(e.tfinger.fingerId, down);
            if (finger < 0) return;  // motion or lift of a finger we never saw go down
            TouchEvent t;
            t.fingerId = finger;
            t.phase = down ? TouchPhase::Began : up ? TouchPhase::Ended : TouchPhase::Moved;
            // SDL gives finger positions as fractions of the window: x = 0.5 with a width of 900
            // gives 450. They are multiplied by the full size directly and do not go through Point
            // as mouse positions do.
            t.screenPosition = {e.tfinger.x * static_cast<float>(width_), e.tfinger.y * static_cast<float>(height_)};
            t.synthesized = e.tfinger.touchId == SDL_MOUSE_TOUCHID;
            // The index is already copied into t, so the Ended event keeps it while the next touch
            // may reuse it.
            if (up) fingers_.erase(e.tfinger.fingerId);
            out.emplace_back(t);
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const Key k = TranslateKey(e.key.keysym.sym);
            if (k == Key::Unknown) return;
            out.emplace_back(KeyEvent{k, e.type == SDL_KEYDOWN, e.key.repeat != 0});
            return;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: out.emplace_back(LifecycleEvent{LifecycleKind::FocusGained}); return;
                case SDL_WINDOWEVENT_FOCUS_LOST: out.emplace_back(LifecycleEvent{LifecycleKind::FocusLost}); return;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized_ = true;
                    out.emplace_back(LifecycleEvent{LifecycleKind::Paused});
                    return;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // SDL also reports a restore when a window leaves the maximised state, and a
                    // maximise without any minimise before it. The flag keeps those from sending
                    // Resumed without a Paused, and if both events follow one minimise, only the
                    // first counts.
                    if (!minimized_) return;
                    minimized_ = false;
                    out.emplace_back(LifecycleEvent{LifecycleKind::Resumed});
                    return;
                default: return;
            }
        // These two do not touch minimized_, which follows window events alone.
        case SDL_APP_WILLENTERBACKGROUND: out.emplace_back(LifecycleEvent{LifecycleKind::Paused}); return;
        case SDL_APP_DIDENTERFOREGROUND: out.emplace_back(LifecycleEvent{LifecycleKind::Resumed}); return;
        // Only passes the request on; nothing is closed here.
        case SDL_QUIT: out.emplace_back(LifecycleEvent{LifecycleKind::QuitRequested}); return;
        default: return;
    }
}

}  // namespace plimsy

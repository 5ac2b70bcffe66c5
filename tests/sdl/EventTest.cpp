// SDL events as the runtime sees them: pixel positions on high-DPI windows, small reusable
// finger ids, the synthesised copies marked, keys and window changes translated.
#include <gtest/gtest.h>

#include "runtime/sdl/SdlEventTranslator.h"

namespace plimsy {
namespace {

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.touchId = touch;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event KeyPress(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

TEST(SdlEvents, MouseInPixelsAndTouchCopiesMarked) {
    SdlEventTranslator t;
    t.SetGeometry(2, 2, 900, 1600);  // a high-DPI window of 450 x 800 points
    std::vector<InputEvent> out;
    t.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200), out);
    t.Translate(Mouse(SDL_MOUSEBUTTONUP, 100, 200, SDL_TOUCH_MOUSEID), out);
    t.Translate(Mouse(SDL_MOUSEMOTION, 10, 20), out);
    ASSERT_EQ(out.size(), 3u);
    const auto& down = std::get<MouseEvent>(out[0]);
    EXPECT_EQ(down.action, MouseAction::Down);
    EXPECT_EQ(down.screenPosition, (Vec2{200, 400}));
    EXPECT_FALSE(down.synthesized);
    EXPECT_TRUE(std::get<MouseEvent>(out[1]).synthesized);
    EXPECT_EQ(std::get<MouseEvent>(out[2]).action, MouseAction::Move);
}

TEST(SdlEvents, FingersGetSmallIdsReusedAfterLifting) {
    SdlEventTranslator t;
    t.SetGeometry(1, 1, 400, 800);
    std::vector<InputEvent> out;
    t.Translate(Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f), out);
    t.Translate(Finger(SDL_FINGERDOWN, 42, 0.1f, 0.1f), out);
    t.Translate(Finger(SDL_FINGERUP, 9001, 0.5f, 0.5f), out);
    t.Translate(Finger(SDL_FINGERDOWN, 77, 0.2f, 0.2f), out);
    t.Translate(Finger(SDL_FINGERMOTION, 12345, 0.2f, 0.2f), out);  // never went down: dropped
    t.Translate(Finger(SDL_FINGERDOWN, 5, 0.3f, 0.3f, SDL_MOUSE_TOUCHID), out);
    ASSERT_EQ(out.size(), 5u);
    const auto id = [&](size_t i) { return std::get<TouchEvent>(out[i]).fingerId; };
    EXPECT_EQ(id(0), 0);
    EXPECT_EQ(id(1), 1);
    EXPECT_EQ(std::get<TouchEvent>(out[2]).phase, TouchPhase::Ended);
    EXPECT_EQ(id(2), 0);
    EXPECT_EQ(id(3), 0);  // the lifted finger's number is free again
    EXPECT_EQ(std::get<TouchEvent>(out[0]).screenPosition, (Vec2{200, 200}));
    EXPECT_TRUE(std::get<TouchEvent>(out[4]).synthesized);
    EXPECT_FALSE(std::get<TouchEvent>(out[3]).synthesized);
}

TEST(SdlEvents, KeysAndWindowChanges) {
    SdlEventTranslator t;
    std::vector<InputEvent> out;
    t.Translate(KeyPress(SDLK_ESCAPE), out);
    t.Translate(KeyPress(SDLK_AC_BACK), out);
    t.Translate(KeyPress(SDLK_F11, true), out);
    t.Translate(KeyPress(SDLK_q), out);  // the game has no use for it
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(std::get<KeyEvent>(out[0]).key, Key::Escape);
    EXPECT_EQ(std::get<KeyEvent>(out[1]).key, Key::Back);
    EXPECT_EQ(std::get<KeyEvent>(out[2]).key, Key::F11);
    EXPECT_TRUE(std::get<KeyEvent>(out[2]).repeat);

    out.clear();
    t.Translate(Window(SDL_WINDOWEVENT_RESTORED), out);  // not minimised: nothing to resume
    t.Translate(Window(SDL_WINDOWEVENT_FOCUS_LOST), out);
    t.Translate(Window(SDL_WINDOWEVENT_MINIMIZED), out);
    t.Translate(Window(SDL_WINDOWEVENT_RESTORED), out);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    t.Translate(quit, out);
    const LifecycleKind expected[] = {LifecycleKind::FocusLost, LifecycleKind::Paused, LifecycleKind::Resumed,
                                      LifecycleKind::QuitRequested};
    ASSERT_EQ(out.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(std::get<LifecycleEvent>(out[i]).kind, expected[i]);
}

}  // namespace
}  // namespace plimsy

// SDL events in the runtime's own terms. Positions become window pixels: mouse coordinates are
// in window points, which differ from pixels on a high-DPI screen, and finger positions are
// fractions of the window. Finger ids become small numbers (0 for the first finger down) that
// are reused once lifted. Mouse events SDL makes from touches, and touches it makes from the
// mouse, are passed on marked `synthesized` so the runtime drops them and nothing fires twice.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <SDL.h>

#include "platform/Input.h"

namespace plimsy {

class SdlEventTranslator {
public:
    // Pixels per window point, and the window's size in pixels.
    void SetGeometry(float pixelsPerPointX, float pixelsPerPointY, int pixelWidth, int pixelHeight);

    // Appends what the event means to the runtime (often nothing).
    void Translate(const SDL_Event& event, std::vector<InputEvent>& out);

    static Key TranslateKey(SDL_Keycode key);
    size_t FingersDown() const { return fingers_.size(); }

private:
    int FingerIndex(SDL_FingerID id, bool create);
    Vec2 Point(float x, float y) const { return {x * scaleX_, y * scaleY_}; }

    float scaleX_ = 1, scaleY_ = 1;
    int width_ = 1, height_ = 1;
    std::map<SDL_FingerID, int> fingers_;
    bool minimized_ = false;
};

}  // namespace plimsy

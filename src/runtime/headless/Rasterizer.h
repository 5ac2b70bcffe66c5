// A small software rasteriser for headless captures: fills the runtime's quads (tint, corner
// colours, the checker material, pictures; sprites, having no pixels here, are filled with their
// tint) and draws each glyph of a text run as a filled box. Good enough to look at and to check
// where things are and in which colour; not a font renderer.
#pragma once

#include "platform/Picture.h"
#include "platform/RenderBackend.h"

namespace plimsy {

class Rasterizer {
public:
    Rasterizer(int width, int height) : target_(width, height) {}

    void Begin(const FrameInfo& frame);
    void Quad(const QuadCommand& quad);
    void Text(const TextCommand& text);
    Picture Take() { return std::move(target_); }

    // The headless font: every character is half as wide as the font size is high.
    static float Advance(float fontSize) { return fontSize * 0.5f; }

private:
    void Blend(int x, int y, Color c);
    void FillRect(Rect r, Color c, const Rect* clip);

    Picture target_;
};

}  // namespace plimsy

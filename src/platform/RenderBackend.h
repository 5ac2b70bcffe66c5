// The drawing half of a runtime backend. The runtime sorts and flattens the scene itself and
// hands the backend finished commands in window pixels (origin top-left, y down), back to front,
// so a backend only fills quads, draws text runs, presents, and can draw the same commands into
// an off-screen picture. Labels name the object a command came from (for recording backends).
#pragma once

#include <array>
#include <string_view>

#include "platform/Color.h"
#include "platform/Math2D.h"
#include "platform/Picture.h"

namespace plimsy {

enum class Material { Normal, Checker };

// Destination border widths in pixels of a nine-slice quad; all zero for a plain quad.
struct SliceBorders {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool Any() const { return left > 0 || right > 0 || top > 0 || bottom > 0; }
};

struct QuadCommand {
    // Corners of the drawn rectangle: bottom-left, bottom-right, top-left, top-right of the
    // sprite as it stands upright (the quad may be rotated or mirrored on screen).
    std::array<Vec2, 4> corners;
    // Final colour per corner (tint, vertex colour and group alpha already multiplied).
    std::array<Color, 4> colors;
    std::string_view sprite;           // empty and no picture: a plain filled quad
    const Picture* picture = nullptr;  // drawn instead of a sprite when set
    Material material = Material::Normal;
    // The checker material: two colours in square cells counted from the bottom-left corner.
    // They are final colours and stand instead of the corner colours.
    Color checker1, checker2;
    float checkerCellPixels = 0;
    SliceBorders slice;
    bool clipped = false;
    Rect clip;  // pixels; meaningful when clipped
    std::string_view label;
};

struct TextCommand {
    std::string_view text;  // one run of one line, tags already removed
    Vec2 position;          // top-left of the run's line box, pixels
    float pixelSize = 0;    // font size in pixels
    Color color;
    bool bold = false;
    bool italic = false;
    bool clipped = false;
    Rect clip;
    std::string_view label;
};

struct FrameInfo {
    int windowWidth = 0;
    int windowHeight = 0;
    Rect viewport;  // the camera's area of the window, pixels
    Color clearColor = colors::Black;
    Color barColor = colors::Black;  // outside the viewport (letterbox bars)
};

class IRenderBackend {
public:
    virtual ~IRenderBackend() = default;
    virtual void BeginFrame(const FrameInfo& frame) = 0;
    virtual void DrawQuad(const QuadCommand& quad) = 0;
    virtual void DrawText(const TextCommand& text) = 0;
    virtual void Present() = 0;
    // Commands issued between these two are drawn into a picture of the window's size.
    virtual void BeginCapture(const FrameInfo& frame) = 0;
    virtual Picture EndCapture() = 0;
    // Text metrics, linear in fontSize and in the same unit: the runtime lays text out itself.
    virtual float MeasureText(std::string_view utf8, float fontSize, bool bold) = 0;
    virtual float LineHeight(float fontSize) = 0;
    // Whether some face can draw cp rather than a missing-glyph box, for text that has a
    // fallback spelling.
    virtual bool HasGlyph(char32_t cp) = 0;
};

}  // namespace plimsy

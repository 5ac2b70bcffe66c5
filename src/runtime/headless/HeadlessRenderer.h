// The headless renderer: records every command of every frame (the last presented frame is
// kept for tests to read: what was drawn, where, which texts) and rasterises captures in
// software. Text metrics are those of a fixed-advance font: each character is half the font
// size wide, a line 1.2 font sizes high.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/RenderBackend.h"
#include "runtime/headless/Rasterizer.h"

namespace plimsy {

struct RecordedQuad {
    std::array<Vec2, 4> corners;
    std::array<Color, 4> colors;
    std::string sprite;
    uint64_t pictureId = 0;
    Material material = Material::Normal;
    Color checker1, checker2;
    SliceBorders slice;
    bool clipped = false;
    Rect clip;
    std::string label;
    Rect Bounds() const;
};

struct RecordedText {
    std::string text;
    Vec2 position;
    float pixelSize = 0;
    Color color;
    bool bold = false;
    std::string label;
};

struct RecordedFrame {
    FrameInfo info;
    std::vector<std::variant<RecordedQuad, RecordedText>> commands;

    bool HasLabel(std::string_view label) const;
    std::vector<const RecordedQuad*> QuadsLabelled(std::string_view label) const;
    // The text runs drawn, in drawing order.
    std::vector<std::string> Texts() const;
    bool ShowsText(std::string_view part) const;
};

class HeadlessRenderer : public IRenderBackend {
public:
    void BeginFrame(const FrameInfo& frame) override;
    void DrawQuad(const QuadCommand& quad) override;
    void DrawText(const TextCommand& text) override;
    void Present() override;
    void BeginCapture(const FrameInfo& frame) override;
    Picture EndCapture() override;
    float MeasureText(std::string_view utf8, float fontSize, bool bold) override;
    float LineHeight(float fontSize) override { return fontSize * 1.2f; }
    // Every glyph exists unless a test takes some away.
    bool HasGlyph(char32_t cp) override { return missingGlyphs_.find(cp) == std::u32string::npos; }
    void SetMissingGlyphs(std::u32string glyphs) { missingGlyphs_ = std::move(glyphs); }

    // The frame shown by the last Present.
    const RecordedFrame& LastFrame() const { return presented_; }
    uint64_t PresentCount() const { return presents_; }
    uint64_t CommandCount() const { return commands_; }

private:
    RecordedFrame building_, presented_;
    std::unique_ptr<Rasterizer> capture_;
    bool capturing_ = false;
    uint64_t presents_ = 0;
    uint64_t commands_ = 0;
    std::u32string missingGlyphs_;
};

}  // namespace plimsy

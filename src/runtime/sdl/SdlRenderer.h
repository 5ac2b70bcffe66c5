// The SDL2 renderer behind the runtime: quads as SDL_RenderGeometry meshes (corner colours,
// sprites rasterised from SVG at their drawn size, pictures, nine-slice, the checker material),
// text from SDL2_ttf glyphs on atlas pages, clip rectangles, and captures drawn into a target
// texture and read back. Letterbox bars are the clear colour outside the camera's viewport.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "platform/RenderBackend.h"
#include "runtime/sdl/FontLocator.h"
#include "runtime/sdl/QuadGeometry.h"

namespace plimsy {

class FontLibrary;
class GlyphAtlas;
class SpriteCache;

struct SdlRendererOptions {
    std::filesystem::path assetsDir;  // sprites under it; fonts.json in its fonts/ folder
    float designWidth = 750;          // source units of an SVG are design units (nine-slice)
};

class SdlRenderer : public IRenderBackend {
public:
    SdlRenderer(SDL_Renderer* renderer, const SdlRendererOptions& options);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void BeginFrame(const FrameInfo& frame) override;
    void DrawQuad(const QuadCommand& quad) override;
    void DrawText(const TextCommand& text) override;
    void Present() override;
    void BeginCapture(const FrameInfo& frame) override;
    Picture EndCapture() override;
    float MeasureText(std::string_view utf8, float fontSize, bool bold) override;
    float LineHeight(float fontSize) override;
    bool HasGlyph(char32_t cp) override;

    FontLibrary& Fonts() { return *fonts_; }
    SpriteCache& Sprites() { return *sprites_; }
    GlyphAtlas& Glyphs() { return *atlas_; }
    uint64_t PresentCount() const { return presents_; }
    // A minimised window shows nothing: frames are not drawn (captures still are).
    void SetSuspended(bool suspended) { suspended_ = suspended; }
    bool Suspended() const { return suspended_; }

private:
    struct PictureTexture {
        SDL_Texture* texture = nullptr;
        uint64_t lastPresent = 0;
    };
    void Clear(const FrameInfo& frame);
    float PixelsPerDesignUnit() const;
    // The borders in the sprite file's own units for borders drawn `drawn` pixels wide.
    SliceBorders SliceSource(const SliceBorders& drawn, float fileWidth, float fileHeight) const;
    void SetClip(bool clipped, const Rect& clip);
    void Submit(SDL_Texture* texture, const Geometry& geometry);
    SDL_Texture* TextureOf(const Picture& picture);

    SDL_Renderer* renderer_;
    SdlRendererOptions options_;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<GlyphAtlas> atlas_;
    std::unique_ptr<SpriteCache> sprites_;
    FrameInfo frame_;
    Geometry geometry_;
    std::vector<Geometry> pageGeometry_;
    std::vector<SDL_Vertex> vertices_;
    std::unordered_map<uint64_t, PictureTexture> pictures_;
    SDL_Texture* captureTarget_ = nullptr;
    int captureWidth_ = 0, captureHeight_ = 0;
    bool capturing_ = false;
    bool suspended_ = false;
    bool clipOn_ = false;
    SDL_Rect clipRect_{};
    uint64_t presents_ = 0;
};

}  // namespace plimsy

// Glyph textures: every glyph drawn is rasterised once per face, style and size, and kept on a
// few large texture pages, so a text run is one textured mesh per page. When all pages are full
// the atlas starts over at the next frame (glyphs of the current frame stay valid until then).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "runtime/sdl/ShelfPacker.h"

namespace plimsy {

class FontLibrary;

struct AtlasGlyph {
    int page = -1;  // -1: nothing to draw (a space, or a glyph that did not fit)
    SDL_Rect rect{};
    int left = 0, top = 0;  // raster pixels from the pen and the baseline
};

class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPages = 8;

    GlyphAtlas(SDL_Renderer* renderer, FontLibrary& fonts) : renderer_(renderer), fonts_(fonts) {}
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    AtlasGlyph Get(int face, bool bold, bool italic, int rasterKey, char32_t cp);
    SDL_Texture* Page(int index) const { return pages_[static_cast<size_t>(index)].texture; }
    size_t PageCount() const { return pages_.size(); }
    size_t GlyphCount() const { return glyphs_.size(); }
    // Starts over when the pages filled up during the last frame.
    void BeginFrame();

private:
    struct PageData {
        SDL_Texture* texture;
        ShelfPacker packer;
    };
    bool AddPage();
    void Clear();

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    std::vector<PageData> pages_;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
    bool full_ = false;
};

}  // namespace plimsy

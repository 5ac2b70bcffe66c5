#include "runtime/sdl/GlyphAtlas.h"

#include <vector>

#include "platform/Log.h"
#include "runtime/sdl/FontLibrary.h"

namespace plimsy {

GlyphAtlas::~GlyphAtlas() { Clear(); }

void GlyphAtlas::Clear() {
    for (PageData& p : pages_) SDL_DestroyTexture(p.texture);
    pages_.clear();
    glyphs_.clear();
    full_ = false;
}

void GlyphAtlas::BeginFrame() {
    if (full_) Clear();
}

bool GlyphAtlas::AddPage() {
    if (pages_.size() >= kMaxPages) return false;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPageSize,
                                       kPageSize);
    if (!t) {
        Log::Error(std::string("glyph texture not created: ") + SDL_GetError());
        return false;
    }
    // A new texture's pixels are undefined; the gaps between glyphs must be transparent.
    const std::vector<Uint32> clear(static_cast<size_t>(kPageSize) * kPageSize, 0);
    SDL_UpdateTexture(t, nullptr, clear.data(), kPageSize * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    pages_.push_back({t, ShelfPacker(kPageSize, kPageSize, 2)});
    return true;
}

AtlasGlyph GlyphAtlas::Get(int face, bool bold, bool italic, int key, char32_t cp) {
    const uint64_t id = (static_cast<uint64_t>(face + 1) << 56) | (static_cast<uint64_t>(bold) << 55) |
                        (static_cast<uint64_t>(italic) << 54) | (static_cast<uint64_t>(key) << 21) | cp;
    if (auto it = glyphs_.find(id); it != glyphs_.end()) return it->second;
    AtlasGlyph g;
    GlyphBitmap bitmap = fonts_.Rasterise(face, bold, italic, key, cp);
    if (!bitmap.surface) {
        glyphs_.emplace(id, g);
        return g;
    }
    const int w = bitmap.surface->w, h = bitmap.surface->h;
    std::optional<ShelfPacker::Spot> spot;
    if (!pages_.empty()) spot = pages_.back().packer.Pack(w, h);
    if (!spot && AddPage()) spot = pages_.back().packer.Pack(w, h);
    if (spot) {
        g.page = static_cast<int>(pages_.size()) - 1;
        g.rect = {spot->x, spot->y, w, h};
        g.left = bitmap.left;
        g.top = bitmap.top;
        SDL_LockSurface(bitmap.surface);
        SDL_UpdateTexture(Page(g.page), &g.rect, bitmap.surface->pixels, bitmap.surface->pitch);
        SDL_UnlockSurface(bitmap.surface);
        glyphs_.emplace(id, g);
    } else {
        full_ = true;  // not remembered: it gets a place once the atlas has started over
    }
    SDL_FreeSurface(bitmap.surface);
    return g;
}

}  // namespace plimsy

#include "runtime/sdl/FontLibrary.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/Log.h"
#include "platform/Utf8.h"

namespace plimsy {
namespace {

constexpr size_t kMaxRasterFonts = 48;

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint64_t GlyphKey(int face, bool bold, char32_t cp) {
    return (static_cast<uint64_t>(face) << 32) | (static_cast<uint64_t>(bold) << 31) | cp;
}

}  // namespace

FontLibrary::FontLibrary(std::vector<FontFaceFiles> faces) {
    if (TTF_Init() != 0) {
        Log::Error(std::string("SDL_ttf could not start: ") + TTF_GetError());
        return;
    }
    for (FontFaceFiles& files : faces) {
        auto face = std::make_unique<LoadedFace>();
        face->files = std::move(files);
        face->regularData = ReadFile(face->files.regular);
        if (!face->files.bold.empty()) face->boldData = ReadFile(face->files.bold);
        face->syntheticBold = face->boldData.empty();
        if (face->regularData.empty()) {
            Log::Warning("font file unreadable: " + face->files.regular);
            continue;
        }
        face->metricRegular = Open(*face, false, kReferencePixels, 72);
        face->metricBold = Open(*face, true, kReferencePixels, 72);
        if (!face->metricRegular || !face->metricBold) {
            Log::Warning("font file not usable: " + face->files.regular);
            if (face->metricRegular) TTF_CloseFont(face->metricRegular);
            if (face->metricBold) TTF_CloseFont(face->metricBold);
            continue;
        }
        for (TTF_Font* f : {face->metricRegular, face->metricBold}) TTF_SetFontHinting(f, TTF_HINTING_NONE);
        faces_.push_back(std::move(face));
    }
    if (faces_.empty()) {
        Log::Error("no font found: text will not be drawn (install fonts-quicksand and fonts-dejavu-core)");
        return;
    }
    TTF_Font* primary = faces_.front()->metricRegular;
    const float r = static_cast<float>(kReferencePixels);
    lineSkip_ = static_cast<float>(TTF_FontLineSkip(primary)) / r;
    ascent_ = static_cast<float>(TTF_FontAscent(primary)) / r;
    descent_ = static_cast<float>(-TTF_FontDescent(primary)) / r;
}

FontLibrary::~FontLibrary() {
    for (RasterEntry& e : rasterLru_) TTF_CloseFont(e.font);
    rasterLru_.clear();
    raster_.clear();
    for (auto& face : faces_) {
        TTF_CloseFont(face->metricRegular);
        TTF_CloseFont(face->metricBold);
    }
    faces_.clear();
    TTF_Quit();
}

TTF_Font* FontLibrary::Open(const LoadedFace& face, bool bold, int ptsize, unsigned dpi) const {
    const bool useBoldFile = bold && !face.syntheticBold;
    const std::vector<unsigned char>& data = useBoldFile ? face.boldData : face.regularData;
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (!rw) return nullptr;
    TTF_Font* font = TTF_OpenFontDPIRW(rw, 1, ptsize, dpi, dpi);
    if (font && bold && face.syntheticBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    return font;
}

TTF_Font* FontLibrary::MetricFont(int face, bool bold) {
    const LoadedFace& f = *faces_[static_cast<size_t>(face)];
    return bold ? f.metricBold : f.metricRegular;
}

int FontLibrary::FaceFor(char32_t cp) {
    if (auto it = faceFor_.find(cp); it != faceFor_.end()) return it->second;
    int found = -1;
    for (size_t i = 0; i < faces_.size() && found < 0; ++i)
        if (TTF_GlyphIsProvided32(faces_[i]->metricRegular, cp)) found = static_cast<int>(i);
    faceFor_.emplace(cp, found);
    return found;
}

float FontLibrary::Advance(int face, bool bold, char32_t cp) {
    if (faces_.empty()) return 0.5f;
    if (face < 0) face = 0;  // drawn as the first face's missing-glyph box
    const uint64_t key = GlyphKey(face, bold, cp);
    if (auto it = advances_.find(key); it != advances_.end()) return it->second;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(MetricFont(face, bold), cp, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
    const float em = static_cast<float>(advance) / static_cast<float>(kReferencePixels);
    advances_.emplace(key, em);
    return em;
}

float FontLibrary::Kerning(int face, bool bold, char32_t previous, char32_t cp) {
    if (faces_.empty() || face < 0) return 0;
    const uint64_t key = (GlyphKey(face, bold, cp) << 21) ^ previous;
    if (auto it = kernings_.find(key); it != kernings_.end()) return it->second;
    const int k = TTF_GetFontKerningSizeGlyphs32(MetricFont(face, bold), previous, cp);
    const float em = static_cast<float>(k) / static_cast<float>(kReferencePixels);
    kernings_.emplace(key, em);
    return em;
}

float FontLibrary::Measure(std::string_view utf8, float size, bool bold) {
    if (faces_.empty()) {
        size_t n = 0;
        for (size_t i = 0; i < utf8.size(); utf8::Next(utf8, i)) ++n;
        return static_cast<float>(n) * 0.5f * size;
    }
    float em = 0;
    int previousFace = -2;
    char32_t previous = 0;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = utf8::Next(utf8, i);
        const int face = FaceFor(cp);
        if (face == previousFace) em += Kerning(face, bold, previous, cp);
        em += Advance(face, bold, cp);
        previousFace = face;
        previous = cp;
    }
    return em * size;
}

int FontLibrary::RasterKey(float px) {
    px = std::clamp(px, 1.f, 512.f);
    if (px < 24) return static_cast<int>(std::lround(px * 4));
    if (px < 48) return static_cast<int>(std::lround(px * 2)) * 2;
    if (px < 96) return static_cast<int>(std::lround(px)) * 4;
    return static_cast<int>(std::lround(px / 2)) * 8;
}

TTF_Font* FontLibrary::RasterFont(int face, bool bold, bool italic, int key) {
    const uint64_t id = (static_cast<uint64_t>(face) << 40) | (static_cast<uint64_t>(bold) << 33) |
                        (static_cast<uint64_t>(italic) << 32) | static_cast<uint32_t>(key);
    if (auto it = raster_.find(id); it != raster_.end()) {
        rasterLru_.splice(rasterLru_.end(), rasterLru_, it->second);
        return it->second->font;
    }
    // ptsize in quarter points at 18 dpi: a quarter-pixel em size.
    TTF_Font* font = Open(*faces_[static_cast<size_t>(face)], bold, key, 18);
    if (!font) return nullptr;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (italic) TTF_SetFontStyle(font, TTF_GetFontStyle(font) | TTF_STYLE_ITALIC);
    if (rasterLru_.size() >= kMaxRasterFonts) {
        TTF_CloseFont(rasterLru_.front().font);
        raster_.erase(rasterLru_.front().key);
        rasterLru_.pop_front();
    }
    rasterLru_.push_back({id, font});
    raster_[id] = std::prev(rasterLru_.end());
    return font;
}

GlyphBitmap FontLibrary::Rasterise(int face, bool bold, bool italic, int key, char32_t cp) {
    GlyphBitmap out;
    if (faces_.empty()) return out;
    if (face < 0) face = 0;
    TTF_Font* font = RasterFont(face, bold, italic, key);
    if (!font) return out;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance);
    SDL_Surface* full = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
    if (!full) return out;
    // The surface starts at the pen (or at the ink, when it reaches left of the pen) and its
    // first row is the ascent line; keep only the inked box.
    const int originX = std::min(0, minx), ascent = TTF_FontAscent(font);
    int x0 = full->w, y0 = full->h, x1 = -1, y1 = -1;
    SDL_LockSurface(full);
    for (int y = 0; y < full->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(full->pixels) + y * full->pitch);
        for (int x = 0; x < full->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], full->format, &r, &g, &b, &a);
            if (a == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    SDL_UnlockSurface(full);
    if (x1 < 0) {
        SDL_FreeSurface(full);
        return out;
    }
    SDL_Rect ink{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    SDL_Surface* trimmed = SDL_CreateRGBSurfaceWithFormat(0, ink.w, ink.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (trimmed) {
        SDL_SetSurfaceBlendMode(full, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(full, &ink, trimmed, nullptr);
        out.surface = trimmed;
        out.left = originX + x0;
        out.top = y0 - ascent;
    }
    SDL_FreeSurface(full);
    return out;
}

}  // namespace plimsy

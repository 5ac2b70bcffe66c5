// The faces text is drawn with (SDL2_ttf over the files FontLocator found), their metrics and
// their glyph bitmaps. The runtime lays text out itself with MeasureText and LineHeight, so the
// metrics must be linear in the font size and must be exactly what drawing uses: every advance
// and kerning value is read once from an unhinted font at a large reference size and scaled, and
// the renderer places each glyph at those scaled pen positions. A letter comes from the first
// face that has it, so a second face fills the gaps of the first.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/sdl/FontLocator.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace plimsy {

// One glyph as rasterised, in the pixels of the size it was rasterised at: `surface` holds only
// the ink; left and top place it against the pen position and the baseline (top < 0 above it).
struct GlyphBitmap {
    SDL_Surface* surface = nullptr;  // owned by the caller once returned; null for blank glyphs
    int left = 0;
    int top = 0;
};

class FontLibrary {
public:
    static constexpr int kReferencePixels = 128;

    explicit FontLibrary(std::vector<FontFaceFiles> faces);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // No usable font: metrics fall back to half an em a letter and nothing is drawn.
    bool Empty() const { return faces_.empty(); }
    size_t FaceCount() const { return faces_.size(); }
    const FontFaceFiles& Face(int index) const { return faces_[static_cast<size_t>(index)]->files; }

    // Width of a run at font size `size` (pixels of em), linear in size.
    float Measure(std::string_view utf8, float size, bool bold);
    float LineHeight(float size) const { return lineSkip_ * size; }
    float Ascent(float size) const { return ascent_ * size; }
    float Descent(float size) const { return descent_ * size; }  // positive, below the baseline

    // The first face with a glyph for cp, or -1 when none has one.
    int FaceFor(char32_t cp);
    // In ems (multiply by the font size).
    float Advance(int face, bool bold, char32_t cp);
    float Kerning(int face, bool bold, char32_t previous, char32_t cp);

    // Quantises a pixel size to the sizes glyphs are rasterised at (quarter pixels when small,
    // coarser above), so a size tween does not rasterise every letter at every frame.
    static int RasterKey(float pixelSize);
    static float RasterPixels(int key) { return static_cast<float>(key) / 4.f; }
    GlyphBitmap Rasterise(int face, bool bold, bool italic, int rasterKey, char32_t cp);

private:
    struct LoadedFace {
        FontFaceFiles files;
        std::vector<unsigned char> regularData, boldData;  // fonts read from memory keep it alive
        TTF_Font* metricRegular = nullptr;
        TTF_Font* metricBold = nullptr;
        bool syntheticBold = false;
    };
    TTF_Font* Open(const LoadedFace& face, bool bold, int ptsize, unsigned dpi) const;
    TTF_Font* MetricFont(int face, bool bold);
    TTF_Font* RasterFont(int face, bool bold, bool italic, int key);

    std::vector<std::unique_ptr<LoadedFace>> faces_;
    float lineSkip_ = 1.2f, ascent_ = 0.9f, descent_ = 0.3f;
    std::unordered_map<char32_t, int> faceFor_;
    std::unordered_map<uint64_t, float> advances_;
    std::unordered_map<uint64_t, float> kernings_;
    // Raster fonts by (face, style, size), least recently used first in the list.
    struct RasterEntry {
        uint64_t key;
        TTF_Font* font;
    };
    std::list<RasterEntry> rasterLru_;
    std::unordered_map<uint64_t, std::list<RasterEntry>::iterator> raster_;
};

}  // namespace plimsy

// Sprites by name from the SVG (or PNG) files under assets/: "tile" or "ui/tile" finds
// assets/**/tile.svg or assets/ui/tile.svg. SVGs are rasterised at the size they are drawn at
// (rounded up to steps of about 12 %, so a scale tween does not rasterise every frame) and kept
// by name and step; the least recently drawn are dropped when the cache grows too large.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <SDL.h>

namespace plimsy {

struct SpriteTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    float scale = 1;  // texture pixels per unit of the source file
};

class SpriteCache {
public:
    static constexpr size_t kMaxBytes = 192u << 20;
    static constexpr int kMaxSide = 4096;

    SpriteCache(SDL_Renderer* renderer, std::filesystem::path assetsDir);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    bool Has(std::string_view name) const { return files_.count(std::string(name)) > 0; }
    // The sprite covering widthPx x heightPx on screen; null for an unknown or broken sprite.
    const SpriteTexture* ForSize(std::string_view name, float widthPx, float heightPx);
    // The sprite at `scale` texture pixels per source unit (nine-slice sprites).
    const SpriteTexture* AtScale(std::string_view name, float scale);
    // The size of the source file in its own units.
    bool NaturalSize(std::string_view name, float& width, float& height);

    // Called once a frame: evicts what has not been drawn lately when over budget.
    void EndFrame();
    size_t Bytes() const { return bytes_; }
    size_t TextureCount() const { return entries_.size(); }

    // The step a scale is rounded up to, and back.
    static int ScaleStep(float scale);
    static float StepScale(int step);

private:
    struct Source {
        std::filesystem::path path;
        std::string data;  // file contents, read once
        float width = 0, height = 0;
        bool svg = false, broken = false, measured = false;
    };
    struct Entry {
        SpriteTexture texture;
        uint64_t lastFrame = 0;
    };
    Source* Find(std::string_view name);
    bool Measure(Source& source);
    const SpriteTexture* Load(const std::string& name, Source& source, int step);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Source> files_;
    std::unordered_map<std::string, Entry> entries_;  // by name and step
    std::unordered_set<std::string> warned_;
    uint64_t frame_ = 1;
    size_t bytes_ = 0;
};

}  // namespace plimsy

/*
 * Finds SVG and PNG files by name and keeps them as textures, with SVGs rasterised at stepped
 * scales. The constructor only lists the files; Find reads and measures one when it is first asked
 * for. ForSize and AtScale choose a step and share Load, which keeps one texture per name and
 * step. EndFrame has to run once per frame: it advances the frame number that marks entries as
 * used and evicts old ones when memory runs over. Returned pointers should not be kept past it.
 */
#include "runtime/sdl/SpriteCache.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include <SDL_image.h>

#include "platform/Log.h"
#include "runtime/sdl/SvgFixups.h"

namespace plimsy {
namespace fs = std::filesystem;
namespace {

constexpr float kStepBase = 1.125f;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// SDL reads straight from the string's memory without copying, so the string has to outlive the
// reader.
SDL_RWops* Reader(const std::string& data) { return SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())); }

// The SVG loaders leave their reader open; width 0 and height 0 is the file's own size.
SDL_Surface* LoadSvg(const std::string& data, int width, int height) {
    SDL_RWops* rw = Reader(data);
    if (!rw) return nullptr;
    SDL_Surface* s = width > 0 || height > 0 ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    return s;
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, fs::path assetsDir) : renderer_(renderer) {
    std::error_code ec;
    if (!fs::is_directory(assetsDir, ec)) {
        Log::Warning("no assets folder at " + assetsDir.string() + ": sprites are drawn as plain quads");
        return;
    }
    std::vector<fs::path> found;
    for (auto it = fs::recursive_directory_iterator(assetsDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (it->is_regular_file(ec) && (ext == ".svg" || ext == ".png")) found.push_back(it->path());
    }
    // Shallower files win a bare name shared by several folders; sorted, the choice is stable.
    std::sort(found.begin(), found.end(), [&](const fs::path& a, const fs::path& b) {
        const auto da = std::distance(a.begin(), a.end()), db = std::distance(b.begin(), b.end());
        return da != db ? da < db : a < b;
    });
    for (const fs::path& p : found) {
        Source s;
        s.path = p;
        s.svg = p.extension() == ".svg";
        std::string rel = fs::relative(p, assetsDir, ec).replace_extension().generic_string();
        // emplace keeps the first entry for a name, so the sort order decides. Of star.png and
        // star.svg in one folder the PNG wins.
        files_.emplace(rel, s);
        // This is a separate copy of the source: a file requested by both path and bare name is
        // read, measured and rasterised once for each.
        files_.emplace(p.stem().string(), s);
    }
}

SpriteCache::~SpriteCache() {
    for (auto& [key, e] : entries_) SDL_DestroyTexture(e.texture.texture);
}

// Rounds up to the next power of 1.125, so a raster is normally shrunk rather than enlarged. Scale
// 2 gives 5.885, hence step 6, which is 2.027. The clamp keeps zero out of the logarithm, and the
// small allowance stops an exact power from slipping to the next step.
int SpriteCache::ScaleStep(float scale) {
    scale = std::clamp(scale, 1.f / 64, 256.f);
    return static_cast<int>(std::ceil(std::log(scale) / std::log(kStepBase) - 1e-4));
}

float SpriteCache::StepScale(int step) { return std::pow(kStepBase, static_cast<float>(step)); }

SpriteCache::Source* SpriteCache::Find(std::string_view name) {
    auto it = files_.find(std::string(name));
    if (it == files_.end()) {
        if (warned_.insert(std::string(name)).second) Log::Warning("sprite not found: " + std::string(name));
        return nullptr;
    }
    Source& s = it->second;
    if (!s.measured) {
        // Set before the attempt, so an unreadable file is tried and reported once for this name,
        // not on every draw.
        s.measured = true;
        s.broken = !Measure(s);
        if (s.broken) Log::Warning("sprite unreadable: " + s.path.string() + ": " + IMG_GetError());
    }
    return s.broken ? nullptr : &s;
}

bool SpriteCache::Measure(Source& s) {
    // The bytes stay in the source after measuring, because Load decodes from them again for each
    // new step.
    s.data = ReadAll(s.path);
    if (s.data.empty()) return false;
    if (s.svg) s.data = FixSvgForRaster(s.data);
    SDL_Surface* natural = s.svg ? LoadSvg(s.data, 0, 0) : IMG_Load_RW(Reader(s.data), 1);
    if (!natural) return false;
    s.width = static_cast<float>(natural->w);
    s.height = static_cast<float>(natural->h);
    SDL_FreeSurface(natural);
    return s.width > 0 && s.height > 0;
}

bool SpriteCache::NaturalSize(std::string_view name, float& width, float& height) {
    Source* s = Find(name);
    if (!s) return false;
    width = s->width;
    height = s->height;
    return true;
}

const SpriteTexture* SpriteCache::ForSize(std::string_view name, float widthPx, float heightPx) {
    Source* s = Find(name);
    if (!s) return nullptr;
    // The larger ratio makes the raster cover both sides: a 100 x 50 file drawn at 200 x 50 needs
    // scale 2. A PNG has one size, so it uses step 0 for everything.
    const float scale = std::max(widthPx / s->width, heightPx / s->height);
    return Load(std::string(name), *s, s->svg ? ScaleStep(scale) : 0);
}

const SpriteTexture* SpriteCache::AtScale(std::string_view name, float scale) {
    Source* s = Find(name);
    if (!s) return nullptr;
    return Load(std::string(name), *s, s->svg ? ScaleStep(scale) : 0);
}

const SpriteTexture* SpriteCache::Load(const std::string& name, Source& s, int step) {
    const std::string key = name + '@' + std::to_string(step);
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastFrame = frame_;
        return &it->second.texture;
    }
    float scale = s.svg ? StepScale(step) : 1.f;
    // Caps the longer side, so beyond this point higher steps yield the same size under different
    // keys.
    scale = std::min(scale, static_cast<float>(kMaxSide) / std::max(s.width, s.height));
    const int w = std::max(1, static_cast<int>(std::ceil(s.width * scale - 1e-3f)));
    const int h = std::max(1, static_cast<int>(std::ceil(s.height * scale - 1e-3f)));
    SDL_Surface* surface = s.svg ? LoadSvg(s.data, w, h) : IMG_Load_RW(Reader(s.data), 1);
    if (!surface) {
        Log::Warning("sprite not rasterised: " + s.path.string() + ": " + IMG_GetError());
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    Entry e;
    // The scale comes from the surface's real width, after rounding up, the cap, or a PNG's fixed
    // size. Callers convert file units to texture pixels with it.
    e.texture = {texture, surface->w, surface->h, static_cast<float>(surface->w) / s.width};
    e.lastFrame = frame_;
    SDL_FreeSurface(surface);
    if (!texture) {
        Log::Warning(std::string("sprite texture not created: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // Four bytes per pixel; EndFrame subtracts by the same formula, and the two must agree or the
    // total drifts.
    bytes_ += static_cast<size_t>(e.texture.width) * e.texture.height * 4;
    return &entries_.emplace(key, e).first->second.texture;
}

void SpriteCache::EndFrame() {
    if (bytes_ > kMaxBytes) {
        std::vector<std::pair<uint64_t, std::string>> byAge;
        for (const auto& [key, e] : entries_)
            if (e.lastFrame < frame_) byAge.emplace_back(e.lastFrame, key);
        std::sort(byAge.begin(), byAge.end());
        for (const auto& [age, key] : byAge) {
            // Going down to three quarters of the limit leaves room, so eviction does not start
            // again with the next new sprite.
            if (bytes_ <= kMaxBytes * 3 / 4) break;
            Entry& e = entries_.at(key);
            bytes_ -= static_cast<size_t>(e.texture.width) * e.texture.height * 4;
            SDL_DestroyTexture(e.texture.texture);
            entries_.erase(key);
        }
    }
    ++frame_;
}

}  // namespace plimsy

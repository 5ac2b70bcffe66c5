#include "runtime/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "runtime/sdl/FontLibrary.h"
#include "runtime/sdl/GlyphAtlas.h"
#include "runtime/sdl/SpriteCache.h"
#include "platform/Utf8.h"

namespace plimsy {
namespace {

constexpr uint64_t kPictureKeepPresents = 120;

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

SDL_Color ToSdl(const Color& c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const SdlRendererOptions& options)
    : renderer_(renderer), options_(options) {
    const std::filesystem::path fontsDir = options.assetsDir / "fonts";
    fonts_ = std::make_unique<FontLibrary>(FontLocator::Locate(FontLocator::ReadChoices(fontsDir), fontsDir));
    atlas_ = std::make_unique<GlyphAtlas>(renderer_, *fonts_);
    sprites_ = std::make_unique<SpriteCache>(renderer_, options.assetsDir);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [id, p] : pictures_) SDL_DestroyTexture(p.texture);
    if (captureTarget_) SDL_DestroyTexture(captureTarget_);
    sprites_.reset();
    atlas_.reset();
    fonts_.reset();
}

void SdlRenderer::Clear(const FrameInfo& frame) {
    frame_ = frame;
    clipOn_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const SDL_Color bar = ToSdl(frame.barColor), clear = ToSdl(frame.clearColor);
    SDL_SetRenderDrawColor(renderer_, bar.r, bar.g, bar.b, bar.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    const SDL_FRect vp{frame.viewport.x, frame.viewport.y, frame.viewport.width, frame.viewport.height};
    SDL_RenderFillRectF(renderer_, &vp);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::BeginFrame(const FrameInfo& frame) {
    if (suspended_) return;
    atlas_->BeginFrame();
    SDL_SetRenderTarget(renderer_, nullptr);
    Clear(frame);
}

void SdlRenderer::SetClip(bool clipped, const Rect& clip) {
    if (!clipped) {
        if (clipOn_) SDL_RenderSetClipRect(renderer_, nullptr);
        clipOn_ = false;
        return;
    }
    // Whole pixels that the clip covers at least half of, as the runtime's hit tests see it.
    const int x0 = static_cast<int>(std::lround(clip.x)), y0 = static_cast<int>(std::lround(clip.y));
    const int x1 = static_cast<int>(std::lround(clip.XMax())), y1 = static_cast<int>(std::lround(clip.YMax()));
    const SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (clipOn_ && r.x == clipRect_.x && r.y == clipRect_.y && r.w == clipRect_.w && r.h == clipRect_.h) return;
    // SDL treats an empty clip rectangle as "no clip"; a clip of nothing draws nothing instead.
    const SDL_Rect nothing{-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, r.w > 0 && r.h > 0 ? &r : &nothing);
    clipOn_ = true;
    clipRect_ = r;
}

void SdlRenderer::Submit(SDL_Texture* texture, const Geometry& g) {
    if (g.indices.empty()) return;
    vertices_.resize(g.vertices.size());
    for (size_t i = 0; i < g.vertices.size(); ++i) {
        const GeoVertex& v = g.vertices[i];
        vertices_[i] = {{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}};
    }
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()), g.indices.data(),
                       static_cast<int>(g.indices.size()));
}

SDL_Texture* SdlRenderer::TextureOf(const Picture& picture) {
    auto it = pictures_.find(picture.id);
    if (it == pictures_.end()) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, picture.width,
                                           picture.height);
        if (!t) return nullptr;
        SDL_UpdateTexture(t, nullptr, picture.rgba.data(), picture.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        it = pictures_.emplace(picture.id, PictureTexture{t, presents_}).first;
    }
    it->second.lastPresent = presents_;
    return it->second.texture;
}

float SdlRenderer::PixelsPerDesignUnit() const {
    return frame_.viewport.width > 0 ? frame_.viewport.width / options_.designWidth : 1.f;
}

SliceBorders SdlRenderer::SliceSource(const SliceBorders& drawn, float fileWidth, float fileHeight) const {
    // A nine-slice file is drawn in design units: a border of 40 on screen is 40 units of the
    // file, as long as the file is large enough; a small file gives up to half of itself.
    const float ppu = PixelsPerDesignUnit();
    SliceBorders b{drawn.left / ppu, drawn.right / ppu, drawn.top / ppu, drawn.bottom / ppu};
    const auto fit = [](float& first, float& second, float total) {
        const float limit = total * 0.98f;
        if (first + second > limit && first + second > 0) {
            const float k = limit / (first + second);
            first *= k;
            second *= k;
        }
    };
    fit(b.left, b.right, fileWidth);
    fit(b.top, b.bottom, fileHeight);
    return b;
}

void SdlRenderer::DrawQuad(const QuadCommand& q) {
    if (suspended_ && !capturing_) return;
    SDL_Texture* texture = nullptr;
    UvRect uv;
    SliceBorders source;
    bool sliced = false;
    if (q.picture && !q.picture->Empty()) {
        texture = TextureOf(*q.picture);
    } else if (!q.sprite.empty()) {
        const SpriteTexture* sprite = nullptr;
        float fileW = 0, fileH = 0;
        if (q.slice.Any() && sprites_->NaturalSize(q.sprite, fileW, fileH)) {
            const SliceBorders file = SliceSource(q.slice, fileW, fileH);
            // Rasterised so the borders come out at the pixel size they are drawn at.
            float scale = PixelsPerDesignUnit();
            const float drawn[4] = {q.slice.left, q.slice.right, q.slice.top, q.slice.bottom};
            const float inFile[4] = {file.left, file.right, file.top, file.bottom};
            for (int i = 0; i < 4; ++i)
                if (inFile[i] > 0) scale = std::max(scale, drawn[i] / inFile[i]);
            sprite = sprites_->AtScale(q.sprite, scale);
            if (sprite) {
                const float k = sprite->scale;
                source = {file.left * k, file.right * k, file.top * k, file.bottom * k};
                sliced = true;
            }
        } else {
            sprite = sprites_->ForSize(q.sprite, QuadGeometry::WidthPixels(q), QuadGeometry::HeightPixels(q));
        }
        if (sprite) texture = sprite->texture;
    }
    SetClip(q.clipped, q.clip);
    geometry_.Clear();
    if (q.material == Material::Checker) {
        QuadGeometry::CheckerCells(q, 0, uv, geometry_);
        QuadGeometry::CheckerCells(q, 1, uv, geometry_);
    } else if (sliced) {
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        QuadGeometry::NineSlice(q, static_cast<float>(w), static_cast<float>(h), source, geometry_);
    } else {
        QuadGeometry::Plain(q, uv, geometry_);
    }
    Submit(texture, geometry_);
}

void SdlRenderer::DrawText(const TextCommand& t) {
    if ((suspended_ && !capturing_) || fonts_->Empty() || t.pixelSize <= 0 || t.text.empty()) return;
    SetClip(t.clipped, t.clip);
    const float size = t.pixelSize;
    const int key = FontLibrary::RasterKey(size);
    const float k = size / FontLibrary::RasterPixels(key);
    // Glyphs drawn at the size they were rasterised at land on whole pixels, which keeps them sharp.
    const bool snap = std::fabs(k - 1) < 0.03f;
    const float ascent = fonts_->Ascent(size), descent = fonts_->Descent(size);
    float baseline = t.position.y + (fonts_->LineHeight(size) - ascent - descent) / 2 + ascent;
    if (snap) baseline = std::round(baseline);
    const SDL_Color color = ToSdl(t.color);
    const Color c{color.r / 255.f, color.g / 255.f, color.b / 255.f, color.a / 255.f};
    for (Geometry& g : pageGeometry_) g.Clear();
    const float page = static_cast<float>(GlyphAtlas::kPageSize);

    float pen = t.position.x;
    int previousFace = -2;
    char32_t previous = 0;
    for (size_t i = 0; i < t.text.size();) {
        const char32_t cp = utf8::Next(t.text, i);
        const int face = fonts_->FaceFor(cp);
        if (face == previousFace) pen += fonts_->Kerning(face, t.bold, previous, cp) * size;
        const AtlasGlyph g = atlas_->Get(std::max(face, 0), t.bold, t.italic, key, cp);
        if (g.page >= 0) {
            if (pageGeometry_.size() <= static_cast<size_t>(g.page))
                pageGeometry_.resize(static_cast<size_t>(g.page) + 1);
            const float x0 = (snap ? std::round(pen) : pen) + static_cast<float>(g.left) * k;
            const float y0 = baseline + static_cast<float>(g.top) * k;
            const float x1 = x0 + static_cast<float>(g.rect.w) * k, y1 = y0 + static_cast<float>(g.rect.h) * k;
            const float u0 = static_cast<float>(g.rect.x) / page, v0 = static_cast<float>(g.rect.y) / page;
            const float u1 = static_cast<float>(g.rect.x + g.rect.w) / page;
            const float v1 = static_cast<float>(g.rect.y + g.rect.h) / page;
            Geometry& geo = pageGeometry_[static_cast<size_t>(g.page)];
            const int base = static_cast<int>(geo.vertices.size());
            geo.vertices.push_back({{x0, y0}, c, {u0, v0}});
            geo.vertices.push_back({{x1, y0}, c, {u1, v0}});
            geo.vertices.push_back({{x0, y1}, c, {u0, v1}});
            geo.vertices.push_back({{x1, y1}, c, {u1, v1}});
            geo.indices.insert(geo.indices.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
        }
        pen += fonts_->Advance(face, t.bold, cp) * size;
        previousFace = face;
        previous = cp;
    }
    for (size_t p = 0; p < pageGeometry_.size(); ++p) Submit(atlas_->Page(static_cast<int>(p)), pageGeometry_[p]);
}

void SdlRenderer::Present() {
    if (suspended_) return;
    SDL_RenderPresent(renderer_);
    ++presents_;
    sprites_->EndFrame();
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (presents_ - it->second.lastPresent > kPictureKeepPresents) {
            SDL_DestroyTexture(it->second.texture);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::BeginCapture(const FrameInfo& frame) {
    if (!captureTarget_ || captureWidth_ != frame.windowWidth || captureHeight_ != frame.windowHeight) {
        if (captureTarget_) SDL_DestroyTexture(captureTarget_);
        captureTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                           std::max(1, frame.windowWidth), std::max(1, frame.windowHeight));
        captureWidth_ = frame.windowWidth;
        captureHeight_ = frame.windowHeight;
        if (!captureTarget_) Log::Error(std::string("capture target not created: ") + SDL_GetError());
    }
    capturing_ = captureTarget_ && SDL_SetRenderTarget(renderer_, captureTarget_) == 0;
    atlas_->BeginFrame();
    Clear(frame);
}

Picture SdlRenderer::EndCapture() {
    if (!capturing_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        return Picture(std::max(1, captureWidth_), std::max(1, captureHeight_));
    }
    Picture p(captureWidth_, captureHeight_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipOn_ = false;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), p.width * 4) != 0)
        Log::Error(std::string("capture not read back: ") + SDL_GetError());
    SDL_SetRenderTarget(renderer_, nullptr);
    capturing_ = false;
    return p;
}

float SdlRenderer::MeasureText(std::string_view utf8, float fontSize, bool bold) {
    return fonts_->Measure(utf8, fontSize, bold);
}

float SdlRenderer::LineHeight(float fontSize) { return fonts_->LineHeight(fontSize); }

bool SdlRenderer::HasGlyph(char32_t cp) { return fonts_->FaceFor(cp) >= 0; }

}  // namespace plimsy

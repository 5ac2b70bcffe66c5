#include "runtime/headless/Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace plimsy {
namespace {

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

}  // namespace

void Rasterizer::Blend(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= target_.width || y >= target_.height || c.a <= 0) return;
    uint8_t* p = &target_.rgba[(static_cast<size_t>(y) * target_.width + x) * 4];
    const float a = std::clamp(c.a, 0.f, 1.f);
    const float da = p[3] / 255.f;
    const float outA = a + da * (1 - a);
    auto mix = [&](float src, uint8_t dst) {
        return outA > 0 ? Byte((src * a + dst / 255.f * da * (1 - a)) / outA) : uint8_t{0};
    };
    p[0] = mix(c.r, p[0]);
    p[1] = mix(c.g, p[1]);
    p[2] = mix(c.b, p[2]);
    p[3] = Byte(outA);
}

void Rasterizer::FillRect(Rect r, Color c, const Rect* clip) {
    if (clip) r = Rect::Intersect(r, *clip);
    const int x0 = std::max(0, static_cast<int>(std::floor(r.x))), y0 = std::max(0, static_cast<int>(std::floor(r.y)));
    const int x1 = std::min(target_.width, static_cast<int>(std::ceil(r.XMax())));
    const int y1 = std::min(target_.height, static_cast<int>(std::ceil(r.YMax())));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (r.Contains({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f})) Blend(x, y, c);
}

void Rasterizer::Begin(const FrameInfo& frame) {
    std::fill(target_.rgba.begin(), target_.rgba.end(), uint8_t{0});
    FillRect({0, 0, static_cast<float>(target_.width), static_cast<float>(target_.height)}, frame.barColor, nullptr);
    FillRect(frame.viewport, frame.clearColor, nullptr);
}

void Rasterizer::Quad(const QuadCommand& q) {
    // The quad is a parallelogram: p = bl + u (br - bl) + v (tl - bl).
    const Vec2 o = q.corners[0], eu = q.corners[1] - q.corners[0], ev = q.corners[2] - q.corners[0];
    const float det = eu.x * ev.y - eu.y * ev.x;
    if (std::fabs(det) < 1e-6f) return;
    float minX = o.x, maxX = o.x, minY = o.y, maxY = o.y;
    for (const Vec2& c : q.corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    Rect box = Rect::FromMinMax({minX, minY}, {maxX, maxY});
    if (q.clipped) box = Rect::Intersect(box, q.clip);
    const int x0 = std::max(0, static_cast<int>(std::floor(box.x))),
              y0 = std::max(0, static_cast<int>(std::floor(box.y)));
    const int x1 = std::min(target_.width, static_cast<int>(std::ceil(box.XMax())));
    const int y1 = std::min(target_.height, static_cast<int>(std::ceil(box.YMax())));
    const float widthPx = eu.Length(), heightPx = ev.Length();
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Vec2 d = Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f} - o;
            const float u = (d.x * ev.y - d.y * ev.x) / det;
            const float v = (eu.x * d.y - eu.y * d.x) / det;
            if (u < 0 || u > 1 || v < 0 || v > 1) continue;
            Color c;
            if (q.material == Material::Checker && q.checkerCellPixels > 0) {
                const auto cu = static_cast<long>(std::floor(u * widthPx / q.checkerCellPixels));
                const auto cv = static_cast<long>(std::floor(v * heightPx / q.checkerCellPixels));
                c = (cu + cv) % 2 == 0 ? q.checker1 : q.checker2;
            } else {
                c = Lerp(Lerp(q.colors[0], q.colors[1], u), Lerp(q.colors[2], q.colors[3], u), v);
                if (q.picture && !q.picture->Empty()) {
                    const int px = std::clamp(static_cast<int>(u * static_cast<float>(q.picture->width)), 0,
                                              q.picture->width - 1);
                    const int py = std::clamp(static_cast<int>((1 - v) * static_cast<float>(q.picture->height)), 0,
                                              q.picture->height - 1);
                    c = c * q.picture->PixelAt(px, py);
                }
            }
            Blend(x, y, c);
        }
    }
}

void Rasterizer::Text(const TextCommand& t) {
    const float adv = Advance(t.pixelSize);
    float x = t.position.x;
    for (unsigned char ch : t.text) {
        if ((ch & 0xC0) == 0x80) continue;  // continuation bytes belong to the glyph before
        if (ch != ' ') {
            const Rect glyph{x + adv * 0.1f, t.position.y + t.pixelSize * 0.3f, adv * 0.8f, t.pixelSize * 0.7f};
            FillRect(glyph, t.color, t.clipped ? &t.clip : nullptr);
        }
        x += adv;
    }
}

}  // namespace plimsy

// A captured or generated RGBA picture (8 bits per channel, rows top to bottom). Pictures are
// drawn like sprites; each has a process-unique id so a backend can cache its texture.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/Color.h"

namespace plimsy {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    uint64_t id = NextId();

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    // A copy is a different picture to a texture cache; a move is the same one.
    Picture(const Picture& o) : width(o.width), height(o.height), rgba(o.rgba) {}
    Picture& operator=(const Picture& o) {
        width = o.width;
        height = o.height;
        rgba = o.rgba;
        id = NextId();
        return *this;
    }
    Picture(Picture&&) noexcept = default;
    Picture& operator=(Picture&&) noexcept = default;

    bool Empty() const { return width <= 0 || height <= 0; }
    Color PixelAt(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[i] / 255.f, rgba[i + 1] / 255.f, rgba[i + 2] / 255.f, rgba[i + 3] / 255.f};
    }

    static uint64_t NextId() {
        static std::atomic<uint64_t> next{1};
        return next++;
    }
};

}  // namespace plimsy

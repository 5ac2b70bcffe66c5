// Packs rectangles into a fixed page row by row ("shelves"): each rectangle goes on the first
// shelf it fits, or on a new shelf below. Glyphs of one size have near-equal heights, which is
// what shelves suit.
#pragma once

#include <optional>
#include <vector>

namespace plimsy {

class ShelfPacker {
public:
    struct Spot {
        int x = 0, y = 0;
    };

    ShelfPacker(int width, int height, int padding = 1) : width_(width), height_(height), padding_(padding) {}

    // Where a w x h rectangle goes, or nothing when the page is full.
    std::optional<Spot> Pack(int w, int h);
    void Reset() { shelves_.clear(); }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    struct Shelf {
        int y, height, used;
    };
    int width_, height_, padding_;
    std::vector<Shelf> shelves_;
};

}  // namespace plimsy

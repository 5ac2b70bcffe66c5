#include "runtime/sdl/ShelfPacker.h"

namespace plimsy {

std::optional<ShelfPacker::Spot> ShelfPacker::Pack(int w, int h) {
    const int pw = w + padding_, ph = h + padding_;
    if (w <= 0 || h <= 0 || pw > width_ || ph > height_) return std::nullopt;
    // A shelf much taller than the rectangle would waste its height; such rectangles start a shelf.
    for (Shelf& s : shelves_) {
        if (ph <= s.height && ph * 4 >= s.height * 3 - 4 && s.used + pw <= width_) {
            Spot spot{s.used, s.y};
            s.used += pw;
            return spot;
        }
    }
    const int y = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
    if (y + ph > height_) return std::nullopt;
    shelves_.push_back({y, ph, pw});
    return Spot{0, y};
}

}  // namespace plimsy

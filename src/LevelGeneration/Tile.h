// One board cell derived from a sequence, and the width x height grid of them that a level
// yields for one language. Cells that no word covers are holes and hold no tile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Types.h"

namespace plimsy {

class Tile {
public:
    Tile() = default;
    explicit Tile(std::string letter) : Letter(std::move(letter)) {}
    Tile(std::string letter, int32_t orderInSequence, GridPosition at)
        : Letter(std::move(letter)),
          StartTile(orderInSequence == 0),
          x(at.x),
          y(at.y),
          position(at),
          OrderInSequence(orderInSequence) {}

    std::string Letter;  // one character as UTF-8, or empty
    bool StartTile = false;
    int32_t x = 0;
    int32_t y = 0;
    GridPosition position;
    bool Hinted = false;
    bool Locked = false;
    int32_t OrderInSequence = 0;

    void SetPosition(GridPosition p) {
        position = p;
        x = p.x;
        y = p.y;
    }
    const GridPosition& Position() const { return position; }
    const std::string& ToString() const { return Letter; }
    // Tiles are the same tile when they sit on the same cell; letters and flags do not count.
    bool Equals(const Tile& other) const { return position == other.position; }
};

// grid[x][y] in the record's terms; At(x, y) is null for a hole or an off-board cell.
class Grid {
public:
    Grid() = default;
    Grid(int32_t width, int32_t height)
        : width_(width), height_(height), cells_(static_cast<size_t>(width) * static_cast<size_t>(height)) {}

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Tile* At(int32_t x, int32_t y) { return Contains(x, y) && cells_[Index(x, y)] ? &*cells_[Index(x, y)] : nullptr; }
    const Tile* At(int32_t x, int32_t y) const {
        return Contains(x, y) && cells_[Index(x, y)] ? &*cells_[Index(x, y)] : nullptr;
    }
    Tile* At(GridPosition p) { return At(p.x, p.y); }
    const Tile* At(GridPosition p) const { return At(p.x, p.y); }
    void Set(int32_t x, int32_t y, Tile tile) {
        if (Contains(x, y)) cells_[Index(x, y)] = std::move(tile);
    }
    void Clear(int32_t x, int32_t y) {
        if (Contains(x, y)) cells_[Index(x, y)].reset();
    }

private:
    size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(x) * height_ + static_cast<size_t>(y); }
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<std::optional<Tile>> cells_;
};

}  // namespace plimsy

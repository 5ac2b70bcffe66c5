// A path of board tiles: the word being traced, or a word found. It decides which tile may join
// or leave, spells the word, and re-dresses its tiles after each change so the path reads as one
// band. The tiles belong to the board; the path only points at them.
#pragma once

#include <string>
#include <vector>

#include "LevelGeneration/ColorGradient.h"
#include "TileActive.h"
#include "LevelGeneration/Types.h"

namespace plimsy {

struct Sequence;

class WordSequence {
public:
    void Add(TileActive* tile);
    void RemoveLast();
    void Lock();
    void Clear();
    void Copy(const WordSequence& copy);
    bool IsEmpty() const { return seq.empty(); }

    // The tracing rule: begin on a start tile; then straight steps only, never revisiting a
    // tile and never entering another start tile.
    bool IsValidToAdd(const TileActive* tile) const;
    // Moving back onto the second-to-last tile takes the last one off.
    bool IsValidToRemove(const TileActive* tile) const;

    void UpdateSequenceVisuals();
    Direction GetDirection(const TileActive* seqTile) const;
    CornerFlags GetPointyCornersAround(const TileActive* fromTile) const;
    static CornerFlags UpdateCorners(Direction direction, CornerFlags corners);
    // Compares the cells with a hidden word's positions, as far as both go.
    bool EqualsToSequence(const Sequence& sequence) const;

    std::string Word() const;
    const std::vector<TileActive*>& Tiles() const { return seq; }
    const ColorGradient& Gradient() const { return color; }

private:
    int IndexOf(const TileActive* tile) const;
    std::vector<TileActive*> seq;
    ColorGradient color;
};

}  // namespace plimsy

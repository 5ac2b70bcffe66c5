// The board word search: every path on a letter grid that spells a word of a prefix tree,
// under the player's tracing rules (start on a start cell, straight steps, no revisits, never
// into another start tile, hole or empty letter). Serves verification and the bonus-word pass.
#pragma once

#include <string>
#include <vector>

#include "Tile.h"
#include "Tries.h"
#include "Types.h"

namespace plimsy {

class GeneratorUtils {
public:
    static Direction GetDirection(GridPosition vector);
    static bool IsDirectionDiagonal(Direction direction);

    // One entry per distinct path, in the order found (start positions in list order; from
    // each cell the neighbours left, down, up, right).
    static std::vector<std::string> FindWordsInGrid(const Grid& grid, const Tries& wordsToFind, int width, int height,
                                                    const std::vector<GridPosition>& startPositions);
    // The number of paths FindWordsInGrid would report, without building the texts.
    static int CountWordsInGrid(const Grid& grid, const Tries& wordsToFind, int width, int height,
                                const std::vector<GridPosition>& startPositions);
    // At least 3 characters and a word of the current search's tree.
    static bool IsWord(std::u32string_view str);

    // The tree of the search in progress (process-wide, so searches never overlap).
    static const Tries* allCurrentWords;
};

}  // namespace plimsy

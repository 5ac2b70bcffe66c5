#include "GameState.h"

#include <algorithm>

namespace plimsy {
namespace {

bool SameTile(const Tile& a, const Tile& b) {
    return a.Letter == b.Letter && a.StartTile == b.StartTile && a.x == b.x && a.y == b.y && a.position == b.position &&
           a.Hinted == b.Hinted && a.Locked == b.Locked && a.OrderInSequence == b.OrderInSequence;
}

}  // namespace

bool operator==(const GameState& a, const GameState& b) {
    return a.LevelId == b.LevelId && a.PackId == b.PackId && a.TotalLevelsPlayed == b.TotalLevelsPlayed &&
           a.LevelPackIndex == b.LevelPackIndex && a.WordsInWordBag == b.WordsInWordBag &&
           a.WordsFound == b.WordsFound &&
           std::equal(a.HintedTiles.begin(), a.HintedTiles.end(), b.HintedTiles.begin(), b.HintedTiles.end(),
                      SameTile) &&
           a.PlayedPackData == b.PlayedPackData && a.CompletedLevels == b.CompletedLevels &&
           a.PayedForLevel == b.PayedForLevel && a.DailySeconds == b.DailySeconds && a.DailyHints == b.DailyHints &&
           a.LevelsToAnimate == b.LevelsToAnimate;
}

}  // namespace plimsy

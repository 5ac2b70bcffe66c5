// What the level-end screens read from the board, behind plain functions, so the popups need
// none of the board's headers (and the level record they carry).
#pragma once

#include <cstdint>
#include <vector>

#include "LevelGeneration/Types.h"
#include "platform/Signal.h"
#include "runtime/Object.h"

namespace plimsy {

class DiContainer;
class GameController;
class GameGrid;
class GameObject;
class TileActive;

namespace complete {

// The container's controller and grid; each null when the scene has none.
Handle<GameController> ResolveController(const DiContainer& container);
Handle<GameGrid> ResolveGrid(const DiContainer& container);
Handle<GameController> ControllerHandle(GameController* controller);

// Null controller: the core mode.
GameModeType ModeOf(GameController* controller);
bool HasMode(GameController* controller);
int32_t HiddenWordCount(GameController* controller);
int32_t BonusWordCount(GameController* controller);
// The controller's level-complete event, or null.
Signal<>* LevelCompleteEvent(GameController* controller);

// Adds to the all-time and today's brilliance in the player record (not saved here).
void AddBrilliance(int32_t increase);

std::vector<TileActive*> BoardTiles(GameGrid* grid);
GameObject* BoardObject(GameGrid* grid);

}  // namespace complete
}  // namespace plimsy

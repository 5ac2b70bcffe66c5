#include "shell/complete/BoardAccess.h"

#include "shell/DiContainer.h"
#ifdef PLIMSY_GAMEPLAY_LINKED
#include "GamePlay/GameController.h"
#include "GamePlay/GameGrid.h"
#include "modes/GameMethods.h"
#endif

namespace plimsy::complete {

#ifdef PLIMSY_GAMEPLAY_LINKED
Handle<GameController> ResolveController(const DiContainer& container) {
    return container.Resolve<GameController>();
}
Handle<GameGrid> ResolveGrid(const DiContainer& container) {
    return container.Resolve<GameGrid>();
}
Handle<GameController> ControllerHandle(GameController* controller) {
    return controller;
}

bool HasMode(GameController* controller) {
    return controller && controller->GetGameMode();
}
GameModeType ModeOf(GameController* controller) {
    return HasMode(controller) ? controller->GetGameModeType() : GameModeType::Core;
}

int32_t HiddenWordCount(GameController* controller) {
    if (!controller || !controller->CurrentLevel()) return 0;
    return static_cast<int32_t>(controller->CurrentLevel()->sequences.size());
}

int32_t BonusWordCount(GameController* controller) {
    return controller ? static_cast<int32_t>(controller->FoundWordBagWords().size()) : 0;
}

Signal<>* LevelCompleteEvent(GameController* controller) {
    return controller ? &controller->OnLevelComplete : nullptr;
}

void AddBrilliance(int32_t increase) {
    GameMethods::Instance().UpdateBrilliance(increase);
}

std::vector<TileActive*> BoardTiles(GameGrid* grid) {
    return grid ? grid->ActiveTiles() : std::vector<TileActive*>{};
}
GameObject* BoardObject(GameGrid* grid) {
    return grid ? &grid->Owner() : nullptr;
}
#else
Handle<GameController> ResolveController(const DiContainer&) {
    return {};
}
Handle<GameGrid> ResolveGrid(const DiContainer&) {
    return {};
}
Handle<GameController> ControllerHandle(GameController*) {
    return {};
}
bool HasMode(GameController*) {
    return false;
}
GameModeType ModeOf(GameController*) {
    return GameModeType::Core;
}
int32_t HiddenWordCount(GameController*) {
    return 0;
}
int32_t BonusWordCount(GameController*) {
    return 0;
}
Signal<>* LevelCompleteEvent(GameController*) {
    return nullptr;
}
void AddBrilliance(int32_t) {}
std::vector<TileActive*> BoardTiles(GameGrid*) {
    return {};
}
GameObject* BoardObject(GameGrid*) {
    return nullptr;
}
#endif

}  // namespace plimsy::complete

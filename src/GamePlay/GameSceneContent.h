// The board half of the game scene. The shell's game scene builder calls BuildGameBoard once,
// with the object the board goes under, and passes in what only the shell knows (the game
// modes, popups, the scene hand-off carrier). Everything here works without the shell: an empty
// hook falls back as described next to it, which is also how the headless tests run the board.
//
//   GameBoardSetup setup;
//   setup.gameModes = {coreMode, dailyMode, eventMode};
//   setup.isPopupShowing = [popups] { return popups->IsShowingPopup(); };
//   setup.readSceneParameters = [&rt] { ...take and consume the carrier... };
//   GameBoard board = BuildGameBoard(content, setup);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modes/SceneParameters.h"  // modes: the hand-off values (SceneName + map)

namespace plimsy {

class GameObject;
class GameMode;
class Item;
class GameController;
class GameGrid;
class GameTimer;
class WordIndicator;
class BonusWordBag;
class TutorialHelper;
struct TutorialPopupRequest;

struct GameBoardSetup {
    // One mode per GameModeType; the last one of the wanted type is used.
    std::vector<std::shared_ptr<GameMode>> gameModes;

    // Whether a popup covers the board (real touches are then ignored). Empty: never.
    std::function<bool()> isPopupShowing;
    // Takes the waiting hand-off (and consumes it). Empty or none: the core mode.
    std::function<std::optional<SceneParameters>()> readSceneParameters;
    // Places the values for the next scene just before it activates. Empty: nothing is handed.
    std::function<void(SceneParameters::Parameters)> placeSceneParameters;
    // Shows the level-complete popup. Empty: no popup yet; the next level follows after
    // nextLevelDelaySeconds and a log line says so.
    std::function<void(bool packCompleted, int32_t packId, int32_t levelIndex)> showLevelComplete;
    // True once the level-complete popup finished its animations. Empty: at once.
    std::function<bool()> levelCompleteAnimationsDone;
    // Opens the bonus-word list. Empty: the bag button does nothing.
    std::function<void(const std::vector<std::string>& words)> showWordBag;
    // Top-bar gem counter: +1 per arriving gem. Empty: nothing is shown.
    std::function<void(int32_t)> addGemsToCounter;
    // Shows the tutorial popup pointing at an object of the board. Empty: the one-time
    // tutorials only mark themselves shown.
    std::function<void(const TutorialPopupRequest&)> showTutorialPopup;
    // Keeps every frame drawn for a while (the tutorial hand). Empty: nothing.
    std::function<void(float seconds)> keepFullFrameRate;
    // The catalogue item bought once per bonus word at the level's end. Null: no credit.
    const Item* oneGemItem = nullptr;
    // Whether the next scene is loaded and activated at the end of a level (off in tests that
    // only look at one level).
    bool loadNextScene = true;
    double nextLevelDelaySeconds = 1.5;
    // The free band for the board and the traced word's banner above it, in the board's parent
    // space: from the lowest edge of the top bar's controls down to the highest edge of the
    // controls below the board.
    float topBarBottom = 600;
    float bottomControlsTop = -600;
};

// Where the board and the banner go: the banner keeps its distance above the board and is
// lowered, and the board with it, when the top bar's controls would cover it.
struct BoardPlacement {
    float gridY = 0;
    float indicatorY = 0;
};
BoardPlacement PlaceBoard(float boardHeight, float bannerHeight, float topBarBottom, float bottomControlsTop);

// The components made, for wiring and tests; they live as long as the objects under root.
struct GameBoard {
    GameController* controller = nullptr;
    GameGrid* grid = nullptr;
    GameTimer* timer = nullptr;
    WordIndicator* indicator = nullptr;
    BonusWordBag* bag = nullptr;
    TutorialHelper* tutorial = nullptr;
};

// Builds the controller, the board, the traced-word banner and the bonus bag under root
// (board centred on root). The level loads once the first frames run.
GameBoard BuildGameBoard(GameObject& root, GameBoardSetup setup);

}  // namespace plimsy

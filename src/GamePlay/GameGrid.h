// The board in play: one tile per letter cell, the saved progress of the level restored, and
// touches turned into a traced path that, on lift, is a hidden word, a bonus word or nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "BoardLook.h"
#include "LevelGeneration/ColorGradient.h"
#include "TileActive.h"
#include "WordSequence.h"
#include "platform/Input.h"
#include "platform/Math2D.h"
#include "platform/Signal.h"
#include "runtime/Component.h"

namespace plimsy {

class GameController;
class Grid;
class TutorialHelper;

// The word colours: a palette that stays apart for the common colour-vision deficiencies; a
// few entries run between two colours and are drawn with the checker pattern.
std::vector<ColorGradient> DefaultBoardPalette();

class GameGrid : public Component {
public:
    int32_t targetWidth = 750;
    int32_t maxSizeOfCell = 150;
    int32_t spacing = 10;
    int32_t padding = 50;
    std::vector<ColorGradient> colorsVisuals = DefaultBoardPalette();
    GameController* gameController = nullptr;
    TutorialHelper* tutorialHelper = nullptr;
    std::function<bool()> isPopupShowing;

    Signal<> OnGridSetupFinished;

    const std::vector<TileActive*>& ActiveTiles() const { return activeTiles; }
    TileActive* ActiveGrid(int32_t x, int32_t y) const;
    // From the top of the top row to the bottom of the bottom row.
    float Height() const { return levelHeight; }
    float CellSize() const { return cell_; }
    const WordSequence& CurrentSequence() const { return currentSequence; }
    const std::vector<TileActive*>& HintedTiles() const { return hintedTiles; }
    bool SetupFinished() const { return setupFinished_; }

    void HandleTouch(int touchFingerId, Vec2 touchPosition, TouchPhase touchPhase);
    bool IsWordCorrect() const;
    bool IsWordInWordBag() const;
    bool IsWordAlreadyInBag() const;
    TileActive* GetTouchingTile(Vec2 touchPosition) const;
    void HintTile(TileActive* tileActive);
    ColorGradient GetColorGradientForSequence();
    // Traces one word not yet found and lifts (developer and demonstration controls).
    void CheatMakeWord();
    void FinishLevel();
    // The level played by itself for recordings, with or without the tutorial hand.
    void FinishLevelAdAnimation();
    void FinishLevelAdAnimationIncludeFinger();
    Task AnimateFinishLevel(bool finger);

protected:
    void Start() override;
    void Update() override;

private:
    Task Build();
    Task AnimateHintedTiles();
    void SetBoardToCorrectState(Grid& levelGrid);
    void CreateGrid(Grid& levelGrid);
    void UpdateWordsAndHints();
    ColorGradient GetColor(const Tile& tile) const;
    void TraceSequence(size_t index);

    std::vector<TileActive*> activeTiles;
    std::vector<TileActive*> activeGrid;  // [x * height + y]
    int32_t gridWidth_ = 0, gridHeight_ = 0;
    WordSequence currentSequence;
    std::vector<TileActive*> hintedTiles;
    size_t colorIndex = 0;
    float levelHeight = 0;
    float cell_ = 0;
    double letterContrast_ = kDefaultLetterContrast;
    bool runHintEffect = false;
    bool setupFinished_ = false;
};

}  // namespace plimsy

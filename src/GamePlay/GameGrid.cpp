#include "GameGrid.h"

#include <algorithm>

#include "GameController.h"
#include "LevelGeneration/LevelDefinition.h"
#include "LevelGeneration/Text.h"
#include "TutorialHelper.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "runtime/GameObject.h"
#include "runtime/Input.h"
#include "runtime/Runtime.h"

namespace plimsy {

namespace {
ColorGradient Plain(Color c) { return ColorGradient{{{0, c}, {1, c}}}; }
constexpr int kMouseFinger = 10;
constexpr int kProgramFinger = -1;
constexpr size_t kShortestWord = 3;
}  // namespace

std::vector<ColorGradient> DefaultBoardPalette() { return DefaultBoardLook().palette; }

TileActive* GameGrid::ActiveGrid(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= gridWidth_ || y >= gridHeight_) return nullptr;
    return activeGrid[static_cast<size_t>(x) * gridHeight_ + y];
}

void GameGrid::Start() { StartCoroutine(Build()); }

Task GameGrid::Build() {
    while (!gameController || !gameController->LevelLoaded) co_await NextFrame{};
    LevelDefinition& level = *gameController->CurrentLevel();
    Grid levelGrid = level.GetGrid(gameController->selectedLanguage);
    // Asked here, not when the grid is made: the device store is installed by then. A palette
    // the caller set stays in the default look.
    const BoardLook look = ChosenBoardLook();
    if (look.letterContrast >= kHighLetterContrast) colorsVisuals = look.palette;
    letterContrast_ = look.letterContrast;
    SetBoardToCorrectState(levelGrid);
    CreateGrid(levelGrid);
    UpdateWordsAndHints();
    if (gameController->IsLevelComplete()) gameController->CompletedLevel();
    setupFinished_ = true;
    OnGridSetupFinished.Invoke();
}

void GameGrid::SetBoardToCorrectState(Grid& levelGrid) {
    GameState& state = gameController->CurrentGameState();
    LevelDefinition& level = *gameController->CurrentLevel();
    if (state.LevelId != level.Id) {
        Log::Warning("State not matching current active level " + level.name);
        return;
    }
    for (const Tile& hinted : state.HintedTiles) {
        if (hinted.x < 0 || hinted.y < 0 || hinted.x >= levelGrid.Width() || hinted.y >= levelGrid.Height()) continue;
        if (Tile* t = levelGrid.At(hinted.x, hinted.y)) t->Hinted = true;
    }
    for (const Sequence& s : level.sequences) {
        if (std::find(state.WordsFound.begin(), state.WordsFound.end(), s.DefaultWord()) == state.WordsFound.end())
            continue;
        for (const GridPosition& p : s.positions)
            if (Tile* t = levelGrid.At(p)) t->Locked = true;
    }
}

ColorGradient GameGrid::GetColorGradientForSequence() {
    if (colorsVisuals.empty()) return Plain(colors::Black);
    if (colorIndex >= colorsVisuals.size()) colorIndex = 0;
    return colorsVisuals[colorIndex++];
}

ColorGradient GameGrid::GetColor(const Tile& tile) const {
    for (const Sequence& s : gameController->CurrentLevel()->sequences)
        if (std::find(s.positions.begin(), s.positions.end(), tile.Position()) != s.positions.end()) return s.color;
    return ColorGradient{};
}

void GameGrid::CreateGrid(Grid& levelGrid) {
    LevelDefinition& level = *gameController->CurrentLevel();
    gridWidth_ = level.width;
    gridHeight_ = level.height;
    activeGrid.assign(static_cast<size_t>(gridWidth_) * static_cast<size_t>(gridHeight_), nullptr);
    for (Sequence& s : level.sequences) s.color = GetColorGradientForSequence();
    // The gaps between tiles come out of the same width as the tiles, so the widest board keeps
    // its padding on both sides instead of running into the screen's edges.
    const int32_t across = std::max(std::max(gridWidth_, gridHeight_), 1);
    float cell = (static_cast<float>(targetWidth) - 2.f * static_cast<float>(padding) -
                  static_cast<float>(spacing) * static_cast<float>(across - 1)) /
                 static_cast<float>(across);
    if (cell > static_cast<float>(maxSizeOfCell)) cell = static_cast<float>(maxSizeOfCell);
    cell_ = cell;
    const float step = cell + static_cast<float>(spacing);
    const float offsetX = step * static_cast<float>(gridWidth_) * 0.5f - cell * 0.5f;
    const float offsetY = step * static_cast<float>(gridHeight_) * 0.5f - cell * 0.5f;
    Runtime& rt = GetRuntime();
    for (int32_t x = 0; x < gridWidth_; ++x) {
        for (int32_t y = 0; y < gridHeight_; ++y) {
            const Tile* tile = levelGrid.At(x, y);
            if (!tile) continue;
            GameObject* o = rt.CreateObject("Tile_" + std::to_string(x) + "_" + std::to_string(y), &Owner());
            TileActive* active = TileActive::Create(*o, cell);
            active->letterContrast = letterContrast_;
            active->Setup(*tile, GetColor(*tile));
            o->SetLocalPosition({step * static_cast<float>(x) - offsetX, step * static_cast<float>(y) - offsetY});
            activeTiles.push_back(active);
            activeGrid[static_cast<size_t>(x) * gridHeight_ + y] = active;
        }
    }
    levelHeight = step * static_cast<float>(gridHeight_) - static_cast<float>(spacing);
}

void GameGrid::UpdateWordsAndHints() {
    GameState& state = gameController->CurrentGameState();
    LevelDefinition& level = *gameController->CurrentLevel();
    if (state.LevelId == level.Id) {
        for (const Sequence& s : level.sequences) {
            if (std::find(state.WordsFound.begin(), state.WordsFound.end(), s.DefaultWord()) == state.WordsFound.end())
                continue;
            WordSequence found;
            for (const GridPosition& p : s.positions)
                if (TileActive* t = ActiveGrid(p.x, p.y)) found.Add(t);
            gameController->AddNewFoundWord(found, false);
        }
        for (const std::string& word : state.WordsInWordBag) gameController->AddNewWordToWordbag(word, true);
    }
    for (TileActive* t : activeTiles)
        if (t->IsHinted()) HintTile(t);
}

void GameGrid::Update() {
    if (!setupFinished_) return;
    const Input& input = GetRuntime().GetInput();
    if (input.TouchCount() > 0) {
        const TouchState& touch = input.GetTouch(0);
        HandleTouch(touch.fingerId, touch.position, touch.phase);
        return;
    }
    if (input.GetMouseButtonDown(MouseButton::Left))
        HandleTouch(kMouseFinger, input.MousePosition(), TouchPhase::Began);
    if (input.GetMouseButton(MouseButton::Left)) HandleTouch(kMouseFinger, input.MousePosition(), TouchPhase::Moved);
    if (input.GetMouseButtonUp(MouseButton::Left)) HandleTouch(kMouseFinger, input.MousePosition(), TouchPhase::Ended);
}

TileActive* GameGrid::GetTouchingTile(Vec2 touchPosition) const {
    for (TileActive* t : activeTiles)
        if (!t->IsLocked() && t->ContainsWorld(touchPosition)) return t;
    return nullptr;
}

void GameGrid::HandleTouch(int touchFingerId, Vec2 touchPosition, TouchPhase touchPhase) {
    if (touchFingerId != kProgramFinger && isPopupShowing && isPopupShowing()) return;
    if (!gameController || !gameController->CurrentLevel()) return;
    if (touchPhase == TouchPhase::Began || touchPhase == TouchPhase::Moved) {
        TileActive* tile = GetTouchingTile(touchPosition);
        if (!tile) return;
        if (currentSequence.IsValidToAdd(tile)) currentSequence.Add(tile);
        else if (currentSequence.IsValidToRemove(tile)) currentSequence.RemoveLast();
        else return;
    } else if ((touchPhase == TouchPhase::Ended || touchPhase == TouchPhase::Canceled) && !currentSequence.IsEmpty()) {
        if (IsWordCorrect()) {
            currentSequence.Lock();
            WordSequence copy;
            copy.Copy(currentSequence);
            gameController->AddNewFoundWord(copy, true);
            if (gameController->IsLevelComplete()) gameController->CompletedLevel();
        } else if (IsWordInWordBag()) {
            gameController->AddNewWordToWordbag(currentSequence.Word(), false);
        } else if (const bool repeat = IsWordAlreadyInBag();
                   repeat || currentSequence.Tiles().size() >= kShortestWord) {
            // Short slips stay quiet; a real attempt that counts for nothing gets an answer.
            for (TileActive* t : currentSequence.Tiles()) t->Shake();
            gameController->OnWordRejected.Invoke(currentSequence, repeat);
        }
        currentSequence.Clear();
    } else {
        return;
    }
    gameController->OnChangesToSequence.Invoke(currentSequence);
}

bool GameGrid::IsWordCorrect() const {
    const std::string word = ToLowerUnicode(currentSequence.Word());
    for (const Sequence& s : gameController->CurrentLevel()->sequences)
        if (ToLowerUnicode(s.DefaultWord()) == word) return true;
    return false;
}

bool GameGrid::IsWordInWordBag() const {
    const std::string word = currentSequence.Word();
    const auto& bag = gameController->FoundWordBagWords();
    if (std::find(bag.begin(), bag.end(), word) != bag.end()) return false;
    return gameController->CurrentLevel()->AllWordTries().FindWord(std::string_view(word));
}

bool GameGrid::IsWordAlreadyInBag() const {
    const auto& bag = gameController->FoundWordBagWords();
    return std::find(bag.begin(), bag.end(), currentSequence.Word()) != bag.end();
}

void GameGrid::HintTile(TileActive* tileActive) {
    hintedTiles.push_back(tileActive);
    if (runHintEffect) return;
    runHintEffect = true;
    StartCoroutine(AnimateHintedTiles());
}

Task GameGrid::AnimateHintedTiles() {
    if (hintedTiles.empty()) co_return;
    while (runHintEffect) {
        for (const Sequence& s : gameController->CurrentLevel()->sequences) {
            std::vector<TileActive*> run;
            for (size_t i = 1; i < s.positions.size(); ++i) {
                TileActive* t = ActiveGrid(s.positions[i].x, s.positions[i].y);
                if (!t || !t->IsHinted()) break;
                run.push_back(t);
            }
            if (run.size() > 1)
                for (size_t i = 0; i < run.size(); ++i) run[i]->AnimateHintEffect(0.3f * static_cast<float>(i));
            co_await WaitForSeconds{2};
        }
        co_await WaitForSeconds{5};
    }
}

void GameGrid::TraceSequence(size_t index) {
    const Sequence& s = gameController->CurrentLevel()->sequences[index];
    for (const GridPosition& p : s.positions) {
        if (TileActive* t = ActiveGrid(p.x, p.y)) currentSequence.Add(t);
        gameController->OnChangesToSequence.Invoke(currentSequence);
    }
    HandleTouch(kProgramFinger, {}, TouchPhase::Ended);
}

void GameGrid::CheatMakeWord() {
    const auto& sequences = gameController->CurrentLevel()->sequences;
    std::vector<size_t> open;
    for (size_t i = 0; i < sequences.size(); ++i) {
        bool found = false;
        for (const WordSequence& w : gameController->FoundSequences())
            found = found || w.EqualsToSequence(sequences[i]);
        if (!found) open.push_back(i);
    }
    if (open.empty()) return;
    TraceSequence(open[static_cast<size_t>(Random::Range(0, static_cast<int32_t>(open.size())))]);
}

void GameGrid::FinishLevelAdAnimation() { StartCoroutine(AnimateFinishLevel(false)); }

void GameGrid::FinishLevelAdAnimationIncludeFinger() { StartCoroutine(AnimateFinishLevel(true)); }

Task GameGrid::AnimateFinishLevel(bool finger) {
    co_await WaitForSeconds{2};
    const size_t count = gameController->CurrentLevel()->sequences.size();
    for (size_t i = 0; i < count; ++i) {
        // The level may be left mid-recording (the controller then moves on to the next one).
        if (!gameController->CurrentLevel() || i >= gameController->CurrentLevel()->sequences.size()) co_return;
        // A word found before the recording started would be found a second time.
        bool found = false;
        for (const WordSequence& w : gameController->FoundSequences())
            found = found || w.EqualsToSequence(gameController->CurrentLevel()->sequences[i]);
        if (found) continue;
        if (finger && tutorialHelper) tutorialHelper->AnimateFingerSequenceForAd(i);
        co_await WaitForSeconds{0.15};
        const std::vector<GridPosition> positions = gameController->CurrentLevel()->sequences[i].positions;
        for (const GridPosition& p : positions) {
            TileActive* t = ActiveGrid(p.x, p.y);
            if (t) currentSequence.Add(t);
            gameController->OnChangesToSequence.Invoke(currentSequence);
            if (t) HandleTouch(kProgramFinger, t->Owner().WorldPosition(), TouchPhase::Moved);
            co_await WaitForSeconds{0.4};
        }
        HandleTouch(kProgramFinger, {}, TouchPhase::Ended);
        co_await WaitForSeconds{1.5};
    }
}

void GameGrid::FinishLevel() {
    const size_t n = gameController->CurrentLevel()->sequences.size();
    for (size_t i = 0; i < n; ++i) {
        bool found = false;
        for (const WordSequence& w : gameController->FoundSequences())
            found = found || w.EqualsToSequence(gameController->CurrentLevel()->sequences[i]);
        if (!found) TraceSequence(i);
    }
}

}  // namespace plimsy

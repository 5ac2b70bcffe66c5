// Runs one level on the game screen: picks the mode the previous screen asked for, lets it
// resume or choose the level, holds the words found during play, raises the board's events,
// decides completion and drives the end of the level into the next scene.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modes/GameMode.h"
#include "GameSceneContent.h"
#include "WordSequence.h"
#include "platform/Signal.h"
#include "runtime/Component.h"

namespace plimsy {

class BonusWordBag;
class GameTimer;
class Image;
class Text;

class GameController : public Component {
public:
    GameController() { SetWantsUpdate(false); }

    GameBoardSetup setup;
    std::vector<std::shared_ptr<GameMode>> gameModes;
    BonusWordBag* bonusWordBag = nullptr;
    Text* title = nullptr;
    Text* debugTitle = nullptr;
    // The level's timer, on the same object; null: a completed level reports no time.
    GameTimer* timer = nullptr;
    // The picture behind the board: the pack's own, else fallBackSprite. Null: none drawn here.
    Image* background = nullptr;
    std::string fallBackSprite;

    // The level's end waits while the brilliance counter animates. Empty: never animating.
    std::function<bool()> brillianceAnimating;
    // Offers the level-complete interstitial for the mode; answers whether one is now showing.
    // Empty: no adverts.
    std::function<bool(GameModeType)> tryShowInterstitial;
    std::function<bool()> interstitialVisible;

    LanguageCode selectedLanguage = LanguageCode::English;
    int32_t levelPackIndex = 0;
    bool LevelLoaded = false;

    Signal<const std::string&> OnWordBagFound;
    Signal<const WordSequence&> OnWordFound;
    Signal<const WordSequence&> OnChangesToSequence;
    // A lifted trace that counted for nothing: (the trace, whether it was a bonus word found before).
    Signal<const WordSequence&, bool> OnWordRejected;
    Signal<> OnLevelComplete;

    const std::vector<WordSequence>& FoundSequences() const { return foundSequences; }
    const std::vector<std::string>& FoundWordBagWords() const { return foundWordBagWords; }
    GameState& CurrentGameState() { return gameMode->CurrentGameState(); }
    GameMode::LevelPtr CurrentLevel() { return currentLevel_; }
    LevelPack* CurrentPack() { return gameMode ? gameMode->CurrentPack() : nullptr; }
    GameMode* GetGameMode() { return gameMode.get(); }
    GameModeType GetGameModeType() const { return gameMode ? gameMode->Type : GameModeType::Core; }
    DateTime DailyDate() const { return dailyDate_; }
    // Set once the end-of-level sequence has reached the hand-off (tests wait for it).
    bool HandedOff() const { return handedOff_; }
    // From the last word until the next scene takes over.
    bool Completing() const { return completing_; }

    void LoadLevel(GameState& gameState);
    bool IsLevelComplete() const;
    void CompletedLevel();
    void AddNewFoundWord(const WordSequence& sequence, bool updateState);
    void AddNewWordToWordbag(const std::string& newWord, bool silent);

protected:
    void Start() override;

private:
    Task StartSequence();
    Task LoadNext(bool packCompleted, int32_t nextPackId, GameMode::LevelPtr newLevel);
    Task AnimateLevelCompete(bool packCompleted);

    std::shared_ptr<GameMode> gameMode;
    GameMode::LevelPtr currentLevel_;
    std::vector<WordSequence> foundSequences;
    std::vector<std::string> foundWordBagWords;
    DateTime dailyDate_;
    bool completing_ = false;
    bool handedOff_ = false;
};

}  // namespace plimsy

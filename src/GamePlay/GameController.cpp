#include "GameController.h"

#include "BonusWordBag.h"
#include "GameTimer.h"
#include "state/DeviceKeyNames.h"
#include "modes/GameMethods.h"
#include "state/LanguageMethods.h"
#include "state/ServiceManager.h"
#include "state/UserMethods.h"
#include "platform/CrashReporter.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"
#include "runtime/SceneManager.h"
#include "runtime/Text.h"
#include "analytics/EventManager.h"

namespace plimsy {

void GameController::Start() { StartCoroutine(StartSequence()); }

Task GameController::StartSequence() {
    // The service manager "exists" once its start-up began; a board built without it (tests,
    // tools) goes ahead at once.
    while (!ServiceManager::Instance().InitOrder().empty() && !ServiceManager::Instance().Instantiated())
        co_await NextFrame{};

    GameModeType wanted = GameModeType::Core;
    dailyDate_ = DateTime::MinValue();
    int32_t eventIndex = 0;
    if (setup.readSceneParameters) {
        if (std::optional<SceneParameters> p = setup.readSceneParameters(); p && p->IsForGameScene()) {
            wanted = p->GetValue<GameModeType>(SceneParameters::GameModeKey);
            dailyDate_ = p->GetValue<DateTime>(SceneParameters::DailyDate);
            eventIndex = p->GetValue<int32_t>(SceneParameters::EventIndex);
        }
    }
    for (const auto& mode : gameModes)
        if (mode && mode->Type == wanted) gameMode = mode;
    if (!gameMode) {
        // A build without that mode still plays: the core mode is always there.
        CrashReporter::Report("No game mode of type " + std::to_string(static_cast<int>(wanted)));
        Log::Error("No game mode of type " + std::to_string(static_cast<int>(wanted)));
        for (const auto& mode : gameModes)
            if (mode && mode->Type == GameModeType::Core) gameMode = mode;
        if (!gameMode && !gameModes.empty()) gameMode = gameModes.front();
        if (!gameMode) co_return;
    }
    gameMode->Setup(GameModeParameters{dailyDate_, eventIndex});
    LoadLevel(gameMode->CurrentGameState());
    if (background) {
        LevelPack* pack = CurrentPack();
        background->SetSprite(pack && !pack->background.empty() ? pack->background : fallBackSprite);
    }
}

void GameController::LoadLevel(GameState& gameState) {
    selectedLanguage = LanguageMethods::SelectedLanguage();
    levelPackIndex = gameState.LevelPackIndex;
    currentLevel_ = gameMode->CurrentLevel();
    if (!currentLevel_) {
        Log::Error("No level to load");
        return;
    }
    currentLevel_->SetSelectedLanguage(selectedLanguage);
    const int32_t packId = CurrentPack() ? CurrentPack()->id : 0;
    const DateTime date = gameMode->Type == GameModeType::Daily ? dailyDate_ : DateTime::MinValue();
    if (currentLevel_->Id != gameState.LevelId) {
        // Progress recorded for another level (a stored id the data no longer holds) must not
        // show up as found words on the level chosen in its place.
        if (!gameState.WordsFound.empty() || !gameState.WordsInWordBag.empty() || !gameState.HintedTiles.empty())
            Log::Warning("State not matching current active level " + currentLevel_->name);
        gameState.WordsFound.clear();
        gameState.WordsInWordBag.clear();
        gameState.HintedTiles.clear();
        GameMethods::Instance().StartNewLevel(CurrentGameState(), gameMode->Type, packId, *currentLevel_, date);
    }
    IKeyValueStore& keys = DeviceKeys::Get();
    if (!DeviceKeyNames::TutorialFirstLevelTrack.IsDone(keys) && UserMethods::Instance().State().Version <= 9) {
        GameMethods::Instance().StartNewLevel(CurrentGameState(), gameMode->Type, packId, *currentLevel_,
                                              DateTime::MinValue());
        DeviceKeyNames::TutorialFirstLevelTrack.MarkDone(keys);
    }
    Handle<Text> titleHandle = title ? Handle<Text>(title) : Handle<Text>();
    gameMode->GetTitle([titleHandle](const std::string& text) {
        if (Text* t = titleHandle.Get()) t->SetText(text);
    });
    if (debugTitle) debugTitle->SetText(currentLevel_->name);
    LevelLoaded = true;
}

bool GameController::IsLevelComplete() const {
    if (!currentLevel_ || foundSequences.size() != currentLevel_->sequences.size()) return false;
    for (const Sequence& s : currentLevel_->sequences) {
        bool found = false;
        for (const WordSequence& w : foundSequences) found = found || w.Word() == s.DefaultWord();
        if (!found) return false;
    }
    return true;
}

void GameController::AddNewFoundWord(const WordSequence& sequence, bool updateState) {
    foundSequences.push_back(sequence);
    if (!updateState) return;
    GameMethods::Instance().NewWordFound(CurrentGameState(), sequence.Word());
    OnWordFound.Invoke(foundSequences.back());
}

void GameController::AddNewWordToWordbag(const std::string& newWord, bool silent) {
    foundWordBagWords.push_back(newWord);
    if (silent) return;
    OnWordBagFound.Invoke(newWord);
    GameMethods::Instance().NewWordBagFound(CurrentGameState(), newWord);
}

void GameController::CompletedLevel() {
    // A restored complete level and a last traced word must not both end the level.
    if (completing_ || !gameMode || !currentLevel_) return;
    completing_ = true;
    GetRuntime().SetRenderInterval(1);

    LevelPack* current = CurrentPack();
    const int32_t currentId = current ? current->id : 0;
    const bool currentSoon = current && current->comingSoonPack;
    const int32_t templates = current ? static_cast<int32_t>(current->packLevels.size()) : 0;
    int32_t nextPackId = currentId;
    if (levelPackIndex + 1 >= templates && !currentSoon) nextPackId += 1;
    LevelPack* pack = gameMode->GetPackWithPackId(nextPackId);
    const int32_t packId = pack ? pack->id : nextPackId;
    const bool packSoon = pack && pack->comingSoonPack;
    const bool packCompleted = currentId < packId;
    levelPackIndex = (packCompleted || packSoon) ? 0 : levelPackIndex + 1;
    if (!currentSoon && packSoon) CrashReporter::Report("Reached the last pack " + std::to_string(packId));
    GameMode::LevelPtr newLevel = gameMode->GetRandomLevel(pack ? pack->GetLevelTemplate(levelPackIndex) : nullptr);
    const int64_t timeSpent = timer ? timer->GetCurrentTimeSpent() : 0;
    gameMode->LevelComplete(CurrentGameState(), *currentLevel_, currentId, nextPackId, levelPackIndex, newLevel,
                            static_cast<double>(timeSpent) / DateTime::kTicksPerSecond);
    DeviceKeyNames::CompletedLevel.Set(DeviceKeys::Get(), GameMethods::Instance().CoreGameState().TotalLevelsPlayed);
    DeviceKeys::Get().Save();
    OnLevelComplete.Invoke();
    StartCoroutine(LoadNext(packCompleted, packId, newLevel));
}

Task GameController::LoadNext(bool packCompleted, int32_t nextPackId, GameMode::LevelPtr newLevel) {
    co_await WaitForSeconds{0.1};
    Runtime& rt = GetRuntime();
    SceneLoadOperation load;
    if (setup.loadNextScene) {
        const bool main = gameMode->ShouldShowMainScene(packCompleted);
        load = rt.Scenes().LoadSceneAsync(main ? SceneUtils::MainScene : SceneUtils::GameScene);
        load.SetAllowSceneActivation(false);
    }
    while (brillianceAnimating && brillianceAnimating()) co_await NextFrame{};
    co_await AnimateLevelCompete(packCompleted);
    if (setup.levelCompleteAnimationsDone) {
        while (!setup.levelCompleteAnimationsDone()) co_await NextFrame{};
    }
    std::shared_ptr<const Picture> picture = rt.CaptureFrame();
    if (tryShowInterstitial && tryShowInterstitial(gameMode->Type)) {
        co_await WaitForSeconds{0.1};
        while (interstitialVisible && interstitialVisible()) co_await NextFrame{};
    }

    SceneParameters::Parameters parameters = gameMode->GetSceneParameters();
    parameters[std::string(SceneParameters::ImageTexture)] = picture;
    if (setup.placeSceneParameters) setup.placeSceneParameters(std::move(parameters));
    if (packCompleted) EventManager::EventPackCompleted(nextPackId);
    if (newLevel) {
        const DateTime date = gameMode->Type == GameModeType::Daily ? dailyDate_ : DateTime::MinValue();
        EventManager::EventLevelStart(*newLevel, CurrentGameState(), LanguageName(selectedLanguage), gameMode->Type,
                                      date);
    }
    handedOff_ = true;
    if (setup.loadNextScene) load.SetAllowSceneActivation(true);
}

Task GameController::AnimateLevelCompete(bool packCompleted) {
    if (foundWordBagWords.empty()) co_await WaitForSeconds{0.3};
    if (bonusWordBag) co_await bonusWordBag->AnimateGemToTopbar();
    co_await WaitForSeconds{0.2};
    if (setup.showLevelComplete) {
        setup.showLevelComplete(packCompleted, CurrentPack() ? CurrentPack()->id : 0, levelPackIndex);
        co_await WaitForSeconds{0.4};
    } else {
        Log::Info("Level complete popup not available; going on to the next level");
        co_await WaitForSeconds{setup.nextLevelDelaySeconds};
    }
}

}  // namespace plimsy

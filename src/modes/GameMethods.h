// The single writer of play progress in the player record, for every mode: levels started and
// completed, words and bonus words found, hints, daily challenge days and rewards, brilliance.
// Saves go through UserMethods.
#pragma once

#include <cstdint>
#include <string>

#include "state/GameState.h"
#include "LevelGeneration/LevelDefinition.h"
#include "LevelGeneration/Tile.h"
#include "LevelGeneration/Types.h"
#include "platform/DateTime.h"
#include "platform/Signal.h"

namespace plimsy {

class GameMethods {
public:
    static constexpr int32_t DAILY_CHALLENGE_LEVELS = 3;

    // One per game session, made on first use; reach it through Instance().
    GameMethods() = default;
    static GameMethods& Instance();
    ~GameMethods() { clearedConnection_.Disconnect(); }

    // Makes sure the core progress exists; also runs again whenever the player record is
    // replaced by a new one.
    void Init();
    bool Instantiated() const { return instantiated_; }

    // Set once a level of that mode is completed; never cleared while the process runs.
    bool CompletedCoreLevel = false;
    bool CompletedDailyLevel = false;

    // The core mode's progress in the player record, created there first when missing.
    GameState& CoreGameState();

    void StartNewLevel(GameState& gameState, GameModeType gameModeType, int32_t packId, const LevelDefinition& level,
                       DateTime dailyDate);
    void NewWordFound(GameState& gameState, const std::string& word);
    void NewWordBagFound(GameState& gameState, const std::string& word);
    void HintActivated(GameState& gameState, const LevelDefinition& level, GameModeType gameModeType, const Tile& tile);
    // Records levelId as played in packId; a negative id does nothing. Does not save.
    void UpdatePlayedLevels(GameState& state, int32_t packId, int32_t levelId);
    // Does not save.
    void StartNewDailyChallenge(DateTime dateTime);
    // Does not save.
    void DailyChallengeClaimReward(DateTime dateTime, int32_t rewardClaimed);
    // The shortest word of level (in the selected language) not yet found in the core
    // progress, earliest on ties; empty when every word is found.
    std::string GetNotFoundWord(const LevelDefinition& level);
    // Does not save.
    void UpdateBrilliance(int32_t increaseBy);

private:
    bool instantiated_ = false;
    Connection clearedConnection_;
};

}  // namespace plimsy

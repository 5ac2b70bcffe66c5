#include "GameMethods.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "state/DateKey.h"
#include "state/LanguageMethods.h"
#include "ModeAnalytics.h"
#include "state/ServiceManager.h"
#include "LevelGeneration/Text.h"
#include "state/UserMethods.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

void UpdateLongestWord(UserState& user, const std::string& word) {
    if (!user.LongestWord || user.LongestWord->empty() || CharCount(*user.LongestWord) < CharCount(word))
        user.LongestWord = word;
}

std::string_view SelectedLanguageName() { return LanguageName(LanguageMethods::SelectedLanguage()); }

}  // namespace

GameMethods& GameMethods::Instance() { return GameSession::Current().Get<GameMethods>(); }

void GameMethods::Init() {
    CoreGameState();
    if (!clearedConnection_.Connected()) {
        clearedConnection_ = UserMethods::Instance().OnUserStateCleared.Connect([this] { Init(); });
    }
    instantiated_ = true;
}

GameState& GameMethods::CoreGameState() {
    UserState& user = UserMethods::Instance().State();
    if (!user.CoreGameState) user.CoreGameState = GameState{};
    return *user.CoreGameState;
}

void GameMethods::StartNewLevel(GameState& gameState, GameModeType gameModeType, int32_t packId,
                                const LevelDefinition& level, DateTime dailyDate) {
    gameState.LevelId = level.Id;
    gameState.PackId = packId;
    if (gameModeType == GameModeType::Core) UpdatePlayedLevels(gameState, packId, level.Id);
    UserMethods::Instance().UpdateUserState(false);
    if (auto& report = ModeAnalytics::Hooks().EventLevelStart)
        report(level, gameState, SelectedLanguageName(), gameModeType, dailyDate);
}

void GameMethods::NewWordFound(GameState& gameState, const std::string& word) {
    UserMethods& users = UserMethods::Instance();
    UserState& user = users.State();
    gameState.WordsFound.push_back(word);
    user.WordsPlayed += 1;
    user.TilesPlayed += static_cast<int32_t>(CharCount(word));  // one tile per letter, not per byte
    UpdateLongestWord(user, word);
    users.Local().AddBlacklistWord(word);
    users.UpdateUserState(false);
    users.UpdateLocalUserState();
}

void GameMethods::NewWordBagFound(GameState& gameState, const std::string& word) {
    UserMethods& users = UserMethods::Instance();
    UserState& user = users.State();
    gameState.WordsInWordBag.push_back(word);
    user.WordsPlayed += 1;
    UpdateLongestWord(user, word);
    users.UpdateUserState(false);
}

void GameMethods::HintActivated(GameState& gameState, const LevelDefinition& level, GameModeType gameModeType,
                                const Tile& tile) {
    UserMethods& users = UserMethods::Instance();
    const auto hintedBefore = static_cast<int32_t>(gameState.HintedTiles.size());
    gameState.HintedTiles.push_back(tile);
    if (!tile.StartTile) {
        users.UpdateUserState(false);
        return;
    }
    users.State().HintsUsed += 1;
    users.UpdateUserState(false);
    if (auto& report = ModeAnalytics::Hooks().ActivateHint)
        report(level, gameModeType, gameState.TotalLevelsPlayed, SelectedLanguageName(), hintedBefore, tile);
}

void GameMethods::UpdatePlayedLevels(GameState& state, int32_t packId, int32_t levelId) {
    if (packId < 0 || levelId < 0) return;
    // The list's own add rule: a repeat of the last id is ignored, an earlier one is appended
    // again and reported.
    state.CompletedLevels[PackKey(packId)].Add(levelId);
}

void GameMethods::StartNewDailyChallenge(DateTime dateTime) {
    UserMethods::Instance().State().DailyGameStates.try_emplace(DateKey(dateTime));
}

void GameMethods::DailyChallengeClaimReward(DateTime dateTime, int32_t rewardClaimed) {
    UserMethods::Instance().State().DailyClaimedRewards[MonthKey(dateTime)] = rewardClaimed;
}

std::string GameMethods::GetNotFoundWord(const LevelDefinition& level) {
    const LanguageCode code = LanguageMethods::SelectedLanguage();
    const std::vector<std::string>& found = CoreGameState().WordsFound;
    std::vector<std::string> missing;
    for (const Sequence& sequence : level.sequences) {
        const std::string& word = sequence.GetWord(code);
        if (std::find(found.begin(), found.end(), word) == found.end()) missing.push_back(word);
    }
    std::stable_sort(missing.begin(), missing.end(),
                     [](const std::string& a, const std::string& b) { return CharCount(a) < CharCount(b); });
    return missing.empty() ? std::string() : missing.front();
}

void GameMethods::UpdateBrilliance(int32_t increaseBy) {
    UserState& user = UserMethods::Instance().State();
    user.TotalBrilliance += increaseBy;
    user.BrillianceEachDate[DateKey(Clock::Now())] += increaseBy;
}

}  // namespace plimsy

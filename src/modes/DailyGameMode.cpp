#include "modes/DailyGameMode.h"

#include <algorithm>
#include <string_view>

#include "LevelGeneration/catalogue/GameModeData.h"
#include "modes/DailyProgress.h"
#include "modes/GameMethods.h"
#include "modes/ModeAnalytics.h"
#include "state/DateKey.h"
#include "state/LanguageMethods.h"
#include "state/UserMethods.h"

namespace plimsy {
namespace {

// FNV-1a: the same on every device and build, unlike std::hash.
uint64_t StableHash(std::string_view text) {
    uint64_t h = 1469598103934665603ull;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

DailyLevelSize DailySizeOfWidth(int32_t width) {
    if (width <= 3) return DailyLevelSize::Small;
    if (width <= 5) return DailyLevelSize::Medium;
    return DailyLevelSize::Big;
}

DailyGameMode::DailyGameMode(const GameModeData& data) : GameMode(data) {
    Type = GameModeType::Daily;
    if (data.dailyMonthImages) dailyMonthImages = *data.dailyMonthImages;
}

LevelPack* DailyGameMode::CurrentPack() { return GetPackWithPackId(0); }

GameState& DailyGameMode::CurrentGameState() {
    UserState& user = UserMethods::Instance().State();
    if (GameState* state = user.GetDailyState(dailyDate)) return *state;
    GameMethods::Instance().StartNewDailyChallenge(dailyDate);
    return *user.GetDailyState(dailyDate);
}

void DailyGameMode::Setup(const GameModeParameters& parameters) {
    currentPack = nullptr;
    currentLevel = nullptr;
    dailyDate = parameters.DailyDate;
}

LevelPack* DailyGameMode::GetPackWithPackId(int32_t packId) {
    // Past the day's pack the day is over, which is no end of the data worth a warning.
    auto& comingSoon = packBundle.comingSoonPack.packs;
    LevelPack* pack = packId > 0 && !comingSoon.empty() ? &comingSoon.front() : GameMode::GetPackWithPackId(packId);
    // The month shown is today's, also for a past day being played.
    if (pack)
        if (const DailyMonthData* month = GetImagesForMonth(Clock::Now().Month())) pack->packVisuals = month->visuals;
    return pack;
}

GameMode::LevelPtr DailyGameMode::GetLevel(int32_t levelIndex) {
    if (CurrentGameState().LevelId <= 0) {
        LevelPack* pack = CurrentPack();
        return GetRandomLevel(pack ? pack->GetLevelTemplate(levelIndex) : nullptr);
    }
    return GetLevelWithId(CurrentGameState().LevelId);
}

GameMode::LevelPtr DailyGameMode::GetDailyChallengeLevel(const LevelTemplate* levelTemplate, DateTime date) const {
    if (!levelTemplate || !typeLevels) return nullptr;
    const DailyLevelSize size = DailySizeOfWidth(levelTemplate->boardSize.x);
    const std::string day = DateKey(date);
    for (size_t i = 0; i < typeLevels->Count(); ++i) {
        const LevelEntry& e = typeLevels->Entry(i);
        if (!e.dailyDate.empty() && e.dailySize == size && e.dailyDate == day) return typeLevels->Load(i);
    }
    return nullptr;
}

GameMode::LevelPtr DailyGameMode::GetSeededLevel(const LevelTemplate& levelTemplate, DateTime date) const {
    const int32_t width = levelTemplate.boardSize.x;
    const int32_t height = levelTemplate.boardSize.y;
    // The player's own history must not change the pick: nothing played is left out.
    std::vector<LevelCandidate> candidates = GetLevels(width, height, levelTemplate.difficulty,
                                                       levelTemplate.NounSet2Levels);
    if (candidates.empty())
        for (Difficulty d : {Difficulty::Easy, Difficulty::Medium, Difficulty::Hard}) {
            auto more = GetLevels(width, height, d, levelTemplate.NounSet2Levels);
            candidates.insert(candidates.end(), more.begin(), more.end());
        }
    if (candidates.empty()) return nullptr;
    const std::string seed = DateKey(date) + "/" + std::to_string(static_cast<int>(DailySizeOfWidth(width)));
    return candidates[StableHash(seed) % candidates.size()].Load();
}

GameMode::LevelPtr DailyGameMode::GetRandomLevel(LevelTemplate* levelTemplate) {
    if (LevelPtr level = GetDailyChallengeLevel(levelTemplate, dailyDate)) return level;
    if (levelTemplate)
        if (LevelPtr level = GetSeededLevel(*levelTemplate, dailyDate)) return level;
    return GameMode::GetRandomLevel(levelTemplate);
}

void DailyGameMode::LevelComplete(GameState& gameState, const LevelDefinition& completedLevel, int32_t,
                                  int32_t newPackId, int32_t levelPackIndex, const LevelPtr& newLevel,
                                  double timeSpentSeconds) {
    if (auto& report = ModeAnalytics::Hooks().EventLevelEnd)
        report(completedLevel, timeSpentSeconds, gameState, LanguageName(LanguageMethods::SelectedLanguage()), Type,
               dailyDate);

    UserMethods& users = UserMethods::Instance();
    UserState& user = users.State();
    user.LevelsCompleted += 1;
    gameState.TotalLevelsPlayed += 1;
    // Only a start tile is a hint of its own; the tiles after it belong to the same hint.
    gameState.DailyHints += static_cast<int32_t>(std::count_if(gameState.HintedTiles.begin(),
                                                               gameState.HintedTiles.end(),
                                                               [](const Tile& t) { return t.StartTile; }));
    if (timeSpentSeconds > 0) gameState.DailySeconds += timeSpentSeconds;
    gameState.WordsFound.clear();
    gameState.WordsInWordBag.clear();
    gameState.HintedTiles.clear();
    gameState.LevelPackIndex = levelPackIndex;
    gameState.LevelId = newLevel ? newLevel->Id : 0;
    gameState.PackId = newPackId;

    user.DailyChallengesCompleted += 1;
    GameMethods::Instance().CompletedDailyLevel = true;
    gameState.LevelsToAnimate.push_back(gameState.TotalLevelsPlayed);

    DailyProgress::CountWin(user, Clock::UtcNow());

    users.Local().AddFinishTime(timeSpentSeconds);
    users.UpdateUserState(true);
    users.UpdateLocalUserState();
}

void DailyGameMode::GetTitle(TextCallback onComplete) {
    const int32_t number = CurrentGameState().LevelPackIndex + 1;
    if (localizer) {
        localizer(title, number, std::move(onComplete));
    } else if (onComplete) {
        onComplete(std::to_string(number));
    }
}

bool DailyGameMode::ShouldShowMainScene(bool packCompleted) { return packCompleted; }

SceneParameters::Parameters DailyGameMode::GetSceneParameters() {
    SceneParameters::Parameters out = GameMode::GetSceneParameters();
    out.emplace(SceneParameters::DailyDate, dailyDate);
    return out;
}

}  // namespace plimsy

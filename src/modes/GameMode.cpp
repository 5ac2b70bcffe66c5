#include "GameMode.h"

#include <algorithm>
#include <set>

#include "GameMethods.h"
#include "LevelGeneration/catalogue/GameModeData.h"
#include "state/LanguageMethods.h"
#include "ModeAnalytics.h"
#include "state/RemoteConfigs.h"
#include "state/UserMethods.h"
#include "LevelGeneration/catalogue/LevelSelectHelper.h"
#include "platform/CrashReporter.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace plimsy {
namespace {

std::string SizeText(std::string_view what, int32_t width, int32_t height) {
    return std::string(what) + " - width:" + std::to_string(width) + " height: " + std::to_string(height);
}

void ReportError(const std::string& text) {
    CrashReporter::Report(text);
    Log::Error(text);
}

}  // namespace

GameMode::GameMode(const GameModeData& data) : Type(data.Type), packBundle(data.packBundle), title(data.title) {
    std::vector<std::pair<const LevelStore*, std::shared_ptr<LevelSource>>> made;
    auto sourceOf = [&made](const std::shared_ptr<const LevelStore>& store) {
        for (auto& [key, source] : made)
            if (key == store.get()) return source;
        auto source = LevelSource::FromStore(store);
        made.emplace_back(store.get(), source);
        return source;
    };
    typeLevels = sourceOf(data.typeLevels);
    for (const auto& store : data.allLevels) allLevels.push_back(sourceOf(store));
}

GameState& GameMode::CurrentGameState() { return GameMethods::Instance().CoreGameState(); }

LevelPack* GameMode::CurrentPack() {
    if (!currentPack) currentPack = GetPackWithPackId(CurrentGameState().PackId);
    return currentPack;
}

GameMode::LevelPtr GameMode::CurrentLevel() {
    if (!currentLevel) currentLevel = GetLevel(CurrentGameState().LevelPackIndex);
    return currentLevel;
}

void GameMode::Setup(const GameModeParameters&) {
    currentPack = GetPackWithPackId(GameMethods::Instance().CoreGameState().PackId);
    currentLevel = GetLevel(CurrentGameState().LevelPackIndex);
}

LevelPack* GameMode::GetPackWithPackId(int32_t packId) {
    LevelPack* found = nullptr;
    int32_t count = 0;
    for (PackCollection& collection : packBundle.allGamePacks) {
        for (LevelPack& pack : collection.packs) {
            if (pack.id == packId) found = &pack;
            ++count;
        }
    }
    if (packId < count) return found;
    Log::Warning("Reached to the end!");
    auto& comingSoon = packBundle.comingSoonPack.packs;
    return comingSoon.empty() ? nullptr : &comingSoon.front();
}

GameMode::LevelPtr GameMode::GetLevel(int32_t levelIndex) {
    if (CurrentGameState().LevelId <= 0)
        return GetRandomLevel(currentPack ? currentPack->GetLevelTemplate(levelIndex) : nullptr);
    return GetLevelWithId(CurrentGameState().LevelId);
}

GameMode::LevelPtr GameMode::GetLevelWithId(int32_t lvlId) {
    size_t index = 0;
    if (typeLevels && typeLevels->Find(lvlId, &index)) {
        if (LevelPtr level = typeLevels->Load(index)) return level;
    }
    return RandomOf(AllLevelCandidates());
}

std::vector<LevelCandidate> GameMode::AllLevelCandidates() const {
    std::vector<LevelCandidate> all;
    for (const auto& source : allLevels) {
        if (!source) continue;
        for (size_t i = 0; i < source->Count(); ++i) all.push_back({source.get(), i});
    }
    return all;
}

GameMode::LevelPtr GameMode::RandomOf(const std::vector<LevelCandidate>& candidates) const {
    if (candidates.empty()) return nullptr;
    const auto pick = static_cast<size_t>(Random::Range(0, static_cast<int32_t>(candidates.size())));
    return candidates[pick].Load();
}

std::vector<LevelCandidate> GameMode::GetLevels(int32_t width, int32_t height, Difficulty difficulty,
                                                bool canUseSet2) const {
    std::vector<LevelCandidate> out;
    if (!typeLevels) return out;
    for (size_t i = 0; i < typeLevels->Count(); ++i) {
        const LevelEntry& e = typeLevels->Entry(i);
        if (!e.useAsRandomLevel || e.width != width || e.height != height || e.difficulty != difficulty) continue;
        if (e.nounSetUsed > 0 && !canUseSet2) continue;
        out.push_back({typeLevels.get(), i});
    }
    return out;
}

void GameMode::GetFallBackLevels(const LevelTemplate& levelTemplate, std::vector<LevelCandidate>& selectFrom,
                                 Difficulty selectedDifficulty) {
    const int32_t width = levelTemplate.boardSize.x;
    const int32_t height = levelTemplate.boardSize.y;
    const bool set2 = levelTemplate.NounSet2Levels;
    for (Difficulty d : {Difficulty::Easy, Difficulty::Medium, Difficulty::Hard}) {
        auto more = GetLevels(width, height, d, set2);
        selectFrom.insert(selectFrom.end(), more.begin(), more.end());
    }
    Log::Error(SizeText("No levels to select from", width, height) +
               std::string(DifficultyName(levelTemplate.difficulty)));
    if (!selectFrom.empty()) return;
    for (auto more : {GetLevels(width, height - 1, selectedDifficulty, set2),
                      GetLevels(width - 1, height - 1, selectedDifficulty, set2)})
        selectFrom.insert(selectFrom.end(), more.begin(), more.end());
    Log::Warning(SizeText("No levels to select from 2", width, height));
}

std::optional<std::vector<int32_t>> GameMode::GetLevelBlockList() const { return RemoteConfigs::BlockedLevelIds(); }

GameMode::LevelPtr GameMode::GetRandomLevel(LevelTemplate* levelTemplate) {
    LevelTemplate standIn;
    if (!levelTemplate) {
        standIn.difficulty = Difficulty::Medium;
        standIn.boardSize = {5, 5};
        levelTemplate = &standIn;
        ReportError(SizeText("No levels to select from", 5, 5));
    }

    const LanguageCode language = LanguageMethods::SelectedLanguage();
    if (levelTemplate->EnableLevelOverrides) {
        for (const OverrideLanguageLevels& entry : levelTemplate->overrideLevels) {
            if (entry.allLanguages || (entry.code == language && entry.level)) {
                if (entry.level) return entry.level;
            }
        }
    }

    const Difficulty difficulty = levelTemplate->RandomDifficulty ? LevelSelectHelper::GetRandomDifficulty()
                                                                  : levelTemplate->difficulty;
    if (levelTemplate->RandomSize) levelTemplate->boardSize = LevelSelectHelper::GetRandomBoardSize(*levelTemplate);
    const int32_t width = levelTemplate->boardSize.x;
    const int32_t height = levelTemplate->boardSize.y;

    std::vector<LevelCandidate> candidates = GetLevels(width, height, difficulty, levelTemplate->NounSet2Levels);
    if (candidates.empty()) GetFallBackLevels(*levelTemplate, candidates, difficulty);
    if (candidates.empty()) {
        candidates = AllLevelCandidates();
        ReportError(SizeText("No levels to select from", width, height));
        return RandomOf(candidates);
    }

    // Whatever the mode, the core record decides what was already played.
    std::set<int32_t> played;
    for (const auto& [pack, levels] : GameMethods::Instance().CoreGameState().CompletedLevels)
        played.insert(levels.levels.begin(), levels.levels.end());
    std::vector<LevelCandidate> copy;
    for (const LevelCandidate& c : candidates)
        if (!played.count(c.Entry().Id)) copy.push_back(c);

    if (copy.empty()) {
        const std::string text = SizeText("No levels to select from all already played", width, height);
        CrashReporter::Report(text);
        Log::Error(text + " " + std::string(DifficultyName(difficulty)));
        return RandomOf(candidates);
    }

    if (auto blocked = GetLevelBlockList()) {
        const std::set<int32_t> ids(blocked->begin(), blocked->end());
        auto isBlocked = [&ids](const LevelCandidate& c) { return ids.count(c.Entry().Id) > 0; };
        std::vector<LevelCandidate> kept;
        std::copy_if(copy.begin(), copy.end(), std::back_inserter(kept),
                     [&](const LevelCandidate& c) { return !isBlocked(c); });
        if (kept.empty()) {
            // Blocked levels are pulled for a reason, so a played but unblocked level comes first.
            ReportError(SizeText("No levels to select from block list blocking", width, height));
            std::vector<LevelCandidate> unblocked;
            std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(unblocked),
                         [&](const LevelCandidate& c) { return !isBlocked(c); });
            return RandomOf(unblocked.empty() ? candidates : unblocked);
        }
        copy = std::move(kept);
    }

    const std::vector<std::string>& blackList = UserMethods::Instance().Local().BlacklistWords;
    const auto pick = static_cast<size_t>(Random::Range(0, static_cast<int32_t>(copy.size())));
    const LevelCandidate picked = copy[pick];
    if (!picked.Entry().IncludesAnyWord(language, blackList)) return picked.Load();

    std::vector<LevelCandidate> fresh;
    for (const LevelCandidate& c : copy)
        if (!c.Entry().IncludesAnyWord(language, blackList)) fresh.push_back(c);
    if (!fresh.empty()) return RandomOf(fresh);
    ReportError(SizeText("No levels to select from black list words blocking", width, height));
    return picked.Load();
}

void GameMode::LevelComplete(GameState& gameState, const LevelDefinition& completedLevel, int32_t completedPackId,
                             int32_t newPackId, int32_t levelPackIndex, const LevelPtr& newLevel,
                             double timeSpentSeconds) {
    // Reported before any change, so the report sees the finished level's words and hints.
    if (auto& report = ModeAnalytics::Hooks().EventLevelEnd)
        report(completedLevel, timeSpentSeconds, gameState, LanguageName(LanguageMethods::SelectedLanguage()), Type,
               DateTime::MinValue());

    UserMethods& users = UserMethods::Instance();
    users.State().LevelsCompleted += 1;
    gameState.TotalLevelsPlayed += 1;
    gameState.WordsFound.clear();
    gameState.WordsInWordBag.clear();
    gameState.HintedTiles.clear();
    gameState.LevelPackIndex = levelPackIndex;
    // Without a next level the next start chooses one.
    gameState.LevelId = newLevel ? newLevel->Id : 0;
    gameState.PackId = newPackId;

    GameMethods& game = GameMethods::Instance();
    game.CompletedCoreLevel = true;
    game.UpdatePlayedLevels(gameState, completedPackId, completedLevel.Id);

    users.Local().AddFinishTime(timeSpentSeconds);

    users.UpdateUserState(true);
    users.UpdateLocalUserState();
}

void GameMode::GetTitle(TextCallback onComplete) {
    // The core title counts every level played, so it keeps counting across packs.
    const int32_t number = CurrentGameState().TotalLevelsPlayed + 1;
    if (localizer) {
        localizer(title, number, std::move(onComplete));
    } else if (onComplete) {
        onComplete(std::to_string(number));
    }
}

bool GameMode::ShouldShowMainScene(bool packCompleted) {
    return packCompleted && CurrentGameState().LevelPackIndex > 0;
}

SceneParameters::Parameters GameMode::GetSceneParameters() {
    SceneParameters::Parameters out;
    out.emplace(SceneParameters::GameModeKey, Type);
    out.emplace(SceneParameters::ShowBlackFade, fullScreenAdVisible ? fullScreenAdVisible() : false);
    out.emplace(SceneParameters::PreviousSceneKey, Scenes::GameScene);
    return out;
}

}  // namespace plimsy

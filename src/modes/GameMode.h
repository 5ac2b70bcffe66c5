// A way of playing: which level the board shows, where progress is kept, what completing a
// level does to the player record, and which scene comes next. This class is the core mode
// (packs of levels along the map); the daily and event modes derive from it.
//
// Levels are handed out as shared records: an override level is the catalogue's own record, a
// chosen level the source's cached one. An empty pointer stands for "no pack" / "no level" and
// only appears when the game data hold no levels at all.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameModeParameters.h"
#include "LevelGeneration/catalogue/GamePackBundle.h"
#include "state/GameState.h"
#include "LevelGeneration/LevelDefinition.h"
#include "LevelSource.h"
#include "LevelGeneration/catalogue/LocalizedTextRef.h"
#include "SceneParameters.h"
#include "LevelGeneration/Types.h"

namespace plimsy {

struct GameModeData;

// One level of a source, before its full record is read.
struct LevelCandidate {
    const LevelSource* source = nullptr;
    size_t index = 0;

    const LevelEntry& Entry() const { return source->Entry(index); }
    std::shared_ptr<LevelDefinition> Load() const { return source->Load(index); }
};

class GameMode {
public:
    using LevelPtr = std::shared_ptr<LevelDefinition>;
    using TextCallback = std::function<void(const std::string&)>;
    // Asks the localisation tables for entry with one numeric argument; onText receives every
    // text produced (again when the language changes).
    using TitleLocalizer = std::function<void(const LocalizedTextRef& entry, int32_t argument, TextCallback onText)>;

    GameModeType Type = GameModeType::Core;
    GamePackBundle packBundle;
    LocalizedTextRef title;
    std::vector<std::shared_ptr<LevelSource>> allLevels;
    std::shared_ptr<LevelSource> typeLevels;

    // Plugged in by the shell: the localisation lookup, and whether a full-screen advert is
    // showing. Without a localizer the title is the bare number.
    TitleLocalizer localizer;
    std::function<bool()> fullScreenAdVisible;

    GameMode() = default;
    // The shipped asset; sources that share a level store share one LevelSource.
    explicit GameMode(const GameModeData& data);
    GameMode(const GameMode&) = delete;
    GameMode& operator=(const GameMode&) = delete;
    virtual ~GameMode() = default;

    virtual LevelPack* CurrentPack();
    virtual GameState& CurrentGameState();
    virtual LevelPtr CurrentLevel();
    virtual void Setup(const GameModeParameters& parameters);
    // The pack with that id; the coming-soon pack past the last pack ("Reached to the end!").
    virtual LevelPack* GetPackWithPackId(int32_t packId);
    // The level in progress when the progress names one, else one chosen from the template at
    // levelIndex of the current pack.
    virtual LevelPtr GetLevel(int32_t levelIndex);
    virtual void LevelComplete(GameState& gameState, const LevelDefinition& completedLevel, int32_t completedPackId,
                               int32_t newPackId, int32_t levelPackIndex, const LevelPtr& newLevel,
                               double timeSpentSeconds);
    virtual void GetTitle(TextCallback onComplete);
    virtual bool ShouldShowMainScene(bool packCompleted);
    virtual SceneParameters::Parameters GetSceneParameters();
    // Chooses a level for the template (none: a Medium 5 x 5 stand-in); every empty case is
    // reported and still answers a level while the game data hold any.
    virtual LevelPtr GetRandomLevel(LevelTemplate* levelTemplate);

    GamePackBundle& GetGamePackBundle() { return packBundle; }
    // The level of typeLevels with that id, or a random level of allLevels.
    LevelPtr GetLevelWithId(int32_t lvlId);
    // Appends the other difficulties of the size, then one row and one column smaller.
    void GetFallBackLevels(const LevelTemplate& levelTemplate, std::vector<LevelCandidate>& selectFrom,
                           Difficulty selectedDifficulty);
    std::vector<LevelCandidate> GetLevels(int32_t width, int32_t height, Difficulty difficulty, bool canUseSet2) const;
    // The remote block list's level ids; none when it is unset.
    std::optional<std::vector<int32_t>> GetLevelBlockList() const;

protected:
    LevelPtr RandomOf(const std::vector<LevelCandidate>& candidates) const;
    std::vector<LevelCandidate> AllLevelCandidates() const;

    LevelPack* currentPack = nullptr;
    LevelPtr currentLevel;
};

}  // namespace plimsy

// The daily challenge: a mode bound to one day, whose pack (id 0) holds the day's three level
// templates. A day shows its dated level of each size class; a day without one (past the
// shipped dates) shows a level drawn from the template's size by the date alone, so every
// player meets the same three levels that day. Progress is the day's own record, and the day
// is fixed when the scene starts: a level finished after midnight still counts for its day.
#pragma once

#include <cstdint>
#include <string>

#include "LevelGeneration/catalogue/DailyCalendarData.h"
#include "modes/GameMode.h"

namespace plimsy {

class DailyGameMode : public GameMode {
public:
    DailyCalendarData dailyMonthImages;

    DailyGameMode() { Type = GameModeType::Daily; }
    explicit DailyGameMode(const GameModeData& data);

    LevelPack* CurrentPack() override;
    // The day's record, created when a hand-off reaches a day nobody started.
    GameState& CurrentGameState() override;
    void Setup(const GameModeParameters& parameters) override;
    LevelPack* GetPackWithPackId(int32_t packId) override;
    LevelPtr GetLevel(int32_t levelIndex) override;
    void LevelComplete(GameState& gameState, const LevelDefinition& completedLevel, int32_t completedPackId,
                       int32_t newPackId, int32_t levelPackIndex, const LevelPtr& newLevel,
                       double timeSpentSeconds) override;
    void GetTitle(TextCallback onComplete) override;
    bool ShouldShowMainScene(bool packCompleted) override;
    SceneParameters::Parameters GetSceneParameters() override;
    LevelPtr GetRandomLevel(LevelTemplate* levelTemplate) override;

    DateTime DailyDate() const { return dailyDate; }
    void SetDailyDate(DateTime date) { dailyDate = date; }
    // The month's entry, else the first; null only without entries.
    const DailyMonthData* GetImagesForMonth(int32_t month) const { return dailyMonthImages.GetImagesForMonth(month); }
    // The level dated on date's day with the template's size class; none without one.
    LevelPtr GetDailyChallengeLevel(const LevelTemplate* levelTemplate, DateTime date) const;
    // A level of the template's size chosen by the date only; none when the size has none.
    LevelPtr GetSeededLevel(const LevelTemplate& levelTemplate, DateTime date) const;

private:
    DateTime dailyDate;
};

// Small up to 3 tiles wide, Medium at 4 and 5, Big from 6.
DailyLevelSize DailySizeOfWidth(int32_t width);

}  // namespace plimsy

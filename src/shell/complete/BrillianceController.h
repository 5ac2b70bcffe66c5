// Adds a completed level's brilliance to the player record and knows whether this level carried
// today's brilliance over the daily goal. One per game scene; the scene is rebuilt per level,
// so the counts below always describe the level being played.
#pragma once

#include <cstdint>

#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/Object.h"

namespace plimsy {

class BrillianceIndicator;
class GameController;
class GameObject;

class BrillianceController : public Component {
  public:
    static constexpr int32_t BrillianceDailyMax = 1000;

    BrillianceController() { SetWantsUpdate(false); }

    // The controller with its in-level indicator (hidden above the screen) under parent.
    static BrillianceController* Create(GameObject& parent, GameController* gameController);

    // Brilliance of a level with these counts, at the given rates.
    static int32_t LevelBrilliance(int32_t sequences, int32_t bonusWords, int32_t perSequence = 90,
                                   int32_t perBonusWord = 2);

    Handle<GameObject> brillianceIndicator;
    Handle<BrillianceIndicator> brilliance;
    Handle<GameController> gameController;
    int32_t wordSequenceAmount = 90;
    int32_t bonusWordsAmount = 2;

    bool IsAnimating() const { return isAnimating_; }
    int32_t CollectedThisLevel() const { return collectedThisLevel_; }
    int32_t CollectedTodayBrilliance() const { return collectedTodayBrilliance_; }

    void OnLevelComplete();
    bool IsGoalCompleted() const;
    void AnimateProgress();

    // For screens built without a level (tests, previews): today's value before the level and
    // what the level brought.
    void SetCollected(int32_t today, int32_t thisLevel) {
        collectedTodayBrilliance_ = today;
        collectedThisLevel_ = thisLevel;
    }

  protected:
    void Start() override;

  private:
    bool isAnimating_ = false;
    int32_t collectedTodayBrilliance_ = 0;
    int32_t collectedThisLevel_ = 0;
    ScopedConnection levelComplete_;
};

}  // namespace plimsy

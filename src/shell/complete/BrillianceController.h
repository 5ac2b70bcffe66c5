// The level's brilliance on screen: it hands the finished level to the brilliance rules, which
// score it and write it into the player record, and keeps the figures the level-end screens
// show. One per game scene; the scene is rebuilt per level, so the counts below always describe
// the level being played.
#pragma once

#include <cstdint>

#include "modes/Brilliance.h"
#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/Object.h"

namespace plimsy {

class BrillianceIndicator;
class GameController;
class GameObject;

class BrillianceController : public Component {
public:
    BrillianceController() { SetWantsUpdate(false); }

    // The controller with its in-level indicator (hidden above the screen) under parent.
    static BrillianceController* Create(GameObject& parent, GameController* gameController);

    Handle<GameObject> brillianceIndicator;
    Handle<BrillianceIndicator> brilliance;
    Handle<GameController> gameController;
    int32_t wordSequenceAmount = Brilliance::PerSequence;
    int32_t bonusWordsAmount = Brilliance::PerBonusWord;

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

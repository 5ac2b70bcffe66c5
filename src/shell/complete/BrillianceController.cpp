#include "shell/complete/BrillianceController.h"

#include <string>

#include "GamePlay/GameController.h"
#include "platform/DateTime.h"
#include "platform/Log.h"
#include "runtime/GameObject.h"
#include "runtime/Runtime.h"
#include "runtime/Tween.h"
#include "shell/UiKit.h"
#include "shell/complete/BrillianceIndicator.h"
#include "state/UserMethods.h"

namespace plimsy {

namespace {
constexpr float kHiddenY = 1000;
}

BrillianceController* BrillianceController::Create(GameObject& parent, GameController* gameController) {
    GameObject* root = ui::Child(parent, "BrillianceController");
    auto* controller = root->AddComponent<BrillianceController>();
    controller->gameController = gameController;
    BrillianceIndicator* indicator = BrillianceIndicator::Create(*root, "InLevelBrilliance", {0, kHiddenY}, true);
    controller->brillianceIndicator = &indicator->Owner();
    controller->brilliance = indicator;
    indicator->Owner().SetActive(false);
    return controller;
}

void BrillianceController::Start() {
    collectedTodayBrilliance_ = UserMethods::Instance().State().GetBrilliance(Clock::Now());
    if (BrillianceIndicator* b = brilliance.Get()) b->Setup(collectedTodayBrilliance_);
    if (GameController* c = gameController.Get())
        levelComplete_ = c->OnLevelComplete.Connect([this] { OnLevelComplete(); });
}

void BrillianceController::OnLevelComplete() {
    GameController* c = gameController.Get();
    const int32_t sequences = c && c->CurrentLevel() ? static_cast<int32_t>(c->CurrentLevel()->sequences.size()) : 0;
    const int32_t bonusWords = c ? static_cast<int32_t>(c->FoundWordBagWords().size()) : 0;
    const int32_t increase = Brilliance::ForLevel(sequences, bonusWords, wordSequenceAmount, bonusWordsAmount);
    collectedThisLevel_ += increase;
    Log::Info("Found word");
    Brilliance::RecordLevel(increase);
}

bool BrillianceController::IsGoalCompleted() const {
    return Brilliance::CrossesDailyGoal(collectedTodayBrilliance_, collectedThisLevel_);
}

void BrillianceController::AnimateProgress() {
    GameObject* indicator = brillianceIndicator.Get();
    BrillianceIndicator* b = brilliance.Get();
    if (!indicator || !b) return;
    isAnimating_ = true;
    indicator->SetActive(true);
    Handle<BrillianceController> self(this);
    Handle<GameObject> object(indicator);
    TweenSequence::Create(GetRuntime())
        .SetLink(Owner())
        .Append(Tween::MoveLocalY(*indicator, 470, 1).SetEase(Ease::InSine))
        .Append(b->AnimateProgress(collectedTodayBrilliance_ + collectedThisLevel_))
        .AppendInterval(0.5f)
        .Append(Tween::MoveLocalY(*indicator, kHiddenY, 0.5f).SetEase(Ease::OutSine))
        .OnComplete([self, object] {
            if (object) object->SetActive(false);
            if (self) self->isAnimating_ = false;
        });
}

}  // namespace plimsy

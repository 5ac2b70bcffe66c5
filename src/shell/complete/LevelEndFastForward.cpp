#include "shell/complete/LevelEndFastForward.h"

#include "runtime/Input.h"
#include "runtime/Runtime.h"
#include "shell/LevelCompletePopup.h"

namespace plimsy {

namespace {

bool TapBegan(Input& input) {
    for (const TouchState& touch : input.Touches())
        if (touch.phase == TouchPhase::Began) return true;
    return input.TouchCount() == 0 && input.GetMouseButtonDown(MouseButton::Left);
}

}  // namespace

void LevelEndFastForward::Update() {
    if (finished_ || (levelEnding && !levelEnding())) return;
    // From the waiting screen on, the player reads, claims and goes on at their own pace.
    if (const auto* popup = GetRuntime().FindObjectOfType<LevelCompletePopup>();
        popup && popup->CurrentStage() >= LevelCompletePopup::Stage::Waiting) {
        Finish();
        return;
    }
    if (fast_ || !TapBegan(GetRuntime().GetInput())) return;
    Time& time = GetRuntime().GetTime();
    normalScale_ = time.TimeScale();
    time.SetTimeScale(normalScale_ * kSpeed);
    fast_ = true;
}

void LevelEndFastForward::Finish() {
    if (fast_ && !finished_) GetRuntime().GetTime().SetTimeScale(normalScale_);
    finished_ = true;
}

void LevelEndFastForward::OnDestroy() { Finish(); }

}  // namespace plimsy

#include "shell/BatterySaveController.h"

#include "runtime/Application.h"
#include "runtime/Input.h"
#include "runtime/Runtime.h"

namespace plimsy {

void BatterySaveController::Awake() {
    GetRuntime().App().SetTargetFrameRate(kFrameRate);
    GetRuntime().App().SetVSyncCount(0);
    // Nobody has touched the screen yet: the idle time counts from here.
    timeForInput = GetRuntime().GetTime().Now();
}

void BatterySaveController::FullRate() {
    GetRuntime().App().SetTargetFrameRate(kFrameRate);
    GetRuntime().SetRenderInterval(1);
}

void BatterySaveController::Update() {
    Runtime& rt = GetRuntime();
    const double now = rt.GetTime().Now();
    if (rt.GetInput().AnyPointerHeld()) {
        FullRate();
        timeForInput = now;
        return;
    }
    if (extraTime > 0 && now < timeForInput + extraTime - kTimeEpsilon) return;
    if (now > timeForInput + delayUntilToggleDownSeconds + kTimeEpsilon) {
        rt.SetRenderInterval(kIdleRenderInterval);
        if (ExtraBatterySaveMode) rt.App().SetTargetFrameRate(kSaverFrameRate);
    }
}

void BatterySaveController::ForceHighRendering(float forSeconds) {
    extraTime = forSeconds;
    timeForInput = GetRuntime().GetTime().Now();
    FullRate();
}

}  // namespace plimsy

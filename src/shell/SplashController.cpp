#include "shell/SplashController.h"

#include <cmath>

#include "runtime/Runtime.h"
#include "runtime/Slider.h"
#include "shell/CameraUtil.h"
#include "shell/PopupManager.h"
#include "shell/SceneHandOff.h"
#include "shell/StartupServices.h"

namespace plimsy {

void SplashController::Inject(const DiContainer& container) {
    services_ = container.Resolve<IStartupServices>();
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
}

void SplashController::Start() { StartCoroutine(StartUp()); }

Task SplashController::StartUp() {
    Runtime& rt = GetRuntime();
    startTime_ = rt.GetTime().Now();
    maxValue = 0.8f;
    StartCoroutine(RunProgressBar());
    co_await WaitForSeconds{1};
    co_await WaitUntil{[this] { return !services_ || services_->Instantiated(); }};
    co_await WaitForSeconds{0.3};
    maxValue = 0.9f;
    load_ = rt.Scenes().LoadSceneAsync(mainScene);
    load_.SetAllowSceneActivation(false);
    if (services_ && !services_->AcceptedTerms()) {
        accepted_ = services_->OnAcceptTerms.Connect([this] { GDPRAccepted(); });
        if (PopupManager* m = popupManager.Get()) m->ShowPopup(gdprTrigger);
        co_return;
    }
    co_await WaitUntil{
        [this] { return GetRuntime().GetTime().Now() >= startTime_ + visibleForSeconds - kTimeEpsilon; }};
    ChangeScene();
}

Task SplashController::RunProgressBar() {
    for (;;) {
        Slider* bar = progressBar.Get();
        if (!bar || bar->Value() >= 1 || !runSpinner) co_return;
        if (bar->Value() < maxValue - 1e-4f) {
            // Whole twentieths, so the bar rests exactly on its cap.
            bar->SetValue(std::round((bar->Value() + 0.05f) * 20.f) / 20.f);
            co_await NextFrame{};
        }
        co_await NextFrame{};
    }
}

void SplashController::GDPRAccepted() {
    accepted_.Disconnect();
    if (PopupManager* m = popupManager.Get(); m && gdprTrigger) m->ClosePopup(*gdprTrigger);
    ChangeScene();
}

void SplashController::ChangeScene() {
    if (changed_ || !load_.Valid()) return;
    changed_ = true;
    maxValue = 1;
    runSpinner = false;
    if (Slider* bar = progressBar.Get()) bar->SetValue(1);
    Runtime& rt = GetRuntime();
    SceneParameters::Parameters parameters;
    parameters.emplace(SceneParameters::GameModeKey, GameModeType::Core);
    parameters.emplace(SceneParameters::PreviousSceneKey, Scenes::SplashScene);
    parameters.emplace(SceneParameters::ImageTexture, CameraUtil::CaptureCameraImage(rt));
    SceneHandOff::HandOff(rt, load_, std::move(parameters));
}

}  // namespace plimsy

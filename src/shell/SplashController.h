// The splash screen's start-up: a progress bar that creeps up while the services start, a
// minimum visible time, the terms prompt on the first run, then the main scene with a picture
// of the splash handed over. With the consent already given the switch comes visibleForSeconds
// after the start at the earliest; when the prompt was needed, it follows the acceptance at
// once.
#pragma once

#include <string>

#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/Object.h"
#include "runtime/SceneManager.h"
#include "runtime/Task.h"
#include "shell/DiContainer.h"
#include "shell/PopupTrigger.h"

namespace plimsy {

class IStartupServices;
class PopupManager;
class Slider;

class SplashController : public Component, public Injectable {
public:
    SplashController() { SetWantsUpdate(false); }

    std::string mainScene = "MainScene";
    float visibleForSeconds = 5;
    PopupTriggerPtr gdprTrigger;
    PopupTriggerPtr idfaTrigger;  // its condition never holds here; kept for the platforms that ask
    Handle<Slider> progressBar;
    Handle<PopupManager> popupManager;
    float maxValue = 0;
    bool runSpinner = true;

    void Inject(const DiContainer& container) override;

    // When the start-up routine began (scaled seconds), for the minimum visible time.
    double StartTime() const { return startTime_; }
    bool SceneChangeStarted() const { return changed_; }

protected:
    void Start() override;

private:
    Task StartUp();
    Task RunProgressBar();
    void GDPRAccepted();
    void ChangeScene();

    IStartupServices* services_ = nullptr;
    SceneLoadOperation load_;
    double startTime_ = 0;
    bool changed_ = false;
    ScopedConnection accepted_;
};

}  // namespace plimsy

#include "shell/LoadMainView.h"

#include "runtime/Button.h"
#include "shell/BatterySaveController.h"
#include "shell/CameraUtil.h"

namespace plimsy {

void LoadMainView::Awake() {
    if (!button) button = Owner().GetComponent<Button>();
    if (Button* b = button.Get()) clicked_ = b->OnClick.Connect([this] { LoadScene(); });
}

SceneParameters::Map LoadMainView::CoreParameters() {
    SceneParameters::Map m;
    m[std::string(SceneParameters::kGameModeKey)] = GameModeType::Core;
    m[std::string(SceneParameters::kShowBlackFadeKey)] = false;
    m[std::string(SceneParameters::kPreviousSceneKey)] = Scenes::GameScene;
    return m;
}

void LoadMainView::LoadScene() {
    if (isAnimating) return;
    isAnimating = true;
    Runtime& rt = GetRuntime();
    if (BatterySaveController* saver = BatterySaveController::Existing()) saver->ForceHighRendering(5);
    SceneLoadOperation load = rt.Scenes().LoadSceneAsync(SceneUtils::MainScene);
    load.SetAllowSceneActivation(false);
    SceneParameters::Map parameters = sceneParameters ? sceneParameters() : CoreParameters();
    parameters[std::string(SceneParameters::kImageKey)] = CameraUtil::CaptureCameraImage(rt);
    SceneParameters::HandOff(rt, load, std::move(parameters));
}

}  // namespace plimsy

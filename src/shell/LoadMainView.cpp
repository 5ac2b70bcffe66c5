/*
 * A click on the button starts the main scene loading with activation held back, then passes the
 * load and the mode's parameters, plus a fresh camera image, to SceneHandOff.
 */
#include "shell/LoadMainView.h"

#include "runtime/Button.h"
#include "shell/BatterySaveController.h"
#include "shell/CameraUtil.h"

namespace plimsy {

void LoadMainView::Awake() {
    // A button assigned beforehand wins over one on the same object; with neither, nothing is
    // connected.
    if (!button) button = Owner().GetComponent<Button>();
    if (Button* b = button.Get()) clicked_ = b->OnClick.Connect([this] { LoadScene(); });
}

SceneParameters::Parameters LoadMainView::CoreParameters() {
    SceneParameters::Parameters m;
    m.emplace(SceneParameters::GameModeKey, GameModeType::Core);
    m.emplace(SceneParameters::ShowBlackFade, false);
    m.emplace(SceneParameters::PreviousSceneKey, Scenes::GameScene);
    return m;
}

void LoadMainView::LoadScene() {
    if (isAnimating) return;
    isAnimating = true;
    Runtime& rt = GetRuntime();
    if (BatterySaveController* saver = BatterySaveController::Existing()) saver->ForceHighRendering(5);
    SceneLoadOperation load = rt.Scenes().LoadSceneAsync(SceneUtils::MainScene);
    // Must precede the capture, or the new scene could activate before its parameters are handed
    // over.
    load.SetAllowSceneActivation(false);
    SceneParameters::Parameters parameters = sceneParameters ? sceneParameters() : CoreParameters();
    // Overwrites an image the callback may have supplied, where emplace would keep the old one.
    parameters.insert_or_assign(std::string(SceneParameters::ImageTexture), CameraUtil::CaptureCameraImage(rt));
    SceneHandOff::HandOff(rt, load, std::move(parameters));
}

}  // namespace plimsy

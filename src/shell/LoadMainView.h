// The game scene's back-to-main button: starts loading the main scene in the background,
// captures the screen and hands over the game mode's scene parameters. A second tap while the
// switch runs is ignored.
#pragma once

#include <functional>

#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/Object.h"
#include "shell/SceneHandOff.h"

namespace plimsy {

class Button;

class LoadMainView : public Component {
public:
    LoadMainView() { SetWantsUpdate(false); }

    Handle<Button> button;
    // The playing mode's GetSceneParameters(); a core hand-off when unset.
    std::function<SceneParameters::Parameters()> sceneParameters;
    bool isAnimating = false;

    void LoadScene();

    // What the core mode hands back to the main scene.
    static SceneParameters::Parameters CoreParameters();

protected:
    void Awake() override;

private:
    ScopedConnection clicked_;
};

}  // namespace plimsy

// A button that opens one of the three scenes by name.
#pragma once

#include "platform/Signal.h"
#include "runtime/Component.h"
#include "shell/Scenes.h"

namespace plimsy {

class LoadSceneFromClick : public Component {
public:
    LoadSceneFromClick() { SetWantsUpdate(false); }
    Scenes scene = Scenes::MainScene;

protected:
    void Awake() override;

private:
    ScopedConnection clicked_;
};

}  // namespace plimsy

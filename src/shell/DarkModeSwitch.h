// Makes one element follow the colour scheme: its camera background, text colour or image
// colour (the first of these it has) is mapped through the controller's tables, or taken from
// its own override colours. darkColors tells which scheme the element's colours are in now, so
// an element authored in light colours switches when it is created under the dark scheme.
#pragma once

#include "platform/Signal.h"
#include "runtime/Component.h"
#include "shell/DarkModeController.h"

namespace plimsy {

class DarkModeSwitch : public Component {
public:
    DarkModeSwitch() { SetWantsUpdate(false); }

    bool useOverrideColor = false;
    DarkMode overrideColors;
    bool darkColors = false;
    // The element is the camera: its background colour follows the scheme.
    bool cameraTarget = false;

    void UpdateDarkMode();

protected:
    void Awake() override;
    void Start() override;

private:
    ScopedConnection subscription_;
};

}  // namespace plimsy

// The dimming shade behind popups: fades in when the first shaded popup opens, counts the
// shaded popups open, and fades out when the last of them goes. A tap on it asks the manager
// to close the top popup when that popup allows it. The counter is raised only by shaded
// popups but lowered by every hidden one, so closing an unshaded popup over a shaded one
// fades the shade out.
#pragma once

#include <cstdint>

#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/Object.h"
#include "runtime/Tween.h"
#include "shell/DiContainer.h"

namespace plimsy {

class Button;
class Image;
class PopupManager;
class PopupTrigger;

class ShadeBlocker : public Component, public Injectable {
public:
    ShadeBlocker() { SetWantsUpdate(false); }

    Handle<Image> image;    // the shade, on its own object
    Handle<Button> button;  // covers the shade
    Signal<> OnShadeClicked;
    bool visible = false;
    bool closeWithShade = true;
    int32_t currentTrigger = 0;

    static constexpr float kFadeSeconds = 0.5f;

    void Inject(const DiContainer& container) override;
    void WillShow(const PopupTrigger& trigger);
    void WillHide();

protected:
    void Awake() override;

private:
    void Clicked();

    Handle<PopupManager> manager_;
    Tween fade_;
    ScopedConnection clicked_, willShow_, willHide_;
};

}  // namespace plimsy

/*
 * Shows and hides the dimming shade as the popup manager announces popups. The manager must be
 * injected before Awake, which connects to its signals. From then on visible and currentTrigger
 * decide whether an announcement starts a fade.
 */
#include "shell/ShadeBlocker.h"

#include "runtime/Button.h"
#include "runtime/GameObject.h"
#include "runtime/Image.h"
#include "shell/PopupManager.h"
#include "shell/PopupTrigger.h"

namespace plimsy {

void ShadeBlocker::Inject(const DiContainer& container) { manager_ = container.Resolve<PopupManager>(); }

void ShadeBlocker::Awake() {
    if (Button* b = button.Get()) clicked_ = b->OnClick.Connect([this] { Clicked(); });
    if (Image* img = image.Get()) {
        img->SetAlpha(0);
        img->Owner().SetActive(false);
    }
    if (PopupManager* m = manager_.Get()) {
        willShow_ = m->OnWillShowPopup.Connect([this](const PopupTrigger& t) { WillShow(t); });
        willHide_ = m->OnWillHidePopup.Connect([this] { WillHide(); });
    }
}

void ShadeBlocker::WillShow(const PopupTrigger& trigger) {
    if (!trigger.useShadeBlocker) return;
    closeWithShade = trigger.closeWithShade;
    ++currentTrigger;
    if (visible) return;
    Image* img = image.Get();
    if (!img) return;
    fade_.Kill();
    img->Owner().SetActive(true);
    fade_ = Tween::Fade(*img, 1, kFadeSeconds);
    visible = true;
}

void ShadeBlocker::WillHide() {
    if (!visible) return;
    // Tests the count before lowering it: with two popups open the first hide goes from 2 to 1 and
    // returns, and the second finds 1 and fades.
    const int32_t before = currentTrigger;
    --currentTrigger;
    if (before >= 2) return;
    Image* img = image.Get();
    if (!img) return;
    fade_.Kill();
    Handle<ShadeBlocker> self(this);
    Handle<Image> target(img);
    // The handles guard against either object being destroyed during the fade, and the visible
    // test keeps the image active if a popup reopened the shade.
    fade_ = Tween::Fade(*img, 0, kFadeSeconds).OnComplete([self, target] {
        if (self && !self->visible && target) target->Owner().SetActive(false);
    });
    visible = false;
}

void ShadeBlocker::Clicked() {
    if (closeWithShade) OnShadeClicked.Invoke();
}

}  // namespace plimsy

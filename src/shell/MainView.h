// The main scene's home page and the bottom of its popup stack: the title, the level the
// player is on and the big play button. It finishes the hand-off from the scene before (the
// splash picture fades away; coming back from a daily or event level reopens that screen),
// and its play button starts the game scene: the load begins at once in the background, the
// screen is captured and handed over with the mode to play.
#pragma once

#include <string_view>

#include "platform/Signal.h"
#include "runtime/Object.h"
#include "runtime/SceneManager.h"
#include "runtime/Task.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"
#include "shell/PopupTrigger.h"

namespace plimsy {

class Animation;
class Button;
class Image;
class IStartupServices;
class LocalizeText;
class PopupManager;

class MainView : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kFadeOutSplashImage = "FadeOutSplashImage";

    Handle<Animation> animation;
    Handle<Button> playButton;
    Handle<Image> gameSceneImage;  // the picture handed over by the scene before
    Handle<LocalizeText> levelLabel;
    PopupTriggerPtr dailyPopup;
    PopupTriggerPtr eventPopup;
    bool plimsy = true;  // skip the press animation
    Handle<PopupManager> popupManager;

    void Inject(const DiContainer& container) override;
    void PlayClicked();
    bool IsLoadingGame() const { return loading_; }

protected:
    void Awake() override;
    void Start() override;

private:
    void ReadHandOff();
    Task AfterStart();
    Task DestroyPictureWhenFaded();

    IStartupServices* services_ = nullptr;
    bool loading_ = false;
    ScopedConnection play_;
};

}  // namespace plimsy

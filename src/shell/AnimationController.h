// The game scene's entry: coming from the main scene, the picture of the main view gives way
// while the level's screen slides in ("AnimateInNewLevel"); coming from another level, the
// level's screen comes in ("AnimateInLevelUI"), from black when a full-screen advert was
// showing. Entered without a hand-off, the scene simply fades in from black.
// OnAnimationComplete tells the board it may start its own work.
#pragma once

#include <memory>
#include <string_view>

#include "platform/Signal.h"
#include "runtime/AnimationClip.h"
#include "runtime/Component.h"
#include "runtime/Object.h"
#include "runtime/Task.h"
#include "runtime/Tween.h"

namespace plimsy {

class Animation;
class Image;

class AnimationController : public Component {
public:
    AnimationController() { SetWantsUpdate(false); }

    static constexpr std::string_view kAnimateInNewLevel = "AnimateInNewLevel";
    static constexpr std::string_view kAnimateInLevelUI = "AnimateInLevelUI";
    static constexpr float kBlackFadeSeconds = 0.5f;

    Handle<Animation> animation;
    Handle<Image> blackFadeImage;
    Handle<Image> mainViewImage;
    Signal<> OnAnimationComplete;
    // Raised with the new-level clip, for the board's own entrance.
    Signal<> OnAnimateBoard;

    // The clips over the scene's "MainViewImage", "TopBar" and "Board" children.
    static std::shared_ptr<const AnimationClip> NewLevelClip();
    static std::shared_ptr<const AnimationClip> LevelUIClip();

protected:
    void Awake() override;

private:
    void BlackFade();
    Task WaitForClip();

    Tween fade_;
};

}  // namespace plimsy

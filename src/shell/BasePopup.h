// The part every popup shares: its open and close clips and the parameters it is shown with.
// A popup whose object has an Animation plays inAnim / outAnim on it and reports when the clip
// has finished; one without opens and closes at once, its completion running before the call
// returns.
#pragma once

#include <functional>
#include <memory>

#include "runtime/AnimationClip.h"
#include "runtime/Component.h"
#include "shell/PopupParameters.h"

namespace plimsy {

class Animation;

class BasePopup : public Component {
public:
    BasePopup() { SetWantsUpdate(false); }

    std::shared_ptr<const AnimationClip> inAnim;
    std::shared_ptr<const AnimationClip> outAnim;

    // Popups read their own parameter subclass here and call this one.
    virtual void Setup(const std::shared_ptr<PopupParameters>& parameters);
    virtual void AnimateOut(std::function<void()> onComplete);
    void AnimateIn(std::function<void()> onComplete);

    const std::shared_ptr<PopupParameters>& Parameters() const { return parameters_; }

private:
    // checkNow: the frame the clip started counts (opening) or not (closing).
    void PlayThen(const std::shared_ptr<const AnimationClip>& clip, bool checkNow, std::function<void()> onComplete);
    Task WaitForClip(Animation* player, bool checkNow, std::function<void()> onComplete);

    std::shared_ptr<PopupParameters> parameters_;
};

}  // namespace plimsy

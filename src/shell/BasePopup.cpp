#include "shell/BasePopup.h"

#include "runtime/Animation.h"
#include "runtime/GameObject.h"
#include "runtime/Runtime.h"

namespace plimsy {

void BasePopup::Setup(const std::shared_ptr<PopupParameters>& parameters) { parameters_ = parameters; }

void BasePopup::AnimateIn(std::function<void()> onComplete) {
    Animation* player = Owner().GetComponent<Animation>();
    if (!player) {
        Owner().SetActive(true);
        if (onComplete) onComplete();
        return;
    }
    PlayThen(inAnim, true, std::move(onComplete));
}

void BasePopup::AnimateOut(std::function<void()> onComplete) {
    Animation* player = Owner().GetComponent<Animation>();
    if (!player) {
        Owner().SetActive(false);
        if (onComplete) onComplete();
        return;
    }
    PlayThen(outAnim, false, std::move(onComplete));
}

void BasePopup::PlayThen(const std::shared_ptr<const AnimationClip>& clip, bool checkNow,
                         std::function<void()> onComplete) {
    Animation* player = Owner().GetComponent<Animation>();
    // A popup hidden behind a full-screen one cannot run a clip; it closes at once.
    if (!GetRuntime().CanRun(Owner())) {
        if (onComplete) onComplete();
        return;
    }
    if (clip) {
        if (!player->HasClip(clip->Name())) player->AddClip(clip);
        player->Play(clip->Name());
    }
    StartCoroutine(WaitForClip(player, checkNow, std::move(onComplete)));
}

Task BasePopup::WaitForClip(Animation* player, bool checkNow, std::function<void()> onComplete) {
    if (!checkNow) co_await NextFrame{};
    while (player->IsPlaying()) co_await NextFrame{};
    if (onComplete) onComplete();
}

}  // namespace plimsy

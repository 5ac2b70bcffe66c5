#include "shell/BubbleClickAnimation.h"

#include "runtime/Button.h"
#include "runtime/GameObject.h"
#include "runtime/Runtime.h"

namespace plimsy {

void BubbleClickAnimation::Awake() {
    if (Button* b = Owner().GetComponent<Button>()) clicked_ = b->OnClick.Connect([this] { Play(); });
}

void BubbleClickAnimation::Play() {
    bounce_.Kill();
    bounce_ = TweenSequence::Create(GetRuntime())
                  .Append(Tween::Scale(Owner(), 0.8f, 0.1f))
                  .Append(Tween::Scale(Owner(), 1.f, 0.1f))
                  .SetLink(Owner());
}

}  // namespace plimsy

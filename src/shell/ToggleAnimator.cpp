#include "shell/ToggleAnimator.h"

#include "runtime/Animation.h"
#include "runtime/GameObject.h"
#include "runtime/Toggle.h"

namespace plimsy {

void ToggleAnimator::Awake() {
    if (Toggle* t = Owner().GetComponent<Toggle>()) changed_ = t->OnValueChanged.Connect([this](bool on) { Play(on); });
}

void ToggleAnimator::Start() {
    if (Toggle* t = Owner().GetComponent<Toggle>(); t && t->IsOn()) Play(true);
}

void ToggleAnimator::Play(bool on) {
    const auto& clip = on ? onClip : offClip;
    if (!clip) return;
    Animation* player = Owner().GetOrAddComponent<Animation>();
    if (!player->HasClip(clip->Name())) player->AddClip(clip);
    player->Play(clip->Name());
}

}  // namespace plimsy

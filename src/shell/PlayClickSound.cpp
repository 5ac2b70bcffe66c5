#include "shell/PlayClickSound.h"

#include "runtime/Button.h"
#include "runtime/GameObject.h"
#include "shell/AudioManager.h"

namespace plimsy {

void PlayClickSound::Awake() {
    if (Button* b = Owner().GetComponent<Button>())
        clicked_ = b->OnClick.Connect([] {
            if (AudioManager* audio = AudioManager::Existing()) audio->PlayClickSound();
        });
}

}  // namespace plimsy

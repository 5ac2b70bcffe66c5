#include "shell/LoadSceneFromClick.h"

#include "runtime/Button.h"
#include "runtime/GameObject.h"
#include "runtime/Runtime.h"
#include "runtime/SceneManager.h"

namespace plimsy {

void LoadSceneFromClick::Awake() {
    if (Button* b = Owner().GetComponent<Button>())
        clicked_ = b->OnClick.Connect([this] { GetRuntime().Scenes().LoadScene(SceneUtils::Name(scene)); });
}

}  // namespace plimsy

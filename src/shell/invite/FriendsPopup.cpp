#include "shell/invite/FriendsPopup.h"

#include "runtime/Animation.h"
#include "runtime/CanvasGroup.h"
#include "shell/PopupClips.h"
#include "shell/UiKit.h"

namespace plimsy {

Template FriendsPopup::MakeTemplate() {
    return {std::string(kTemplateName), [](GameObject& root) {
                root.AddComponent<CanvasGroup>();
                root.AddComponent<Animation>();
                auto* popup = root.AddComponent<FriendsPopup>();
                popup->inAnim = PopupClips::In();
                popup->outAnim = PopupClips::Out();
                ui::MakePanel(root, "Panel", {620, 760});
            }};
}

}  // namespace plimsy

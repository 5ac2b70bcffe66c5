#include "shell/invite/InviteScreens.h"

#include "runtime/Button.h"
#include "runtime/GameObject.h"
#include "runtime/Image.h"
#include "shell/PopupManager.h"
#include "shell/UiKit.h"
#include "shell/account/AccountScreens.h"
#include "shell/invite/InviteFriend.h"

namespace plimsy::InviteScreens {

void AddInviteButton(GameObject& mainView, PopupManager* popupManager) {
    if (mainView.FindChild("InviteFriendButton")) return;
    // Same row and size as the cloud button, one step to its left, clear of the wallet.
    GameObject* button = ui::MakeIconButton(mainView, "InviteFriendButton", "complete/gift", 112, {165, 595});
    // The gift keeps its own colours: tinted like the line icons it turns into a dark blot.
    if (GameObject* icon = button->FindChild("Icon"))
        if (Image* image = icon->GetComponent<Image>()) {
            image->SetColor({1, 1, 1, 1});
            icon->SetLocalScale(1.25f);
        }
    Handle<PopupManager> manager(popupManager);
    button->GetComponent<Button>()->OnClick.Connect([manager] {
        if (PopupManager* m = manager.Get()) m->ShowPopup(AccountScreens::Trigger(InviteFriend::kTriggerName));
    });
}

}  // namespace plimsy::InviteScreens

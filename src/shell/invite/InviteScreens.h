// Where the invite popup is reached from until the settings screen exists.
#pragma once

namespace plimsy {

class GameObject;
class PopupManager;

namespace InviteScreens {

// The gift button on the main view, beside the save-progress cloud, that opens the invite popup.
void AddInviteButton(GameObject& mainView, PopupManager* popupManager);

}  // namespace InviteScreens
}  // namespace plimsy

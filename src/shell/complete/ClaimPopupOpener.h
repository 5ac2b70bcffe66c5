// Opens the claim popup for one reward: the reward's picture, no wallet, and the tap-to-close
// text held back for a while so the player sees what arrived.
#pragma once

#include <cstdint>

#include "shell/PopupTrigger.h"

namespace plimsy {

class GameObject;
class Item;
class PopupCatalogue;
class PopupManager;

namespace complete {

inline constexpr float kClaimTapToCloseDelay = 3;

// The catalogue's claim trigger, else the claim popup's own.
PopupTriggerPtr FindClaimTrigger(const PopupCatalogue& catalogue);

// False when no claim popup could be opened (the caller then goes on by itself).
bool ShowClaimPopup(PopupManager& popups, const PopupTriggerPtr& trigger, GameObject* picture, const Item& item,
                    int32_t amount);

}  // namespace complete
}  // namespace plimsy

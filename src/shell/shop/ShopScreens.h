// Puts the shop into the game: its triggers (when the trigger data does not name them), the
// shop catalogues, and the wallet indicator the top bars place.
#pragma once

#include "platform/Math2D.h"
#include "shell/PopupTrigger.h"

namespace plimsy {

class DiContainer;
class GameObject;
class PopupCatalogue;
class WalletIndicator;

class ShopScreens {
public:
    // Adds ShopTrigger and ClaimPopupTrigger unless the data has them, and keeps the shop's
    // trigger for the indicators built without a container.
    static void AddTriggers(PopupCatalogue& popups);
    static PopupTriggerPtr ShopTrigger();
    // A gem indicator under parent; with a container its services come from there, otherwise
    // from the scene's popup manager and the shop's trigger.
    static WalletIndicator* AddWalletIndicator(GameObject& parent, Vec2 position,
                                               const DiContainer* container = nullptr);
};

}  // namespace plimsy

#include "shell/complete/ClaimPopupOpener.h"

#include <memory>

#include "runtime/GameObject.h"
#include "runtime/Runtime.h"
#include "shell/PopupCatalogue.h"
#include "shell/PopupManager.h"
#include "shell/shop/ClaimPopup.h"
#include "shell/shop/ItemView.h"

namespace plimsy::complete {

PopupTriggerPtr FindClaimTrigger(const PopupCatalogue& catalogue) {
    PopupTriggerPtr found = catalogue.Find(ClaimPopup::kTriggerName);
    return found ? found : ClaimPopup::MakeTrigger();
}

bool ShowClaimPopup(PopupManager& popups, const PopupTriggerPtr& trigger, GameObject* picture, const Item& item,
                    int32_t amount) {
    if (!trigger) return false;
    ItemView* view = nullptr;
    if (picture) {
        // The wrapped gift opens into the reward itself, which the claim popup then sends on.
        GameObject* place = picture->Parent() ? picture->Parent() : picture;
        view = InstantiateItem(item, *place);
        view->Owner().SetLocalPosition(picture->LocalPosition());
        picture->SetActive(false);
    }
    auto parameters = std::make_shared<ClaimPopupParameters>();
    if (view) {
        view->SetMultiplier(amount);  // also scales TotalAmount
        parameters->itemViews.emplace_back(view);
    }
    parameters->showTapToCloseDelay = kClaimTapToCloseDelay;
    if (popups.ShowPopup(trigger, parameters)) return true;
    if (view) view->Owner().GetRuntime().Destroy(&view->Owner());
    if (picture) picture->SetActive(true);
    return false;
}

}  // namespace plimsy::complete

// The popups of one scene: opens them on request on top of a stack, hides the ones below a
// full-screen popup, closes the top one on a shade tap, a close button or the back key, keeps
// one popup waiting to open once the current one has closed, and shortly after the scene
// starts offers the first automatic popup whose trigger's conditions hold. A popup already
// lower in the stack is moved to the top rather than created twice, and a kind is never
// stacked on itself.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/Object.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"
#include "shell/PopupTrigger.h"

namespace plimsy {

class GameObject;
class ShadeBlocker;

class PopupManager : public Component, public Injectable {
public:
    struct Entry {
        PopupTriggerPtr trigger;
        Handle<BasePopup> popup;
        bool closing = false;  // its closing clip is running
    };

    // Scene data, set by the scene's builder.
    std::vector<PopupTriggerPtr> triggers;  // automatic, in the order tried
    Handle<GameObject> canvas;
    Handle<GameObject> overlayCanvas;
    Handle<ShadeBlocker> shade;
    Handle<BasePopup> startPopup;
    PopupTriggerPtr startTrigger;

    Signal<const PopupTrigger&> OnWillShowPopup;
    Signal<> OnWillHidePopup;
    Signal<> OnPopupHidden;
    // The back key pressed while no popup is open (the scene's own "back"); empty: ignored.
    std::function<void()> onBackWithoutPopup;

    void Inject(const DiContainer& container) override { container_ = &container; }

    // The top entry, or an empty one.
    Entry CurrentlyActivePopup() const;
    bool IsShowingPopup() const;
    // The stack size, the start popup included.
    int AmountOfPopupsInQueue() const;
    const std::vector<Entry>& Stack() const { return activePopupQueue_; }
    bool CloseWithAndroidBack() const { return closeWithAndroidBack_; }
    bool HasPopupWaiting() const { return popupInQueue_ != nullptr; }

    // Opens the popup on top; null when it was refused (same kind on top, or its condition
    // does not hold) or could not be made.
    BasePopup* ShowPopup(const PopupTriggerPtr& trigger, std::shared_ptr<PopupParameters> parameters = nullptr);
    // Closes the top popup first; the new one opens once that close has finished.
    void ShowPopupAndCloseCurrent(const PopupTriggerPtr& trigger,
                                  std::shared_ptr<PopupParameters> parameters = nullptr);
    bool CanShowPopup(const PopupTrigger& trigger) const;

    void CloseCurrentPopup();
    void ClosePopup(const PopupTrigger& trigger);
    void ClosePopupInQueue(const BasePopup* popup);

    void ShadeBlockerClicked() { CloseCurrentPopup(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Prune();
    void ActivatePopup(BasePopup& popup);
    void Deactivate(BasePopup* popup);
    void ReactivatePopupBehind();
    void DeactivatePopupBehind();
    // Takes the instance of a popup of this kind out of the stack, if one is there.
    BasePopup* GetPopupInQueue(const PopupTrigger& trigger);
    BasePopup* Create(const PopupTrigger& trigger);
    void Finished(BasePopup* popup);
    void PopupHidden();
    Task TryShowPopupDelay();

    const DiContainer* container_ = nullptr;
    std::vector<Entry> activePopupQueue_;
    PopupTriggerPtr popupInQueue_;
    std::shared_ptr<PopupParameters> popupInQueueParameters_;
    bool closeWithAndroidBack_ = false;
    ScopedConnection shadeClicked_;
};

}  // namespace plimsy

// Points at one object of the game screen: the object is lifted above the popup's shade (it
// keeps its place on screen and stays usable), a hand appears next to it and a short text says
// what it is for. Pressing the object's own button uses it and closes the pointer; the object
// goes back where it came from whenever the popup hides.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/Signal.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"
#include "shell/PopupTrigger.h"

namespace plimsy {

class PopupManager;
class Text;

struct TutorialPopupParameters : PopupParameters {
    std::string locText;  // key in the UI table
    Handle<GameObject> objectToHighlight;
    bool showFinger = true;
    float fingerOffset = -40;
};

class TutorialPopup : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "TutorialPopup";
    static constexpr std::string_view kTriggerName = "TutorialTrigger";
    TutorialPopup() { SetWantsUpdate(true); }
    static plimsy::Template MakeTemplate();
    // The plain trigger the board uses when the catalogue has none: dimmed, closed by the shade,
    // the screen behind kept.
    static PopupTriggerPtr MakeTrigger();

    Handle<Text> text;
    Handle<GameObject> bubble;
    Handle<GameObject> tutorialHand;
    Handle<GameObject> originalParent;
    Handle<PopupManager> popupManager;
    std::shared_ptr<TutorialPopupParameters> tutorialParams;

    void Inject(const DiContainer& container) override;
    void Setup(const std::shared_ptr<PopupParameters>& parameters) override;
    void OnWillHidePopup();
    void OnButtonClicked();
    void ShowWithDelay();
    // The hand made by ShowWithDelay; null before.
    GameObject* Hand() const { return handCopy_.Get(); }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void ReturnObject();
    Task ShowHandLater();

    int originalSibling_ = -1;
    Vec2 originalPosition_{};
    Vec2 originalScale_{1, 1};
    float originalRotation_ = 0;
    float handAnchor_ = 0;
    Handle<GameObject> handCopy_;
    ScopedConnection willHide_;
    ScopedConnection clicked_;
};

}  // namespace plimsy

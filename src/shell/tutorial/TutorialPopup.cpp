#include "shell/tutorial/TutorialPopup.h"

#include <algorithm>

#include "runtime/Animation.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"
#include "runtime/SortingLayer.h"
#include "runtime/Text.h"
#include "runtime/Tween.h"
#include "shell/LocalizeText.h"
#include "shell/PopupClips.h"
#include "shell/PopupManager.h"
#include "shell/TextFitter.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"

namespace plimsy {

namespace {
constexpr Vec2 kBubbleSize{580, 170};
constexpr float kBubbleGap = 210;
// The hand picture's fingertip sits this far from its centre.
constexpr Vec2 kFingertipOffset{9.6f, -56};
constexpr Vec2 kHandSize{96, 120};
}  // namespace

Template TutorialPopup::MakeTemplate() {
    return {
        std::string(kTemplateName), [](GameObject& root) {
            root.AddComponent<CanvasGroup>();
            auto* popup = root.AddComponent<TutorialPopup>();
            GameObject* bubble = ui::MakePanel(root, "Bubble", kBubbleSize);
            popup->bubble = bubble;
            Text* label = ui::Label(*bubble, "Text", "", 34, palette::Ink, {kBubbleSize.x - 60, kBubbleSize.y - 30});
            label->SetBold(true);
            // Longer languages need four lines of the hint's text; they get a smaller font.
            TextFitter::Attach(*label, 24, true);
            popup->text = label;
            GameObject* hand = ui::Child(root, "TutorialHand");
            ui::AddImage(*ui::Child(*hand, "Picture", kFingertipOffset), "board/hand", kHandSize);
            hand->SetActive(false);
            popup->tutorialHand = hand;
        }};
}

PopupTriggerPtr TutorialPopup::MakeTrigger() {
    auto trigger = std::make_shared<PopupTrigger>(std::string(kTriggerName));
    trigger->popupTemplate = std::string(kTemplateName);
    trigger->closeWithShade = true;
    trigger->closeWithAndroidBack = true;
    trigger->fullScreen = false;
    return trigger;
}

void TutorialPopup::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
}

void TutorialPopup::Setup(const std::shared_ptr<PopupParameters>& parameters) {
    BasePopup::Setup(parameters);
    if (PopupManager* m = popupManager.Get()) willHide_ = m->OnWillHidePopup.Connect([this] { OnWillHidePopup(); });
    tutorialParams = std::dynamic_pointer_cast<TutorialPopupParameters>(parameters);
    if (!tutorialParams) return;
    if (Text* t = text.Get()) {
        // A fresh subscription per showing: the key differs between the pointers.
        if (auto* old = t->Owner().GetComponent<LocalizeText>()) GetRuntime().Destroy(old);
        t->Owner().AddComponent<LocalizeText>("", tutorialParams->locText);
    }
    GameObject* target = tutorialParams->objectToHighlight.Get();
    if (!target) return;
    originalParent = target->Parent();
    originalSibling_ = target->SiblingIndex();
    originalPosition_ = target->LocalPosition();
    originalScale_ = target->LocalScale();
    originalRotation_ = target->LocalRotation();
    target->SetParent(&Owner(), true);
    target->SetAsLastSibling();
    const Vec2 local = target->LocalPosition();
    if (GameObject* b = bubble.Get()) {
        const float halfRoom = 375 - kBubbleSize.x * 0.5f - 10;
        const float above = local.y < 200 ? kBubbleGap : -kBubbleGap;
        b->SetLocalPosition({std::clamp(local.x, -halfRoom, halfRoom), local.y + above});
    }
    if (Button* button = target->GetComponentInChildren<Button>())
        clicked_ = button->OnClick.Connect([this] { OnButtonClicked(); });
    if (tutorialParams->showFinger) ShowWithDelay();
}

void TutorialPopup::Update() {
    // The screen behind may still be moving (its opening animation, a banner making room):
    // the lifted object follows the place it would have there.
    GameObject* target = tutorialParams ? tutorialParams->objectToHighlight.Get() : nullptr;
    GameObject* parent = originalParent.Get();
    if (!target || !parent || target->Parent() != &Owner()) return;
    const Vec2 parentScale = parent->WorldMatrix().Scale();
    const Vec2 ownScale = Owner().WorldMatrix().Scale();
    target->SetWorldPosition(parent->TransformPoint(originalPosition_));
    if (ownScale.x > 0 && ownScale.y > 0)
        target->SetLocalScale(
            {originalScale_.x * parentScale.x / ownScale.x, originalScale_.y * parentScale.y / ownScale.y});
    if (GameObject* hand = handCopy_.Get()) hand->SetLocalPosition(target->LocalPosition() + Vec2{0, handAnchor_});
}

void TutorialPopup::ShowWithDelay() { StartCoroutine(ShowHandLater()); }

Task TutorialPopup::ShowHandLater() {
    co_await WaitForSeconds{0.4};
    GameObject* target = tutorialParams ? tutorialParams->objectToHighlight.Get() : nullptr;
    GameObject* source = tutorialHand.Get();
    if (!target || !source) co_return;
    Runtime& rt = GetRuntime();
    GameObject* hand = rt.CreateObject("TutorialHandCopy", &Owner());
    hand->SetLayer(SortingLayer::Overlay);
    const Vec2 at = target->LocalPosition() + Vec2{0, tutorialParams->fingerOffset};
    hand->SetLocalPosition(at);
    GameObject* picture = ui::Child(*hand, "Picture", kFingertipOffset);
    Image* image = ui::AddImage(*picture, "board/hand", kHandSize);
    image->SetAlpha(0);
    handCopy_ = hand;
    handAnchor_ = tutorialParams->fingerOffset;
    Tween::Fade(*image, 1, 0.3f);
    // A small nudge towards the object keeps the eye on it.
    Tween::MoveLocalY(*picture, kFingertipOffset.y + 14, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
}

void TutorialPopup::ReturnObject() {
    GameObject* target = tutorialParams ? tutorialParams->objectToHighlight.Get() : nullptr;
    GameObject* parent = originalParent.Get();
    if (!target || !parent || target->Parent() == parent) return;
    target->SetParent(parent, false);
    // Exactly where it was: click feedback that ran while lifted may have set its scale.
    target->SetLocalPosition(originalPosition_);
    target->SetLocalScale(originalScale_);
    target->SetLocalRotation(originalRotation_);
    if (originalSibling_ >= 0) target->SetSiblingIndex(originalSibling_);
}

void TutorialPopup::OnWillHidePopup() {
    // The manager raises this whichever popup hides; only act when it is this one.
    if (PopupManager* m = popupManager.Get()) {
        bool closing = false;
        for (const PopupManager::Entry& e : m->Stack()) closing = closing || (e.popup.Get() == this && e.closing);
        if (!closing) return;
    }
    ReturnObject();
}

void TutorialPopup::OnButtonClicked() {
    ReturnObject();
    clicked_.Disconnect();
    if (PopupManager* m = popupManager.Get()) m->ClosePopupInQueue(this);
}

void TutorialPopup::OnDestroy() {
    // The object belongs to the screen behind: never let it die with the popup.
    ReturnObject();
}

}  // namespace plimsy

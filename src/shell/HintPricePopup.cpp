#include "shell/HintPricePopup.h"

#include <string>

#include "runtime/Animation.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Text.h"
#include "shell/LocalizeText.h"
#include "shell/PopupClips.h"
#include "shell/PopupManager.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/shop/ItemView.h"

namespace plimsy {

Template HintPricePopup::MakeTemplate() {
    return {std::string(kTemplateName), [](GameObject& root) {
                root.AddComponent<CanvasGroup>();
                root.AddComponent<Animation>();
                auto* popup = root.AddComponent<HintPricePopup>();
                popup->inAnim = PopupClips::In();
                popup->outAnim = PopupClips::Out();
                GameObject* panel = ui::MakePanel(root, "Panel", {620, 820});
                popup->itemTransform = ui::Child(*panel, "Item", {0, 270});
                Text* title = ui::Label(*panel, "Title", "Hints", 48, palette::Ink, {540, 70}, {0, 140},
                                        "HINT_PRICE_TITLE");
                title->SetBold(true);
                Text* body = ui::Label(*panel, "Description",
                                       "A hint shows a letter of a word you have not found yet. It costs {0} gems.", 32,
                                       palette::InkMuted, {520, 180}, {0, 10}, "HINT_PRICE_TEXT", {"0"});
                body->SetWrap(true);
                popup->description = body;
                GameObject* buy = ui::MakeButton(*panel, "BuyButton", ui::ButtonStyle::Primary, {400, 116}, {0, -170},
                                                 "Use hint", "HINT_PRICE_BUY", 44);
                popup->buyButton = buy->GetComponent<Button>();
                GameObject* cancel = ui::MakeButton(*panel, "CancelButton", ui::ButtonStyle::Secondary, {400, 96},
                                                    {0, -300}, "Not now", "HINT_PRICE_CANCEL", 38);
                popup->cancelButton = cancel->GetComponent<Button>();
            }};
}

PopupTriggerPtr HintPricePopup::MakeTrigger() {
    auto trigger = std::make_shared<PopupTrigger>(std::string(kTriggerName));
    trigger->popupTemplate = std::string(kTemplateName);
    trigger->closeWithAndroidBack = true;
    trigger->fullScreen = false;
    return trigger;
}

void HintPricePopup::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
}

void HintPricePopup::Setup(const std::shared_ptr<PopupParameters>& parameters) {
    BasePopup::Setup(parameters);
    if (auto* hint = dynamic_cast<HintPriceParameters*>(parameters.get())) {
        buy_ = hint->buy;
        const std::string price = std::to_string(hint->price);
        if (Text* d = description.Get()) {
            d->SetText("A hint shows a letter of a word you have not found yet. It costs " + price + " gems.");
            if (auto* localized = d->Owner().GetComponent<LocalizeText>()) localized->SetArguments({price});
        }
        if (GameObject* spot = itemTransform.Get(); spot && hint->item) InstantiateItem(*hint->item, *spot);
    }
    if (Button* b = buyButton.Get()) buyClicked_ = b->OnClick.Connect([this] { Buy(); });
    if (Button* b = cancelButton.Get()) cancelClicked_ = b->OnClick.Connect([this] { Cancel(); });
}

void HintPricePopup::Buy() {
    std::function<void()> buy = std::move(buy_);
    buy_ = nullptr;
    if (PopupManager* m = popupManager.Get()) m->CloseCurrentPopup();
    if (buy) buy();
}

void HintPricePopup::Cancel() {
    buy_ = nullptr;
    if (PopupManager* m = popupManager.Get()) m->CloseCurrentPopup();
}

}  // namespace plimsy

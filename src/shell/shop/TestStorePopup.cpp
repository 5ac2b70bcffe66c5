#include "shell/shop/TestStorePopup.h"

#include "platform/Log.h"
#include "runtime/Animation.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Text.h"
#include "shell/LocalizeText.h"
#include "shell/PopupCatalogue.h"
#include "shell/PopupClips.h"
#include "shell/PopupManager.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/account/AccountScreens.h"
#include "shell/shop/ItemTexts.h"

namespace plimsy {

Template TestStorePopup::MakeTemplate() {
    return {std::string(kTemplateName), [](GameObject& root) {
                root.AddComponent<CanvasGroup>();
                root.AddComponent<Animation>();
                auto* popup = root.AddComponent<TestStorePopup>();
                popup->inAnim = PopupClips::In();
                popup->outAnim = PopupClips::Out();
                GameObject* panel = ui::MakePanel(root, "Panel", {620, 760});
                Text* title = ui::Label(*panel, "Title", "Test purchase", 46, palette::Ink, {560, 70}, {0, 300},
                                        "TEST_STORE_TITLE");
                title->SetBold(true);
                Text* what = ui::Label(*panel, "What", "", 40, palette::Ink, {540, 60}, {0, 225});
                what->SetBold(true);
                popup->what = what;
                popup->price = ui::Label(*panel, "Price", "", 40, palette::Ink, {540, 60}, {0, 170});
                ui::Label(*panel, "Description", "This is the test store: no money is charged.", 30, palette::InkMuted,
                          {540, 90}, {0, 95}, "TEST_STORE_DESCRIPTION");
                GameObject* buy = ui::MakeButton(*panel, "BuyButton", ui::ButtonStyle::Primary, {440, 108}, {0, 10},
                                                 "Buy (test)", "TEST_STORE_BUY", 40);
                popup->buyButton = buy->GetComponent<Button>();
                GameObject* fail = ui::MakeButton(*panel, "FailButton", ui::ButtonStyle::Secondary, {440, 108},
                                                  {0, -130}, "Fail", "TEST_STORE_FAIL", 40);
                popup->failButton = fail->GetComponent<Button>();
                GameObject* cancel = ui::MakeButton(*panel, "CancelButton", ui::ButtonStyle::Secondary, {440, 108},
                                                    {0, -270}, "Cancel", "TEST_STORE_CANCEL", 40);
                popup->cancelButton = cancel->GetComponent<Button>();
            }};
}

PopupTriggerPtr TestStorePopup::MakeTrigger() {
    auto trigger = std::make_shared<PopupTrigger>(std::string(kTriggerName));
    trigger->popupTemplate = std::string(kTemplateName);
    // The shade cancels, as leaving a store's sheet does.
    trigger->closeWithShade = true;
    trigger->closeWithAndroidBack = true;
    return trigger;
}

TestStorePrompt TestStorePopup::Prompt(Runtime& runtime, PopupCatalogue& popups,
                                       std::function<const Item*(const StoreProduct&)> itemOf) {
    if (!popups.Find(kTriggerName)) popups.Add(MakeTrigger());
    PopupTriggerPtr trigger = popups.Find(kTriggerName);
    return [&runtime, trigger, itemOf](const StoreProduct& product, std::function<void(TestStoreChoice)> answer) {
        auto parameters = std::make_shared<TestStoreParameters>();
        parameters->item = itemOf ? itemOf(product) : nullptr;
        parameters->price = product.price;
        parameters->answer = answer;
        PopupManager* m = AccountScreens::ActivePopupManager(runtime);
        if (!m || !m->ShowPopup(trigger, parameters)) {
            Log::Warning("The test store's confirmation cannot open here; the purchase is cancelled");
            // The popup never took the answer, so it is still ours to give.
            if (answer) answer(TestStoreChoice::Cancel);
        }
    };
}

void TestStorePopup::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
}

void TestStorePopup::Setup(const std::shared_ptr<PopupParameters>& parameters) {
    BasePopup::Setup(parameters);
    if (auto* p = dynamic_cast<TestStoreParameters*>(parameters.get())) {
        answer_ = p->answer;
        if (Text* t = what.Get()) {
            if (p->item)
                ItemTexts::ShowEmbeddedTitle(*t, *p->item, 1);
            else
                t->SetText("");
        }
        if (Text* t = price.Get()) t->SetText(p->price);
    }
}

void TestStorePopup::Awake() {
    if (Button* b = buyButton.Get()) clicks_[0] = b->OnClick.Connect([this] { Choose(TestStoreChoice::Buy); });
    if (Button* b = failButton.Get()) clicks_[1] = b->OnClick.Connect([this] { Choose(TestStoreChoice::Fail); });
    if (Button* b = cancelButton.Get()) clicks_[2] = b->OnClick.Connect([this] { Choose(TestStoreChoice::Cancel); });
}

void TestStorePopup::Choose(TestStoreChoice choice) {
    if (closing_) return;
    closing_ = true;
    chosen_ = choice;
    if (PopupManager* m = popupManager.Get()) m->ClosePopupInQueue(this);
}

void TestStorePopup::OnDestroy() {
    // Also a close by the shade or the back key: the store gets its answer exactly once.
    if (auto answer = std::move(answer_)) {
        answer_ = nullptr;
        answer(chosen_);
    }
}

}  // namespace plimsy

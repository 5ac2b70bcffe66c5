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
#include "shell/TextFitter.h"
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
                GameObject* panel = ui::MakePanel(root, "Panel", {620, 900});
                Text* title = ui::Label(*panel, "Title", "Test purchase", 46, palette::Ink, {560, 70}, {0, 385},
                                        "TEST_STORE_TITLE");
                title->SetBold(true);
                TextFitter::Attach(*title, 30);
                Text* what = ui::Label(*panel, "What", "", 40, palette::Ink, {540, 60}, {0, 305});
                what->SetBold(true);
                TextFitter::Attach(*what, 26);
                popup->what = what;
                popup->price = ui::Label(*panel, "Price", "", 40, palette::Ink, {540, 60}, {0, 250});
                Text* description = ui::Label(*panel, "Description", "This is the test store: no money is charged.", 30,
                                              palette::InkMuted, {540, 90}, {0, 170}, "TEST_STORE_DESCRIPTION");
                TextFitter::Attach(*description, 22, true);
                // The translations of these run long; each label shrinks rather than spill its button.
                auto button = [&](const char* name, ui::ButtonStyle style, float y, const char* text, const char* key) {
                    GameObject* b = ui::MakeButton(*panel, name, style, {520, 100}, {0, y}, text, key, 38);
                    if (GameObject* label = b->FindChild("Label"))
                        if (Text* t = label->GetComponent<Text>()) TextFitter::Attach(*t, 24);
                    return b->GetComponent<Button>();
                };
                popup->buyButton = button("BuyButton", ui::ButtonStyle::Primary, 55, "Buy (test)", "TEST_STORE_BUY");
                popup->deferButton = button("DeferButton", ui::ButtonStyle::Secondary, -70, "Pay at next start",
                                            "TEST_STORE_DEFER");
                popup->failButton = button("FailButton", ui::ButtonStyle::Secondary, -195, "Fail", "TEST_STORE_FAIL");
                popup->cancelButton = button("CancelButton", ui::ButtonStyle::Secondary, -320, "Cancel",
                                             "TEST_STORE_CANCEL");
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
            if (p->item) ItemTexts::ShowEmbeddedTitle(*t, *p->item, 1);
            else t->SetText("");
        }
        if (Text* t = price.Get()) t->SetText(p->price);
    }
}

void TestStorePopup::Awake() {
    if (Button* b = buyButton.Get()) clicks_[0] = b->OnClick.Connect([this] { Choose(TestStoreChoice::Buy); });
    if (Button* b = deferButton.Get()) clicks_[3] = b->OnClick.Connect([this] { Choose(TestStoreChoice::Defer); });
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

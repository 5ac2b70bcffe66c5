#include "shell/AlertPopup.h"

#include "platform/Log.h"
#include "runtime/Animation.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Text.h"
#include "shell/PopupClips.h"
#include "shell/PopupManager.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/shop/ItemTexts.h"
#include "state/UserMethods.h"

namespace plimsy {

void RecordKeptAsideTrigger::RegisterKind() {
    PopupTriggerKinds::Register(std::string(kKind), [](const std::string& name) -> PopupTriggerPtr {
        auto trigger = std::make_shared<RecordKeptAsideTrigger>(name);
        trigger->popupTemplate = std::string(AlertPopup::kTemplateName);
        return trigger;
    });
}

PopupTriggerPtr RecordKeptAsideTrigger::Make() {
    auto trigger = std::make_shared<RecordKeptAsideTrigger>(std::string(kKind));
    trigger->popupTemplate = std::string(AlertPopup::kTemplateName);
    trigger->closeWithShade = false;
    trigger->closeWithAndroidBack = true;
    trigger->fullScreen = false;
    return trigger;
}

bool RecordKeptAsideTrigger::IsConditionsMet() {
    UserMethods& users = UserMethods::Instance();
    return users.Instantiated() && users.KeptAsideNotice().has_value();
}

void RecordKeptAsideTrigger::Shown() {
    UserMethods& users = UserMethods::Instance();
    if (auto kept = users.KeptAsideNotice()) Log::Info("The player was told the record was kept as " + *kept);
    users.KeptAsideNoticeShown();
}

std::shared_ptr<PopupParameters> RecordKeptAsideTrigger::ShownWith() {
    auto alert = std::make_shared<AlertParameters>(
        "Progress kept aside",
        "Your saved progress could not be read. It was kept aside on this device, and a new game begins.");
    alert->table = "UI";
    alert->titleKey = "RECORD_KEPT_ASIDE_TITLE";
    alert->descriptionKey = "RECORD_KEPT_ASIDE_TEXT";
    return alert;
}

Template AlertPopup::MakeTemplate() {
    return {std::string(kTemplateName), [](GameObject& root) {
                root.AddComponent<CanvasGroup>();
                root.AddComponent<Animation>();
                auto* popup = root.AddComponent<AlertPopup>();
                popup->inAnim = PopupClips::In();
                popup->outAnim = PopupClips::Out();
                GameObject* panel = ui::MakePanel(root, "Panel", {600, 520});
                Text* title = ui::Label(*panel, "Title", "", 46, palette::Ink, {520, 70}, {0, 170});
                title->SetBold(true);
                popup->title = title;
                popup->description = ui::Label(*panel, "Description", "", 32, palette::InkMuted, {520, 200}, {0, 20});
                GameObject* ok = ui::MakeButton(*panel, "OkButton", ui::ButtonStyle::Primary, {360, 116}, {0, -170},
                                                "OK", "BUTTON_OK", 46);
                popup->button = ok->GetComponent<Button>();
            }};
}

void AlertPopup::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
}

void AlertPopup::Setup(const std::shared_ptr<PopupParameters>& parameters) {
    BasePopup::Setup(parameters);
    if (auto* alert = dynamic_cast<AlertParameters*>(parameters.get())) {
        if (Text* t = title.Get()) {
            t->SetText(alert->title);
            if (!alert->titleKey.empty()) ItemTexts::ShowEntry(*t, alert->titleKey, {}, alert->table);
        }
        if (Text* d = description.Get()) {
            d->SetText(alert->description);
            if (!alert->descriptionKey.empty()) ItemTexts::ShowEntry(*d, alert->descriptionKey, {}, alert->table);
        }
    }
    if (Button* b = button.Get()) clicked_ = b->OnClick.Connect([this] { OnClose(); });
}

void AlertPopup::OnClose() {
    if (PopupManager* m = popupManager.Get()) m->CloseCurrentPopup();
}

}  // namespace plimsy

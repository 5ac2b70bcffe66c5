#include "shell/complete/BrillianceIntroPopup.h"

#include <memory>
#include <string>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "runtime/Animation.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Text.h"
#include "shell/PopupClips.h"
#include "shell/PopupManager.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/complete/CompleteSprites.h"
#include "state/DeviceKeyNames.h"
#include "state/UserMethods.h"

namespace plimsy {

void BrillianceIntroTrigger::RegisterKind() {
    PopupTriggerKinds::Register(std::string(kKind), [](const std::string& name) -> PopupTriggerPtr {
        return std::make_shared<BrillianceIntroTrigger>(name);
    });
}

bool BrillianceIntroTrigger::IsConditionsMet() {
    return !DeviceKeyNames::BrillianceIntro.IsDone(DeviceKeys::Get()) &&
           UserMethods::Instance().State().TotalBrilliance > 0;
}

Template BrillianceIntroPopup::MakeTemplate() {
    return {std::string(kTemplateName), [](GameObject& root) {
                root.AddComponent<CanvasGroup>();
                root.AddComponent<Animation>();
                auto* popup = root.AddComponent<BrillianceIntroPopup>();
                popup->inAnim = PopupClips::In();
                popup->outAnim = PopupClips::Out();
                GameObject* panel = ui::MakePanel(root, "Panel", {620, 700});
                GameObject* bulb = ui::Child(*panel, "Bulb", {0, 210});
                ui::AddImage(*bulb, sprites::complete::Bulb, {170, 170});
                Text* title = ui::Label(*panel, "Title", "Brilliance", 48, palette::Ink, {540, 70}, {0, 80},
                                        "BRILLIANCE_INTRO_TITLE");
                title->SetBold(true);
                Text* body = ui::Label(*panel, "Description",
                                       "Every level you complete lights up brilliance. Collect 1 000 in a day for a "
                                       "gift!",
                                       32, palette::InkMuted, {520, 200}, {0, -50}, "BRILLIANCE_INTRO_TEXT");
                body->SetWrap(true);
                GameObject* ok = ui::MakeButton(*panel, "OkButton", ui::ButtonStyle::Primary, {360, 116}, {0, -240},
                                                "OK", "BUTTON_OK", 46);
                popup->button = ok->GetComponent<Button>();
            }};
}

void BrillianceIntroPopup::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
}

void BrillianceIntroPopup::Start() {
    if (Button* b = button.Get()) clicked_ = b->OnClick.Connect([this] { Close(); });
}

void BrillianceIntroPopup::Close() {
    if (PopupManager* m = popupManager.Get()) m->CloseCurrentPopup();
    RememberSeen();
}

// Dismissed through the shade or the back key it has been read all the same: once is enough.
void BrillianceIntroPopup::OnDestroy() { RememberSeen(); }

void BrillianceIntroPopup::RememberSeen() {
    IKeyValueStore& keys = DeviceKeys::Get();
    if (DeviceKeyNames::BrillianceIntro.IsDone(keys)) return;
    DeviceKeyNames::BrillianceIntro.MarkDone(keys);
    if (auto error = keys.Save()) Log::Error("Could not save the device keys: " + *error);
}

}  // namespace plimsy

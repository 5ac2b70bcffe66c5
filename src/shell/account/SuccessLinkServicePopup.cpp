#include "shell/account/SuccessLinkServicePopup.h"

#include "runtime/Animation.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Text.h"
#include "shell/PopupClips.h"
#include "shell/PopupManager.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"

namespace plimsy {

Template SuccessLinkServicePopup::MakeTemplate() {
    return {std::string(kTemplateName), [](GameObject& root) {
                root.AddComponent<CanvasGroup>();
                root.AddComponent<Animation>();
                auto* popup = root.AddComponent<SuccessLinkServicePopup>();
                popup->inAnim = PopupClips::In();
                popup->outAnim = PopupClips::Out();
                GameObject* panel = ui::MakePanel(root, "Panel", {600, 660});
                GameObject* mark = ui::Child(*panel, "Check", {0, 220});
                ui::AddImage(*mark, "account/check", {140, 140}, HexColor("#2E9E4F"));
                GameObject* saved = ui::Child(*panel, "Saved");
                ui::Label(*saved, "Title", "Progress saved!", 48, palette::Ink, {540, 120}, {0, 85},
                          "LINK_SUCCESS_TITLE")
                    ->SetBold(true);
                ui::Label(*saved, "Description", "Your progress is now saved with your account.", 31, palette::InkMuted,
                          {520, 120}, {0, -45}, "LINK_SUCCESS_DESCRIPTION");
                GameObject* onDevice = ui::Child(*panel, "SavedOnDevice");
                ui::Label(*onDevice, "Title", "Account connected", 48, palette::Ink, {540, 120}, {0, 85},
                          "LINK_SAVED_ON_DEVICE_TITLE")
                    ->SetBold(true);
                ui::Label(*onDevice, "Description",
                          "Your progress is kept on this device and will be uploaded the next time you are online.", 31,
                          palette::InkMuted, {520, 160}, {0, -45}, "LINK_SAVED_ON_DEVICE_DESCRIPTION");
                onDevice->SetActive(false);
                popup->savedTexts = saved;
                popup->onDeviceTexts = onDevice;
                GameObject* ok = ui::MakeButton(*panel, "OkButton", ui::ButtonStyle::Primary, {360, 116}, {0, -215},
                                                "OK", "BUTTON_OK", 46);
                popup->button = ok->GetComponent<Button>();
            }};
}

void SuccessLinkServicePopup::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
}

void SuccessLinkServicePopup::Setup(const std::shared_ptr<PopupParameters>& parameters) {
    BasePopup::Setup(parameters);
    const auto* link = dynamic_cast<const SuccessLinkParameters*>(parameters.get());
    const bool uploaded = !link || link->uploaded;
    if (GameObject* o = savedTexts.Get()) o->SetActive(uploaded);
    if (GameObject* o = onDeviceTexts.Get()) o->SetActive(!uploaded);
}

void SuccessLinkServicePopup::Awake() {
    if (Button* b = button.Get())
        click_ = b->OnClick.Connect([this] {
            if (PopupManager* m = popupManager.Get()) m->ClosePopupInQueue(this);
        });
}

}  // namespace plimsy

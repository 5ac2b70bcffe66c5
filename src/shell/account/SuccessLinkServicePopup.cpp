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
                Text* title = ui::Label(*panel, "Title", "Progress saved!", 48, palette::Ink, {540, 120}, {0, 85},
                                        "LINK_SUCCESS_TITLE");
                title->SetBold(true);
                ui::Label(*panel, "Description", "Your progress is now saved with your account.", 31,
                          palette::InkMuted, {520, 120}, {0, -45}, "LINK_SUCCESS_DESCRIPTION");
                GameObject* ok = ui::MakeButton(*panel, "OkButton", ui::ButtonStyle::Primary, {360, 116}, {0, -215},
                                                "OK", "BUTTON_OK", 46);
                popup->button = ok->GetComponent<Button>();
            }};
}

void SuccessLinkServicePopup::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
}

void SuccessLinkServicePopup::Awake() {
    if (Button* b = button.Get())
        click_ = b->OnClick.Connect([this] {
            if (PopupManager* m = popupManager.Get()) m->ClosePopupInQueue(this);
        });
}

}  // namespace plimsy

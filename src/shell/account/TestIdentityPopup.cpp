#include "shell/account/TestIdentityPopup.h"

#include "runtime/Animation.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Text.h"
#include "shell/LocalizeText.h"
#include "shell/PopupClips.h"
#include "shell/PopupManager.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"

namespace plimsy {
namespace {

std::string ProviderName(const std::string& providerId) {
    if (providerId == "facebook") return "Facebook";
    if (providerId == "google") return "Google";
    if (providerId == "apple") return "Apple";
    return providerId;
}

}  // namespace

const std::array<TestIdentity, 3>& TestIdentityPopup::Users() {
    static const std::array<TestIdentity, 3> users = {
        TestIdentity{"ann@example.com", "Ann"},
        TestIdentity{"ben@example.com", "Ben"},
        TestIdentity{"cleo@example.com", "Cleo"},
    };
    return users;
}

Template TestIdentityPopup::MakeTemplate() {
    return {std::string(kTemplateName), [](GameObject& root) {
                root.AddComponent<CanvasGroup>();
                root.AddComponent<Animation>();
                auto* popup = root.AddComponent<TestIdentityPopup>();
                popup->inAnim = PopupClips::In();
                popup->outAnim = PopupClips::Out();
                GameObject* panel = ui::MakePanel(root, "Panel", {620, 820});
                Text* title = ui::Label(*panel, "Title", "Sign in with {0}", 44, palette::Ink, {560, 70}, {0, 330},
                                        "TEST_IDENTITY_TITLE", {""});
                title->SetBold(true);
                popup->title = title->Owner().GetComponent<LocalizeText>();
                ui::Label(*panel, "Description", "Test mode: choose a test user to sign in as.", 29, palette::InkMuted,
                          {540, 100}, {0, 235}, "TEST_IDENTITY_DESCRIPTION");
                for (size_t i = 0; i < Users().size(); ++i) {
                    const TestIdentity& user = Users()[i];
                    const float y = 100.f - 140.f * static_cast<float>(i);
                    GameObject* b = ui::MakeButton(*panel, user.name + "Button", ui::ButtonStyle::Secondary, {500, 112},
                                                   {0, y + 8}, user.name, {}, 40);
                    ui::Label(*b, "Email", user.email, 22, palette::OnButton, {460, 30}, {0, -30});
                    if (GameObject* label = b->FindChild("Label")) label->SetLocalPosition({0, 14});
                    popup->userButtons[i] = b->GetComponent<Button>();
                }
                GameObject* cancel = ui::MakeButton(*panel, "CancelButton", ui::ButtonStyle::Primary, {360, 108},
                                                    {0, -320}, "Cancel", "TEST_IDENTITY_CANCEL", 40);
                popup->cancelButton = cancel->GetComponent<Button>();
            }};
}

void TestIdentityPopup::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
}

void TestIdentityPopup::Setup(const std::shared_ptr<PopupParameters>& parameters) {
    BasePopup::Setup(parameters);
    if (auto* p = dynamic_cast<TestIdentityParameters*>(parameters.get())) {
        answer_ = p->answer;
        if (LocalizeText* t = title.Get()) t->SetArguments({ProviderName(p->providerId)});
    }
}

void TestIdentityPopup::Awake() {
    for (size_t i = 0; i < userButtons.size(); ++i)
        if (Button* b = userButtons[i].Get()) clicks_[i] = b->OnClick.Connect([this, i] { Choose(Users()[i]); });
    if (Button* c = cancelButton.Get()) clicks_[3] = c->OnClick.Connect([this] { Choose(std::nullopt); });
}

void TestIdentityPopup::Choose(std::optional<TestIdentity> identity) {
    if (closing_) return;
    closing_ = true;
    chosen_ = std::move(identity);
    if (PopupManager* m = popupManager.Get()) m->ClosePopupInQueue(this);
}

void TestIdentityPopup::OnDestroy() {
    // Also a close by the shade or the back key: the provider gets its answer exactly once.
    if (auto answer = std::move(answer_)) {
        answer_ = nullptr;
        answer(chosen_);
    }
}

}  // namespace plimsy

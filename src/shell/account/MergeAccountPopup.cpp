#include "shell/account/MergeAccountPopup.h"

#include "platform/Log.h"
#include "runtime/Animation.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Runtime.h"
#include "runtime/SceneManager.h"
#include "runtime/Text.h"
#include "services/identity/AppleSignInManager.h"
#include "services/identity/FacebookManager.h"
#include "shell/PopupClips.h"
#include "shell/Scenes.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/account/SelectAccountParameters.h"
#include "shell/account/StateProgressView.h"
#include "state/UserMethods.h"
#include "economy/CommerceMethods.h"

namespace plimsy {

Template MergeAccountPopup::MakeTemplate() {
    return {std::string(kTemplateName), [](GameObject& root) {
                root.AddComponent<CanvasGroup>();
                root.AddComponent<Animation>();
                auto* popup = root.AddComponent<MergeAccountPopup>();
                popup->inAnim = PopupClips::In();
                popup->outAnim = PopupClips::Out();

                GameObject* panel = ui::MakePanel(root, "Panel", {680, 900});
                Text* title = ui::Label(*panel, "Title", "Choose your progress", 46, palette::Ink, {620, 110}, {0, 365},
                                        "MERGE_TITLE");
                title->SetBold(true);
                ui::Label(*panel, "Description",
                          "This account already has saved progress. Which progress do you want to keep?", 29,
                          palette::InkMuted, {600, 110}, {0, 238}, "MERGE_DESCRIPTION");
                popup->currentView = StateProgressView::Make(*panel, "CurrentState", {-158, 0}, "This device",
                                                             "MERGE_CURRENT_STATE");
                popup->savedView = StateProgressView::Make(*panel, "SavedState", {158, 0}, "Saved account",
                                                           "MERGE_SAVED_STATE");
                ui::Label(*panel, "Hint", "Tap the progress you want to keep.", 27, palette::InkMuted, {600, 50},
                          {0, -215}, "MERGE_HINT");
                GameObject* confirm = ui::MakeButton(*panel, "ConfirmButton", ui::ButtonStyle::Primary, {420, 120},
                                                     {0, -330}, "Confirm", "MERGE_CONFIRM", 46);
                popup->confirmButton = confirm->GetComponent<Button>();
            }};
}

void MergeAccountPopup::Setup(const std::shared_ptr<PopupParameters>& parameters) {
    BasePopup::Setup(parameters);
    if (auto* select = dynamic_cast<SelectAccountParameters*>(parameters.get())) {
        link_ = select->linkAccount;
    } else if (AppleSignInManager& apple = AppleSignInManager::Instance(); apple.LinkAccountData) {
        link_ = apple.LinkAccountData;
        apple.RequireSignIn = false;
    } else if (FacebookManager& facebook = FacebookManager::Instance(); facebook.LinkAccountData) {
        link_ = facebook.LinkAccountData;
        facebook.RequireSignIn = false;
    }
    if (StateProgressView* v = currentView.Get()) v->Show(link_ ? link_->CurrentState : std::nullopt);
    if (StateProgressView* v = savedView.Get()) v->Show(link_ ? link_->SavedState : std::nullopt);
}

void MergeAccountPopup::Awake() {
    if (StateProgressView* v = currentView.Get())
        current_ = v->OnSelected.Connect([this] { Select(Selected::Current); });
    if (StateProgressView* v = savedView.Get()) saved_ = v->OnSelected.Connect([this] { Select(Selected::Saved); });
    if (Button* b = confirmButton.Get()) {
        confirm_ = b->OnClick.Connect([this] { Confirm(); });
        // Looks as inert as it is until a progress is picked.
        b->SetInteractable(false);
    }
}

void MergeAccountPopup::Select(Selected selected) {
    selected_ = selected;
    using Look = StateProgressView::Look;
    if (StateProgressView* v = currentView.Get())
        v->SetLook(selected == Selected::Current ? Look::Selected : Look::NotSelected);
    if (StateProgressView* v = savedView.Get())
        v->SetLook(selected == Selected::Saved ? Look::Selected : Look::NotSelected);
    if (Button* b = confirmButton.Get()) b->SetInteractable(selected != Selected::None);
}

void MergeAccountPopup::Confirm() {
    if (selected_ == Selected::None || confirmed_ || !link_) return;
    confirmed_ = true;
    UserMethods& users = UserMethods::Instance();
    if (selected_ == Selected::Saved) {
        // The identity's account has no record yet: keeping "its" progress is starting afresh.
        users.AccountMergeSelected(link_->SavedState.value_or(UserState{}));
    } else {
        users.AccountMergeSelected(link_->CurrentState.value_or(users.State()));
    }
    for (auto* manager : {&AppleSignInManager::Instance().RequireSignIn, &FacebookManager::Instance().RequireSignIn})
        *manager = false;
    AppleSignInManager::Instance().LinkAccountData.reset();
    FacebookManager::Instance().LinkAccountData.reset();
    // The wallets hold the balances of the record they were made from.
    CommerceMethods& commerce = CommerceMethods::Instance();
    commerce.SyncWallet();
    commerce.GetWallet(CurrencyTypes::HintOneTile).Set(users.State().HintOneLetterWallet);
    Log::Info("Account merge: the game starts again with the chosen progress");
    GetRuntime().Scenes().LoadScene(SceneUtils::SplashScene);
}

}  // namespace plimsy

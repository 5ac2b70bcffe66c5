#include "shell/ads/FreeGemsVideoPopup.h"

#include "economy/CommerceMethods.h"
#include "economy/Item.h"
#include "engagement/AdMediationManager.h"
#include "runtime/Animation.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/HitShape.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "shell/PopupClips.h"
#include "shell/PopupManager.h"
#include "shell/ShellContext.h"
#include "shell/ShellData.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/ads/AdServices.h"
#include "shell/shop/ClaimPopup.h"
#include "shell/shop/ItemTexts.h"
#include "shell/shop/ItemView.h"
#include "shell/shop/ShopServices.h"
#include "shell/shop/ShopSprites.h"

namespace plimsy {

namespace {}  // namespace

void FreeGemsVideoTrigger::RegisterKind() {
    PopupTriggerKinds::Register(std::string(FreeGemsVideoTrigger::kKind),
                                [](const std::string& name) { return std::make_shared<FreeGemsVideoTrigger>(name); });
}

bool FreeGemsVideoTrigger::IsConditionsMet() {
    AdServices* ads = AdServices::Current();
    AdMediationManager* m = ads ? ads->Manager() : nullptr;
    return m && FreeGemsVideoOffer::CanOffer(*m);
}

Template FreeGemsVideoPopup::MakeTemplate() {
    return {std::string(kTemplateName), [](GameObject& root) {
                root.AddComponent<CanvasGroup>();
                root.AddComponent<Animation>();
                auto* popup = root.AddComponent<FreeGemsVideoPopup>();
                popup->inAnim = PopupClips::In();
                popup->outAnim = PopupClips::Out();
                GameObject* panel = ui::MakePanel(root, "Panel", {600, 700});
                Text* title = ui::Label(*panel, "Title", "Free gems", 50, palette::Ink, {520, 70}, {0, 270});
                title->SetBold(true);
                ItemTexts::ShowEntry(*title, "FREE_GEMS_TITLE");
                Text* body = ui::Label(*panel, "Body", "Watch a short video and the gems are yours.", 30,
                                       palette::InkMuted, {500, 90}, {0, 195});
                ItemTexts::ShowEntry(*body, "FREE_GEMS_BODY");
                GameObject* art = ui::Child(*panel, "Art", {0, 40});
                ui::AddImage(*ui::Child(*art, "Rays"), sprites::shop::Rays, {380, 380}, {1, 0.85f, 0.4f, 0.5f});
                popup->itemTransform = ui::Child(*art, "Item");
                Text* amount = ui::Label(*panel, "Amount", "+25", 56, HexColor("#1E88E5"), {300, 80}, {0, -100});
                amount->SetBold(true);
                popup->amountText = amount;
                GameObject* watch = ui::MakeButton(*panel, "WatchButton", ui::ButtonStyle::Primary, {380, 116},
                                                   {20, -230}, "Watch", "FREE_GEMS_WATCH", 44);
                ui::AddImage(*ui::Child(*watch, "Icon", {-140, 4}), sprites::shop::PlayVideo, {64, 64});
                popup->watchButton = watch->GetComponent<Button>();
                GameObject* close = ui::Child(*panel, "CloseButton", {255, 305});
                ui::AddImage(*close, sprites::shop::Close, {70, 70});
                close->AddComponent<HitShape>()->SetCircle({0, 0}, 44);
                popup->closeButton = close->AddComponent<Button>();
            }};
}

void FreeGemsVideoPopup::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
    if (!claimPopup)
        if (auto* context = container.Resolve<ShellContext>())
            claimPopup = context->popups.Find(ClaimPopup::kTriggerName);
}

void FreeGemsVideoPopup::Awake() {
    if (!rewardItem)
        if (ShopServices* shop = ShopServices::Current())
            rewardItem = shop->Items().Find(FreeGemsVideoOffer::kRewardItem);
    if (Text* t = amountText.Get()) t->SetText(FreeGemsVideoOffer::AmountText());
    if (rewardItem)
        if (GameObject* slot = itemTransform.Get()) {
            ItemView* view = InstantiateItem(*rewardItem, *slot);
            view->SetMultiplier(FreeGemsVideoOffer::Amount());
            view_ = view;
        }
    AdServices* ads = AdServices::Current();
    if (ads && ads->Manager() && rewardItem) {
        Handle<FreeGemsVideoPopup> me(this);
        offer_ = std::make_unique<FreeGemsVideoOffer>(*ads->Manager(), CommerceMethods::Instance(), *rewardItem, [me] {
            if (FreeGemsVideoPopup* p = me.Get()) p->Claim();
        });
    }
    if (Button* b = watchButton.Get()) watchClicked_ = b->OnClick.Connect([this] { WatchVideo(); });
    if (Button* b = closeButton.Get())
        closeClicked_ = b->OnClick.Connect([this] {
            if (PopupManager* m = popupManager.Get()) m->CloseCurrentPopup();
        });
}

void FreeGemsVideoPopup::Update() {
    if (offer_) offer_->Update();
}

void FreeGemsVideoPopup::WatchVideo() {
    if (offer_ && !offer_->Watching() && !offer_->ClaimPending()) offer_->WatchVideo();
}

void FreeGemsVideoPopup::Claim() {
    PopupManager* m = popupManager.Get();
    if (!m) return;
    auto parameters = std::make_shared<ClaimPopupParameters>();
    if (view_) parameters->itemViews.push_back(view_);
    // The claim popup takes the view first; only then may this popup go.
    if (claimPopup) m->ShowPopup(claimPopup, parameters);
    m->ClosePopupInQueue(this);
}

}  // namespace plimsy

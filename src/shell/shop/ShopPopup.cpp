#include "shell/shop/ShopPopup.h"

#include <memory>

#include "economy/Item.h"
#include "economy/OfferConfig.h"
#include "economy/OfferManager.h"
#include "economy/StorePurchases.h"
#include "platform/Log.h"
#include "platform/Store.h"
#include "runtime/Animation.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/HitShape.h"
#include "runtime/Image.h"
#include "runtime/RectClip.h"
#include "runtime/Runtime.h"
#include "runtime/SceneManager.h"
#include "runtime/ScrollList.h"
#include "runtime/Text.h"
#include "shell/PopupClips.h"
#include "shell/PopupManager.h"
#include "shell/PopupParameters.h"
#include "shell/ShellContext.h"
#include "shell/SpriteNames.h"
#include "shell/TextFitter.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/shop/ClaimPopup.h"
#include "shell/shop/GemPackCell.h"
#include "shell/shop/ItemView.h"
#include "shell/shop/ItemTexts.h"
#include "shell/shop/OfferCell.h"
#include "shell/shop/ShopServices.h"
#include "shell/ads/AdScreens.h"
#include "shell/shop/ShopSprites.h"
#include "shell/shop/WalletIndicator.h"
#include "state/UserState.h"

namespace plimsy {

namespace {

// The panel ends above the advert banner at the bottom of the screen, its top where it was.
constexpr Vec2 kPanel{710, 1250 - AdScreens::kBannerHeight};
constexpr float kPanelY = AdScreens::kBannerHeight / 2;
constexpr float kWalletY = kPanel.y / 2 - 170;
// The list starts a clear gap under the gem counter, so the cards scroll out of sight below it
// instead of seeming to pass behind it, and ends inside the panel's lower border.
constexpr float kListTop = kWalletY - WalletIndicator::kHeight / 2 - 24;
constexpr float kListBottom = -kPanel.y / 2 + 24;
constexpr Vec2 kViewport{690, kListTop - kListBottom};
constexpr float kCellGap = 22;

}  // namespace

Template ShopPopup::MakeTemplate() {
    return {std::string(kTemplateName), [](GameObject& root) {
                root.AddComponent<CanvasGroup>();
                root.AddComponent<Animation>();
                auto* popup = root.AddComponent<ShopPopup>();
                popup->inAnim = PopupClips::In();
                popup->outAnim = PopupClips::Out();
                GameObject* panel = ui::MakePanel(root, "Panel", kPanel, {0, kPanelY});

                GameObject* header = ui::Child(*panel, "Header", {0, kPanel.y / 2 - 70});
                ui::AddSliced(*header, sprites::Panel, {kPanel.x - 30, 110}, 40, HexColor("#5C6BFF"));
                Text* title = ui::Label(*header, "Title", "Shop", 56, palette::OnButton, {400, 90}, {0, 6});
                title->SetBold(true);
                ItemTexts::ShowEntry(*title, "SHOP_TITLE");
                GameObject* close = ui::Child(*header, "CloseButton", {kPanel.x / 2 - 75, 4});
                ui::AddImage(*close, sprites::shop::Close, {76, 76});
                close->AddComponent<HitShape>()->SetCircle({0, 0}, 46);
                popup->closeButton = close->AddComponent<Button>();

                GameObject* wallet = root.GetRuntime().Instantiate(WalletIndicator::MakeTemplate(), panel);
                wallet->SetLocalPosition({0, kWalletY});
                popup->walletIndicator = wallet->GetComponent<WalletIndicator>();

                GameObject* viewport = ui::Child(*panel, "List", {0, (kListTop + kListBottom) / 2});
                viewport->AddComponent<RectClip>()->SetRect(kViewport);
                auto* scroll = viewport->AddComponent<ScrollList>();
                scroll->SetViewportSize(kViewport);
                scroll->SetAxes(false, true);
                scroll->SetMovement(MovementType::Elastic);
                GameObject* content = ui::Child(*viewport, "Content", {-kViewport.x / 2, kViewport.y / 2});
                scroll->SetContent(content);
                popup->list_ = scroll;
                popup->content_ = content;
                popup->offerTransform = ui::Child(*content, "Offers");
                GameObject* gems = ui::Child(*content, "GemSection");
                popup->gemSection_ = gems;
                popup->gemPackTransform = ui::Child(*content, "GemPacks");
                popup->gemPackTemplate = GemPackCell::MakeTemplate();
            }};
}

PopupTriggerPtr ShopPopup::MakeTrigger() {
    auto trigger = std::make_shared<PopupTrigger>(std::string(kTriggerName));
    trigger->popupTemplate = std::string(kTemplateName);
    trigger->closeWithShade = false;
    trigger->closeWithAndroidBack = true;
    return trigger;
}

void ShopPopup::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
    if (!offerManager) offerManager = container.Resolve<OfferManager>();
    if (auto* context = container.Resolve<ShellContext>()) {
        if (!claimPopup) claimPopup = context->popups.Find(ClaimPopup::kTriggerName);
        if (!freeGemsPopup) freeGemsPopup = context->popups.Find("FreeGemsVideoTrigger");
        if (!alertPopup) alertPopup = context->popups.Find("AlertTrigger");
    }
}

void ShopPopup::Awake() {
    ShopServices* shop = ShopServices::Current();
    if (!offerManager && shop) offerManager = &shop->Offers();
    if (gemPacks.empty() && shop)
        for (const StorePurchases::Offered& pack : shop->Store().OnSale())
            if (auto* deposit = dynamic_cast<const DepositItem*>(pack.item)) gemPacks.push_back(deposit);
    if (WalletIndicator* w = walletIndicator.Get()) {
        w->offerManager = offerManager;
        w->opensShop = false;
        if (GameObject* plus = w->Owner().FindChild("Plus")) plus->SetActive(false);
    }

    if (Button* b = closeButton.Get()) {
        closeClicked_ = b->OnClick.Connect([this] {
            if (!didPurchase) ClosePopup();
        });
        if (embedded) b->Owner().SetActive(false);
    }

    Runtime& rt = GetRuntime();
    if (GameObject* offers = offerTransform.Get(); offers && offerManager) {
        CommerceMethods& commerce = shop ? shop->Commerce() : CommerceMethods::Instance();
        for (const OfferConfig* config : offerManager->ActiveOffers()) {
            if (!config || !commerce.HasUserService() || !config->IsValidToShow(commerce.Record())) continue;
            GameObject* o = rt.Instantiate(OfferCell::MakeTemplate(config->offerCellTemplate), offers);
            if (config->priority >= 0) o->SetAsFirstSibling();
            else o->SetAsLastSibling();
            auto* cell = o->GetComponent<OfferCell>();
            cell->Setup(*config, false);
            purchases_.push_back(cell->OnPurchaseComplete.Connect(
                [this](const std::vector<Handle<ItemView>>& views) { OnPurchaseComplete(views); }));
        }
    }
    if (GameObject* packs = gemPackTransform.Get()) {
        for (size_t i = 0; i < gemPacks.size(); ++i) {
            if (!gemPacks[i]) continue;
            GameObject* o = rt.Instantiate(gemPackTemplate, packs);
            auto* cell = o->GetComponent<GemPackCell>();
            if (!cell) continue;
            cell->Setup(*gemPacks[i], i + 1 == gemPacks.size(), walletIndicator.Get());
            purchases_.push_back(cell->OnPurchaseComplete.Connect(
                [this](const std::vector<Handle<ItemView>>& views) { OnPurchaseComplete(views); }));
            purchases_.push_back(cell->OnStoreAnswer.Connect([this](const StoreAnswer& a) { OnStoreAnswer(a); }));
        }
    }
    Layout();
}

void ShopPopup::Layout() {
    const float x = kViewport.x / 2;
    float y = -12;
    if (GameObject* offers = offerTransform.Get())
        for (size_t i = 0; i < offers->ChildCount(); ++i) {
            GameObject* cell = offers->Child(i);
            const float h = OfferCell::HeightOf(cell->Name());
            cell->SetLocalPosition({x, y - h / 2});
            y -= h + kCellGap;
        }
    GameObject* packs = gemPackTransform.Get();
    const size_t packCount = packs ? packs->ChildCount() : 0;
    if (GameObject* section = gemSection_.Get(); section && packCount == 0) {
        // Gems still come from levels, rewards and videos; only buying them is not possible here.
        const float h = 180;
        section->SetLocalPosition({x, y - h / 2});
        ui::AddSliced(*section, sprites::Panel, {OfferCell::kWidth, h}, 40, palette::PanelCream);
        Text* line = ui::Label(*section, "NoGemPacks",
                               "Gem packs are not sold in this version. You earn gems by playing.", 30, palette::Ink,
                               {OfferCell::kWidth - 60, h - 50}, {0, 0});
        TextFitter::Attach(*line, 22, true);
        ItemTexts::ShowEntry(*line, "SHOP_NO_GEM_PACKS");
        y -= h + kCellGap;
    } else if (section && packCount > 0) {
        const float h = 90 + GemPackCell::kHeight * static_cast<float>(packCount) + 20;
        section->SetLocalPosition({x, y - h / 2});
        ui::AddSliced(*section, sprites::Panel, {OfferCell::kWidth, h}, 40, palette::PanelCream);
        Text* heading = ui::Label(*section, "Heading", "Gems", 40, palette::Ink, {500, 60}, {0, h / 2 - 50});
        heading->SetBold(true);
        ItemTexts::ShowEntry(*heading, "SHOP_GEMS_HEADING");
        float rowY = y - 95;
        for (size_t i = 0; i < packCount; ++i) {
            packs->Child(i)->SetLocalPosition({x, rowY - GemPackCell::kHeight / 2});
            rowY -= GemPackCell::kHeight;
        }
        y -= h + kCellGap;
    }
    if (ScrollList* list = list_.Get()) list->SetContentSize({kViewport.x, -y});
}

void ShopPopup::OnPurchaseComplete(const std::vector<Handle<ItemView>>& itemViews) {
    didPurchase = true;
    // The price is gone at once; the bought gems count up as they land.
    if (WalletIndicator* w = walletIndicator.Get()) {
        int32_t arriving = 0;
        for (const auto& h : itemViews)
            if (ItemView* v = h.Get())
                if (auto* deposit = dynamic_cast<const DepositItem*>(v->currentItem)) {
                    auto* currency = dynamic_cast<const CurrencyItem*>(deposit->itemToDeposit);
                    if (currency && currency->Currency == w->CurrencyType()) arriving += v->TotalAmount;
                }
        w->DeductValue(arriving);
    }
    AnimatePurchase(itemViews);
}

void ShopPopup::AnimatePurchase(const std::vector<Handle<ItemView>>& itemViews) {
    PopupManager* m = popupManager.Get();
    if (!m) return;
    hidden_ = m->OnPopupHidden.Connect([this] { ClosePopup(); });
    auto parameters = std::make_shared<ClaimPopupParameters>();
    parameters->itemViews = itemViews;
    parameters->WalletIndicator = walletIndicator;
    if (!claimPopup || !m->ShowPopup(claimPopup, parameters)) {
        // Nothing to watch: the purchase is done, the shop stays for the next one.
        hidden_.Disconnect();
        didPurchase = false;
        for (const auto& h : itemViews)
            if (ItemView* v = h.Get()) GetRuntime().Destroy(&v->Owner());
    }
}

void ShopPopup::OnStoreAnswer(const StoreAnswer& answer) {
    // A cancel was the player's own choice, and a paid purchase shows its claim.
    if (answer.outcome != StoreOutcome::Failed && answer.outcome != StoreOutcome::Pending) return;
    std::shared_ptr<AlertParameters> alert;
    if (answer.outcome == StoreOutcome::Failed) {
        Log::Warning("Store purchase failed: " + answer.message);
        alert = std::make_shared<AlertParameters>("Oops!", "The purchase did not go through. Please try again later.");
        alert->titleKey = "SHOP_PURCHASE_FAILED_TITLE";
        alert->descriptionKey = "SHOP_PURCHASE_FAILED";
    } else {
        alert = std::make_shared<AlertParameters>(
            "Payment pending",
            "Your purchase is waiting for payment. Once it is paid, the gems arrive the next time you start the game.");
        alert->titleKey = "SHOP_PURCHASE_PENDING_TITLE";
        alert->descriptionKey = "SHOP_PURCHASE_PENDING";
    }
    alert->table = "Shop";
    PopupManager* m = popupManager.Get();
    if (!m || !alertPopup || !m->ShowPopup(alertPopup, alert))
        Log::Warning("The shop cannot say why: " + alert->description);
}

void ShopPopup::ClosePopup() {
    hidden_.Disconnect();
    PopupManager* m = popupManager.Get();
    if (!m) return;
    if (didPurchase) {
        m->CloseCurrentPopup();
        return;
    }
    if (freeGemsPopup && freeGemsPopup->IsConditionsMet()) m->ShowPopupAndCloseCurrent(freeGemsPopup);
    else m->CloseCurrentPopup();
}

size_t ShopPopup::OfferCellCount() const { return offerTransform ? offerTransform->ChildCount() : 0; }

size_t ShopPopup::GemPackCellCount() const { return gemPackTransform ? gemPackTransform->ChildCount() : 0; }

}  // namespace plimsy

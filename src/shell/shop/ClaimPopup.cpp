#include "shell/shop/ClaimPopup.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "economy/CommerceMethods.h"
#include "economy/Item.h"
#include "runtime/Animation.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/HitShape.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "runtime/Tween.h"
#include "shell/PopupClips.h"
#include "shell/PopupManager.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/shop/ItemTexts.h"
#include "shell/shop/ShopSprites.h"

namespace plimsy {

namespace {

// The wallet a received deposit went into.
std::optional<CurrencyTypes> CurrencyOf(const Item* item) {
    auto* deposit = dynamic_cast<const DepositItem*>(item);
    auto* currency = deposit ? dynamic_cast<const CurrencyItem*>(deposit->itemToDeposit) : nullptr;
    if (!currency) return std::nullopt;
    return currency->Currency;
}

}  // namespace

Template ClaimPopup::MakeTemplate() {
    return {
        std::string(kTemplateName), [](GameObject& root) {
            root.AddComponent<CanvasGroup>();
            root.AddComponent<Animation>();
            auto* popup = root.AddComponent<ClaimPopup>();
            popup->inAnim = PopupClips::In();
            popup->outAnim = PopupClips::Out();

            // Dims whatever is behind, so the reward is the one thing in view.
            ui::AddImage(*ui::Child(root, "Dim"), "", {6000, 6000}, {0.05f, 0.07f, 0.2f, 0.72f});
            // The whole screen is the close button: a tap anywhere opens or collects.
            GameObject* close = ui::Child(root, "ButtonClose");
            close->AddComponent<HitShape>()->SetRect({750, 1334});
            popup->buttonClose = close->AddComponent<Button>();

            GameObject* rays = ui::Child(root, "Rays", {0, 80});
            ui::AddImage(*rays, sprites::shop::Rays, {760, 760}, {1, 0.9f, 0.55f, 0.16f});
            Tween::Rotate(*rays, 360, 24).SetEase(Ease::Linear).SetLoops(-1);
            ui::AddImage(*ui::Child(root, "Glow", {0, 80}), sprites::shop::Glow, {520, 520}, {1, 0.97f, 0.8f, 0.5f});

            Text* title = ui::Label(root, "Title", "You got", 64, palette::OnButton, {680, 100}, {0, 360});
            title->SetBold(true);
            ItemTexts::ShowEntry(*title, "CLAIM_TITLE");

            popup->rewardLine = ui::Child(root, "Reward", {0, 275});
            popup->parentTransform = ui::Child(root, "Items", {0, 80});
            for (int i = 0; i < 3; ++i)
                popup->bundleCellTransforms.emplace_back(
                    ui::Child(root, "BundleSlot" + std::to_string(i), {-220.f + 220.f * static_cast<float>(i), -190}));

            Text* tap = ui::Label(root, "TapToContinue", "Tap to continue", 36, palette::OnButton, {600, 60},
                                  {0, -470});
            ItemTexts::ShowEntry(*tap, "CLAIM_TAP_TO_CONTINUE");
            tap->SetAlpha(0);
            popup->tapToContinueText = tap;

            GameObject* wallet = root.GetRuntime().Instantiate(WalletIndicator::MakeTemplate(), &root);
            wallet->SetLocalPosition({0, 590});
            wallet->SetActive(false);
            popup->walletIndicator = wallet->GetComponent<plimsy::WalletIndicator>();
            // Taps here collect the reward; the popup's own wallet opens no shop.
            popup->walletIndicator->opensShop = false;
            if (GameObject* plus = wallet->FindChild("Plus")) plus->SetActive(false);
        }};
}

PopupTriggerPtr ClaimPopup::MakeTrigger() {
    auto trigger = std::make_shared<PopupTrigger>(std::string(kTriggerName));
    trigger->popupTemplate = std::string(kTemplateName);
    trigger->closeWithShade = false;
    // The screen behind stays visible: the gems fly into its wallet.
    trigger->fullScreen = false;
    return trigger;
}

void ClaimPopup::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
}

void ClaimPopup::Setup(const std::shared_ptr<PopupParameters>& parameters) {
    BasePopup::Setup(parameters);
    claimPopupParameters = std::dynamic_pointer_cast<ClaimPopupParameters>(parameters);
    if (!claimPopupParameters) claimPopupParameters = std::make_shared<ClaimPopupParameters>();
    if (Button* b = buttonClose.Get()) clicked_ = b->OnClick.Connect([this] { OnBackgroundClick(); });
    if (plimsy::WalletIndicator* caller = claimPopupParameters->WalletIndicator.Get()) {
        GameObject& object = caller->Owner();
        originalParent = object.Parent();
        originalSibling_ = object.SiblingIndex();
        object.SetParent(&Owner(), true);
        indicator_ = caller;
    }
    ShowRewards();
    ShowTapToClose();
    StartAnimation(claimPopupParameters->itemViews);
}

void ClaimPopup::ShowRewards() {
    for (const Handle<ItemView>& handle : claimPopupParameters->itemViews) {
        const ItemView* view = handle.Get();
        if (!view || !view->currentItem) continue;
        if (auto* bundle = dynamic_cast<const BundleItem*>(view->currentItem)) {
            for (const BundleContent& content : bundle->bundleItems) {
                if (!content.item) continue;
                auto* deposit = dynamic_cast<const DepositItem*>(content.item);
                AddReward(*content.item, deposit ? deposit->amount * content.multiplier : content.multiplier);
            }
        } else {
            AddReward(*view->currentItem, view->TotalAmount);
        }
    }
    // Laid out in one centred row.
    constexpr float kStep = 240;
    const float first = -kStep * 0.5f * static_cast<float>(rewardTexts.size() - 1);
    for (size_t i = 0; i < rewardTexts.size(); ++i)
        if (Text* t = rewardTexts[i].Get())
            t->Owner().Parent()->SetLocalPosition({first + kStep * static_cast<float>(i), 0});
}

void ClaimPopup::AddReward(const Item& item, int32_t amount) {
    GameObject* line = rewardLine.Get();
    if (!line) return;
    GameObject* chip = ui::Child(*line, "RewardChip" + std::to_string(rewardTexts.size()));
    const std::optional<CurrencyTypes> currency = CurrencyOf(&item);
    if (!currency) {
        Text* name = ui::Label(*chip, "Name", "", 40, palette::OnButton, {230, 70});
        name->SetBold(true);
        ItemTexts::ShowTitle(*name, item);
        rewardTexts.emplace_back(name);
        rewardIcons.emplace_back();  // kept in step with the texts
        return;
    }
    // A number and the currency's own picture read the same in every language.
    Text* number = ui::Label(*chip, "Amount", "+" + std::to_string(amount), 52, palette::OnButton, {150, 70}, {-30, 0});
    number->SetBold(true);
    number->SetAlignment(TextAlignment::Right);
    rewardTexts.emplace_back(number);
    const std::string_view sprite = *currency == CurrencyTypes::Gem ? sprites::shop::Gem : sprites::shop::Hint;
    rewardIcons.emplace_back(ui::AddImage(*ui::Child(*chip, "Icon", {88, 0}), sprite, {64, 64}));
}

void ClaimPopup::ShowTapToClose() {
    if (!claimPopupParameters || claimPopupParameters->showTapToCloseDelay < 0) return;
    if (Text* t = tapToContinueText.Get()) Tween::Fade(*t, 1, 0.5f).SetDelay(claimPopupParameters->showTapToCloseDelay);
}

void ClaimPopup::StartAnimation(std::vector<Handle<ItemView>> itemViews) {
    StartCoroutine(Present(std::move(itemViews)));
}

Task ClaimPopup::Present(std::vector<Handle<ItemView>> itemViews) {
    for (const Handle<ItemView>& handle : itemViews) {
        ItemView* view = handle.Get();
        if (!view) continue;
        GameObject& object = view->Owner();
        // Kept where it was on screen: the views leave from where the player saw them.
        object.SetParent(parentTransform.Get() ? parentTransform.Get() : &Owner(), true);
        object.SetLayer(SortingLayer::Overlay);
        object.SetSortingOrder(10);
        if (!claimPopupParameters->WalletIndicator) {
            if (plimsy::WalletIndicator* own = walletIndicator.Get()) {
                own->Owner().SetActive(true);
                own->DeductValue(view->TotalAmount);
                indicator_ = own;
            }
        }
        auto done = std::make_shared<bool>(false);
        const std::optional<CurrencyTypes> deposited = DepositCurrency(view->currentItem);
        Handle<ClaimPopup> me(this);
        view->ActivatePurchaseAnimation(indicator_.Get(), bundleCellTransforms, [done, deposited, me] {
            *done = true;
            if (ClaimPopup* popup = me.Get())
                if (deposited) popup->UpdateIndicators(*deposited);
        });
        while (!*done) co_await NextFrame{};
    }
    co_await NextFrame{};
    Close();
}

void ClaimPopup::OnBackgroundClick() {
    if (backgroundClicked_ || !claimPopupParameters) return;
    // Only views that wait for a tap answer it; counting the others would wait for ever.
    std::vector<ItemView*> waiting;
    for (const Handle<ItemView>& handle : claimPopupParameters->itemViews)
        if (auto* bundle = dynamic_cast<ItemViewBundle*>(handle.Get())) waiting.push_back(bundle);
    if (waiting.empty()) return;
    backgroundClicked_ = true;
    auto left = std::make_shared<size_t>(waiting.size());
    Handle<ClaimPopup> me(this);
    for (ItemView* view : waiting)
        view->OnBackgroundClicked(indicator_.Get(), bundleCellTransforms, [left, me] {
            if (--*left != 0) return;
            if (ClaimPopup* popup = me.Get()) {
                popup->UpdateIndicators(popup->indicator_ ? popup->indicator_->CurrencyType() : CurrencyTypes::Gem);
                popup->AnnounceBundleContents();
                popup->Close();
            }
        });
}

std::optional<CurrencyTypes> ClaimPopup::DepositCurrency(const Item* item) { return CurrencyOf(item); }

void ClaimPopup::UpdateIndicators(CurrencyTypes currency) {
    CommerceMethods& c = commerce ? *commerce : CommerceMethods::Instance();
    c.UpdateWalletIndicators(currency);
}

// Hints inside a bundle were granted without an announcement; the hint buttons learn of them
// here, once the bundle has been collected.
void ClaimPopup::AnnounceBundleContents() {
    const CurrencyTypes shown = indicator_ ? indicator_->CurrencyType() : CurrencyTypes::Gem;
    std::vector<CurrencyTypes> announced{shown};
    for (const Handle<ItemView>& handle : claimPopupParameters->itemViews) {
        auto* bundle = dynamic_cast<ItemViewBundle*>(handle.Get());
        const BundleItem* item = bundle ? bundle->BundleItem() : nullptr;
        if (!item) continue;
        for (const BundleContent& content : item->bundleItems) {
            std::optional<CurrencyTypes> currency = CurrencyOf(content.item);
            if (!currency || std::find(announced.begin(), announced.end(), *currency) != announced.end()) continue;
            announced.push_back(*currency);
            UpdateIndicators(*currency);
        }
    }
}

void ClaimPopup::ReturnIndicator() {
    if (!claimPopupParameters) return;
    plimsy::WalletIndicator* caller = claimPopupParameters->WalletIndicator.Get();
    GameObject* parent = originalParent.Get();
    if (!caller || !parent || caller->Owner().Parent() == parent) return;
    caller->Owner().SetParent(parent, true);
    caller->Owner().SetSiblingIndex(originalSibling_);
}

void ClaimPopup::Close() {
    if (closed_) return;
    closed_ = true;
    // The caller's indicator goes home before the popup does, or it would close with it.
    ReturnIndicator();
    if (PopupManager* m = popupManager.Get()) m->CloseCurrentPopup();
}

void ClaimPopup::AnimateOut(std::function<void()> onComplete) {
    ReturnIndicator();
    BasePopup::AnimateOut(std::move(onComplete));
}

}  // namespace plimsy

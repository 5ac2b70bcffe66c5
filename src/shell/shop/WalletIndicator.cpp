#include "shell/shop/WalletIndicator.h"

#include <cmath>

#include "economy/CommerceMethods.h"
#include "economy/OfferManager.h"
#include "runtime/Button.h"
#include "runtime/HitShape.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "runtime/Tween.h"
#include "shell/AudioManager.h"
#include "shell/BubbleClickAnimation.h"
#include "shell/PlayClickSound.h"
#include "shell/PopupManager.h"
#include "shell/ShellContext.h"
#include "shell/shop/ItemView.h"
#include "shell/shop/ShopScreens.h"
#include "shell/shop/ShopSprites.h"
#include "shell/SpriteNames.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"

namespace plimsy {

CurrencyTypes WalletIndicator::CurrencyType() const {
    return currencyItem ? currencyItem->Currency : CurrencyTypes::Gem;
}

CommerceMethods& WalletIndicator::Commerce() const { return commerce ? *commerce : CommerceMethods::Instance(); }

void WalletIndicator::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
    if (!offerManager) offerManager = container.Resolve<OfferManager>();
    if (!shopView && opensShop)
        if (auto* context = container.Resolve<ShellContext>()) shopView = context->popups.Find("ShopTrigger");
}

void WalletIndicator::Start() {
    if (!popupManager) popupManager = GetRuntime().FindObjectOfType<PopupManager>();
    if (!shopView && opensShop) shopView = ShopScreens::ShopTrigger();
    if (!opensShop) shopView.reset();
    StartCoroutine(WaitForCommerce());
}

Task WalletIndicator::WaitForCommerce() {
    while (!Commerce().Instantiated()) co_await NextFrame{};
    if (GameObject* iconParent = currencyIconTransform.Get()) {
        if (currencyItem) InstantiateItem(*currencyItem, *iconParent);
        else ui::AddImage(*ui::Child(*iconParent, "Gem"), sprites::shop::Gem, {64, 64});
    }
    if (Button* b = button.Get()) clicked_ = b->OnClick.Connect([this] { OpenShop(); });
    ConnectWallet();
    RefreshSaleBadge();
}

void WalletIndicator::ConnectWallet() {
    wallet = &Commerce().GetWallet(CurrencyType());
    walletChanged_ = wallet->OnWalletChanged.Connect(
        [this](int32_t amount, bool animate) { UpdateText(amount, animate); });
    Show(wallet->Amount() - deductValue);
}

void WalletIndicator::RefreshSaleBadge() {
    GameObject* badge = saleBadge.Get();
    if (!badge) return;
    const bool show = offerManager && offerManager->CanShowOfferBadge();
    badge->SetActive(show);
    if (show && !badgeSpinning_)
        if (GameObject* bg = saleBadgeBg.Get()) {
            bg->SetLocalRotation(0);
            Tween::Rotate(*bg, 360, kSaleBadgeTurnSeconds).SetEase(Ease::InOutSine).SetLoops(-1);
            badgeSpinning_ = true;
        }
}

void WalletIndicator::OnDestroy() { walletChanged_.Disconnect(); }

void WalletIndicator::Show(int32_t value) {
    currentValue = value;
    if (Text* t = text.Get()) t->SetText(std::to_string(value));
}

void WalletIndicator::UpdateText(int32_t newAmount, bool animate) {
    if (animate && IsActiveAndEnabled() && Owner().ActiveInHierarchy()) {
        CountTo(newAmount, 0.5f);
        return;
    }
    StopCoroutine(counting_);
    Show(newAmount);
}

void WalletIndicator::CountTo(int32_t target, float duration) {
    StopCoroutine(counting_);
    counting_ = StartCoroutine(CountRoutine(target, duration));
}

Task WalletIndicator::CountRoutine(int32_t target, float duration) {
    const int32_t start = currentValue;
    double t = 0;
    while (t < duration) {
        const double v = start + (static_cast<double>(target) - start) * (t / duration);
        Show(static_cast<int32_t>(std::trunc(v)));
        co_await NextFrame{};
        t += GetRuntime().GetTime().DeltaTime();
    }
    Show(target);
}

void WalletIndicator::OpenShop() {
    if (GameObject* badge = saleBadge.Get()) badge->SetActive(false);
    if (Commerce().HasUserService()) Commerce().MarkOffersBadgeSeen();
    if (PopupManager* m = popupManager.Get(); m && shopView && opensShop) m->ShowPopup(shopView);
}

void WalletIndicator::AnimateToRealValue(float duration) {
    CountTo(wallet ? wallet->Amount() : Commerce().GetWallet(CurrencyType()).Amount(), duration);
}

void WalletIndicator::DeductValue(int32_t valueToDeduct) {
    deductValue = valueToDeduct;
    // An indicator already showing the balance takes the deduction at once, so reusing the
    // claim popup's indicator never flashes the rewarded balance first.
    if (wallet && !Counting()) Show(wallet->Amount() - deductValue);
}

void WalletIndicator::IncreaseWallet(int32_t addValue, bool animate) {
    UpdateText(currentValue + addValue, animate);
    if (AudioManager* audio = AudioManager::Instance(GetRuntime())) audio->PlaySoundEffect(Effect::CoinIncrease);
}

Vec2 WalletIndicator::PositionOfGemIcon() const {
    if (GameObject* icon = currencyIconTransform.Get()) return icon->WorldPosition();
    return Owner().WorldPosition();
}

}  // namespace plimsy

namespace plimsy {

Template WalletIndicator::MakeTemplate() {
    return {"WalletIndicator", [](GameObject& root) {
                auto* w = root.AddComponent<WalletIndicator>();
                ui::AddSliced(root, sprites::Panel, {kWidth, kHeight}, 34, {0.11f, 0.16f, 0.38f, 0.72f});
                root.AddComponent<HitShape>()->SetRect({kWidth + 20, kHeight + 20});
                w->button = root.AddComponent<Button>();
                root.AddComponent<BubbleClickAnimation>();
                root.AddComponent<PlayClickSound>();
                w->currencyIconTransform = ui::Child(root, "CurrencyIcon", {-kWidth / 2 + 20, 2});
                Text* amount = ui::Label(root, "Amount", "0", 38, palette::OnButton, {140, kHeight}, {6, 0});
                amount->SetBold(true);
                w->text = amount;
                ui::AddImage(*ui::Child(root, "Plus", {kWidth / 2 - 30, 0}), sprites::shop::Plus, {52, 52});
                GameObject* badge = ui::Child(root, "SaleBadge", {kWidth / 2 - 6, kHeight / 2 - 2});
                GameObject* bg = ui::Child(*badge, "Background");
                ui::AddImage(*bg, sprites::shop::SaleBadge, {62, 62}, HexColor("#E53950"));
                Text* sale = ui::Label(*badge, "Label", "%", 30, palette::OnButton, {60, 60});
                sale->SetBold(true);
                badge->SetActive(false);
                w->saleBadge = badge;
                w->saleBadgeBg = bg;
            }};
}

}  // namespace plimsy

#include "shell/shop/ItemView.h"

#include <algorithm>
#include <map>
#include <memory>

#include "economy/Item.h"
#include "platform/Random.h"
#include "runtime/Animation.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Graphic.h"
#include "runtime/HitShape.h"
#include "runtime/Image.h"
#include "runtime/ParticleSystem.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "runtime/Tween.h"
#include "shell/AudioManager.h"
#include "shell/shop/ItemTexts.h"
#include "shell/shop/WalletIndicator.h"

namespace plimsy {

namespace {

void PlayCoinSound(Runtime& runtime) {
    if (AudioManager* audio = AudioManager::Instance(runtime)) audio->PlaySoundEffect(Effect::CoinIncrease);
}

// Calls done once, after `count` reports; with nothing to wait for, at once.
std::function<void()> Countdown(size_t count, std::function<void()> done) {
    if (count == 0) {
        if (done) done();
        return [] {};
    }
    auto left = std::make_shared<size_t>(count);
    auto fn = std::make_shared<std::function<void()>>(std::move(done));
    return [left, fn] {
        if (*left == 0) return;
        if (--*left == 0 && *fn) (*fn)();
    };
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void ItemView::Setup(const Item& item) { currentItem = &item; }

void ItemView::Setup(const Item& item, const ItemViewParameters* /*parameters*/) { Setup(item); }

void ItemView::ActivatePurchaseAnimation(WalletIndicator*, const BundleSlots&, std::function<void()> onComplete) {
    if (onComplete) onComplete();
}

void ItemView::OnBackgroundClicked(WalletIndicator*, const BundleSlots&, std::function<void()>) {}

void ItemView::SetMultiplier(int32_t multiplier) {
    TotalAmount *= multiplier;
    Multiplier = multiplier;
}

// ---------------------------------------------------------------------------------------------

int32_t ItemViewCurrencyDeposit::GetAnimationCount(int32_t totalAmount) {
    if (totalAmount == 500 || totalAmount == 1000 || totalAmount == 2000) return 10;
    if (totalAmount < 26) return 10;
    if (totalAmount < 500) return 15;
    if (totalAmount < 1000) return 20;
    if (totalAmount < 2000) return 25;
    return 35;
}

void ItemViewCurrencyDeposit::Setup(const Item& item) {
    currentItem = &item;
    if (auto* deposit = dynamic_cast<const DepositItem*>(&item)) TotalAmount = deposit->amount;
}

void ItemViewCurrencyDeposit::ActivatePurchaseAnimation(WalletIndicator* walletIndicator, const BundleSlots&,
                                                        std::function<void()> onComplete) {
    Runtime& rt = GetRuntime();
    GameObject& self = Owner();
    const int32_t count = GetAnimationCount(TotalAmount);
    const Vec2 target = walletIndicator ? walletIndicator->PositionOfGemIcon() : Vec2{0, 0};
    // The icons are children of the view, so the flight is planned in its local space.
    const Vec2 localTarget = self.InverseTransformPoint(target).value_or(Vec2{0, 0});
    const Vec2 localTargetX = self.InverseTransformPoint(target + Vec2{22.5f, 0}).value_or(localTarget);
    const float viewScale = self.LocalScale().x;
    Handle<WalletIndicator> indicator(walletIndicator);
    Handle<ItemViewCurrencyDeposit> me(this);
    auto finished = std::make_shared<std::function<void()>>(std::move(onComplete));

    inFlight_ += count;
    for (int32_t i = 0; i < count; ++i) {
        GameObject* icon = rt.Instantiate(flyingIconTemplate, &self);
        CanvasGroup* group = icon->GetOrAddComponent<CanvasGroup>();
        group->SetAlpha(0);
        if (viewScale > 1) icon->SetLocalScale(icon->LocalScale() / viewScale);
        const Vec2 offset{Random::Range(-150.f, 150.f), Random::Range(-150.f, 150.f)};
        icon->SetWorldPosition(self.WorldPosition() + offset);

        const bool xFirst = Random::Range(0, 2) == 0;
        Handle<GameObject> iconHandle(icon);
        TweenSequence seq = TweenSequence::Create(rt);
        seq.Append(Tween::Fade(*group, 1, 0.3f))
            .AppendInterval(Random::Range(0.5f, 1.2f))
            .Append(Tween::MoveLocalX(*icon, localTargetX.x, 0.8f).SetEase(xFirst ? Ease::InQuad : Ease::OutQuad))
            .Join(Tween::MoveLocalY(*icon, localTarget.y, 0.8f).SetEase(xFirst ? Ease::OutQuad : Ease::InQuad))
            .Join(Tween::Rotate(*icon, static_cast<float>(Random::Range(-100, 100)), 0.8f).SetEase(Ease::Linear))
            .SetDelay(static_cast<float>(i) * 0.05f)
            .SetLink(*icon)
            .OnComplete([i, indicator, iconHandle, me, finished] {
                ItemViewCurrencyDeposit* view = me.Get();
                if (!view) return;
                if (i == 0)
                    if (WalletIndicator* w = indicator.Get()) w->AnimateToRealValue(1);
                PlayCoinSound(view->GetRuntime());
                if (GameObject* o = iconHandle.Get()) view->GetRuntime().Destroy(o);
                if (--view->inFlight_ == 0) {
                    Tween::DelayedCall(view->GetRuntime(), 0.5f, [finished] {
                        if (*finished) (*finished)();
                    }).SetLink(*view);
                }
            });
    }
    if (count == 0 && *finished) (*finished)();
}

// ---------------------------------------------------------------------------------------------

const BundleItem* ItemViewBundle::BundleItem() const { return dynamic_cast<const plimsy::BundleItem*>(currentItem); }

void ItemViewBundle::Awake() {
    if (Button* b = button.Get()) clicked_ = b->OnClick.Connect([this] { OnClickItem(); });
}

void ItemViewBundle::Setup(const Item& item) {
    currentItem = &item;
    // The gems the bundle brings: what a claim's wallet must hold back until they land. A hint
    // deposit listed after the gems must not stand in for them.
    if (const plimsy::BundleItem* bundle = BundleItem()) {
        int32_t gems = 0;
        for (const BundleContent& content : bundle->bundleItems)
            if (auto* deposit = dynamic_cast<const DepositItem*>(content.item))
                if (auto* currency = dynamic_cast<const CurrencyItem*>(deposit->itemToDeposit);
                    currency && currency->Currency == CurrencyTypes::Gem)
                    gems += deposit->amount * content.multiplier;
        if (gems > 0) TotalAmount = gems;
    }
    SetClickable(false);
}

void ItemViewBundle::SetClickable(bool c) {
    clickable = c;
    Owner().ForEachInSubtree([c](GameObject& o) {
        if (HitShape* hit = o.GetHitShape())
            if (!o.GetComponent<BundleContentView>() && o.GetComponentInParent<BundleContentView>() == nullptr)
                hit->SetEnabled(c);
    });
}

void ItemViewBundle::OnClickItem() {
    if (clickable) OnClick(*this);
}

void ItemViewBundle::SetJumping() {
    if (Animation* a = animation.Get()) a->Play(kJumpingClip);
}

void ItemViewBundle::SetAsOpen() {
    if (GameObject* open = boxOpen.Get()) open->SetActive(true);
    if (GameObject* node = animationNode.Get()) node->SetActive(false);
}

void ItemViewBundle::ActivatePurchaseAnimation(WalletIndicator*, const BundleSlots& bundlePositions,
                                               std::function<void()>) {
    Runtime& rt = GetRuntime();
    if (GameObject* node = animationNode.Get()) node->SetActive(true);
    if (Animation* a = animation.Get()) a->Stop();
    bundleCells.clear();
    animationDone = false;

    TweenSequence seq = TweenSequence::Create(rt);
    seq.Append(Tween::MoveLocal(Owner(), {0, 0}, 0.4f).SetEase(Ease::InOutSine))
        .Join(Tween::Scale(Owner(), 0.7f, 0.7f).SetEase(Ease::InOutSine));
    Handle<ItemViewBundle> me(this);
    seq.AppendCallback([me] {
        if (ItemViewBundle* v = me.Get())
            if (Animation* a = v->animation.Get()) a->Play(kOpenClip);
    });
    seq.AppendInterval(0.5f);

    if (const plimsy::BundleItem* bundle = BundleItem()) {
        const size_t n = std::min(bundle->bundleItems.size(), bundlePositions.size());
        for (size_t i = 0; i < n; ++i) {
            GameObject* slot = bundlePositions[i].Get();
            if (!slot) continue;
            const BundleContent& content = bundle->bundleItems[i];
            GameObject* cellObject = rt.Instantiate(bundleContentView, slot);
            auto* cell = cellObject->GetComponent<BundleContentView>();
            if (!cell) cell = cellObject->AddComponent<BundleContentView>();
            if (content.item) cell->Setup(*content.item, content.multiplier * Multiplier);
            cellObject->SetLocalScale(0);
            cellObject->SetWorldPosition({0, -130});
            bundleCells.emplace_back(cell);
            seq.AppendInterval(0.2f)
                .Append(Tween::Scale(*cellObject, 1, 0.8f).SetEase(Ease::InOutSine))
                .Join(Tween::MoveLocal(*cellObject, {0, 0}, 0.8f).SetEase(Ease::InOutSine));
        }
    }
    seq.SetLink(Owner()).OnComplete([me] {
        if (ItemViewBundle* v = me.Get()) v->animationDone = true;
    });
}

void ItemViewBundle::OnBackgroundClicked(WalletIndicator* walletIndicator, const BundleSlots& bundleCellTransforms,
                                         std::function<void()> onComplete) {
    if (alreadyClicked) return;
    alreadyClicked = true;
    StartCoroutine(
        CollectWhenOpen(Handle<WalletIndicator>(walletIndicator), bundleCellTransforms, std::move(onComplete)));
}

Task ItemViewBundle::CollectWhenOpen(Handle<WalletIndicator> walletIndicator, BundleSlots slots,
                                     std::function<void()> onComplete) {
    while (!animationDone) co_await NextFrame{};
    std::vector<BundleContentView*> cells;
    for (const auto& h : bundleCells)
        if (BundleContentView* c = h.Get()) cells.push_back(c);
    auto report = Countdown(cells.size(), std::move(onComplete));
    for (BundleContentView* c : cells) c->ActivatePurchaseAnimation(walletIndicator.Get(), slots, report);
}

// ---------------------------------------------------------------------------------------------

void ItemViewAdFree::ActivatePurchaseAnimation(WalletIndicator*, const BundleSlots&, std::function<void()> onComplete) {
    Handle<ItemViewAdFree> me(this);
    TweenSequence seq = TweenSequence::Create(GetRuntime());
    seq.Append(Tween::Move(Owner(), {0, 0}, 0.6f).SetEase(Ease::InOutSine))
        .Join(Tween::Scale(Owner(), 1.5f, 0.5f).SetEase(Ease::InBounce))
        .AppendCallback([me] {
            if (ItemViewAdFree* v = me.Get())
                if (ParticleSystem* p = v->particles.Get()) {
                    p->Owner().SetActive(true);
                    p->Play();
                }
        })
        .AppendInterval(1.5f)
        .Append(Tween::Scale(Owner(), 0, 0.2f))
        .SetEase(Ease::OutSine)
        .SetLink(Owner())
        .OnComplete([onComplete] {
            if (onComplete) onComplete();
        });
}

// ---------------------------------------------------------------------------------------------

void HintItemView::ActivatePurchaseAnimation(WalletIndicator*, const BundleSlots&, std::function<void()> onComplete) {
    Handle<HintItemView> me(this);
    TweenSequence seq = TweenSequence::Create(GetRuntime());
    seq.Append(Tween::Move(Owner(), {0, 0}, 0.5f).SetEase(Ease::OutSine))
        .Join(Tween::Scale(Owner(), 3.f, 0.5f).SetEase(Ease::OutSine))
        .AppendCallback([me] {
            if (HintItemView* v = me.Get())
                if (ParticleSystem* p = v->particles.Get()) {
                    p->Owner().SetActive(true);
                    p->Play();
                }
        })
        .AppendInterval(2.5f)
        .Append(Tween::Scale(Owner(), 0, 0.2f).SetEase(Ease::OutSine))
        .AppendInterval(0.2f)
        .SetLink(Owner())
        .OnComplete([onComplete] {
            if (onComplete) onComplete();
        });
}

// ---------------------------------------------------------------------------------------------

void BadgeItemView::Setup(const Item& item, const ItemViewParameters* parameters) {
    if (auto* badge = dynamic_cast<const BadgeItemViewParameters*>(parameters)) ShowBlurImage = badge->ShowBlurImage;
    Setup(item);
}

void BadgeItemView::Setup(const Item& item) {
    currentItem = &item;
    auto* badge = dynamic_cast<const BadgeItem*>(&item);
    Image* image = packIndicator.Get();
    if (!badge || !image) return;
    const std::optional<BadgeVisual>& visual = ShowBlurImage && badge->BlurBadge() ? badge->BlurBadge()
                                                                                   : badge->Badge();
    if (visual && !visual->image.empty()) image->SetSprite(visual->image);
}

void BadgeItemView::ActivatePurchaseAnimation(WalletIndicator*, const BundleSlots&, std::function<void()> onComplete) {
    Handle<BadgeItemView> me(this);
    TweenSequence seq = TweenSequence::Create(GetRuntime());
    seq.Append(Tween::Scale(Owner(), 1.2f, 0.1f))
        .AppendCallback([me] {
            if (BadgeItemView* v = me.Get())
                if (ParticleSystem* p = v->particles.Get()) {
                    p->Owner().SetActive(true);
                    p->Play();
                }
        })
        .AppendInterval(1)
        .Append(Tween::Scale(Owner(), 0, 0.2f))
        .SetEase(Ease::InOutSine)
        .SetLink(Owner())
        .OnComplete([onComplete] {
            if (onComplete) onComplete();
        });
}

// ---------------------------------------------------------------------------------------------

void BundleContentView::Setup(const Item& item, int32_t multiplier) {
    if (ItemView* previous = itemView.Get()) GetRuntime().Destroy(&previous->Owner());
    GameObject* parent = itemTransform.Get() ? itemTransform.Get() : &Owner();
    BadgeItemViewParameters badgeParameters;
    badgeParameters.ShowBlurImage = blurBadgeImages;
    const ItemViewParameters* parameters = dynamic_cast<const BadgeItem*>(&item) ? &badgeParameters : nullptr;
    ItemView* view = InstantiateItem(item, *parent, parameters);
    view->SetMultiplier(multiplier);
    itemView = view;
    if (Text* t = amount.Get()) ItemTexts::ShowEmbeddedTitle(*t, item, multiplier);
}

void BundleContentView::ActivatePurchaseAnimation(WalletIndicator* walletIndicator,
                                                  const BundleSlots& bundleCellTransforms,
                                                  std::function<void()> onComplete) {
    if (Graphic* bg = amountBackground.Get()) Tween::Fade(*bg, 0, 0.3f).SetEase(Ease::InOutSine);
    if (Text* t = amount.Get()) Tween::Fade(*t, 0, 0.3f).SetEase(Ease::InOutSine);
    if (ItemView* view = itemView.Get())
        view->ActivatePurchaseAnimation(walletIndicator, bundleCellTransforms, std::move(onComplete));
    else if (onComplete) onComplete();
}

// ---------------------------------------------------------------------------------------------

namespace {

std::map<std::string, Template, std::less<>>& VisualRegistry() {
    static std::map<std::string, Template, std::less<>> registry;
    return registry;
}

}  // namespace

void ItemVisuals::Register(std::string name, Template tmpl) { VisualRegistry()[std::move(name)] = std::move(tmpl); }

const Template* ItemVisuals::Find(std::string_view name) {
    auto& registry = VisualRegistry();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : &it->second;
}

ItemView* InstantiateItem(const Item& item, GameObject& parent, const ItemViewParameters* parameters) {
    Template tmpl = ItemVisuals::For(item);
    GameObject* root = parent.GetRuntime().Instantiate(tmpl, &parent);
    root->SetLocalPosition({0, 0});
    ItemView* view = root->GetComponent<ItemView>();
    if (!view) view = root->AddComponent<ItemView>();
    view->Setup(item, parameters);
    return view;
}

}  // namespace plimsy

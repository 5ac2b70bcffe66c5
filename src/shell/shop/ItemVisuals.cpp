// The shipped item visuals. Each is drawn from the shop sprites at about 130 units across, so a
// shop cell, a reward row and a claim popup can all scale the same visual.
#include <memory>

#include "economy/Item.h"
#include "runtime/Animation.h"
#include "runtime/AnimationClip.h"
#include "runtime/Button.h"
#include "runtime/HitShape.h"
#include "runtime/Image.h"
#include "runtime/ParticleSystem.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "shell/SpriteNames.h"
#include "shell/TextFitter.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/shop/ItemView.h"
#include "shell/shop/ShopSprites.h"

namespace plimsy {

namespace sp = sprites::shop;

namespace {

ParticleSystem* AddSparkles(GameObject& parent, Color tint) {
    GameObject* o = ui::Child(parent, "Particles");
    ParticleSettings s;
    s.playOnStart = false;
    s.duration = 0.4f;
    s.burst = 18;
    s.lifetime = {0.6f, 1.1f};
    s.startSpeed = {160, 320};
    s.startSize = {18, 34};
    s.sizeOverLifetime = ParticleCurve::Linear(1, 0.2f);
    s.startColor = tint;
    s.startColor2 = colors::White;
    s.colorOverLifetime = ParticleColorRamp::TwoColors({1, 1, 1, 1}, {1, 1, 1, 0});
    s.rotationSpeed = {-180, 180};
    s.sprite = std::string(sp::Sparkle);
    auto* p = o->AddComponent<ParticleSystem>(s);
    return p;
}

Template FlyingGem() {
    return {"FlyingGem", [](GameObject& root) { ui::AddImage(root, sp::Gem, {58, 58}); }};
}

// A small pile: the pack sizes read at a glance.
void GemPile(GameObject& root, int gems) {
    static const Vec2 kSpots[] = {{0, 0}, {-34, -18}, {34, -18}, {-18, 22}, {18, 22}, {0, -34}};
    const float size = gems == 1 ? 110.f : 78.f;
    ui::AddImage(*ui::Child(root, "Glow"), sp::Glow, {190, 190}, {1, 1, 1, 0.55f});
    for (int i = gems - 1; i >= 0; --i)
        ui::AddImage(*ui::Child(root, "Gem", gems == 1 ? Vec2{} : kSpots[i]), sp::Gem, {size, size});
}

Template GemDeposit(std::string name, int gems) {
    return {std::move(name), [gems](GameObject& root) {
                GemPile(root, gems);
                auto* view = root.AddComponent<ItemViewCurrencyDeposit>();
                view->flyingIconTemplate = FlyingGem();
            }};
}

// item: the hint item itself, with its own purchase animation; otherwise hints received.
Template HintVisual(std::string name, bool pack, bool item = false) {
    return {std::move(name), [pack, item](GameObject& root) {
                ui::AddImage(*ui::Child(root, "Glow"), sp::Glow, {190, 190}, {1, 0.95f, 0.7f, 0.6f});
                if (pack) ui::AddImage(*ui::Child(root, "Back", {-30, 10}), sp::Hint, {80, 96});
                ui::AddImage(*ui::Child(root, "Icon", {pack ? 18.f : 0.f, 0}), sp::Hint, {96, 115});
                // A hint has no wallet on screen to fly to: the item itself grows and sparkles, a
                // bundle of hints pops in place.
                if (!item) {
                    root.AddComponent<BadgeItemView>()->particles = AddSparkles(root, HexColor("#FFD54F"));
                } else {
                    root.AddComponent<HintItemView>()->particles = AddSparkles(root, HexColor("#FFD54F"));
                }
            }};
}

Template PlainVisual(std::string name, std::string_view sprite, Vec2 size) {
    return {std::move(name), [sprite, size](GameObject& root) {
                ui::AddImage(*ui::Child(root, "Icon"), sprite, size);
                root.AddComponent<ItemView>();
            }};
}

Template AdFreeVisual(std::string name) {
    return {std::move(name), [](GameObject& root) {
                ui::AddImage(*ui::Child(root, "Glow"), sp::Glow, {200, 200}, {1, 1, 1, 0.6f});
                ui::AddImage(*ui::Child(root, "Icon"), sp::NoAds, {120, 120});
                auto* view = root.AddComponent<ItemViewAdFree>();
                view->particles = AddSparkles(root, HexColor("#FF8A9A"));
            }};
}

Template BadgeTemplate(std::string name) {
    return {std::move(name), [](GameObject& root) {
                ui::AddImage(*ui::Child(root, "Glow"), sp::Glow, {200, 200}, {1, 0.95f, 0.7f, 0.6f});
                auto* view = root.AddComponent<BadgeItemView>();
                view->packIndicator = ui::AddImage(*ui::Child(root, "Pack"), sp::Badge, {112, 128});
                view->particles = AddSparkles(root, HexColor("#FFC83D"));
            }};
}

std::shared_ptr<const AnimationClip> JumpingClip() {
    static const auto clip = [] {
        auto c = std::make_shared<AnimationClip>(ItemViewBundle::kJumpingClip, WrapMode::Loop);
        c->Position("Box", {{0.f, {0, 0}}, {0.25f, {0, 26}}, {0.5f, {0, 0}}, {1.4f, {0, 0}}}, KeyInterpolation::Smooth);
        c->Scale(
            "Box",
            {{0.f, {1.08f, 0.92f}}, {0.12f, {0.96f, 1.05f}}, {0.5f, {1.06f, 0.94f}}, {0.62f, {1, 1}}, {1.4f, {1, 1}}},
            KeyInterpolation::Smooth);
        c->Rotation("Box", {{0.f, 0.f}, {0.2f, -4.f}, {0.35f, 4.f}, {0.5f, 0.f}, {1.4f, 0.f}});
        return c;
    }();
    return clip;
}

std::shared_ptr<const AnimationClip> OpenClip() {
    static const auto clip = [] {
        auto c = std::make_shared<AnimationClip>(ItemViewBundle::kOpenClip);
        // A shake, a squash, and the lid flies open: the closed box hides as the open one shows.
        c->Rotation("Box", {{0.f, 0.f}, {0.06f, -8.f}, {0.12f, 8.f}, {0.18f, -6.f}, {0.24f, 6.f}, {0.3f, 0.f}});
        c->Scale("Box", {{0.f, {1, 1}}, {0.3f, {1.12f, 0.86f}}, {0.36f, {1, 1}}});
        c->Alpha("Box", {{0.f, 1.f}, {0.35f, 1.f}, {0.36f, 0.f}}, KeyInterpolation::Constant);
        c->Alpha("Open", {{0.f, 0.f}, {0.35f, 0.f}, {0.36f, 1.f}}, KeyInterpolation::Constant);
        c->Scale("Open", {{0.36f, {0.9f, 1.15f}}, {0.5f, {1.05f, 0.95f}}, {0.64f, {1, 1}}}, KeyInterpolation::Smooth);
        c->Scale("Rays", {{0.f, {0, 0}}, {0.36f, {0.2f, 0.2f}}, {0.7f, {1.3f, 1.3f}}}, KeyInterpolation::Smooth);
        c->Rotation("Rays", {{0.36f, 0.f}, {1.5f, 40.f}});
        return c;
    }();
    return clip;
}

Template BundleCell() {
    return {"BundleContentView", [](GameObject& root) {
                auto* cell = root.AddComponent<BundleContentView>();
                GameObject* item = ui::Child(root, "Item", {0, 18});
                item->SetLocalScale(0.85f);
                cell->itemTransform = item;
                GameObject* pill = ui::Child(root, "AmountBackground", {0, -70});
                cell->amountBackground = ui::AddSliced(*pill, sprites::ButtonBlue, {190, 56}, 26);
                Text* amount = ui::Label(root, "Amount", "", 32, palette::OnButton, {170, 50}, {0, -68});
                amount->SetBold(true);
                // "15 000 Gems" or "500 Edelsteine" must stay on the pill.
                TextFitter::Attach(*amount, 20);
                cell->amount = amount;
            }};
}

Template BundleVisual(std::string name, Color glow) {
    return {std::move(name), [glow](GameObject& root) {
                ui::AddImage(*ui::Child(root, "Glow"), sp::Glow, {230, 230}, glow);
                GameObject* node = ui::Child(root, "Box");
                ui::AddImage(*node, sp::Chest, {170, 153});
                GameObject* rays = ui::Child(root, "Rays", {0, 20});
                rays->SetLocalScale(0);
                ui::AddImage(*rays, sp::Rays, {360, 360}, {1, 0.93f, 0.6f, 0.9f});
                rays->SetAsFirstSibling();
                GameObject* open = ui::Child(root, "Open");
                ui::AddImage(*open, sp::ChestOpen, {170, 153})->SetAlpha(0);
                auto* animation = root.AddComponent<Animation>();
                animation->AddClip(JumpingClip());
                animation->AddClip(OpenClip());
                root.AddComponent<HitShape>()->SetRect({170, 153});
                auto* button = root.AddComponent<Button>();
                auto* view = root.AddComponent<ItemViewBundle>();
                view->animationNode = node;
                view->animation = animation;
                view->button = button;
                view->boxOpen = open;
                view->bundleContentView = BundleCell();
            }};
}

bool IsHintDeposit(const DepositItem& d) {
    auto* currency = dynamic_cast<const CurrencyItem*>(d.itemToDeposit);
    return currency && currency->Currency == CurrencyTypes::HintOneTile;
}

const bool registered = [] {
    ItemVisuals::Register("item_gem", PlainVisual("item_gem", sp::Gem, {80, 80}));
    ItemVisuals::Register("item_gem_deposit", GemDeposit("item_gem_deposit", 1));
    ItemVisuals::Register("item_gem_pack_small", GemDeposit("item_gem_pack_small", 1));
    ItemVisuals::Register("item_gem_pack_medium", GemDeposit("item_gem_pack_medium", 3));
    ItemVisuals::Register("item_gem_pack_large", GemDeposit("item_gem_pack_large", 6));
    ItemVisuals::Register("item_hint_currency", PlainVisual("item_hint_currency", sp::Hint, {66, 80}));
    ItemVisuals::Register("item_hint", HintVisual("item_hint", false, true));
    ItemVisuals::Register("item_hint_deposit", HintVisual("item_hint_deposit", false));
    ItemVisuals::Register("item_hint_pack", HintVisual("item_hint_pack", true));
    ItemVisuals::Register("item_ad_free", AdFreeVisual("item_ad_free"));
    ItemVisuals::Register("item_badge", BadgeTemplate("item_badge"));
    ItemVisuals::Register("item_daily_unlock", PlainVisual("item_daily_unlock", sp::Sparkle, {100, 100}));
    ItemVisuals::Register("item_event_skip", PlainVisual("item_event_skip", sp::Sparkle, {100, 100}));
    const Color gold{1, 0.92f, 0.6f, 0.6f};
    for (const char* name : {"item_bundle_small", "item_bundle_medium", "item_bundle_large", "item_bundle_grand",
                             "item_bundle_hints", "item_bundle_starter", "item_bundle_ad_free"})
        ItemVisuals::Register(name, BundleVisual(name, gold));
    return true;
}();

}  // namespace

Template BundleContentView::MakeTemplate() { return BundleCell(); }

Template ItemVisuals::For(const Item& item) {
    (void)registered;
    if (const Template* t = Find(item.VisualTemplate)) return *t;
    if (auto* deposit = dynamic_cast<const DepositItem*>(&item))
        return IsHintDeposit(*deposit) ? HintVisual(item.VisualTemplate, true) : GemDeposit(item.VisualTemplate, 1);
    if (dynamic_cast<const BundleItem*>(&item)) return BundleVisual(item.VisualTemplate, {1, 0.92f, 0.6f, 0.6f});
    if (dynamic_cast<const AdFreeItem*>(&item)) return AdFreeVisual(item.VisualTemplate);
    if (dynamic_cast<const BadgeItem*>(&item)) return BadgeTemplate(item.VisualTemplate);
    if (dynamic_cast<const HintItem*>(&item)) return HintVisual(item.VisualTemplate, false, true);
    if (auto* currency = dynamic_cast<const CurrencyItem*>(&item))
        return currency->Currency == CurrencyTypes::HintOneTile ? PlainVisual(item.VisualTemplate, sp::Hint, {66, 80})
                                                                : PlainVisual(item.VisualTemplate, sp::Gem, {80, 80});
    return PlainVisual(item.VisualTemplate, sp::Sparkle, {100, 100});
}

}  // namespace plimsy

#include "shell/ads/AdScreens.h"

#include <algorithm>
#include <cmath>

#include "engagement/AdMediationManager.h"
#include "runtime/Button.h"
#include "runtime/HitShape.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "runtime/Tween.h"
#include "shell/SpriteNames.h"
#include "shell/TextFitter.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/ads/AdServices.h"
#include "shell/shop/ItemTexts.h"
#include "shell/shop/ShopSprites.h"

namespace plimsy {

namespace {

constexpr float kProgressWidth = 520;

GameObject* CloseButton(GameObject& parent, Vec2 position, std::function<void()> onClick) {
    GameObject* close = ui::Child(parent, "CloseButton", position);
    ui::AddImage(*close, sprites::shop::Close, {80, 80});
    close->AddComponent<HitShape>()->SetCircle({0, 0}, 50);
    close->AddComponent<Button>()->OnClick.Connect(std::move(onClick));
    return close;
}

// Full-screen and blocking, so nothing below an ad takes a tap.
GameObject* Screen(GameObject& parent, std::string name, Color background) {
    GameObject* s = ui::Child(parent, std::move(name));
    // Wide enough for the room beside the design in any window.
    ui::AddImage(*s, "", {6000, 6000}, background);
    s->AddComponent<HitShape>()->SetRect({6000, 6000});
    return s;
}

Text* Line(GameObject& parent, std::string name, std::string english, const char* key, float size, Vec2 position,
           Color color = palette::OnButton, bool bold = false) {
    Text* t = ui::Label(parent, std::move(name), std::move(english), size, color, {640, size * 1.6f}, position);
    t->SetBold(bold);
    ItemTexts::ShowEntry(*t, key);
    return t;
}

}  // namespace

TestAdNetwork* AdScreens::Network() const {
    AdServices* ads = AdServices::Current();
    return ads ? &ads->Network() : nullptr;
}

void AdScreens::Awake() { Build(); }

void AdScreens::Build() {
    GameObject& root = Owner();
    root.SetLayer(SortingLayer::Overlay);
    root.SetSortingOrder(kSortingOrder);

    // The banner: a strip across the bottom of the screen.
    GameObject* b = ui::Child(root, "TestBanner", {0, -667 + kBannerHeight / 2});
    ui::AddImage(*b, "", {750, kBannerHeight}, HexColor("#22283F"));
    b->AddComponent<HitShape>()->SetRect({750, kBannerHeight});
    b->AddComponent<Button>()->OnClick.Connect([this] {
        if (TestAdNetwork* n = Network()) n->ClickBanner();
    });
    GameObject* tag = ui::Child(*b, "Tag", {-300, 0});
    ui::AddSliced(*tag, sprites::Panel, {130, 46}, 20, HexColor("#FFB300"));
    Text* tagText = ui::Label(*tag, "Text", "AD", 24, HexColor("#22283F"), {96, 40}, {0, 2});
    tagText->SetBold(true);
    // "REKLAME" or "ANNUNCIO" are wider than the tag made for "AD".
    TextFitter::Attach(*tagText, 14);
    ItemTexts::ShowEntry(*tagText, "AD_TAG");
    ui::AddImage(*ui::Child(*b, "Gem", {-200, 0}), sprites::shop::Gem, {52, 52});
    Line(*b, "Title", "Test banner", "AD_TEST_BANNER", 28, {90, 14}, palette::OnButton, true);
    Line(*b, "Subtitle", "Ads keep Plimsy free to play", "AD_TEST_BANNER_SUBTITLE", 22, {90, -18}, HexColor("#B8C1E4"));
    b->SetActive(false);
    banner = b;

    // The interstitial: a full-screen card with its close button.
    GameObject* i = Screen(root, "TestInterstitial", {0.05f, 0.07f, 0.16f, 0.94f});
    GameObject* card = ui::Child(*i, "Card", {0, -10});
    ui::AddSliced(*card, sprites::Panel, {620, 860}, 44, palette::PanelCream);
    card->AddComponent<Button>()->OnClick.Connect([this] {
        if (TestAdNetwork* n = Network()) n->ClickInterstitial();
    });
    card->AddComponent<HitShape>()->SetRect({620, 860});
    GameObject* art = ui::Child(*card, "Art", {0, 150});
    ui::AddImage(*ui::Child(*art, "Rays"), sprites::shop::Rays, {520, 520}, {1, 0.8f, 0.3f, 0.45f});
    ui::AddImage(*ui::Child(*art, "Chest"), sprites::shop::Chest, {260, 234});
    Tween::Rotate(*art->Child(0), 360, 20).SetEase(Ease::Linear).SetLoops(-1).SetUnscaled();
    Line(*card, "Tag", "TEST AD", "AD_TEST_TAG", 28, {0, 370}, palette::InkMuted, true);
    Line(*card, "Title", "Test interstitial", "AD_TEST_INTERSTITIAL", 48, {0, -120}, palette::Ink, true);
    Line(*card, "Body", "This is a test ad. Close it to go on playing.", "AD_TEST_INTERSTITIAL_BODY", 30, {0, -210},
         palette::InkMuted);
    GameObject* cta = ui::MakeButton(*card, "Install", ui::ButtonStyle::Primary, {360, 104}, {0, -320}, "Learn more",
                                     "AD_LEARN_MORE", 40);
    cta->GetComponent<Button>()->OnClick.Connect([this] {
        if (TestAdNetwork* n = Network()) n->ClickInterstitial();
    });
    CloseButton(*i, {300, 580}, [this] {
        if (TestAdNetwork* n = Network()) n->CloseInterstitial();
    });
    i->SetActive(false);
    interstitial = i;

    // The rewarded video: a countdown the player may cut short, for no reward.
    GameObject* r = Screen(root, "TestRewardedVideo", {0.04f, 0.05f, 0.12f, 1});
    GameObject* stage = ui::Child(*r, "Stage", {0, 120});
    ui::AddImage(*ui::Child(*stage, "Rays"), sprites::shop::Rays, {700, 700}, {0.4f, 0.7f, 1, 0.35f});
    Tween::Rotate(*stage->Child(0), -360, 16).SetEase(Ease::Linear).SetLoops(-1).SetUnscaled();
    GameObject* gems = ui::Child(*stage, "Gems");
    for (int k = 0; k < 5; ++k) {
        GameObject* g = ui::Child(*gems, "Gem", {-160.f + 80.f * static_cast<float>(k), (k % 2) ? 30.f : -30.f});
        ui::AddImage(*g, sprites::shop::Gem, {100, 100});
        TweenSequence::Create(GetRuntime())
            .Append(Tween::MoveLocalY(*g, g->LocalPosition().y + 40, 0.6f).SetEase(Ease::InOutSine))
            .SetLoops(-1, LoopType::Yoyo)
            .SetDelay(0.12f * static_cast<float>(k))
            .SetUnscaled()
            .SetLink(*g);
    }
    Line(*r, "Tag", "TEST AD", "AD_TEST_TAG", 28, {0, 520}, HexColor("#B8C1E4"), true);
    Line(*r, "Title", "Rewarded video", "AD_TEST_REWARDED", 52, {0, -150}, palette::OnButton, true);
    GameObject* track = ui::Child(*r, "Progress", {0, -250});
    ui::AddSliced(*track, sprites::ProgressTrack, {kProgressWidth, 34}, 16, {1, 1, 1, 0.25f});
    GameObject* fill = ui::Child(*track, "Fill", {-kProgressWidth / 2, 0});
    Image* fillImage = ui::AddSliced(*fill, sprites::ProgressFill, {kProgressWidth, 34}, 16, palette::FillGreen);
    fillImage->SetPivot({0, 0.5f});
    fill->SetLocalScale({0, 1});
    progressFill = fill;
    countdownText = Line(*r, "Countdown", "Reward in 5 s", "AD_REWARD_IN", 36, {0, -320});
    GameObject* hint = ui::Child(*r, "CloseHint", {0, -390});
    Line(*hint, "Text", "Closing now gives no reward", "AD_CLOSE_NO_REWARD", 26, {}, HexColor("#B8C1E4"));
    closeHint = hint;
    CloseButton(*r, {300, 580}, [this] {
        if (TestAdNetwork* n = Network()) n->CloseRewardedVideo();
    });
    r->SetActive(false);
    rewarded = r;
}

void AdScreens::Refresh(const TestAdView& view) {
    if (GameObject* b = banner.Get()) b->SetActive(view.banner == TestAdState::Showing);
    if (GameObject* i = interstitial.Get()) i->SetActive(view.interstitial == TestAdState::Showing);
    GameObject* r = rewarded.Get();
    if (!r) return;
    const bool showing = view.rewardedVideo == TestAdState::Showing;
    r->SetActive(showing);
    if (!showing) {
        shownSeconds_ = -1;
        return;
    }
    TestAdNetwork* network = Network();
    const double total = network ? network->Options().rewardedVideoSeconds : 5.0;
    const float done = total > 0 ? static_cast<float>(1.0 - view.rewardedSecondsLeft / total) : 1.f;
    if (GameObject* fill = progressFill.Get()) fill->SetLocalScale({std::clamp(done, 0.f, 1.f), 1});
    if (GameObject* hint = closeHint.Get()) hint->SetActive(!view.rewardEarned);
    if (Text* t = countdownText.Get()) {
        if (view.rewardEarned) {
            if (shownSeconds_ != 0) {
                t->SetText("Reward earned! Close to collect");
                ItemTexts::ShowEntry(*t, "AD_REWARD_EARNED");
                shownSeconds_ = 0;
            }
        } else {
            const int seconds = static_cast<int>(std::ceil(view.rewardedSecondsLeft));
            if (seconds != shownSeconds_) {
                shownSeconds_ = seconds;
                t->SetText("Reward in " + std::to_string(seconds) + " s");
                ItemTexts::ShowEntry(*t, "AD_REWARD_IN", {std::to_string(seconds)});
            }
        }
    }
}

void AdScreens::Update() {
    TestAdNetwork* network = Network();
    if (network != connectedTo_) {
        connectedTo_ = network;
        changed_ = network ? network->OnStateChanged.Connect([this](const TestAdView& v) { Refresh(v); })
                           : ScopedConnection{};
        Refresh(network ? network->View() : TestAdView{});
    }
    if (!network) return;
    network->Update(GetRuntime().GetTime().UnscaledDeltaTime());
    // Bought the ad-free item mid-level: the banner goes at once, not at the next board.
    if (AdMediationManager* m = AdServices::Current()->Manager())
        if (m->BannerVisible() && m->HasUserAdsFree()) m->DestroyBanner();
}

}  // namespace plimsy

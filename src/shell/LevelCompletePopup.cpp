#include "shell/LevelCompletePopup.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "GamePlay/GameController.h"
#include "GamePlay/GameGrid.h"
#include "GamePlay/TileActive.h"
#include "economy/LevelRewards.h"
#include "platform/DateTime.h"
#include "platform/Random.h"
#include "platform/Session.h"
#include "runtime/Animation.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/HitShape.h"
#include "runtime/Image.h"
#include "runtime/Input.h"
#include "runtime/ParticleSystem.h"
#include "runtime/Runtime.h"
#include "runtime/Slider.h"
#include "runtime/Text.h"
#include "runtime/Tween.h"
#include "shell/AudioManager.h"
#include "shell/PopupClips.h"
#include "shell/PopupManager.h"
#include "shell/SpriteNames.h"
#include "shell/TextFitter.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/complete/BrillianceController.h"
#include "shell/complete/BrillianceIndicator.h"
#include "shell/complete/ClaimPopupOpener.h"
#include "shell/complete/CompleteSprites.h"
#include "shell/complete/GiftPicture.h"
#include "shell/counter/PackCounterDisplay.h"
#include "state/RemoteConfigs.h"
#include "state/UserMethods.h"

namespace plimsy {

LevelCompletePopup::SessionState& LevelCompletePopup::Session() { return GameSession::Current().Get<SessionState>(); }

namespace {

// Bubbles pass under the popup's own canvas but above the shade.
constexpr int kBubbleSortingOrder = 5;

ParticleSettings Confetti(Color a, Color b, float direction) {
    ParticleSettings s;
    s.duration = 0.3f;
    s.playOnStart = false;
    s.burst = 36;
    s.lifetime = {1.2f, 2.0f};
    s.startSpeed = {420, 760};
    s.direction = direction;
    s.spread = 70;
    s.gravity = {0, -900};
    s.startSize = {14, 24};
    s.startColor = a;
    s.startColor2 = b;
    s.colorOverLifetime = ParticleColorRamp({{{0, {1, 1, 1, 1}}, {0.75f, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}}});
    s.startRotation = {0, 360};
    s.rotationSpeed = {-360, 360};
    return s;
}

ParticleSettings BarSparkles() {
    ParticleSettings s;
    s.duration = 0.2f;
    s.playOnStart = true;
    s.burst = 16;
    s.lifetime = {0.4f, 0.8f};
    s.startSpeed = {120, 260};
    s.startSize = {12, 26};
    s.sizeOverLifetime = ParticleCurve::Linear(1, 0.2f);
    s.startColor = HexColor("#FFE082");
    s.startColor2 = HexColor("#FFFFFF");
    s.colorOverLifetime = ParticleColorRamp::TwoColors({1, 1, 1, 1}, {1, 1, 1, 0});
    s.sprite = std::string(sprites::complete::Sparkle);
    return s;
}

ParticleSystem* AddParticles(GameObject& parent, std::string name, Vec2 position, ParticleSettings settings) {
    GameObject* o = ui::Child(parent, std::move(name), position);
    auto* p = o->AddComponent<ParticleSystem>(std::move(settings));
    o->SetActive(false);
    return p;
}

// The claim button and the tap line share a row above the board's hint buttons, which stay in
// view under the shade; the cards, the pack picture and the brilliance counter stack above it.
constexpr float kClaimRowY = -345;

// The counter of all-time brilliance: the bulb on top, where the bubbles land.
BrillianceIndicator* MakeTotalIndicator(GameObject& parent) {
    BrillianceIndicator* total = BrillianceIndicator::Create(parent, "TotalBrilliance", {0, 760}, false);
    GameObject& root = total->Owner();
    if (GameObject* o = root.FindChild("LightBulb")) o->SetLocalPosition({0, 60});
    if (GameObject* o = root.FindChild("LightBulbGray")) o->SetActive(false);
    if (GameObject* o = root.FindChild("Particles")) o->SetLocalPosition({0, 60});
    if (GameObject* o = root.FindChild("Pill")) {
        o->SetLocalPosition({0, -20});
        if (auto* pill = o->GetComponent<SlicedImage>()) pill->SetSize({200, 64});
    }
    if (GameObject* o = root.FindChild("Progress")) o->SetLocalPosition({0, -20});
    return total;
}

GameObject* MakeCard(GameObject& parent, std::string name, Vec2 position, std::string title, std::string_view key) {
    GameObject* content = ui::Child(parent, std::move(name), position);
    ui::MakePanel(*content, "Card", {600, 170});
    Text* label = ui::Label(*content, "Label", std::move(title), 30, palette::InkMuted, {540, 44}, {0, 48}, key);
    label->SetBold(true);
    return content;
}

}  // namespace

Template LevelCompletePopup::MakeTemplate() {
    return {
        std::string(kTemplateName), [](GameObject& root) {
            root.AddComponent<CanvasGroup>();
            root.AddComponent<Animation>();
            auto* popup = root.AddComponent<LevelCompletePopup>();
            popup->inAnim = PopupClips::In();
            popup->outAnim = PopupClips::Out();

            // Confetti first, so it falls behind everything else.
            popup->particles.push_back(AddParticles(root, "ConfettiLeft", {-300, 420},
                                                    Confetti(HexColor("#FFB300"), HexColor("#4FC3F7"), 60)));
            popup->particles.push_back(AddParticles(root, "ConfettiRight", {300, 420},
                                                    Confetti(HexColor("#FF7A8A"), HexColor("#4CC76B"), 120)));

            GameObject* logo = ui::Child(root, "Logo", {0, 430});
            GameObject* ribbon = ui::Child(*logo, "Ribbon");
            ui::AddImage(*ribbon, sprites::complete::Ribbon, {600, 150});
            Text* title = ui::Label(*logo, "Title", "Level complete!", 46, palette::OnButton, {470, 64}, {0, 8},
                                    "LEVEL_COMPLETE_TITLE");
            title->SetBold(true);
            // The ribbon holds one line; the Italian and Scandinavian titles come near its ends.
            TextFitter::Attach(*title, 30);
            popup->logo = logo;

            GameObject* pack = ui::Child(root, "PackIndicator", {0, 190});
            popup->packIndicator = pack;
            GameObject* packPicture = ui::Child(*pack, "Picture", {0, 30});
            popup->packImage = ui::AddImage(*packPicture, sprites::LogoMark, {180, 180});
            popup->eventPackName = ui::Label(*pack, "EventPackName", "", 36, palette::OnButton, {540, 50}, {0, -90});
            popup->eventPackText = ui::Label(*pack, "EventPackText", "", 36, palette::OnButton, {540, 50}, {0, -90});
            pack->SetActive(false);

            GameObject* reward = MakeCard(root, "RewardContent", {0, -15}, "Pack progress", "LEVEL_COMPLETE_PACK");
            popup->rewardContent = reward;
            GameObject* bar = ui::Child(*reward, "ProgressBar", {-50, -22});
            GameObject* track = ui::Child(*bar, "Track");
            ui::AddSliced(*track, sprites::ProgressTrack, {400, 46}, 23, palette::TrackBlue);
            GameObject* fill = ui::Child(*bar, "Fill");
            SlicedImage* fillImage = ui::AddSliced(*fill, sprites::ProgressFill, {0, 30}, 15, palette::FillGreen);
            bar->AddComponent<HitShape>()->SetRect({384, 30});
            auto* slider = bar->AddComponent<Slider>();
            slider->SetInteractable(false);
            slider->SetFill(fillImage);
            popup->progressBar = slider;
            Text* progress = ui::Label(*reward, "ProgressText", "0/0", 30, palette::Ink, {300, 44}, {-50, -22});
            progress->SetBold(true);
            popup->progressText = progress;
            // How many players finished the pack; shown only once the counter answers above 0.
            Text* counter = ui::Label(*reward, "CounterText", "", 24, palette::InkMuted, {540, 34}, {0, -66});
            counter->Owner().SetActive(false);
            popup->counterText = counter;
            popup->giftBox = ui::Child(*reward, "GiftBox", {215, -14});
            GameObject* sliderParticle = ui::Child(*reward, "SliderParticle", {150, -22});
            sliderParticle->AddComponent<ParticleSystem>(BarSparkles());
            sliderParticle->SetActive(false);
            popup->sliderParticle = sliderParticle;

            GameObject* brilliance = MakeCard(root, "BrillianceContent", {0, -190}, "Today's brilliance",
                                              "LEVEL_COMPLETE_BRILLIANCE");
            popup->brillianceContent = brilliance;
            BrillianceIndicator* today = BrillianceIndicator::Create(*brilliance, "Brilliance", {0, -20}, true);
            popup->brillianceIndicator = today;
            popup->giftBoxBrilliance = ui::Child(*brilliance, "GiftBoxBrilliance", {-190, -16});

            popup->totalBrillianceIndicator = MakeTotalIndicator(root);

            Text* tap = ui::Label(root, "TapToClose", "Tap to continue", 34, palette::OnButton, {560, 50},
                                  {0, kClaimRowY}, "LEVEL_COMPLETE_TAP_TO_CLOSE");
            tap->SetBold(true);
            popup->tapToClose = tap;

            GameObject* blocker = ui::Child(root, "ClaimBlocker", {0, kClaimRowY});
            GameObject* claim = ui::MakeButton(*blocker, "ClaimButton", ui::ButtonStyle::Primary, {380, 120}, {0, 0},
                                               "Claim", "LEVEL_COMPLETE_CLAIM", 48);
            popup->claimButton = claim->GetComponent<Button>();
            popup->claimBlocker = blocker;
            blocker->SetActive(false);
        }};
}

void LevelCompletePopup::Awake() {
    Session().animationsDone = false;
    if (Text* t = tapToClose.Get()) t->SetAlpha(0);
    if (Button* b = claimButton.Get()) clicked_ = b->OnClick.Connect([this] { ClaimReward(); });
}

void LevelCompletePopup::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
    if (!brillianceController) brillianceController = container.Resolve<BrillianceController>();
    if (!gameController) gameController = container.Resolve<GameController>();
    if (!gameGrid) gameGrid = container.Resolve<GameGrid>();
}

GameModeType LevelCompletePopup::Mode() const {
    GameController* c = gameController.Get();
    return c && c->GetGameMode() ? c->GetGameModeType() : parameters_.gameMode;
}

bool LevelCompletePopup::GoalCompleted() const {
    BrillianceController* b = brillianceController.Get();
    return b && b->IsGoalCompleted();
}

void LevelCompletePopup::Setup(const std::shared_ptr<PopupParameters>& parameters) {
    BasePopup::Setup(parameters);
    Session().animationsDone = false;
    if (auto* p = dynamic_cast<LevelCompleteParameters*>(parameters.get())) parameters_ = *p;
    const GameModeType mode = Mode();

    if (mode == GameModeType::Event) {
        if (parameters_.packCompleted) {
            if (Text* t = eventPackName.Get()) t->SetText(parameters_.eventTierTitle);
            if (Text* t = eventPackText.Get()) t->SetText("");
        } else {
            if (Text* t = eventPackName.Get()) t->SetText("");
            if (Text* t = eventPackText.Get()) t->SetText("???");
        }
    }

    // The wrapped gift stands for whichever reward the pack pays; the reward's own view replaces
    // it when it is claimed.
    if (GameObject* box = giftBox.Get()) {
        if (GiftPicture* old = itemView_.Get()) GetRuntime().Destroy(&old->Owner());
        itemView_ = GiftPicture::Create(*box, "ItemView", 104);
    }

    if (GameObject* o = logo.Get()) o->SetLocalScale(0);
    if (GameObject* o = rewardContent.Get()) {
        o->SetLocalScale(0);
        o->SetActive(!parameters_.comingSoonPack && mode != GameModeType::Event && parameters_.packLevels > 0);
    }
    if (GameObject* o = brillianceContent.Get()) o->SetLocalScale(0);

    const int32_t thisLevel = brillianceController ? brillianceController->CollectedThisLevel() : 0;
    const UserState& user = UserMethods::Instance().State();
    if (BrillianceIndicator* b = brillianceIndicator.Get()) b->Setup(user.GetBrilliance(Clock::Now()) - thisLevel);
    if (BrillianceIndicator* b = totalBrillianceIndicator.Get()) b->SetupTotal(user.TotalBrilliance - thisLevel);

    s_ = parameters_.packCompleted ? 1.0f : 0.7f;
    const int32_t levels = parameters_.packLevels;
    progress_ = parameters_.packCompleted ? levels : parameters_.levelIndex;
    if (Text* t = progressText.Get()) t->SetText(std::to_string(progress_) + "/" + std::to_string(levels));
    if (Text* t = counterText.Get()) {
        t->Owner().SetActive(false);
        if (parameters_.packCompleted && mode != GameModeType::Event && !parameters_.comingSoonPack && levels > 0)
            PackCounterDisplay::Show(*t, parameters_.packId, levels);
    }
    isSetup_ = true;
}

void LevelCompletePopup::Start() {
    // A popup opened without Setup has nothing to show; the level must still go on.
    if (!isSetup_) Setup(std::make_shared<LevelCompleteParameters>());
    StartCoroutine(Choreography());
}

Task LevelCompletePopup::Choreography() {
    GameGrid* grid = gameGrid.Get();
    std::vector<TileActive*> tiles = grid ? grid->ActiveTiles() : std::vector<TileActive*>{};
    GameObject* board = grid ? &grid->Owner() : nullptr;
    tileCount_ = static_cast<int>(tiles.size());

    stage_ = Stage::TilesLeave;
    for (TileActive* tile : tiles) tile->AnimateOut();
    if (board) {
        const Vec2 at = board->LocalPosition();
        Tween::Scale(*board, 1.05f, s_).SetEase(Ease::InOutCubic);
        Tween::MoveLocal(*board, {0, at.y - 200}, s_).SetEase(Ease::InOutCubic);
    }
    co_await WaitForSeconds{0.3 * s_};

    stage_ = Stage::BubblesFlying;
    for (TileActive* tile : tiles) {
        tile->AnimateToBubble();
        // A bubble is round and carries none of the found-word marks.
        if (tile->background) tile->background->SetSprite(std::string(sprites::complete::Bubble));
        for (Image* mark : {tile->tick, tile->outline, tile->hintSprite, tile->partices})
            if (mark) mark->Owner().SetActive(false);
    }
    BrillianceIndicator* total = totalBrillianceIndicator.Get();
    if (total) Tween::MoveLocalY(total->Owner(), 450, 0.5f).SetEase(Ease::InOutSine);
    FlyBubbles(tiles);
    if (total) {
        const int32_t thisLevel = brillianceController ? brillianceController->CollectedThisLevel() : 0;
        total->ShowBubble(UserMethods::Instance().State().TotalBrilliance, thisLevel);
    }
    if (tileCount_ == 0) allDone_ = true;
    while (!allDone_) co_await NextFrame{};

    stage_ = Stage::BarsAndGifts;
    if (GameObject* o = logo.Get()) Tween::Scale(*o, 1.f, 0.6f).SetEase(Ease::InOutSine);
    if (Mode() == GameModeType::Event) {
        if (total) Tween::Scale(total->Owner(), 0.f, 0.5f).SetEase(Ease::InOutSine);
        if (GameObject* pack = packIndicator.Get()) {
            pack->SetActive(true);
            pack->SetLocalScale(0);
            Tween::Scale(*pack, 1.f, 0.5f).SetDelay(0.5f).SetEase(Ease::InOutSine);
        }
    } else if (total) {
        Tween::MoveLocalY(total->Owner(), 160, 0.5f).SetEase(Ease::InOutSine);
    }
    for (const Handle<ParticleSystem>& p : particles) {
        if (!p) continue;
        p->Owner().SetActive(true);
        p->Play();
    }
    if (AudioManager* audio = AudioManager::Existing()) audio->PlaySoundEffect(Effect::Firework);
    co_await WaitForSeconds{0.5};

    co_await ProgressBars();

    const LevelReward due = LevelRewards::Due(Mode(), parameters_.packCompleted, GoalCompleted());
    if (LevelRewards::IsPackReward(due)) {
        if (GiftPicture* gift = itemView_.Get()) gift->PlayJump();
        if (GameObject* b = claimBlocker.Get()) b->SetActive(true);
        waitForCloseClick_ = false;
    } else if (due == LevelReward::BrillianceGoal) {
        if (GameObject* b = claimBlocker.Get()) b->SetActive(true);
        waitForCloseClick_ = false;
    } else {
        if (GameObject* b = claimBlocker.Get()) b->SetActive(false);
        waitForCloseClick_ = true;
    }
    // "Tap to continue" only where a tap does continue: with a gift to claim, the claim
    // button takes its place.
    if (Text* t = tapToClose.Get(); t && waitForCloseClick_) Tween::Fade(*t, 1, s_);
    if (stage_ == Stage::BarsAndGifts) stage_ = Stage::Waiting;
    // The first level's counters are the moment to say what brilliance is for; the player
    // reads it over this screen and then goes on from here.
    const PopupTriggerPtr& intro = Session().brillianceIntroTrigger;
    if (PopupManager* m = popupManager.Get(); m && intro && intro->IsConditionsMet()) m->ShowPopup(intro);
}

void LevelCompletePopup::FlyBubbles(const std::vector<TileActive*>& tiles) {
    std::vector<Handle<GameObject>> order;
    for (TileActive* t : tiles) order.emplace_back(&t->Owner());
    // A generator of its own: the shared source's sequence must not depend on the board size.
    std::mt19937 shuffler(std::random_device{}());
    for (size_t i = order.size(); i > 1; --i) {
        std::uniform_int_distribution<size_t> pick(0, i - 1);
        std::swap(order[i - 1], order[pick(shuffler)]);
    }
    Handle<LevelCompletePopup> self(this);
    float delay = 0.2f;
    for (const Handle<GameObject>& handle : order) {
        GameObject* tile = handle.Get();
        if (!tile) {
            BubbleHitTarget();
            continue;
        }
        delay = std::min(delay + Random::Range(0.f, 0.1f), 0.8f);
        const float d = Random::Range(0.4f, 0.7f);
        const bool yFirst = Random::Range(0.f, 1.f) > 0.5f;
        Tween::DelayedCall(GetRuntime(), delay, [self, handle, d, yFirst] {
            GameObject* o = handle.Get();
            if (!self || !o) {
                if (self) self->BubbleHitTarget();
                return;
            }
            // The board orders its rows below the shade; in flight the whole tile is above it.
            o->ForEachInSubtree([](GameObject& part) {
                part.ClearLayer();
                part.ClearSortingOrder();
            });
            o->SetLayer(SortingLayer::Popup);
            o->SetSortingOrder(kBubbleSortingOrder);
            const Vec2 from = o->WorldPosition();
            auto progress = std::make_shared<Vec2>(0.f, 0.f);
            // Each tile counts once, however its flight ends.
            auto counted = std::make_shared<bool>(false);
            auto arrive = [self, counted] {
                if (*counted || !self) return;
                *counted = true;
                self->BubbleHitTarget();
            };
            auto place = [handle, from, progress] {
                if (GameObject* t = handle.Get())
                    t->SetWorldPosition({from.x + (kBubbleTarget.x - from.x) * progress->x,
                                         from.y + (kBubbleTarget.y - from.y) * progress->y});
            };
            Tween::Value(o->GetRuntime(), 0.f, 1.f, d - 0.2f,
                         [progress, place](float v) {
                             progress->x = v;
                             place();
                         })
                .SetEase(yFirst ? Ease::InQuad : Ease::OutQuad)
                .SetLink(*o);
            Tween::Scale(*o, 0.25f, 0.8f).SetEase(Ease::OutSine);
            Tween::Value(o->GetRuntime(), 0.f, 1.f, d,
                         [progress, place](float v) {
                             progress->y = v;
                             place();
                         })
                .SetEase(yFirst ? Ease::OutQuad : Ease::InQuad)
                .SetLink(*o)
                // A tile that vanished in flight still counts, or the popup would wait for ever.
                .OnKill(arrive)
                .OnComplete([self, handle, arrive] {
                    if (!self) return;
                    arrive();
                    if (GameObject* t = handle.Get()) {
                        Tween::Scale(*t, 0.f, 0.2f).SetEase(Ease::OutSine).OnComplete([handle] {
                            if (GameObject* gone = handle.Get()) gone->SetActive(false);
                        });
                    }
                });
        }).SetLink(Owner());
    }
}

void LevelCompletePopup::BubbleHitTarget() {
    if (allDone_) return;
    bubblesReachedTarget_ += 1;
    if (bubblesReachedTarget_ < tileCount_) return;
    allDone_ = true;
    if (AudioManager* audio = AudioManager::Existing()) audio->PlaySoundEffect(Effect::BrillianceIncrease);
    if (Mode() == GameModeType::Event && parameters_.packCompleted && !parameters_.eventPackImage.empty()) {
        if (Image* picture = packImage.Get()) {
            Handle<Image> image(picture);
            const std::string sprite = parameters_.eventPackImage;
            Tween::Fade(*picture, 0, 0.3f).OnComplete([image, sprite] {
                if (!image) return;
                image->SetSprite(sprite);
                Tween::Fade(*image, 1, 0.3f);
            });
        }
    }
}

TweenSequence LevelCompletePopup::ProgressBars() {
    TweenSequence sequence = TweenSequence::Create(GetRuntime());
    sequence.SetLink(Owner());
    const int32_t levels = parameters_.packLevels;
    const int32_t p = progress_;
    if (Slider* bar = progressBar.Get()) {
        bar->SetRange(0, static_cast<float>(levels > 0 ? levels : 1));
        bar->SetValueWithoutNotify(0);
    }
    if (Text* t = progressText.Get()) t->SetText(std::to_string(p) + "/" + std::to_string(levels));
    GameObject* reward = rewardContent.Get();
    if (!parameters_.comingSoonPack && reward) {
        sequence.Append(Tween::Scale(*reward, 1.f, 0.15f).SetEase(Ease::InOutSine));
        if (Slider* bar = progressBar.Get()) {
            Handle<Slider> slider(bar);
            Handle<GameObject> sparkle = sliderParticle;
            const bool completed = parameters_.packCompleted;
            sequence.Append(Tween::Value(GetRuntime(), 0.f, static_cast<float>(p), 0.5f,
                                         [slider](float v) {
                                             if (slider) slider->SetValueWithoutNotify(v);
                                         })
                                .SetEase(Ease::InOutSine)
                                .OnComplete([sparkle, completed] {
                                    if (GameObject* o = sparkle.Get(); o && completed) o->SetActive(true);
                                }));
        }
    }
    sequence.AppendInterval(0.3f);
    if (GameObject* content = brillianceContent.Get())
        sequence.Append(Tween::Scale(*content, 1.f, 0.15f).SetEase(Ease::InOutSine));
    BrillianceIndicator* today = brillianceIndicator.Get();
    if (today) sequence.Append(today->AnimateProgress(UserMethods::Instance().State().GetBrilliance(Clock::Now())));
    if (GoalCompleted()) {
        sequence.AppendInterval(0.3f);
        if (today) sequence.Append(today->FadeOutIcon());
        Handle<LevelCompletePopup> self(this);
        sequence.AppendCallback([self] {
            if (!self) return;
            if (GameObject* box = self->giftBoxBrilliance.Get()) {
                if (GiftPicture* old = self->itemViewBrilliance_.Get()) self->GetRuntime().Destroy(&old->Owner());
                GiftPicture* gift = GiftPicture::Create(*box, "ItemViewBrilliance", 92);
                gift->PlayJump();
                self->itemViewBrilliance_ = gift;
            }
            if (GameObject* b = self->claimBlocker.Get()) b->SetActive(true);
        });
    }
    sequence.AppendInterval(0.3f);
    return sequence;
}

void LevelCompletePopup::ClaimReward() {
    if (!isSetup_ || stage_ == Stage::Done) return;
    const SessionState& shared = Session();
    if (shared.brillianceIntroTrigger && shared.brillianceIntroTrigger->IsConditionsMet()) {
        if (PopupManager* m = popupManager.Get()) m->ShowPopup(shared.brillianceIntroTrigger);
        return;
    }
    // One claim popup at a time: a second tap while one is open must not grant twice.
    if (pendingNext_ != NextStep::None) return;

    const LevelReward reward = LevelRewards::Due(Mode(), parameters_.packCompleted, GoalCompleted());
    if (reward == LevelReward::None) {
        // Nothing is due: the button only ends the popup.
        ClosePopup();
        return;
    }
    const bool packReward = LevelRewards::IsPackReward(reward);
    LevelRewards& rewards = LevelRewards::Current();
    const Item* item = rewards.ItemFor(reward);
    const int32_t amount = LevelRewards::Amount(reward);
    GiftPicture* picture = packReward ? itemView_.Get() : itemViewBrilliance_.Get();
    stage_ = Stage::Claiming;
    if (GameObject* b = claimBlocker.Get()) b->SetActive(false);
    rewards.Pay(reward);

    ChainNext(packReward);
    parameters_.packCompleted = false;
    claimsShown_.push_back(amount);
    if (!item || !OpenClaimPopup(picture, *item, amount)) {
        // Without a claim popup nobody raises OnPopupHidden: go on in the next frame.
        Handle<LevelCompletePopup> self(this);
        Tween::DelayedCall(GetRuntime(), 0.f, [self] {
            if (self) self->RunNext();
        }).SetLink(Owner());
    }
}

void LevelCompletePopup::ChainNext(bool afterPackReward) {
    pendingNext_ = afterPackReward && GoalCompleted() ? NextStep::ClaimBrilliance : NextStep::Close;
    if (PopupManager* m = popupManager.Get()) chained_ = m->OnPopupHidden.Connect([this] { RunNext(); });
}

void LevelCompletePopup::Unchain() {
    chained_.Disconnect();
    pendingNext_ = NextStep::None;
}

void LevelCompletePopup::RunNext() {
    const NextStep next = pendingNext_;
    if (next == NextStep::ClaimBrilliance) ClaimBrillianceReward();
    else if (next == NextStep::Close) ClosePopup();
}

void LevelCompletePopup::ClaimBrillianceReward() {
    Unchain();
    ClaimReward();
}

void LevelCompletePopup::ClosePopup() {
    Unchain();
    waitForCloseClick_ = false;
    stage_ = Stage::Done;
    Session().animationsDone = true;
}

bool LevelCompletePopup::OpenClaimPopup(GiftPicture* picture, const Item& item, int32_t amount) {
    PopupManager* m = popupManager.Get();
    const PopupTriggerPtr& claimTrigger = Session().claimTrigger;
    if (!m || !claimTrigger) return false;
    return complete::ShowClaimPopup(*m, claimTrigger, picture ? &picture->Owner() : nullptr, item, amount);
}

void LevelCompletePopup::Update() {
    // A popup over this one takes the taps, and so does the frame it closes in: the tap that
    // closed it must not also end this screen.
    const uint64_t frame = GetRuntime().GetTime().FrameCount();
    if (PopupManager* m = popupManager.Get(); m && m->CurrentlyActivePopup().popup.Get() != this) {
        coveredUntilFrame_ = frame + 1;
        return;
    }
    if (!waitForCloseClick_ || frame <= coveredUntilFrame_) return;
    Input& input = GetRuntime().GetInput();
    bool tapped = false;
    for (const TouchState& touch : input.Touches())
        tapped = tapped || touch.phase == TouchPhase::Began || touch.phase == TouchPhase::Ended ||
                 touch.phase == TouchPhase::Canceled;
    if (input.TouchCount() == 0) tapped = tapped || input.GetMouseButtonDown(MouseButton::Left);
    if (tapped) ClosePopup();
}

}  // namespace plimsy

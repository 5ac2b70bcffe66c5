#include "shell/daily/DailyChallengePopup.h"

#include <algorithm>
#include <string>

#include "analytics/EventManager.h"
#include "economy/CommerceMethods.h"
#include "economy/Item.h"
#include "engagement/AdMediationManager.h"
#include "LevelGeneration/catalogue/ShippedCatalogue.h"
#include "modes/DailyProgress.h"
#include "modes/GameMethods.h"
#include "modes/SceneParameters.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "runtime/Animation.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/HitShape.h"
#include "runtime/Image.h"
#include "runtime/ParticleSystem.h"
#include "runtime/Runtime.h"
#include "runtime/SceneManager.h"
#include "runtime/Image.h"
#include "runtime/Slider.h"
#include "runtime/Text.h"
#include "shell/BatterySaveController.h"
#include "shell/CameraUtil.h"
#include "shell/LocaleNames.h"
#include "shell/LocalizeText.h"
#include "shell/MainView.h"
#include "shell/PopupClips.h"
#include "shell/PopupManager.h"
#include "shell/SceneHandOff.h"
#include "shell/ShellContext.h"
#include "shell/ShippedData.h"
#include "shell/SpriteNames.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/ads/AdServices.h"
#include "shell/complete/ClaimPopupOpener.h"
#include "shell/complete/Tooltip.h"
#include "shell/daily/CalendarController.h"
#include "shell/daily/DailyShare.h"
#include "shell/daily/DailySprites.h"
#include "shell/shop/ItemView.h"
#include "shell/shop/ShopPopup.h"
#include "shell/shop/ShopServices.h"
#include "shell/shop/ShopSprites.h"
#include "state/RemoteConfigs.h"
#include "state/UserMethods.h"

namespace plimsy {
namespace {

constexpr float kFullRenderingSeconds = 120;
constexpr float kBarWidth = 520;
constexpr Vec2 kBarPosition{0, -290};
const float kBigStarX[] = {-60, 50, 160};
constexpr float kBigStarY = 380;

std::string Locale() {
    const ILocalization* tables = Localization::Get();
    const std::string code = tables ? tables->SelectedLocale() : std::string();
    return code.empty() ? "en" : code;
}

ParticleSettings StarBurst() {
    ParticleSettings s;
    s.duration = 0.2f;
    s.playOnStart = false;
    s.burst = 14;
    s.lifetime = {0.4f, 0.8f};
    s.startSpeed = {120, 260};
    s.startSize = {12, 26};
    s.sizeOverLifetime = ParticleCurve::Linear(1, 0.2f);
    s.startColor = HexColor("#FFE082");
    s.startColor2 = HexColor("#FFFFFF");
    s.colorOverLifetime = ParticleColorRamp::TwoColors({1, 1, 1, 1}, {1, 1, 1, 0});
    s.rotationSpeed = {-180, 180};
    s.sprite = std::string(sprites::shop::Sparkle);
    return s;
}

Slider* MakeBar(GameObject& parent, std::string name, Vec2 position, float width, float height, Color fill) {
    GameObject* bar = ui::Child(parent, std::move(name), position);
    ui::AddSliced(*ui::Child(*bar, "Track"), sprites::ProgressTrack, {width, height}, height / 2, palette::TrackBlue);
    SlicedImage* fillImage = ui::AddSliced(*ui::Child(*bar, "Fill"), sprites::ProgressFill, {0, height - 6},
                                           (height - 6) / 2, fill);
    bar->AddComponent<HitShape>()->SetRect({width - 8, height - 6});
    auto* s = bar->AddComponent<Slider>();
    s->SetInteractable(false);
    s->SetFill(fillImage);
    return s;
}

}  // namespace

const DailyCalendarData* ShippedDailyCalendar() {
    const auto& levels = ShippedData::Current().levels;
    if (!levels) return nullptr;
    const GameModeData& mode = levels->Mode(GameModeType::Daily);
    return mode.dailyMonthImages ? &*mode.dailyMonthImages : nullptr;
}

PopupTriggerPtr DailyChallengePopup::MakeTrigger() {
    auto trigger = std::make_shared<PopupTrigger>(std::string(kTriggerName));
    trigger->popupTemplate = std::string(kTemplateName);
    trigger->fullScreen = true;
    trigger->closeWithShade = false;
    return trigger;
}

Template DailyChallengePopup::MakeTemplate() {
    return {
        std::string(kTemplateName), [](GameObject& root) {
            root.AddComponent<CanvasGroup>();
            root.AddComponent<Animation>();
            auto* popup = root.AddComponent<DailyChallengePopup>();
            popup->inAnim = PopupClips::In();
            popup->outAnim = PopupClips::Out();
            GameObject* panel = ui::MakePanel(root, "Panel", {710, 1250}, {0, -10});

            Text* month = ui::Label(*panel, "MonthLabel", "", 56, palette::Ink, {520, 76}, {0, 565});
            month->SetBold(true);
            popup->monthLabel = month;
            Text* streak = ui::Label(*panel, "WinStreak", "Win streak: 0", 30, palette::InkMuted, {520, 44}, {0, 505},
                                     "DAILY_WIN_STREAK", {"0"});
            popup->dailyStreak = streak->Owner().GetComponent<LocalizeText>();
            GameObject* close = ui::Child(*panel, "DailyCloseButton", {300, 570});
            ui::AddImage(*close, sprites::shop::Close, {70, 70});
            close->AddComponent<HitShape>()->SetCircle({0, 0}, 44);
            popup->closeButton = close->AddComponent<Button>();

            // The selected day: its date card, its three stars on their line, its gift.
            GameObject* day = ui::Child(*panel, "SelectedDay");
            ui::AddImage(*ui::Child(*day, "DateCard", {-235, kBigStarY}), sprites::daily::Cell, {150, 140},
                         palette::Amber);
            Text* date = ui::Label(*day, "TodaysDate", "1", 66, palette::OnButton, {140, 80}, {-235, kBigStarY + 18});
            date->SetBold(true);
            popup->todaysDate = date;
            Text* mon = ui::Label(*day, "TodaysMonth", "", 28, palette::OnButton, {140, 40}, {-235, kBigStarY - 40});
            mon->SetBold(true);
            popup->todaysMonth = mon;
            popup->line = MakeBar(*day, "Line", {kBigStarX[1], kBigStarY}, 230, 18, palette::Amber);
            popup->line->SetRange(0, 3);
            for (int i = 0; i < 3; ++i) {
                const Vec2 at{kBigStarX[i], kBigStarY};
                GameObject* gray = ui::Child(*day, "BigStarGray" + std::to_string(i), at);
                ui::AddImage(*gray, sprites::daily::StarGray, {96, 96});
                popup->bigStarsGray.emplace_back(gray);
                GameObject* lit = ui::Child(*day, "BigStar" + std::to_string(i), at);
                ui::AddImage(*lit, sprites::daily::Star, {100, 100});
                popup->bigStars.emplace_back(lit);
                GameObject* fx = ui::Child(*day, "Particles" + std::to_string(i), at);
                popup->particles.emplace_back(fx->AddComponent<ParticleSystem>(StarBurst()));
            }
            for (int i = 0; i < 4; ++i)
                popup->indicators.emplace_back(
                    DailyIndicator::Create(*day, i, {kBigStarX[0] + 73.f * static_cast<float>(i), kBigStarY - 82}));
            popup->dailyTransform = ui::Child(*day, "DailyGift", {275, kBigStarY});

            // Weekday names come with the locale; see Start.
            GameObject* weekdays = ui::Child(*panel, "Weekdays", {0, 232});
            for (int i = 0; i < 7; ++i)
                ui::Label(*weekdays, "Weekday" + std::to_string(i), "", 24, palette::InkMuted, {88, 34},
                          {-270.f + 90.f * static_cast<float>(i), 0})
                    ->SetBold(true);
            popup->calendar = CalendarController::Create(*panel, {-330, 180});

            popup->progressbar = MakeBar(*panel, "ProgressBar", kBarPosition, kBarWidth, 30, palette::FillGreen);
            popup->giftsTransform = ui::Child(*panel, "Gifts", kBarPosition);
            Text* progress = ui::Label(*panel, "ProgressText", "0/28", 30, palette::Ink, {200, 40}, {0, -350});
            progress->SetBold(true);
            popup->progressText = progress;
            popup->lastReward = ui::Label(*panel, "LastReward", "28", 26, palette::InkMuted, {80, 36},
                                          {kBarWidth / 2, -350});

            GameObject* play = ui::MakeButton(*panel, "DailyPlayButton", ui::ButtonStyle::Primary, {400, 112},
                                              {0, -450}, "Play", "BUTTON_PLAY_TITLE", 48);
            popup->playButton = play->GetComponent<Button>();
            popup->playButtonText = play->GetComponentInChildren<LocalizeText>();
            Text* more = ui::Label(*play, "ContinueLabel", "Continue", 40, palette::OnButton, {360, 100}, {0, 4},
                                   "DAILY_PUZZLE_CONTINUE_PLAYING", {"1"});
            more->SetBold(true);
            popup->continueText = more->Owner().GetComponent<LocalizeText>();
            more->Owner().SetActive(false);
            GameObject* pay = ui::Child(*panel, "PayButtons", {0, -450});
            popup->payButtons = pay;
            GameObject* gems = ui::MakeButton(*pay, "PayGemsButton", ui::ButtonStyle::Primary, {290, 112}, {-160, 0},
                                              "", {}, 44);
            ui::AddImage(*ui::Child(*gems, "Gem", {-60, 4}), sprites::shop::Gem, {60, 60});
            Text* price = ui::Label(*gems, "Price", "30", 44, palette::OnButton, {140, 70}, {30, 4});
            price->SetBold(true);
            popup->payGemsPrice = price;
            popup->payGems = gems->GetComponent<Button>();
            GameObject* video = ui::MakeButton(*pay, "VideoButton", ui::ButtonStyle::Secondary, {290, 112}, {160, 0},
                                               "Watch", "DAILY_UNLOCK_VIDEO", 38);
            ui::AddImage(*ui::Child(*video, "Icon", {-100, 4}), sprites::shop::PlayVideo, {56, 56});
            if (GameObject* label = video->FindChild("Label")) label->SetLocalPosition({30, 4});
            popup->videoButton = video->GetComponent<Button>();
            GameObject* share = ui::MakeButton(*panel, "ShareButton", ui::ButtonStyle::Secondary, {240, 72}, {0, -560},
                                               "Share", "DAILY_SHARE", 32);
            popup->shareButton = share->GetComponent<Button>();
            popup->tooltip = Tooltip::Create(root, "Tooltip");
        }};
}

void DailyChallengePopup::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
    if (!mainView) mainView = container.Resolve<MainView>();
    if (auto* context = container.Resolve<ShellContext>()) {
        if (!claimTrigger) claimTrigger = complete::FindClaimTrigger(context->popups);
        if (!shopTrigger) shopTrigger = context->popups.Find(ShopPopup::kTriggerName);
    }
}

void DailyChallengePopup::Setup(const std::shared_ptr<PopupParameters>& parameters) {
    BasePopup::Setup(parameters);
    auto* daily = dynamic_cast<DailyChallengeParameters*>(parameters.get());
    currentSelectedDate = daily && !daily->dateTime.IsMin() ? daily->dateTime : Clock::Now();
}

void DailyChallengePopup::Awake() {
    if (currentSelectedDate.IsMin()) currentSelectedDate = Clock::Now();
    const DailyCalendarData* data = ShippedDailyCalendar();
    if (ShopServices* shop = ShopServices::Current(); shop && data) {
        if (!dailyGift) dailyGift = shop->Items().Find(data->dailyGift);
        if (!payToEnter) payToEnter = shop->Items().Find(data->payToEnter);
    }
    if (data)
        if (const DailyMonthData* month = data->GetImagesForMonth(Clock::Now().Month()))
            rewardTiers = month->rewardTiers;
}

void DailyChallengePopup::Start() {
    if (AdServices* ads = AdServices::Current())
        if (AdMediationManager* m = ads->Manager()) m->HideBanner();
    auto wire = [this](Handle<Button>& b, auto fn) {
        if (Button* button = b.Get()) connections_.push_back(button->OnClick.Connect(fn));
    };
    wire(playButton, [this] { StartGame(); });
    wire(payGems, [this] { PayGems(); });
    wire(videoButton, [this] { WatchVideo(); });
    wire(shareButton, [this] { Share(); });
    wire(closeButton, [this] { Close(); });
    if (CalendarController* c = calendar.Get())
        calendarClicks_ = c->OnClickDateItem.Connect([this](DateTime d) { OnCalendarClicked(d); });

    AdServices* ads = AdServices::Current();
    AdMediationManager* manager = ads ? ads->Manager() : nullptr;
    const std::string placement = RemoteConfigs::GetText(RemoteConfigs::MissedDailyVideoPlacement);
    if (Button* v = videoButton.Get()) v->Owner().SetActive(manager && manager->IsRewardedVideoAvailable(placement));
    if (payToEnter)
        if (Text* p = payGemsPrice.Get()) p->SetText(std::to_string(payToEnter->DefaultPrice()));

    const DateTime now = Clock::Now();
    totalDaysMaxNeeded = DailyProgress::LastTierDays(now);
    rewardTiers = DailyProgress::TiersOfMonth(rewardTiers, now);

    if (CalendarController* c = calendar.Get()) c->SetupCalendar(currentSelectedDate);
    SetupProgressBar();
    SetupRewards();
    SetupTodaysData(currentSelectedDate);

    const std::string locale = Locale();
    if (Text* m = monthLabel.Get()) m->SetText(LocaleNames::MonthName(now.Month(), locale, true));
    if (GameObject* panel = Owner().FindChild("Panel"))
        if (GameObject* weekdays = panel->FindChild("Weekdays"))
            for (int i = 0; i < 7; ++i)
                if (GameObject* w = weekdays->FindChild("Weekday" + std::to_string(i)))
                    if (Text* t = w->GetComponent<Text>())
                        t->SetText(LocaleNames::ShortWeekdayName((i + 1) % 7, locale, true));
    if (LocalizeText* s = dailyStreak.Get())
        s->SetArguments({std::to_string(UserMethods::Instance().State().WinStreak)});
}

int32_t DailyChallengePopup::MonthCount() const {
    return DailyProgress::CompletedDailiesMonth(UserMethods::Instance().State(), Clock::Now());
}

int32_t DailyChallengePopup::ClaimedTier() const {
    return UserMethods::Instance().State().GetClaimedRewards(currentSelectedDate);
}

void DailyChallengePopup::SetupProgressBar() {
    const int32_t n = MonthCount();
    if (Text* t = lastReward.Get()) t->SetText(std::to_string(totalDaysMaxNeeded));
    if (Text* t = progressText.Get()) t->SetText(std::to_string(n) + "/" + std::to_string(totalDaysMaxNeeded));
    Slider* bar = progressbar.Get();
    if (!bar) return;
    bar->SetRange(0, 1);
    const auto max = static_cast<float>(std::max(1, totalDaysMaxNeeded));
    const GameState* state = UserMethods::Instance().State().GetDailyState(currentSelectedDate);
    if (state && !state->LevelsToAnimate.empty() && state->LevelsToAnimate.front() == 1) {
        bar->SetValue(static_cast<float>(n - 1) / max);
        Handle<Slider> handle(bar);
        Tween::Value(GetRuntime(), static_cast<float>(n - 1) / max, static_cast<float>(n) / max, 0.5f,
                     [handle](float v) {
                         if (Slider* s = handle.Get()) s->SetValue(v);
                     })
            .SetDelay(0.5f)
            .SetEase(Ease::InOutSine)
            .SetLink(*bar);
    } else {
        bar->SetValue(std::min(1.f, static_cast<float>(n) / max));
    }
}

void DailyChallengePopup::SetupRewards() {
    GameObject* gifts = giftsTransform.Get();
    ShopServices* shop = ShopServices::Current();
    if (!gifts || !shop) return;
    for (auto& view : itemViews)
        if (view) GetRuntime().Destroy(&view->Owner());
    itemViews.clear();
    const int32_t claimed = ClaimedTier();
    const int32_t count = MonthCount();
    const auto max = static_cast<float>(std::max(1, totalDaysMaxNeeded));
    for (const RewardTier& tier : rewardTiers) {
        const Item* reward = shop->Items().Find(tier.reward);
        if (!reward) {
            Log::Warning("Daily reward " + tier.reward + " is not an item");
            itemViews.emplace_back();
            continue;
        }
        ItemView* view = InstantiateItem(*reward, *gifts);
        // Along the bar at the tier's share of the month, so the bar shows how far each gift is.
        const float x = -kBarWidth / 2 + kBarWidth * std::min(1.f, static_cast<float>(tier.tier) / max);
        view->Owner().SetLocalPosition({x, 8});
        view->Owner().SetLocalScale(0.38f);
        view->Owner().SetName("Gift_" + std::to_string(tier.tier));
        itemViews.emplace_back(view);
        auto* bundle = dynamic_cast<ItemViewBundle*>(view);
        if (!bundle) continue;
        if (claimed >= tier.tier) {
            bundle->SetAsOpen();
            bundle->SetClickable(false);
            continue;
        }
        bundle->SetClickable(true);
        if (DailyProgress::CanClaimReward(tier.tier, claimed, count)) bundle->SetJumping();
        connections_.push_back(bundle->OnClick.Connect([this](ItemViewBundle& b) { OnBundleItemClicked(b); }));
    }
}

int32_t DailyChallengePopup::GetFirstTierClaimable() const {
    return DailyProgress::FirstClaimableTier(rewardTiers, ClaimedTier(), MonthCount());
}

void DailyChallengePopup::OnBundleItemClicked(ItemViewBundle& bundle) {
    const int32_t first = GetFirstTierClaimable();
    if (first >= 0) {
        ClaimReward(first);
        return;
    }
    if (Tooltip* t = tooltip.Get())
        if (const BundleItem* item = bundle.BundleItem())
            t->ShowToolTip(item->bundleItems, bundle.Owner().WorldPosition() + Vec2{0, 70});
}

void DailyChallengePopup::ClaimReward(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(rewardTiers.size())) return;
    const RewardTier& tier = rewardTiers[static_cast<size_t>(index)];
    ShopServices* shop = ShopServices::Current();
    const Item* reward = shop ? shop->Items().Find(tier.reward) : nullptr;
    if (!reward) return;
    // The claim is written first, so a second tap while the purchase runs finds nothing left.
    GameMethods::Instance().DailyChallengeClaimReward(currentSelectedDate, tier.tier);
    Handle<DailyChallengePopup> me(this);
    Handle<ItemView> gift = static_cast<size_t>(index) < itemViews.size() ? itemViews[static_cast<size_t>(index)]
                                                                          : Handle<ItemView>();
    CommerceMethods::Instance().PurchaseItem(*reward, 1, false, [me, gift, reward](bool) {
        DailyChallengePopup* p = me.Get();
        if (!p) return;
        PopupManager* m = p->popupManager.Get();
        if (m) complete::ShowClaimPopup(*m, p->claimTrigger, gift ? &gift->Owner() : nullptr, *reward, 1);
        p->SetupRewards();
    });
}

bool DailyChallengePopup::PlayShown() const {
    const Button* b = playButton.Get();
    return b && b->Owner().ActiveSelf();
}

void DailyChallengePopup::SetupTodaysData(DateTime date) {
    currentSelectedDate = date;
    if (Text* t = todaysDate.Get()) t->SetText(std::to_string(date.Day()));
    if (Text* t = todaysMonth.Get())
        t->SetText(LocaleNames::Upper(LocaleNames::ShortMonthName(date.Month(), Locale(), true), Locale()));
    if (!todaysGift_ && dailyGift)
        if (GameObject* slot = dailyTransform.Get()) {
            ItemView* view = InstantiateItem(*dailyGift, *slot);
            view->Owner().SetLocalScale(0.6f);
            todaysGift_ = view;
        }

    UserState& user = UserMethods::Instance().State();
    GameState* state = user.GetDailyState(date);
    const int completed = state ? state->TotalLevelsPlayed : 0;
    const bool animate = state && !state->LevelsToAnimate.empty();
    const bool open = DailyProgress::IsDayOpen(user, date, Clock::Now());
    if (Button* b = playButton.Get()) b->Owner().SetActive(open);
    if (GameObject* p = payButtons.Get()) p->SetActive(!open && date.Date() < Clock::Now().Date());

    if (animate) {
        const std::vector<int32_t> levels = state->LevelsToAnimate;
        state->LevelsToAnimate.clear();
        UserMethods::Instance().UpdateUserState(false);
        AnimateProgressBar(levels.front() - 1, levels.back());
    } else {
        SetupStars(completed);
    }
    completedCurrentDate = completed > 2;
    for (size_t i = 0; i < indicators.size(); ++i)
        if (DailyIndicator* d = indicators[i].Get()) d->Setup(static_cast<int>(i), std::min(completed, 3));

    // Two labels rather than one whose entry changes: a label asks the tables once per entry.
    if (LocalizeText* t = playButtonText.Get()) t->Owner().SetActive(completed < 3);
    if (LocalizeText* t = continueText.Get()) {
        t->Owner().SetActive(completed >= 3);
        if (completed >= 3)
            t->SetArguments({std::to_string(GameMethods::Instance().CoreGameState().TotalLevelsPlayed + 1)});
    }
    if (Button* s = shareButton.Get()) s->Owner().SetActive(completedCurrentDate);
    if (completedCurrentDate)
        if (auto* bundle = dynamic_cast<ItemViewBundle*>(todaysGift_.Get())) bundle->SetAsOpen();
}

void DailyChallengePopup::SetupStars(int completedLevels) {
    for (size_t i = 0; i < bigStars.size(); ++i) {
        const bool lit = static_cast<int>(i) < completedLevels;
        if (GameObject* s = bigStars[i].Get()) s->SetLocalScale(lit ? 1.f : 0.f);
        if (i < bigStarsGray.size())
            if (GameObject* g = bigStarsGray[i].Get()) g->SetActive(!lit);
    }
    if (Slider* l = line.Get()) l->SetValue(completedLevels <= 1 ? 0.f : completedLevels == 2 ? 1.5f : 3.f);
}

void DailyChallengePopup::AnimateProgressBar(int from, int to) {
    SetupStars(std::max(0, from));
    CalendarController* c = calendar.Get();
    CalendarDateItem* cell = c ? c->GetCell(currentSelectedDate) : nullptr;
    if (cell) cell->WillAnimate(std::max(0, from));
    animating_ = true;
    Runtime& rt = GetRuntime();
    TweenSequence sequence = TweenSequence::Create(rt);
    sequence.AppendInterval(0.4f);
    for (int i = std::max(0, from); i < to && i < static_cast<int>(bigStars.size()); ++i) {
        const auto index = static_cast<size_t>(i);
        Handle<Slider> lineHandle = line;
        if (i == 1 || i == 2) {
            const float target = i == 1 ? 1.5f : 3.f;
            sequence.AppendCallback([lineHandle, target, &rt] {
                if (Slider* l = lineHandle.Get()) {
                    Handle<Slider> h(l);
                    Tween::Value(rt, l->Value(), target, 0.3f, [h](float v) {
                        if (Slider* s = h.Get()) s->SetValue(v);
                    }).SetLink(*l);
                }
            });
            sequence.AppendInterval(0.3f);
        }
        Handle<ParticleSystem> fx = index < particles.size() ? particles[index] : Handle<ParticleSystem>();
        sequence.AppendCallback([fx] {
            if (ParticleSystem* p = fx.Get()) p->Play();
        });
        if (GameObject* star = bigStars[index].Get()) {
            sequence.Append(Tween::Scale(*star, 1.2f, 0.2f));
            sequence.Append(Tween::Scale(*star, 1.f, 0.1f));
        }
        Handle<GameObject> gray = index < bigStarsGray.size() ? bigStarsGray[index] : Handle<GameObject>();
        sequence.AppendCallback([gray] {
            if (GameObject* g = gray.Get()) g->SetActive(false);
        });
        if (GameObject* g = gray.Get()) sequence.Append(AnimateStarToCell(*g, i));
    }
    Handle<DailyChallengePopup> me(this);
    sequence.AppendCallback([me] {
        if (DailyChallengePopup* p = me.Get()) p->animating_ = false;
    });
    sequence.SetLink(Owner());
}

Tween DailyChallengePopup::AnimateStarToCell(GameObject& bigStar, int index) {
    Runtime& rt = GetRuntime();
    TweenSequence s = TweenSequence::Create(rt);
    Handle<GameObject> from(&bigStar);
    Handle<CalendarController> cal = calendar;
    const DateTime day = currentSelectedDate;
    auto flying = std::make_shared<Handle<GameObject>>();
    s.AppendCallback([this, from, flying] {
        GameObject* g = from.Get();
        if (!g) return;
        GameObject* star = ui::Child(Owner(), "FlyingStar");
        ui::AddImage(*star, sprites::daily::Star, {100, 100});
        star->SetWorldPosition(g->WorldPosition());
        star->SetLocalScale(0.f);
        *flying = Handle<GameObject>(star);
        TweenSequence fly = TweenSequence::Create(GetRuntime());
        fly.Append(Tween::Scale(*star, 1.f, 0.05f));
        fly.SetLink(*star);
    });
    s.AppendInterval(0.05f);
    s.AppendCallback([flying, cal, day, index] {
        GameObject* star = flying->Get();
        CalendarController* c = cal.Get();
        CalendarDateItem* cell = c ? c->GetCell(day) : nullptr;
        if (!star || !cell) return;
        Vec2 target = cell->Owner().WorldPosition();
        if (static_cast<size_t>(index) < cell->stars.size())
            if (Image* cellStar = cell->stars[static_cast<size_t>(index)].Get())
                target = cellStar->Owner().WorldPosition();
        Tween::Move(*star, target, 0.7f).SetEase(Ease::InOutSine).SetLink(*star);
        Tween::Rotate(*star, 360, 0.7f).SetLink(*star);
    });
    s.AppendInterval(0.7f);
    s.AppendCallback([flying] {
        if (GameObject* star = flying->Get()) Tween::Scale(*star, 0.f, 0.05f).SetLink(*star);
    });
    s.AppendInterval(0.05f);
    s.AppendCallback([flying, cal, day, index, &rt] {
        if (GameObject* star = flying->Get()) rt.Destroy(star);
        CalendarController* c = cal.Get();
        if (CalendarDateItem* cell = c ? c->GetCell(day) : nullptr) cell->AnimateStar(index);
    });
    return s;
}

void DailyChallengePopup::StartGame() {
    if (loading_) return;
    UserState& user = UserMethods::Instance().State();
    GameModeType mode = GameModeType::Core;
    if (!completedCurrentDate) {
        if (!user.GetDailyState(currentSelectedDate))
            GameMethods::Instance().StartNewDailyChallenge(currentSelectedDate);
        UserMethods::Instance().UpdateUserState(false);
        mode = GameModeType::Daily;
    }
    loading_ = true;
    Runtime& rt = GetRuntime();
    if (BatterySaveController* saver = BatterySaveController::Instance(rt))
        saver->ForceHighRendering(kFullRenderingSeconds);
    SceneLoadOperation load = rt.Scenes().LoadSceneAsync(SceneUtils::GameScene);
    load.SetAllowSceneActivation(false);
    if (Button* b = playButton.Get()) {
        TweenSequence press = TweenSequence::Create(rt);
        press.Append(Tween::Scale(b->Owner(), 0.9f, 0.1f)).Append(Tween::Scale(b->Owner(), 1.f, 0.1f));
        press.SetLink(b->Owner());
    }
    SceneParameters::Parameters parameters;
    parameters.emplace(SceneParameters::GameModeKey, mode);
    parameters.emplace(SceneParameters::PreviousSceneKey, Scenes::MainScene);
    parameters.emplace(SceneParameters::ShowBlackFade, false);
    parameters.emplace(SceneParameters::ImageTexture, CameraUtil::CaptureCameraImage(rt));
    if (mode == GameModeType::Daily) parameters.emplace(SceneParameters::DailyDate, currentSelectedDate.Date());
    SceneHandOff::HandOff(rt, load, std::move(parameters));
}

void DailyChallengePopup::PayGems() {
    if (!payToEnter) return;
    CommerceMethods& commerce = CommerceMethods::Instance();
    if (!commerce.CanAffordItem(*payToEnter)) {
        if (PopupManager* m = popupManager.Get(); m && shopTrigger) m->ShowPopup(shopTrigger);
        return;
    }
    GameMethods::Instance().StartNewDailyChallenge(currentSelectedDate);
    UserMethods::Instance().State().GetDailyState(currentSelectedDate)->PayedForLevel = true;
    UserMethods::Instance().UpdateUserState(false);
    commerce.PurchaseItem(*payToEnter, 1, true);
    StartGame();
    EventManager::PayedToUnlockDaily(currentSelectedDate);
}

void DailyChallengePopup::WatchVideo() {
    AdServices* ads = AdServices::Current();
    AdMediationManager* m = ads ? ads->Manager() : nullptr;
    if (!m) return;
    Handle<DailyChallengePopup> me(this);
    videoSuccess_ = m->OnRewardedVideoSuccess.Connect([me] {
        if (DailyChallengePopup* p = me.Get()) p->GetReward();
    });
    m->ShowRewardedVideo(RemoteConfigs::GetText(RemoteConfigs::MissedDailyVideoPlacement));
}

void DailyChallengePopup::GetReward() {
    videoSuccess_.Disconnect();
    GameMethods::Instance().StartNewDailyChallenge(currentSelectedDate);
    UserMethods::Instance().State().GetDailyState(currentSelectedDate)->PayedForLevel = true;
    UserMethods::Instance().UpdateUserState(false);
    SetupTodaysData(currentSelectedDate);
}

void DailyChallengePopup::Share() {
    const GameState* state = UserMethods::Instance().State().GetDailyState(currentSelectedDate);
    if (!state || state->TotalLevelsPlayed < GameMethods::DAILY_CHALLENGE_LEVELS) return;
    Handle<DailyChallengePopup> me(this);
    DailyShare::CopyResult(currentSelectedDate, Locale(), [me](const std::string&) {
        DailyChallengePopup* p = me.Get();
        if (!p) return;
        if (ILocalization* tables = Localization::Get())
            tables->GetLocalizedString("", "DAILY_SHARE_COPIED", {}, [me](const std::string& text) {
                DailyChallengePopup* q = me.Get();
                Tooltip* t = q ? q->tooltip.Get() : nullptr;
                if (t && q->shareButton) t->ShowToolTip(text, q->shareButton->Owner().WorldPosition() + Vec2{0, 70});
            });
    });
}

void DailyChallengePopup::Close() {
    if (PopupManager* m = popupManager.Get()) m->ClosePopupInQueue(this);
    if (MainView* v = mainView.Get()) v->Owner().SetActive(true);
}

}  // namespace plimsy

#include <string>

#include "LevelGeneration/catalogue/DailyCalendarData.h"
#include "modes/DailyProgress.h"
#include "platform/Localization.h"
#include "runtime/Button.h"
#include "runtime/GameObject.h"
#include "runtime/HitShape.h"
#include "runtime/Image.h"
#include "runtime/ParticleSystem.h"
#include "runtime/Text.h"
#include "shell/LocaleNames.h"
#include "shell/LocalizeText.h"
#include "shell/PopupManager.h"
#include "shell/ShellContext.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/daily/DailyChallengePopup.h"
#include "shell/daily/DailySprites.h"
#include "shell/shop/ShopSprites.h"
#include "state/UserMethods.h"

namespace plimsy {
namespace {

constexpr Vec2 kTileSize{620, 170};

std::string Locale() {
    const ILocalization* tables = Localization::Get();
    const std::string code = tables ? tables->SelectedLocale() : std::string();
    return code.empty() ? "en" : code;
}

// The month data names its effect; each is drawn from the game's own sparkle and the month's
// colour, so a month without a known effect still gets a gentle one.
ParticleSettings MonthParticles(const std::string& name, Color color) {
    ParticleSettings s;
    s.loop = true;
    s.duration = 4;
    s.rateOverTime = 3;
    s.lifetime = {3, 4.5f};
    s.startSize = {10, 20};
    s.startColor = colors::White;
    s.startColor2 = color;
    s.colorOverLifetime = ParticleColorRamp::TwoColors({1, 1, 1, 0.9f}, {1, 1, 1, 0});
    s.rotationSpeed = {-60, 60};
    s.sprite = std::string(sprites::shop::Sparkle);
    s.startRadius = 0;
    if (name == "fx_sunbeams") {
        s.direction = 90;
        s.spread = 50;
        s.startSpeed = {15, 35};
        s.gravity = {0, 6};
    } else {
        // Snow, petals and leaves drift down across the tile.
        s.direction = 270;
        s.spread = 120;
        s.startSpeed = {20, 40};
        s.gravity = {0, -4};
    }
    return s;
}

}  // namespace

DailyChallengeView* DailyChallengeView::Create(GameObject& parent, Vec2 position) {
    GameObject* root = ui::Child(parent, "DailyChallengeView", position);
    auto* view = root->AddComponent<DailyChallengeView>();
    GameObject* bg = ui::Child(*root, "Background");
    view->background = ui::AddImage(*bg, sprites::daily::Calendar, kTileSize);
    view->parentParticles = ui::Child(*root, "Particles", {0, 80});
    GameObject* dateCard = ui::Child(*root, "DateCard", {-225, 0});
    ui::AddImage(*dateCard, sprites::daily::Cell, {124, 124}, palette::PanelCream);
    Text* month = ui::Label(*dateCard, "CurrentMonth", "", 26, palette::Amber, {120, 36}, {0, 34});
    month->SetBold(true);
    view->currentMonth = month;
    Text* day = ui::Label(*dateCard, "TodaysDate", "1", 58, palette::Ink, {120, 70}, {0, -14});
    day->SetBold(true);
    view->todaysDate = day;
    Text* title = ui::Label(*root, "Title", "Daily challenge", 40, palette::OnButton, {400, 56}, {70, 28},
                            "DAILY_TITLE");
    title->SetBold(true);
    view->title = title;
    Text* streak = ui::Label(*root, "WinStreak", "Win streak: 0", 30, palette::OnButton, {400, 44}, {70, -28},
                             "DAILY_WIN_STREAK", {"0"});
    view->dailyStreak = streak->Owner().GetComponent<LocalizeText>();
    GameObject* ribbon = ui::Child(*root, "NewBanner", {250, 62});
    ui::AddImage(*ribbon, sprites::daily::NewRibbon, {130, 56});
    ui::Label(*ribbon, "Text", "NEW", 26, palette::OnButton, {110, 40}, {0, 2}, "DAILY_NEW")->SetBold(true);
    view->newBanner = ribbon;
    root->AddComponent<HitShape>()->SetRect(kTileSize);
    view->playButton = root->AddComponent<Button>();
    return view;
}

void DailyChallengeView::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
    if (!dailyPopup)
        if (auto* context = container.Resolve<ShellContext>())
            dailyPopup = context->popups.Find(DailyChallengePopup::kTriggerName);
}

void DailyChallengeView::CheckWinStreak() {
    if (DailyProgress::ResetBrokenStreak(UserMethods::Instance().State(), Clock::UtcNow()))
        UserMethods::Instance().UpdateUserState(false);
}

void DailyChallengeView::OpenDailyPopup() {
    PopupManager* m = popupManager.Get();
    if (!m || !dailyPopup) return;
    auto parameters = std::make_shared<DailyChallengeParameters>();
    parameters->dateTime = Clock::Now();
    m->ShowPopup(dailyPopup, parameters);
}

void DailyChallengeView::Start() {
    CheckWinStreak();
    if (Button* b = playButton.Get()) clicked_ = b->OnClick.Connect([this] { OpenDailyPopup(); });
    const DateTime now = Clock::Now();
    const UserState& user = UserMethods::Instance().State();
    if (GameObject* banner = newBanner.Get()) banner->SetActive(user.GetDailyState(now) == nullptr);
    const std::string locale = Locale();
    if (Text* m = currentMonth.Get()) {
        m->SetText(LocaleNames::Upper(LocaleNames::ShortMonthName(now.Month(), locale, true), locale));
    }
    if (Text* d = todaysDate.Get()) d->SetText(std::to_string(now.Day()));
    if (LocalizeText* s = dailyStreak.Get()) s->SetArguments({std::to_string(user.WinStreak)});

    const DailyCalendarData* data = ShippedDailyCalendar();
    const DailyMonthData* month = data ? data->GetImagesForMonth(now.Month()) : nullptr;
    if (!month) return;
    if (!month->banner.empty())
        if (Image* bg = background.Get()) bg->SetSprite(month->banner);
    if (Text* t = title.Get()) t->SetColor(month->textColor);
    if (LocalizeText* s = dailyStreak.Get())
        if (Text* t = s->Owner().GetComponent<Text>()) t->SetColor(month->textColor);
    if (GameObject* fx = parentParticles.Get(); fx && fx->ChildCount() == 0 && !month->visuals.particles.empty()) {
        GameObject* effect = ui::Child(*fx, month->visuals.particles);
        effect->AddComponent<ParticleSystem>(MonthParticles(month->visuals.particles, month->visuals.color));
    }
}

}  // namespace plimsy

// The daily challenge screen: this month's calendar with each day's stars, the selected day
// with its three big stars, the month's progress bar and its reward gifts, and the win streak.
// From here the player plays today (or a day started or unlocked before), unlocks a missed day
// of the month with gems or a rewarded video, claims the month's rewards in order, continues
// the core game once the day is done, or copies a spoiler-free result of a finished day.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "LevelGeneration/catalogue/DailyCalendarData.h"
#include "platform/DateTime.h"
#include "platform/Signal.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"
#include "shell/PopupTrigger.h"

namespace plimsy {

class Button;
class CalendarController;
class DailyIndicator;
class Image;
class Item;
class ItemView;
class ItemViewBundle;
class LocalizeText;
class MainView;
class ParticleSystem;
class PopupManager;
class Slider;
class Text;
class Tooltip;

class DailyChallengePopup : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "DailyChallengePopup";
    static constexpr std::string_view kTriggerName = "DailyChallengeTrigger";
    static plimsy::Template MakeTemplate();
    static PopupTriggerPtr MakeTrigger();

    DailyChallengePopup() { SetWantsUpdate(false); }

    Handle<Text> progressText;
    Handle<Button> playButton;
    Handle<LocalizeText> playButtonText;
    Handle<LocalizeText> continueText;
    Handle<Slider> progressbar;
    std::vector<RewardTier> rewardTiers;
    PopupTriggerPtr claimTrigger;
    std::vector<Handle<GameObject>> bigStars;
    std::vector<Handle<GameObject>> bigStarsGray;
    std::vector<Handle<ParticleSystem>> particles;
    Handle<Slider> line;
    Handle<Text> todaysDate;
    Handle<Text> todaysMonth;
    Handle<Text> monthLabel;
    Handle<Text> lastReward;
    Handle<GameObject> dailyTransform;
    Handle<GameObject> giftsTransform;
    Handle<Tooltip> tooltip;
    Handle<CalendarController> calendar;
    Handle<GameObject> payButtons;
    Handle<Button> payGems;
    Handle<Text> payGemsPrice;
    Handle<Button> videoButton;
    Handle<Button> shareButton;
    Handle<Button> closeButton;
    PopupTriggerPtr shopTrigger;
    Handle<LocalizeText> dailyStreak;
    std::vector<Handle<DailyIndicator>> indicators;
    Handle<PopupManager> popupManager;
    Handle<MainView> mainView;
    const Item* dailyGift = nullptr;
    const Item* payToEnter = nullptr;

    std::vector<Handle<ItemView>> itemViews;
    DateTime currentSelectedDate;
    bool completedCurrentDate = false;
    int32_t totalDaysMaxNeeded = 28;

    void Inject(const DiContainer& container) override;
    void Setup(const std::shared_ptr<PopupParameters>& parameters) override;

    void SetupProgressBar();
    void SetupRewards();
    void SetupTodaysData(DateTime date);
    void SetupStars(int completedLevels);
    void AnimateProgressBar(int from, int to);
    void OnCalendarClicked(DateTime date) { SetupTodaysData(date); }
    void OnBundleItemClicked(ItemViewBundle& bundle);
    int32_t GetFirstTierClaimable() const;
    void ClaimReward(int32_t index);
    void PayGems();
    void WatchVideo();
    void GetReward();
    void StartGame();
    void Share();
    void Close();

    bool PlayShown() const;
    bool Animating() const { return animating_; }

protected:
    void Awake() override;
    void Start() override;

private:
    Tween AnimateStarToCell(GameObject& bigStar, int index);
    int32_t ClaimedTier() const;
    int32_t MonthCount() const;

    bool loading_ = false;
    bool animating_ = false;
    Handle<ItemView> todaysGift_;
    std::vector<ScopedConnection> connections_;
    ScopedConnection videoSuccess_;
    ScopedConnection calendarClicks_;
};

// The main view's daily tile: today's day and month, the win streak, a "new" banner while today
// has no record, the month's banner, text colour and particles. Tapping it opens the daily
// screen; showing it ends a broken streak.
class DailyChallengeView : public Component, public Injectable {
public:
    DailyChallengeView() { SetWantsUpdate(false); }
    static DailyChallengeView* Create(GameObject& parent, Vec2 position);

    Handle<Button> playButton;
    Handle<GameObject> newBanner;
    PopupTriggerPtr dailyPopup;
    Handle<Text> todaysDate;
    Handle<Text> currentMonth;
    Handle<GameObject> parentParticles;
    Handle<LocalizeText> dailyStreak;
    Handle<Image> background;
    Handle<Text> title;
    Handle<PopupManager> popupManager;

    void Inject(const DiContainer& container) override;
    void OpenDailyPopup();
    void CheckWinStreak();

protected:
    void Start() override;

private:
    ScopedConnection clicked_;
};

// The month visuals of the shipped daily data, or none.
const DailyCalendarData* ShippedDailyCalendar();

}  // namespace plimsy

// The month calendar of the daily screen: 42 day cells in six rows of a Monday-first week, each
// with the day's number and its three stars. Days after today are faded and cannot be tapped;
// the selected day wears a ring. A six-week month is drawn at 0.9 of its height so the screen
// keeps its layout.
#pragma once

#include <vector>

#include "platform/Color.h"
#include "platform/DateTime.h"
#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/Object.h"
#include "runtime/Tween.h"

namespace plimsy {

class Button;
class GameObject;
class Image;
class Text;

class CalendarDateItem : public Component {
public:
    CalendarDateItem() { SetWantsUpdate(false); }
    static CalendarDateItem* Create(GameObject& parent, int index);

    Handle<Image> circle;
    std::vector<Handle<Image>> stars;
    Handle<Image> bg;
    Handle<Text> dateTitle;
    Handle<Button> button;
    Signal<DateTime> OnClickDateItem;
    DateTime datetime;
    Color originalColor;

    void Setup(int levelsCompleted, DateTime date, DateTime selectedDate);
    void UpdateTodayBadge(DateTime selected);
    void OnClick();
    // Stars from `from` on turn grey, about to be earned.
    void WillAnimate(int from);
    Tween AnimateStar(int index);
    bool IsFuture() const;
    int LitStars() const;

private:
    ScopedConnection clicked_;
};

class CalendarController : public Component {
public:
    static constexpr int totalDateNum = 42;
    CalendarController() { SetWantsUpdate(false); }
    static CalendarController* Create(GameObject& parent, Vec2 position);

    Handle<GameObject> datesTransform;
    float cellSizeX = 90;
    float cellSizeY = 80;
    float leftPadding = 60;
    Signal<DateTime> OnClickDateItem;
    std::vector<Handle<CalendarDateItem>> dateCells;
    DateTime selectedDate;

    void SetupCalendar(DateTime selected);
    void CreateCalendar();
    int IsDateCompleted(DateTime date) const;
    CalendarDateItem* GetCell(DateTime date) const;
    void OnDateItemClick(DateTime date);
    int ShownCells() const;

private:
    std::vector<ScopedConnection> cellClicks_;
};

// One step of the day's three levels and its end mark: a number for a level to come, a big
// circle for the level in play, a check for a finished one.
class DailyIndicator : public Component {
public:
    DailyIndicator() { SetWantsUpdate(false); }
    static DailyIndicator* Create(GameObject& parent, int index, Vec2 position);

    Handle<Image> circleSmall;
    Handle<Image> circleBig;
    Handle<Text> number;
    Handle<Image> checkmark;
    bool fade = false;

    void Setup(int index, int levelsPlayed);
};

}  // namespace plimsy

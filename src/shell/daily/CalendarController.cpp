#include "shell/daily/CalendarController.h"

#include <string>

#include "modes/DailyProgress.h"
#include "platform/Log.h"
#include "runtime/Button.h"
#include "runtime/GameObject.h"
#include "runtime/HitShape.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/daily/DailySprites.h"
#include "state/UserMethods.h"

namespace plimsy {
namespace {

constexpr int kStars = 3;
constexpr float kFaded = 0.3f;

bool SameDay(DateTime a, DateTime b) { return a.Date() == b.Date(); }

}  // namespace

CalendarDateItem* CalendarDateItem::Create(GameObject& parent, int index) {
    GameObject* root = ui::Child(parent, "Item_" + std::to_string(index + 1));
    auto* item = root->AddComponent<CalendarDateItem>();
    item->bg = ui::AddImage(*ui::Child(*root, "Bg"), sprites::daily::Cell, {82, 74}, palette::TrackBlue);
    GameObject* ring = ui::Child(*root, "Circle");
    item->circle = ui::AddImage(*ring, sprites::daily::Ring, {86, 78}, palette::Amber);
    ring->SetActive(false);
    Text* title = ui::Label(*root, "DateTitle", "1", 30, palette::Ink, {80, 40}, {0, 10});
    title->SetBold(true);
    item->dateTitle = title;
    for (int i = 0; i < kStars; ++i) {
        GameObject* star = ui::Child(*root, "Star" + std::to_string(i), {static_cast<float>(i - 1) * 22.f, -20});
        item->stars.emplace_back(ui::AddImage(*star, sprites::daily::StarGray, {22, 22}));
    }
    root->AddComponent<HitShape>()->SetRect({84, 76});
    item->button = root->AddComponent<Button>();
    return item;
}

bool CalendarDateItem::IsFuture() const { return datetime.Date() > Clock::Now().Date(); }

void CalendarDateItem::Setup(int levelsCompleted, DateTime date, DateTime selectedDate) {
    datetime = date;
    if (Button* b = button.Get()) clicked_ = b->OnClick.Connect([this] { OnClick(); });
    if (IsFuture()) {
        for (auto& s : stars)
            if (s) s->Owner().SetActive(false);
        if (Image* b = bg.Get()) b->SetAlpha(kFaded);
        if (Text* t = dateTitle.Get()) t->SetAlpha(kFaded);
    } else {
        for (size_t i = 0; i < stars.size(); ++i) {
            if (Image* s = stars[i].Get()) {
                s->SetSprite(std::string(static_cast<int>(i) < levelsCompleted ? sprites::daily::Star
                                                                               : sprites::daily::StarGray));
                s->Owner().SetActive(true);
            }
        }
        if (Image* b = bg.Get()) b->SetAlpha(1);
        if (Text* t = dateTitle.Get()) t->SetAlpha(1);
    }
    if (Text* t = dateTitle.Get()) originalColor = t->GetColor();
    UpdateTodayBadge(selectedDate);
    if (Text* t = dateTitle.Get()) t->SetText(std::to_string(date.Day()));
}

void CalendarDateItem::UpdateTodayBadge(DateTime selected) {
    Text* title = dateTitle.Get();
    if (SameDay(datetime, selected) && !IsFuture()) {
        if (Image* c = circle.Get()) c->Owner().SetActive(true);
        // The ring marks the day; the cell keeps its colour so the lit stars stay readable.
        if (title) title->SetColor(palette::Ink);
    } else if (IsFuture()) {
        if (title) title->SetAlpha(kFaded);
    } else {
        if (Image* c = circle.Get()) c->Owner().SetActive(false);
        if (title) title->SetColor(originalColor);
    }
}

void CalendarDateItem::OnClick() {
    if (datetime > Clock::Now() && IsFuture()) return;
    OnClickDateItem.Invoke(datetime);
}

void CalendarDateItem::WillAnimate(int from) {
    for (size_t i = static_cast<size_t>(std::max(0, from)); i < stars.size(); ++i)
        if (Image* s = stars[i].Get()) {
            s->SetSprite(std::string(sprites::daily::StarGray));
            s->Owner().SetActive(true);
        }
}

Tween CalendarDateItem::AnimateStar(int index) {
    Image* star = index >= 0 && index < static_cast<int>(stars.size()) ? stars[static_cast<size_t>(index)].Get()
                                                                       : nullptr;
    if (!star) return Tween::DelayedCall(GetRuntime(), 0, [] {});
    star->SetSprite(std::string(sprites::daily::Star));
    TweenSequence s = TweenSequence::Create(GetRuntime());
    s.Append(Tween::Scale(star->Owner(), 1.3f, 0.3f).SetEase(Ease::InOutSine));
    s.Append(Tween::Scale(star->Owner(), 1.f, 0.2f));
    return s;
}

int CalendarDateItem::LitStars() const {
    int lit = 0;
    for (const auto& s : stars)
        if (s && s->Owner().ActiveSelf() && s->Sprite() == sprites::daily::Star) ++lit;
    return lit;
}

CalendarController* CalendarController::Create(GameObject& parent, Vec2 position) {
    GameObject* root = ui::Child(parent, "Calendar", position);
    auto* calendar = root->AddComponent<CalendarController>();
    calendar->datesTransform = ui::Child(*root, "Dates");
    return calendar;
}

void CalendarController::SetupCalendar(DateTime selected) {
    selectedDate = selected;
    GameObject* parent = datesTransform.Get();
    if (!parent) return;
    for (auto& cell : dateCells)
        if (cell) GetRuntime().Destroy(&cell->Owner());
    dateCells.clear();
    cellClicks_.clear();
    for (int i = 0; i < totalDateNum; ++i) {
        CalendarDateItem* cell = CalendarDateItem::Create(*parent, i);
        cellClicks_.push_back(cell->OnClickDateItem.Connect([this](DateTime d) { OnDateItemClick(d); }));
        dateCells.emplace_back(cell);
    }
    CreateCalendar();
}

void CalendarController::CreateCalendar() {
    const DateTime now = Clock::Now();
    const auto grid = DailyProgress::MonthGrid(now);
    for (size_t i = 0; i < dateCells.size() && i < grid.size(); ++i) {
        CalendarDateItem* cell = dateCells[i].Get();
        if (!cell) continue;
        GameObject& o = cell->Owner();
        o.SetLocalPosition(
            {cellSizeX * static_cast<float>(i % 7) + leftPadding, -cellSizeY * static_cast<float>(i / 7)});
        o.SetLocalScale(1.f);
        o.SetActive(false);
        if (grid[i].IsMin()) continue;
        cell->Setup(IsDateCompleted(grid[i]), grid[i], selectedDate);
        o.SetActive(true);
    }
    if (GameObject* dates = datesTransform.Get())
        dates->SetLocalScale(DailyProgress::WeeksInMonth(now) < 6 ? Vec2{1, 1} : Vec2{1, 0.9f});
}

int CalendarController::IsDateCompleted(DateTime date) const {
    return DailyProgress::LevelsCompleted(UserMethods::Instance().State(), date);
}

CalendarDateItem* CalendarController::GetCell(DateTime date) const {
    for (const auto& cell : dateCells)
        if (cell && !cell->datetime.IsMin() && SameDay(cell->datetime, date) && cell->Owner().ActiveSelf())
            return cell.Get();
    return nullptr;
}

void CalendarController::OnDateItemClick(DateTime date) {
    Log::Info("Clicked on item");
    OnClickDateItem.Invoke(date);
    for (auto& cell : dateCells)
        if (cell && cell->Owner().ActiveSelf()) cell->UpdateTodayBadge(date);
}

int CalendarController::ShownCells() const {
    int shown = 0;
    for (const auto& cell : dateCells)
        if (cell && cell->Owner().ActiveSelf()) ++shown;
    return shown;
}

DailyIndicator* DailyIndicator::Create(GameObject& parent, int index, Vec2 position) {
    GameObject* root = ui::Child(parent, "DailyIndicator" + std::to_string(index), position);
    auto* indicator = root->AddComponent<DailyIndicator>();
    indicator->circleSmall = ui::AddImage(*ui::Child(*root, "CircleSmall"), sprites::daily::Ring, {34, 34},
                                          palette::TrackBlue);
    indicator->circleBig = ui::AddImage(*ui::Child(*root, "CircleBig"), sprites::daily::Ring, {50, 50}, palette::Amber);
    Text* n = ui::Label(*root, "Number", std::to_string(index + 1), 24, palette::InkMuted, {40, 34});
    n->SetBold(true);
    indicator->number = n;
    indicator->checkmark = ui::AddImage(*ui::Child(*root, "Checkmark"), sprites::daily::Check, {30, 30},
                                        palette::Amber);
    return indicator;
}

void DailyIndicator::Setup(int index, int levelsPlayed) {
    const bool level = index < 3;
    const bool done = index < levelsPlayed || (index == 3 && levelsPlayed == 3);
    if (Text* n = number.Get()) n->Owner().SetActive(level && levelsPlayed < index);
    const bool big = level && index == levelsPlayed;
    if (Image* c = circleBig.Get()) c->Owner().SetActive(big);
    if (Image* c = circleSmall.Get()) c->Owner().SetActive(!big);
    if (Image* c = checkmark.Get()) c->Owner().SetActive(done);
    const float alpha = done && fade ? 0.6f : 1.f;
    if (Image* c = circleSmall.Get()) c->SetAlpha(alpha);
    if (Image* c = checkmark.Get()) c->SetAlpha(alpha);
}

}  // namespace plimsy

#include "runtime/Pager.h"

#include <algorithm>
#include <cmath>

#include "runtime/Ease.h"
#include "runtime/Runtime.h"

namespace plimsy {

Pager::Pager() {
    SetAxes(true, false);
    SetInertia(false);
}

float Pager::PageSize() const { return Horizontal() ? ViewportSize().x : ViewportSize().y; }

void Pager::SetPageCount(int pages) {
    pages_ = std::max(1, pages);
    const Vec2 view = ViewportSize();
    SetContentSize(Horizontal() ? Vec2{view.x * static_cast<float>(pages_), view.y}
                                : Vec2{view.x, view.y * static_cast<float>(pages_)});
    page_ = std::clamp(page_, 0, pages_ - 1);
}

void Pager::SetPage(int page, bool animate) { SnapTo(std::clamp(page, 0, pages_ - 1), animate); }

void Pager::OnInitializePotentialDrag(PointerEvent& e) {
    snapping_ = false;
    dragStartPage_ = page_;
    ScrollList::OnInitializePotentialDrag(e);
}

void Pager::OnDragEnded() {
    const float size = PageSize();
    if (size <= 0) return;
    const float position = Along(ScrollOffset()) / size;
    int target = static_cast<int>(std::lround(position));
    const float speed = Along(Velocity());
    if (std::fabs(speed) >= flickSpeed_ && target == dragStartPage_) target += speed > 0 ? 1 : -1;
    SnapTo(std::clamp(target, 0, pages_ - 1), true);
}

void Pager::SnapTo(int page, bool animate) {
    const bool changed = page != page_;
    page_ = page;
    StopMovement();
    const float target = static_cast<float>(page) * PageSize();
    if (animate && snapDuration_ > 0) {
        snapping_ = true;
        snapElapsed_ = 0;
        snapFrom_ = Along(ScrollOffset());
        snapTo_ = target;
    } else {
        snapping_ = false;
        ApplyOffset(Horizontal() ? Vec2{target, ScrollOffset().y} : Vec2{ScrollOffset().x, target});
    }
    if (changed) OnPageChanged.Invoke(page_);
}

void Pager::Update() {
    if (!snapping_) {
        ScrollList::Update();
        return;
    }
    snapElapsed_ += GetRuntime().GetTime().UnscaledDeltaTime();
    const bool done = snapElapsed_ >= snapDuration_ - static_cast<float>(kTimeEpsilon);
    const float t = done ? 1.f : Evaluate(Ease::OutCubic, snapElapsed_ / snapDuration_);
    const float pos = snapFrom_ + (snapTo_ - snapFrom_) * t;
    ApplyOffset(Horizontal() ? Vec2{pos, ScrollOffset().y} : Vec2{ScrollOffset().x, pos});
    if (done) snapping_ = false;
}

}  // namespace plimsy

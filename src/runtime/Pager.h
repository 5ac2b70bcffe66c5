// A scroll list of equal pages, one viewport wide (or high), that snaps to a page when a drag
// ends: the nearest page, or the next one in the direction of a quick flick. OnPageChanged
// reports the new page as soon as the snap towards it begins.
#pragma once

#include "platform/Signal.h"
#include "runtime/ScrollList.h"

namespace plimsy {

class Pager : public ScrollList {
public:
    Pager();

    int PageCount() const { return pages_; }
    // Sizes the content to the pages along the paging axis.
    void SetPageCount(int pages);
    int CurrentPage() const { return page_; }
    void SetPage(int page, bool animate = true);
    bool IsSnapping() const { return snapping_; }
    void SetSnapDuration(float seconds) { snapDuration_ = seconds; }
    // Release speed (world units per second) that counts as a flick.
    void SetFlickSpeed(float unitsPerSecond) { flickSpeed_ = unitsPerSecond; }

    Signal<int> OnPageChanged;

    void OnInitializePotentialDrag(PointerEvent& e) override;

protected:
    void Update() override;
    void OnDragEnded() override;

private:
    float PageSize() const;
    float Along(Vec2 v) const { return Horizontal() ? v.x : v.y; }
    void SnapTo(int page, bool animate);

    int pages_ = 1;
    int page_ = 0;
    int dragStartPage_ = 0;
    bool snapping_ = false;
    float snapDuration_ = 0.25f;
    float snapElapsed_ = 0;
    float snapFrom_ = 0, snapTo_ = 0;
    float flickSpeed_ = 400;
};

}  // namespace plimsy

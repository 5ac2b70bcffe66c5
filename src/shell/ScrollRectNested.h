// A scroll list inside another scroller (a list on a page of the pager): a drag that starts
// mostly across the axis this list does not scroll goes, whole, to the scroller above; the
// press itself reaches both. Wheel events go to the parent when routeScrollEventsToParent is
// set.
#pragma once

#include "runtime/ScrollList.h"

namespace plimsy {

class ScrollRectNested : public ScrollList {
public:
    bool routeScrollEventsToParent = false;
    // The drag in progress was handed to the parent.
    bool routeToParent() const { return IsRoutingToParent(); }

protected:
    void Awake() override {
        ScrollList::Awake();
        SetNestedHandOff(true);
        SetRouteScrollToParent(routeScrollEventsToParent);
    }
};

}  // namespace plimsy

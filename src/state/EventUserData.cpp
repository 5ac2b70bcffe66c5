#include "EventUserData.h"

namespace plimsy {

bool EventUserData::IsEventActive() const { return !(EndDate < Clock::Now()); }
bool EventUserData::HasEventStarted() const { return StartDate < Clock::Now(); }
bool EventUserData::HasEventFinished() const { return EndDate < Clock::Now(); }

int32_t EventUserData::ItemCount() const {
    int32_t count = 0;
    for (const auto& tier : Progression) count += tier.CompletedLevels();
    return count;
}

}  // namespace plimsy

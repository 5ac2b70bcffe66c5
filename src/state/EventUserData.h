// One enrolment of the player in a time-limited event. The time tests read the device's local
// clock (Clock::Now), as the event dates are local date-times.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "EventTierData.h"
#include "platform/DateTime.h"

namespace plimsy {

struct EventUserData {
    std::optional<std::string> EventName;
    DateTime StartDate;
    DateTime EndDate;
    int32_t ClaimedRewards = 0;  // the last reward tier claimed
    // One entry per tier in tier order; emptied once the event has ended.
    std::vector<EventTierData> Progression;

    // Still running at the instant EndDate is reached.
    bool IsEventActive() const;
    bool HasEventStarted() const;
    bool HasEventFinished() const;
    bool IsEventCompleted() const { return ClaimedRewards > 2; }
    // Levels completed over all tiers.
    int32_t ItemCount() const;

    friend bool operator==(const EventUserData&, const EventUserData&) = default;
};

}  // namespace plimsy

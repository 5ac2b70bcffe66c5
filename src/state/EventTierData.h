// One tier of a time-limited event enrolment.
#pragma once

#include <cstdint>
#include <optional>

#include "GameState.h"
#include "platform/DateTime.h"

namespace plimsy {

struct EventTierData {
    DateTime LastPlayedDate;
    bool PayedToEnter = false;
    std::optional<GameState> EventGameState;  // absent until the tier is first played

    // The tier's completed levels; 0 before it is first played.
    int32_t CompletedLevels() const { return EventGameState ? EventGameState->TotalLevelsPlayed : 0; }

    friend bool operator==(const EventTierData&, const EventTierData&) = default;
};

}  // namespace plimsy

// What the level controller hands to a mode's Setup.
#pragma once

#include <cstdint>

#include "platform/DateTime.h"

namespace plimsy {

struct GameModeParameters {
    DateTime DailyDate;  // the minimum date-time outside the daily challenge
    int32_t EventIndex = 0;
};

}  // namespace plimsy

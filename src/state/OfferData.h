// Bookkeeping of one offer, keyed by the offer's id in the player record.
#pragma once

#include <cstdint>

#include "platform/DateTime.h"

namespace plimsy {

struct OfferData {
    DateTime endDate;  // the countdown's end; unset means the offer has not started
    int32_t purchased = 0;
    bool badgeShown = false;

    friend bool operator==(const OfferData&, const OfferData&) = default;
};

}  // namespace plimsy

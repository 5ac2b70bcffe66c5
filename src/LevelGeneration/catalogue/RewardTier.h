// One reward step of a progress bar (the daily month, an event): the count at which it opens,
// the item granted, and where its gift is placed on the screen. Items are named by their
// catalogue name and resolved by the item catalogue.
#pragma once

#include <cstdint>
#include <string>

namespace plimsy {

struct RewardTier {
    int32_t tier = 0;
    std::string reward;  // item name
    struct {
        float x = 0;
        float y = 0;
    } position;
};

}  // namespace plimsy

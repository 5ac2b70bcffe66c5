// What a caller hands to a popup when it is shown. Each popup that takes arguments reads its
// own subclass in Setup and ignores the rest.
#pragma once

#include <cstdint>
#include <string>

#include "platform/DateTime.h"

namespace plimsy {

struct PopupParameters {
    virtual ~PopupParameters() = default;
};

struct AlertParameters : PopupParameters {
    std::string title;
    std::string description;
    AlertParameters() = default;
    AlertParameters(std::string t, std::string d) : title(std::move(t)), description(std::move(d)) {}
    // Entries that replace the texts above in the player's language once the tables answer.
    std::string table;
    std::string titleKey;
    std::string descriptionKey;
};

// The event screen, opened after an event level: the tier just played.
struct EventViewParameters : PopupParameters {
    int32_t playedIndex = 0;
};

// The daily challenge screen: the day to select.
struct DailyChallengeParameters : PopupParameters {
    DateTime dateTime;
};

}  // namespace plimsy

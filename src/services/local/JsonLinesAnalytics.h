// The device backends of the four reporting services: each writes one JSON object per line to
// its own file in the user folder (analytics.jsonl, game_analytics.jsonl, attribution.jsonl,
// app_events.jsonl), appending, so a run's reports can be read back or replayed. Every line
// carries "time" (universal, ISO) and "type"; parameters keep the order they were given in.
#pragma once

#include <string>

#include "platform/Analytics.h"

namespace plimsy {

class JsonLinesAnalytics {
public:
    static constexpr const char* kAnalyticsFile = "analytics.jsonl";
    static constexpr const char* kGameAnalyticsFile = "game_analytics.jsonl";
    static constexpr const char* kAttributionFile = "attribution.jsonl";
    static constexpr const char* kAppEventsFile = "app_events.jsonl";

    // The four sinks writing under folder (created when missing).
    static AnalyticsServices::Set Open(const std::string& folder);
    // Open(folder) installed as the current session's services.
    static void Install(const std::string& folder);
};

}  // namespace plimsy

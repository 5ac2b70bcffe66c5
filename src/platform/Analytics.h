// The four outside reporting services: the analytics service, the game analytics service, the
// attribution service and the social sign-in provider's app-event log. Game code reports only
// through EventManager (src/analytics); backends (the local JSON-lines logs, a test double)
// implement these interfaces and are installed at start. A service that is not installed
// receives nothing: its records are dropped, never queued.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Session.h"

namespace plimsy {

// A named parameter of an analytics event: text, integer or floating point.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;

    friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};
using AnalyticsParameters = std::vector<AnalyticsParameter>;

// Text-only key/value pairs, as the attribution service and the app-event log take them.
using TextParameters = std::vector<std::pair<std::string, std::string>>;

class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;
    virtual void LogEvent(std::string_view name, const AnalyticsParameters& parameters) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
};

enum class ProgressionStatus : int32_t { Start = 0, Complete = 1 };
enum class ResourceFlow : int32_t { Source = 0, Sink = 1 };
enum class AdAction : int32_t { Show = 0, Clicked = 1 };
enum class AdType : int32_t { Interstitial = 0, RewardedVideo = 1, Banner = 2 };

class IGameAnalyticsService {
public:
    virtual ~IGameAnalyticsService() = default;
    // One to three names, outermost first.
    virtual void AddProgressionEvent(ProgressionStatus status, const std::vector<std::string>& names) = 0;
    virtual void AddResourceEvent(ResourceFlow flow, std::string_view currency, double amount,
                                  std::string_view itemType, std::string_view itemId) = 0;
    virtual void AddDesignEvent(std::string_view name, std::optional<double> value) = 0;
    virtual void AddAdEvent(AdAction action, AdType type, std::string_view adNetwork, std::string_view placement) = 0;
    virtual void SetCustomDimension01(std::string_view value) = 0;
};

class IAttributionService {
public:
    virtual ~IAttributionService() = default;
    virtual void LogEvent(std::string_view name, const TextParameters& values) = 0;
};

class IAppEventLog {
public:
    virtual ~IAppEventLog() = default;
    virtual void LogAppEvent(std::string_view name, const TextParameters& parameters) = 0;
};

inline std::string_view ProgressionStatusName(ProgressionStatus s) {
    return s == ProgressionStatus::Start ? "Start" : "Complete";
}
inline std::string_view ResourceFlowName(ResourceFlow f) { return f == ResourceFlow::Source ? "Source" : "Sink"; }
inline std::string_view AdActionName(AdAction a) { return a == AdAction::Show ? "Show" : "Clicked"; }
inline std::string_view AdTypeName(AdType t) {
    switch (t) {
        case AdType::Interstitial: return "Interstitial";
        case AdType::RewardedVideo: return "RewardedVideo";
        case AdType::Banner: return "Banner";
    }
    return "Unknown";
}

// The installed backends. Installation happens once at start on the main thread, before the
// frame loop; reports come from the main thread too, so no lock is taken.
class AnalyticsServices {
public:
    struct Set {
        std::shared_ptr<IAnalyticsService> analytics;
        std::shared_ptr<IGameAnalyticsService> gameAnalytics;
        std::shared_ptr<IAttributionService> attribution;
        std::shared_ptr<IAppEventLog> appEvents;
    };
    // Replaces all four (any may be null); returns the previous set.
    static Set Install(Set services) {
        std::swap(Current(), services);
        return services;
    }
    static IAnalyticsService* Analytics() { return Current().analytics.get(); }
    static IGameAnalyticsService* GameAnalytics() { return Current().gameAnalytics.get(); }
    static IAttributionService* Attribution() { return Current().attribution.get(); }
    static IAppEventLog* AppEvents() { return Current().appEvents.get(); }

private:
    static Set& Current() { return GameSession::Current().Get<Set>(); }
};

}  // namespace plimsy

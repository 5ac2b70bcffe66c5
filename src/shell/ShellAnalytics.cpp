#include "shell/ShellAnalytics.h"

#include "platform/Analytics.h"
#ifdef PLIMSY_ANALYTICS_LINKED
#include "shell/analytics/EventManager.h"
#endif

namespace plimsy {

void ShellAnalytics::EventShowMainViewTutorial() {
#ifdef PLIMSY_ANALYTICS_LINKED
    EventManager::EventShowMainViewTutorial();
#endif
}

void ShellAnalytics::EventClickedPlay() {
#ifdef PLIMSY_ANALYTICS_LINKED
    EventManager::EventClickedPlay();
#endif
}

void ShellAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    if (IAnalyticsService* analytics = AnalyticsServices::Analytics()) analytics->SetUserProperty(name, value);
}

}  // namespace plimsy

#include "shell/ShellAnalytics.h"

#include "platform/Analytics.h"
#include "analytics/EventManager.h"

namespace plimsy {

void ShellAnalytics::EventShowMainViewTutorial() { EventManager::EventShowMainViewTutorial(); }

void ShellAnalytics::EventClickedPlay() { EventManager::EventClickedPlay(); }

void ShellAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    if (IAnalyticsService* analytics = AnalyticsServices::Analytics()) analytics->SetUserProperty(name, value);
}

}  // namespace plimsy

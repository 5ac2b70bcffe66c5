#include "shell/ShellAnalytics.h"

#include <string>

#include "platform/Log.h"

namespace plimsy {

void ShellAnalytics::EventShowMainViewTutorial() { Log::Info("Analytics: main_view_tutorial"); }

void ShellAnalytics::EventClickedPlay() { Log::Info("Analytics: clicked_play"); }

void ShellAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    Log::Info("Analytics user property " + std::string(name) + " = " + std::string(value));
}

}  // namespace plimsy

// The analytics reports the shell makes (the main view's first-time events, the colour theme
// property), in one place so the screens do not depend on how reports are delivered. Without
// the analytics library in the build the events go nowhere.
#pragma once

#include <string_view>

namespace plimsy {

class ShellAnalytics {
public:
    static void EventShowMainViewTutorial();
    static void EventClickedPlay();
    static void SetUserProperty(std::string_view name, std::string_view value);
};

}  // namespace plimsy

#include "ModeAnalytics.h"

namespace plimsy {

ModeAnalytics& ModeAnalytics::Hooks() {
    static ModeAnalytics hooks;
    return hooks;
}

}  // namespace plimsy

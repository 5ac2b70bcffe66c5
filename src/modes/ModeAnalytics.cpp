#include "ModeAnalytics.h"
#include "platform/Session.h"

namespace plimsy {

ModeAnalytics& ModeAnalytics::Hooks() { return GameSession::Current().Get<ModeAnalytics>(); }

}  // namespace plimsy

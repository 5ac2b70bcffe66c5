// The popup trigger kinds of the game's screens, registered into the current session before
// trigger data is read: a trigger whose kind is unknown is left out, so a kind registered late
// would silently drop its trigger.
#pragma once

namespace plimsy {

void RegisterTriggerKinds();

}  // namespace plimsy

// Every successful sign-in is a login for the reporting services: the account kept on the
// device at start, a new anonymous one, and an identity's account signed in to. Linking an
// identity to the account, proving it again, and the merge's sign-in (which ends in a restart
// that signs in again) are not: they raise no OnSignedIn. The player record lives below the
// reports, so the reports listen to it rather than it calling them.
#pragma once

#include "platform/Signal.h"

namespace plimsy {

class UserMethods;

// Reports a login (EventManager::EventLogin) on each of users' sign-ins until the connection
// goes; connect before UserMethods::Init, whose sign-in may succeed before it returns.
[[nodiscard]] ScopedConnection ReportLogins(UserMethods& users);

}  // namespace plimsy

#include "LoginReports.h"

#include "EventManager.h"
#include "state/UserMethods.h"

namespace plimsy {

ScopedConnection ReportLogins(UserMethods& users) {
    return users.OnSignedIn.Connect([](const CloudAccount&) { EventManager::EventLogin(); });
}

}  // namespace plimsy

// What the economy needs from the user service: the current player record, its save, and the
// account facts of the welcome gift. UserMethodsCommerceUser adapts the session's
// UserMethods; tests hand in a small fake, so the economy runs without an account.
#pragma once

#include <functional>

#include "platform/Signal.h"

namespace plimsy {

struct UserState;

class CommerceUserService {
public:
    virtual ~CommerceUserService() = default;
    virtual UserState& State() = 0;
    // Raises the record's version, saves it on the device, and writes the cloud copy when
    // updateCloud is set and the service's throttle allows; onComplete runs when done.
    virtual void UpdateUserState(bool updateCloud, std::function<void()> onComplete) = 0;
    virtual bool IsLoggedIn() = 0;
    // The account was created on today's local date.
    virtual bool IsNewUser() = 0;
    // listener runs after each successful sign-in.
    virtual Connection SubscribeSignedIn(std::function<void()> listener) = 0;
    // listener runs when the start-up reconciliation replaced the record with the cloud copy.
    virtual Connection SubscribeCloudCopyTaken(std::function<void()> /*listener*/) { return {}; }
};

}  // namespace plimsy

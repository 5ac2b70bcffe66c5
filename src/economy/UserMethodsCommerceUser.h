// The economy's view of the session's UserMethods: the record, its save and the account
// facts the welcome gift and the offers ask about.
#pragma once

#include "CommerceUserService.h"

namespace plimsy {

class UserMethodsCommerceUser : public CommerceUserService {
public:
    UserState& State() override;
    void UpdateUserState(bool updateCloud, std::function<void()> onComplete) override;
    bool IsLoggedIn() override;
    bool IsNewUser() override;
    Connection SubscribeSignedIn(std::function<void()> listener) override;
    Connection SubscribeCloudCopyTaken(std::function<void()> listener) override;

    // An account created at creationTimestampMs (universal milliseconds) is new on the local
    // calendar day it was created.
    static bool CreatedToday(int64_t creationTimestampMs);
};

}  // namespace plimsy

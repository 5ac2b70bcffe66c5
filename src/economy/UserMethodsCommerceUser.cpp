#include "UserMethodsCommerceUser.h"

#include "platform/DateTime.h"
#include "state/UserMethods.h"

namespace plimsy {

UserState& UserMethodsCommerceUser::State() { return UserMethods::Instance().State(); }

void UserMethodsCommerceUser::UpdateUserState(bool updateCloud, std::function<void()> onComplete) {
    UserMethods::Instance().UpdateUserState(updateCloud, std::move(onComplete));
}

// Signed in once UserMethods has taken the sign-in answer. The cloud client knows the account
// a little earlier (on its own thread); asking it would let the welcome gift run before the
// account's creation date is known here, and then never again.
bool UserMethodsCommerceUser::IsLoggedIn() { return UserMethods::Instance().User().has_value(); }

bool UserMethodsCommerceUser::IsNewUser() {
    const auto& user = UserMethods::Instance().User();
    return user && CreatedToday(user->creationTimestampMs);
}

Connection UserMethodsCommerceUser::SubscribeSignedIn(std::function<void()> listener) {
    return UserMethods::Instance().OnSignedIn.Connect(
        [listener = std::move(listener)](const CloudAccount&) { listener(); });
}

Connection UserMethodsCommerceUser::SubscribeCloudCopyTaken(std::function<void()> listener) {
    return UserMethods::Instance().OnCloudCopyTaken.Connect(std::move(listener));
}

bool UserMethodsCommerceUser::CreatedToday(int64_t creationTimestampMs) {
    const DateTime local = Clock::Now();
    const int64_t offsetTicks = local.Ticks() - Clock::UtcNow().Ticks();
    const DateTime createdUtc = DateTime::FromUnixSeconds(double(creationTimestampMs) / 1000.0);
    const DateTime createdLocal = DateTime::FromTicks(createdUtc.Ticks() + offsetTicks);
    return createdLocal.Date() == local.Date();
}

}  // namespace plimsy

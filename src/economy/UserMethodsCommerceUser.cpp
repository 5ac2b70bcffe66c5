#include "UserMethodsCommerceUser.h"

#include "platform/DateTime.h"
#include "state/UserMethods.h"

namespace plimsy {

UserState& UserMethodsCommerceUser::State() { return UserMethods::Instance().State(); }

void UserMethodsCommerceUser::UpdateUserState(bool updateCloud, std::function<void()> onComplete) {
    UserMethods::Instance().UpdateUserState(updateCloud, std::move(onComplete));
}

bool UserMethodsCommerceUser::IsLoggedIn() { return UserMethods::Instance().IsLoggedIn(); }

bool UserMethodsCommerceUser::IsNewUser() {
    const auto& user = UserMethods::Instance().User();
    return user && CreatedToday(user->creationTimestampMs);
}

Connection UserMethodsCommerceUser::SubscribeSignedIn(std::function<void()> listener) {
    return UserMethods::Instance().OnSignedIn.Connect(
        [listener = std::move(listener)](const CloudAccount&) { listener(); });
}

bool UserMethodsCommerceUser::CreatedToday(int64_t creationTimestampMs) {
    const DateTime local = Clock::Now();
    const int64_t offsetTicks = local.Ticks() - Clock::UtcNow().Ticks();
    const DateTime createdUtc = DateTime::FromUnixSeconds(double(creationTimestampMs) / 1000.0);
    const DateTime createdLocal = DateTime::FromTicks(createdUtc.Ticks() + offsetTicks);
    return createdLocal.Date() == local.Date();
}

}  // namespace plimsy

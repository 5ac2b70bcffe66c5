#include "UserMethods.h"

#include <filesystem>
#include <system_error>

#include "RemoteConfigs.h"
#include "platform/CrashReporter.h"
#include "platform/DateTime.h"
#include "platform/Log.h"

namespace plimsy {
namespace {

std::unique_ptr<UserMethods>& InstanceSlot() {
    static std::unique_ptr<UserMethods> instance;
    return instance;
}

std::string WithId(std::string_view pattern, std::string_view id) {
    std::string out(pattern);
    auto at = out.find("{0}");
    if (at != std::string::npos) out.replace(at, 3, id);
    return out;
}

}  // namespace

UserMethods::UserMethods() : cloud_(std::make_shared<NullCloudSync>()) {}

UserMethods& UserMethods::Instance() {
    auto& slot = InstanceSlot();
    if (!slot) slot.reset(new UserMethods());
    return *slot;
}

void UserMethods::ResetForTests() { InstanceSlot().reset(new UserMethods()); }

void UserMethods::SetCloudSync(std::shared_ptr<ICloudSync> cloud) {
    cloud_ = cloud ? std::move(cloud) : std::make_shared<NullCloudSync>();
}

void UserMethods::Init(const std::string& persistentDir) {
    std::error_code ec;
    std::filesystem::create_directories(persistentDir, ec);
    if (ec) Log::Error("Could not create the player folder " + persistentDir + ": " + ec.message());
    persistance_.emplace(persistentDir);
    userState_ = persistance_->GetData<UserState>();
    localUserState_ = persistance_->GetData<LocalUserState>();
    OnSignedIn.Connect([this](const CloudAccount& account) { HandleSignedIn(account); });
    SignIn();
    instantiated_ = true;
}

bool UserMethods::IsLoggedIn() const { return cloud_->CurrentAccount().has_value(); }

std::string UserMethods::CurrentUserId() const {
    if (auto account = cloud_->CurrentAccount()) return account->userId;
    Log::Error("No User logged in yet");
    return "ErrorUser";
}

void UserMethods::SignIn() {
    if (auto account = cloud_->CurrentAccount()) {
        user_ = *account;
        Log::Info("Already had user(" + account->userId + ") using this ");
        OnSignedIn.Invoke(*user_);
        return;
    }
    Log::Info("USER IS NULL");
    Log::Info("SignInAnonymouslyAsync start authentication");
    cloud_->SignIn([this](std::optional<CloudAccount> account) {
        if (!account) {
            Log::Error("SignInAnonymouslyAsync encountered an error: no account");
            return;
        }
        user_ = *account;
        Log::Info("SignInAnonymouslyAsync User signed in successfully: " + account->displayName + " (" +
                  account->userId + ")");
        OnSignedIn.Invoke(*user_);
    });
}

void UserMethods::HandleSignedIn(const CloudAccount& account) {
    CrashReporter::SetUserId(CurrentUserId());
    // The start-up reconciliation with the cloud copy belongs to the cloud service's owner;
    // until it exists the device copy stays the record in use.
    if (userState_.RegisterDate.IsMin()) {
        if (account.creationTimestampMs != 0) {
            const DateTime utc = DateTime::FromUnixSeconds(static_cast<double>(account.creationTimestampMs) / 1000.0);
            const double offset = Clock::Now().ToUnixSeconds() - Clock::UtcNow().ToUnixSeconds();
            userState_.RegisterDate = utc.AddSeconds(offset);
        } else {
            userState_.RegisterDate = Clock::Now();
        }
    }
}

void UserMethods::UpdateUserState(bool updateCloud, std::function<void()> onComplete, bool forceUpdate) {
    UpdateUserStateReporting(
        updateCloud,
        [done = std::move(onComplete)](bool) {
            if (done) done();
        },
        forceUpdate);
}

void UserMethods::UpdateUserStateReporting(bool updateCloud, std::function<void(bool)> onComplete, bool forceUpdate) {
    userState_.Version += 1;
    if (!persistance_) {
        Log::Error("The player record was saved before UserMethods.Init; kept in memory only");
    } else if (auto error = persistance_->WriteDataToFile(userState_)) {
        // The record in memory stays the one in use; the next save writes it again.
        Log::Error("Could not save the player record on the device: " + *error);
    }

    const bool writeCloud = updateCloud && (forceUpdate || ShouldUpdateCloud());
    std::optional<CloudAccount> account = writeCloud ? cloud_->CurrentAccount() : std::nullopt;
    if (!writeCloud || !cloud_->IsAvailable() || !account) {
        if (onComplete) onComplete(true);
        return;
    }
    const std::string userId = account->userId;
    cloud_->WriteUserState(userId, userState_,
                           [this, userId, done = std::move(onComplete)](CloudWriteOutcome outcome, const std::string& error) {
                               switch (outcome) {
                                   case CloudWriteOutcome::Written:
                                       latestCloudSyncId_ = userState_.Version;
                                       Log::Info(WithId("Added data to the {0} document in the users collection.", userId));
                                       if (done) done(true);
                                       break;
                                   case CloudWriteOutcome::Cancelled:
                                       Log::Error("Could not set data on database. was canceled");
                                       if (done) done(false);
                                       break;
                                   case CloudWriteOutcome::Failed:
                                       Log::Error("Could not set data on database: " + error);
                                       if (done) done(false);
                                       break;
                               }
                           });
}

bool UserMethods::ShouldUpdateCloud() const {
    const int32_t played = userState_.CoreGameState ? userState_.CoreGameState->TotalLevelsPlayed : 0;
    return RemoteConfigs::GetInteger(RemoteConfigs::CloudLevelStartUpdate) < played;
}

void UserMethods::UpdateLocalUserState() {
    localUserState_.Version += 1;
    if (!persistance_) {
        Log::Error("The device record was saved before UserMethods.Init; kept in memory only");
    } else if (auto error = persistance_->WriteDataToFile(localUserState_)) {
        Log::Error("Could not save the device record: " + *error);
    }
}

void UserMethods::AcceptTerms() {
    userState_.AcceptedTerms = true;
    UpdateUserState(false);
    OnAcceptTerms.Invoke();
}

void UserMethods::ClearPersistedDate() {
    if (persistance_) persistance_->DeleteData<UserState>();
    userState_ = UserState{};
    OnUserStateCleared.Invoke();
    UpdateUserState(true, std::function<void()>{}, true);
}

void UserMethods::OnApplicationPause(bool paused) {
    if (!paused || !instantiated_) return;
    if (latestCloudSyncId_ < userState_.Version) UpdateUserState(true);
}

}  // namespace plimsy

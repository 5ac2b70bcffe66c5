// The single owner of the player's account and records. Every change of the player record is
// saved through UpdateUserState: the Version rises, the device file is written at once, and the
// cloud copy is replaced only when asked for and the throttle allows. The account and the cloud
// document are reached through ICloudSync; without one installed the game plays from the device
// copy alone.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ICloudSync.h"
#include "LocalUserState.h"
#include "Persistance.h"
#include "UserState.h"
#include "platform/Signal.h"

namespace plimsy {

class UserMethods {
public:
    static UserMethods& Instance();
    // A fresh instance (records, signals, cloud service and counters reset).
    static void ResetForTests();

    // Installs the account and cloud service; nullptr restores the no-cloud default. Call
    // before Init.
    void SetCloudSync(std::shared_ptr<ICloudSync> cloud);

    // Reads both records from persistentDir (a missing or unreadable file gives a new
    // record), then signs in through the cloud service and marks the instance ready.
    void Init(const std::string& persistentDir);
    bool Instantiated() const { return instantiated_; }

    UserState& State() { return userState_; }
    LocalUserState& Local() { return localUserState_; }
    const std::optional<CloudAccount>& User() const { return user_; }
    bool IsLoggedIn() const;
    // The current account's id; "ErrorUser" (and an error log) when nobody is signed in.
    std::string CurrentUserId() const;
    int32_t LatestCloudSyncId() const { return latestCloudSyncId_; }

    // The one save path of the player record. A failed device write is logged and leaves the
    // record in memory as it is (the next save writes it again). onComplete runs when the save
    // is over, also when the cloud write failed.
    void UpdateUserState(bool updateCloud, std::function<void()> onComplete = {}, bool forceUpdate = false);
    // The same save, telling onComplete whether the cloud copy was written.
    void UpdateUserStateReporting(bool updateCloud, std::function<void(bool)> onComplete, bool forceUpdate = false);
    // The cloud-write throttle: open once the core levels played pass "level_cloud_storing".
    bool ShouldUpdateCloud() const;
    // Saves the device-only record (never goes to the cloud).
    void UpdateLocalUserState();

    void AcceptTerms();
    // Developer panel: forgets the player record on the device and starts a new one.
    void ClearPersistedDate();
    // A record newer than the cloud copy is pushed when the app goes to the background.
    void OnApplicationPause(bool paused);

    // Raised after every successful sign-in.
    Signal<const CloudAccount&> OnSignedIn;
    Signal<> OnAcceptTerms;
    // Raised when ClearPersistedDate replaced the record, before it is saved, so the game-mode
    // layer recreates what every record must hold.
    Signal<> OnUserStateCleared;

    // For tests: the device files' folder handler.
    const Persistance* Files() const { return persistance_ ? &*persistance_ : nullptr; }

private:
    UserMethods();
    void SignIn();
    void HandleSignedIn(const CloudAccount& account);

    std::shared_ptr<ICloudSync> cloud_;
    std::optional<Persistance> persistance_;
    std::optional<CloudAccount> user_;
    UserState userState_;
    LocalUserState localUserState_;
    int32_t latestCloudSyncId_ = 0;
    bool instantiated_ = false;
};

}  // namespace plimsy

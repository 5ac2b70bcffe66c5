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
#include <vector>

#include "ICloudSync.h"
#include "LinkAccount.h"
#include "LocalUserState.h"
#include "Persistance.h"
#include "UserState.h"
#include "platform/Signal.h"

namespace plimsy {

class UserMethods {
public:
    // One per game session, made on first use; reach it through Instance().
    UserMethods();
    static UserMethods& Instance();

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
    // Saves the record and writes it to the cloud whatever the throttle: linking an identity
    // promises the progress can be found from another device. acknowledged(true) once the cloud
    // holds the record; false when it could not be written now, and then the record is marked
    // for upload and written, throttle or not, with the next cloud answer (start-up sync or the
    // next cloud save), also after a restart.
    void UploadUserState(std::function<void(bool)> acknowledged = {});
    // A record the cloud has not acknowledged since a link or merge asked for it.
    bool UploadPending() const;
    // The cloud-write throttle: open once the core levels played pass "level_cloud_storing".
    bool ShouldUpdateCloud() const;
    // Saves the device-only record (never goes to the cloud).
    void UpdateLocalUserState();

    void AcceptTerms();
    // Developer panel: forgets the player record on the device and starts a new one.
    void ClearPersistedDate();
    // A record newer than the cloud copy is pushed when the app goes to the background.
    void OnApplicationPause(bool paused);

    // Reads the account's cloud document and reconciles it with the device copy: the higher
    // Version wins, a tie goes to the cloud copy, and the device copy that wins still takes
    // the cloud's ReferredFriends. Until one read of the current account's document has
    // answered, no cloud write is made: a write asked for meanwhile waits for this read (and
    // asks for it again when the last one failed). A record that started this session (or an
    // earlier one not yet reconciled) from no readable device file takes an existing cloud copy
    // whatever its Version, so it never replaces progress kept in the cloud.
    void SyncUserStateStartup();
    bool CloudReadDone() const { return cloudReadDone_; }
    // Appends the current account's id to users/{referralUserId}.ReferredFriends.
    void SendReferralReward(const std::string& referralUserId);

    // True when the current account was made today (local calendar dates).
    bool IsNewUser() const;

    // Entry points of the identity provider managers: each builds the provider's credential
    // and links it to the current account.
    void GoogleSignIn(const std::string& resultIdToken, LinkCallback linkCallback);
    void FacebookSignIn(const std::string& accessToken, LinkCallback linkCallback);
    void AppleSignIn(const std::string& appleIdToken, const std::string& rawNonce, const std::string& accessToken,
                     LinkCallback linkCallback);
    // Links the identity to the current account; an identity that belongs to another account
    // goes on to MergeAccounts.
    void LinkAccounts(const AuthCredential& credential, LinkCallback linkCallback);
    // Switches to the identity's account and hands both records to the merge screen.
    void MergeAccounts(const AuthCredential& credential, LinkCallback linkCallback);
    // The merge screen's choice becomes the record in use and is uploaded (UploadUserState).
    void AccountMergeSelected(const UserState& toKeep);
    void SignInUsingCredentials(const AuthCredential& credential, LinkCallback linkCallback);
    // Quick sign-in: proves the identity again; an identity of another account leads to a link
    // (and so possibly a merge), or for a new player to that account's sign-in.
    void ReAuthenticate(const AuthCredential& credentials, LinkCallback linkCallback);
    void UnlinkAccount(const std::string& provider, std::function<void(bool)> callback);
    void UnlinkEmailAccount(const std::string& email);
    void UpdateUserName(const std::string& newName);
    void ReloadUser();
    void DeleteUser(std::function<void()> onDone = {});
    void LogOut();
    // The text shown to the player for a failed authentication call.
    static std::string GetErrorMessage(const AuthResult& error);

    // Raised when the account's details (linked providers, name) changed.
    Signal<const CloudAccount&> OnAccountUpdated;
    // Raised when the merge screen's choice replaced the record in use, so the layers that
    // copy from it (wallets, game modes) copy again.
    Signal<> OnUserStateReplaced;

    // Raised after every successful sign-in.
    Signal<const CloudAccount&> OnSignedIn;
    Signal<> OnAcceptTerms;
    // Raised when ClearPersistedDate replaced the record, before it is saved, so the game-mode
    // layer recreates what every record must hold.
    Signal<> OnUserStateCleared;
    // Raised when the start-up sync made the cloud copy the record in use, so the commerce
    // layer copies the gem count into its wallet.
    Signal<> OnCloudCopyTaken;

    // The name an unreadable player record was kept under, while the player has not been told
    // and the progress has not come back from the cloud copy. Nothing while the start-up read
    // of the cloud copy is still on its way, since that copy may yet restore the progress.
    std::optional<std::string> KeptAsideNotice() const;
    // The player has been told: the notice is not given again, also after a restart.
    void KeptAsideNoticeShown();

    // For tests: the device files' folder handler.
    const Persistance* Files() const { return persistance_ ? &*persistance_ : nullptr; }

private:
    // How a save ended for the cloud copy.
    enum class CloudSave {
        Written,
        NotAsked,     // updateCloud off or the throttle closed
        Unreachable,  // no cloud service or no account
        Waiting,      // waits for the first read of the account's document
        Failed,
    };
    void Save(bool updateCloud, bool forceUpdate, std::function<void(CloudSave)> done);
    void NoteCloudHolds(int32_t version);
    void SettleUploadWaiters(bool uploaded);
    void SignIn();
    void HandleSignedIn(const CloudAccount& account);
    void HandleDocumentRead(const std::string& userId, CloudReadOutcome outcome, std::optional<UserState> cloud,
                            const std::string& error);
    void OpenCloudGate();
    void SetFreshRecord(bool fresh);
    void KeepAccount(const std::optional<CloudAccount>& account);

    std::shared_ptr<ICloudSync> cloud_;
    std::optional<Persistance> persistance_;
    std::optional<CloudAccount> user_;
    UserState userState_;
    LocalUserState localUserState_;
    int32_t latestCloudSyncId_ = 0;
    bool instantiated_ = false;
    bool signInInFlight_ = false;
    // The account whose document has been read this session; writes wait until it is current.
    bool cloudReadDone_ = false;
    std::string cloudReadFor_;
    std::string syncInFlightFor_;
    // A cloud write asked for before the first read answered.
    bool cloudWriteWaiting_ = false;
    bool cloudWriteWaitingForced_ = false;
    // Uploads asked for while the write waits for that read; answered once it is over.
    std::vector<std::function<void(bool)>> uploadWaiters_;
    // The record in use began without a readable device file and has not met the cloud yet.
    bool freshRecord_ = false;
    // Kept in a marker file too, so a start that ends before the main view still tells.
    std::optional<std::string> keptAsideNotice_;
    // The Version of the identity's cloud copy read by the last merge (none: no document).
    std::optional<int32_t> mergeSavedVersion_;
    std::string mergeFor_;
};

}  // namespace plimsy

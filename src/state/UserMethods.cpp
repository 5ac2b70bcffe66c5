#include "UserMethods.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "AtomicFile.h"
#include "DeviceKeyNames.h"
#include "RemoteConfigs.h"
#include "platform/CrashReporter.h"
#include "platform/DateTime.h"
#include "platform/Log.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

std::string WithId(std::string_view pattern, std::string_view id) {
    std::string out(pattern);
    auto at = out.find("{0}");
    if (at != std::string::npos) out.replace(at, 3, id);
    return out;
}

// Marks a record that began without a readable device file until it has met the cloud copy,
// so a restart before that still knows the record must not replace the cloud's.
constexpr const char* kFreshRecordMarker = "cloud-first-read.pending";
// Holds the name an unreadable record was kept under until the player has been told.
constexpr const char* kKeptAsideNoticeMarker = "record-kept-aside.notice";

}  // namespace

UserMethods::UserMethods() : cloud_(std::make_shared<NullCloudSync>()) {}

UserMethods& UserMethods::Instance() { return GameSession::Current().Get<UserMethods>(); }

void UserMethods::SetCloudSync(std::shared_ptr<ICloudSync> cloud) {
    cloud_ = cloud ? std::move(cloud) : std::make_shared<NullCloudSync>();
}

void UserMethods::Init(const std::string& persistentDir) {
    std::error_code ec;
    std::filesystem::create_directories(persistentDir, ec);
    if (ec) Log::Error("Could not create the player folder " + persistentDir + ": " + ec.message());
    persistance_.emplace(persistentDir);
    auto loaded = persistance_->Load<UserState>();
    userState_ = std::move(loaded.record);
    localUserState_ = persistance_->GetData<LocalUserState>();
    freshRecord_ = std::filesystem::exists(persistance_->Folder() / kFreshRecordMarker, ec);
    if (loaded.outcome != LoadOutcome::Read) SetFreshRecord(true);
    const auto noticeMarker = persistance_->Folder() / kKeptAsideNoticeMarker;
    if (loaded.keptAs) {
        keptAsideNotice_ = loaded.keptAs->filename().string();
        std::ofstream(noticeMarker) << *keptAsideNotice_ << "\n";
    } else if (AtomicFile::ReadResult marker = AtomicFile::Read(noticeMarker, 4096);
               marker.status == AtomicFile::ReadStatus::Ok) {
        std::string name(marker.bytes.begin(), marker.bytes.end());
        keptAsideNotice_ = name.substr(0, name.find('\n'));
    }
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
    signInInFlight_ = true;
    cloud_->SignIn([this](std::optional<CloudAccount> account) {
        signInInFlight_ = false;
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
    if (cloudReadFor_ != account.userId) cloudReadDone_ = false;
    SyncUserStateStartup();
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
    Save(updateCloud, forceUpdate, [done = std::move(onComplete)](CloudSave outcome) {
        if (!done) return;
        done(outcome == CloudSave::Written || outcome == CloudSave::NotAsked || outcome == CloudSave::Unreachable);
    });
}

void UserMethods::UploadUserState(std::function<void(bool)> acknowledged) {
    // Marked before the write is asked for, so a process ended meanwhile still uploads later.
    DeviceKeyNames::CloudUploadPending.Set(DeviceKeys::Get(), userState_.Version + 1);
    if (auto error = DeviceKeys::Get().Save()) Log::Error("Could not save the device keys: " + *error);
    Save(true, true, [this, done = std::move(acknowledged)](CloudSave outcome) {
        if (outcome == CloudSave::Waiting) {
            if (done) uploadWaiters_.push_back(done);
            return;
        }
        if (outcome != CloudSave::Written)
            Log::Warning("The record stays on this device until the cloud answers; it is uploaded then");
        if (done) done(outcome == CloudSave::Written);
    });
}

bool UserMethods::UploadPending() const { return DeviceKeyNames::CloudUploadPending.Get(DeviceKeys::Get()) != 0; }

void UserMethods::NoteCloudHolds(int32_t version) {
    latestCloudSyncId_ = version;
    const int pending = DeviceKeyNames::CloudUploadPending.Get(DeviceKeys::Get());
    if (pending == 0 || version < pending) return;
    DeviceKeys::Get().DeleteKey(DeviceKeyNames::CloudUploadPending.name);
    if (auto error = DeviceKeys::Get().Save()) Log::Error("Could not save the device keys: " + *error);
}

void UserMethods::SettleUploadWaiters(bool uploaded) {
    auto waiters = std::move(uploadWaiters_);
    uploadWaiters_.clear();
    for (auto& waiter : waiters) waiter(uploaded);
}

void UserMethods::Save(bool updateCloud, bool forceUpdate, std::function<void(CloudSave)> done) {
    userState_.Version += 1;
    if (!persistance_) {
        Log::Error("The player record was saved before UserMethods.Init; kept in memory only");
    } else if (auto error = persistance_->WriteDataToFile(userState_)) {
        // The record in memory stays the one in use; the next save writes it again.
        Log::Error("Could not save the player record on the device: " + *error);
    }

    // A link or merge promised the player their progress is in the cloud: until it is, every
    // cloud save goes through whatever the throttle says.
    const bool force = forceUpdate || (updateCloud && UploadPending());
    const bool writeCloud = updateCloud && (force || ShouldUpdateCloud());
    std::optional<CloudAccount> account = writeCloud ? cloud_->CurrentAccount() : std::nullopt;
    if (!writeCloud || !cloud_->IsAvailable() || !account) {
        // A sign-in that failed earlier (no network at start) is tried again when the record
        // has something for the cloud, so the account catches up once the service is back.
        if (writeCloud && !account && cloud_->IsAvailable() && instantiated_ && !signInInFlight_) SignIn();
        if (done) done(writeCloud ? CloudSave::Unreachable : CloudSave::NotAsked);
        return;
    }
    if (!cloudReadDone_ || cloudReadFor_ != account->userId) {
        // Writing before the cloud copy has been seen could replace newer progress (or a whole
        // account's) with this device's record; the read decides first, and writes the device
        // copy itself when that one wins.
        cloudWriteWaiting_ = true;
        cloudWriteWaitingForced_ = cloudWriteWaitingForced_ || force;
        Log::Info("The cloud write waits for the cloud copy to be read");
        SyncUserStateStartup();
        if (done) done(CloudSave::Waiting);
        return;
    }
    const std::string userId = account->userId;
    const int32_t version = userState_.Version;
    cloud_->WriteUserState(userId, userState_,
                           [this, userId, version, done = std::move(done)](CloudWriteOutcome outcome,
                                                                           const std::string& error) {
                               switch (outcome) {
                                   case CloudWriteOutcome::Written:
                                       NoteCloudHolds(version);
                                       Log::Info(
                                           WithId("Added data to the {0} document in the users collection.", userId));
                                       if (done) done(CloudSave::Written);
                                       break;
                                   case CloudWriteOutcome::Cancelled:
                                       Log::Error("Could not set data on database. was canceled");
                                       if (done) done(CloudSave::Failed);
                                       break;
                                   case CloudWriteOutcome::Failed:
                                       Log::Error("Could not set data on database: " + error);
                                       if (done) done(CloudSave::Failed);
                                       break;
                               }
                           });
}

void UserMethods::SyncUserStateStartup() {
    if (!cloud_->IsAvailable()) return;
    const auto account = cloud_->CurrentAccount();
    if (!account) return;
    const std::string userId = account->userId;
    if (syncInFlightFor_ == userId) return;
    syncInFlightFor_ = userId;
    Log::Info("SyncUserStateStartup start for " + userId);
    cloud_->ReadUserState(userId, [this, userId](CloudReadOutcome outcome, std::optional<UserState> cloud,
                                                 const std::string& error) {
        HandleDocumentRead(userId, outcome, std::move(cloud), error);
    });
}

void UserMethods::HandleDocumentRead(const std::string& userId, CloudReadOutcome outcome,
                                     std::optional<UserState> cloud, const std::string& error) {
    if (syncInFlightFor_ == userId) syncInFlightFor_.clear();
    const auto current = cloud_->CurrentAccount();
    // An answer for an account that is no longer the current one decides nothing.
    if (!current || current->userId != userId) {
        SettleUploadWaiters(false);
        return;
    }
    // The write that waited for this read, or an upload a link or merge left behind.
    const auto writeWaiting = [this](bool forced) {
        cloudWriteWaiting_ = cloudWriteWaitingForced_ = false;
        Save(true, forced, [this](CloudSave saved) { SettleUploadWaiters(saved == CloudSave::Written); });
    };
    switch (outcome) {
        case CloudReadOutcome::Failed:
            // The device copy stays in use; the next cloud write asks again.
            Log::Error("Could not read the " + userId + " document: " + error);
            SettleUploadWaiters(false);
            return;
        case CloudReadOutcome::Unreadable:
            // Kept as it is: it may hold progress this version cannot read.
            Log::Error("The " + userId + " document is not a player record; the cloud copy is left as it is: " + error);
            SettleUploadWaiters(false);
            return;
        case CloudReadOutcome::Missing: {
            Log::Info(WithId("Document {0} does not exist!", userId));
            cloudReadFor_ = userId;
            OpenCloudGate();
            if (cloudWriteWaiting_ || UploadPending()) writeWaiting(cloudWriteWaitingForced_);
            else SettleUploadWaiters(false);
            return;
        }
        case CloudReadOutcome::Found: break;
    }
    if (!cloud) {
        SettleUploadWaiters(false);
        return;
    }
    Log::Info(WithId("Document data for {0} document:", userId));
    cloudReadFor_ = userId;
    const bool fresh = freshRecord_;
    const bool forced = cloudWriteWaitingForced_;
    OpenCloudGate();
    if (!fresh && cloud->Version < userState_.Version) {
        userState_.ReferredFriends = cloud->ReferredFriends;
        Log::Warning("The cloud copy (Version " + std::to_string(cloud->Version) +
                     ") is older than the device copy and will be updated");
        // Known now; the write below raises it once it is done.
        latestCloudSyncId_ = cloud->Version;
        writeWaiting(forced);
        return;
    }
    cloudWriteWaiting_ = cloudWriteWaitingForced_ = false;
    if (fresh && cloud->Version < userState_.Version)
        Log::Warning("The device record started without a readable device file; the cloud copy is taken");
    else Log::Info("The cloud copy is newer or the same and is kept");
    userState_ = std::move(*cloud);
    UpdateUserState(false);
    // The cloud already holds this account's newest progress: nothing is left to upload.
    NoteCloudHolds(userState_.Version);
    SettleUploadWaiters(true);
    // The progress is back, so there is nothing to tell about the copy kept aside.
    if (fresh && keptAsideNotice_) KeptAsideNoticeShown();
    OnCloudCopyTaken.Invoke();
}

std::optional<std::string> UserMethods::KeptAsideNotice() const {
    if (!keptAsideNotice_) return std::nullopt;
    // A read that failed (no network) leaves the notice due: the player is told now, and a
    // later read that restores the progress still clears it.
    const bool readOnItsWay = cloud_->IsAvailable() && !cloudReadDone_ &&
                              (signInInFlight_ || !syncInFlightFor_.empty());
    if (readOnItsWay) return std::nullopt;
    return keptAsideNotice_;
}

void UserMethods::KeptAsideNoticeShown() {
    keptAsideNotice_.reset();
    if (!persistance_) return;
    std::error_code ec;
    std::filesystem::remove(persistance_->Folder() / kKeptAsideNoticeMarker, ec);
}

void UserMethods::OpenCloudGate() {
    cloudReadDone_ = true;
    SetFreshRecord(false);
}

void UserMethods::SetFreshRecord(bool fresh) {
    freshRecord_ = fresh;
    if (!persistance_) return;
    std::error_code ec;
    const auto marker = persistance_->Folder() / kFreshRecordMarker;
    if (fresh) {
        std::ofstream(marker) << "1\n";
    } else {
        std::filesystem::remove(marker, ec);
    }
}

void UserMethods::SendReferralReward(const std::string& referralUserId) {
    if (!cloud_->IsAvailable() || !cloud_->CurrentAccount()) {
        Log::Error("Could not set data on database: no account");
        return;
    }
    cloud_->AppendReferral(referralUserId, [referralUserId](CloudWriteOutcome outcome, const std::string& error) {
        switch (outcome) {
            case CloudWriteOutcome::Written:
                Log::Info(WithId("Added data to the {0} document in the users collection.", referralUserId));
                break;
            case CloudWriteOutcome::Cancelled: Log::Error("Could not set data on database. was canceled"); break;
            case CloudWriteOutcome::Failed: Log::Error("Could not set data on database: " + error); break;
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

namespace plimsy {
namespace {

std::string WithNameAndId(std::string_view pattern, const CloudAccount& account) {
    std::string out = WithId(pattern, account.displayName);
    const auto at = out.find("{1}");
    if (at != std::string::npos) out.replace(at, 3, account.userId);
    return out;
}

std::string AuthCodeName(int code) {
    switch (code) {
        case 6: return "AccountExistsWithDifferentCredentials";
        case 22: return "UserMismatch";
        default: return std::to_string(code);
    }
}

constexpr int kAccountExistsWithDifferentCredentials = 6;
constexpr int kUserMismatch = 22;
// A player this young may give up the anonymous account for the identity's own one.
constexpr int32_t kNewPlayerVersionLimit = 50;

}  // namespace

bool UserMethods::IsNewUser() const {
    const auto account = cloud_->CurrentAccount();
    if (!account) return false;
    const double offset = Clock::Now().ToUnixSeconds() - Clock::UtcNow().ToUnixSeconds();
    const DateTime created =
        DateTime::FromUnixSeconds(static_cast<double>(account->creationTimestampMs) / 1000.0).AddSeconds(offset);
    return created.Date() == Clock::Now().Date();
}

void UserMethods::KeepAccount(const std::optional<CloudAccount>& account) {
    if (!account) return;
    const bool switched = !user_ || user_->userId != account->userId;
    user_ = *account;
    if (switched) {
        Log::Info("authentication State Changed");
        Log::Info("Signed in " + account->userId);
    }
    OnAccountUpdated.Invoke(*user_);
}

void UserMethods::GoogleSignIn(const std::string& resultIdToken, LinkCallback linkCallback) {
    LinkAccounts(AuthCredential{AuthProviderIds::Google, resultIdToken, {}, {}}, std::move(linkCallback));
}

void UserMethods::FacebookSignIn(const std::string& accessToken, LinkCallback linkCallback) {
    LinkAccounts(AuthCredential{AuthProviderIds::Facebook, {}, accessToken, {}}, std::move(linkCallback));
}

void UserMethods::AppleSignIn(const std::string& appleIdToken, const std::string& rawNonce,
                              const std::string& accessToken, LinkCallback linkCallback) {
    LinkAccounts(AuthCredential{AuthProviderIds::Apple, appleIdToken, accessToken, rawNonce}, std::move(linkCallback));
}

void UserMethods::LinkAccounts(const AuthCredential& credential, LinkCallback linkCallback) {
    Log::Info("Link Apple account");
    cloud_->LinkWithCredential(credential, [this, credential, linkCallback](const AuthResult& result) {
        switch (result.outcome) {
            case AuthOutcome::Done:
                KeepAccount(result.account);
                if (result.account)
                    Log::Info(WithNameAndId("Credentials successfully linked to user: {0} ({1})", *result.account));
                // The identity is only worth something on another device once the record is in
                // the cloud: the success screen waits for the write's answer.
                UploadUserState([linkCallback](bool uploaded) {
                    if (linkCallback) linkCallback(LinkAccount::Success(uploaded));
                });
                return;
            case AuthOutcome::Cancelled:
                Log::Error("LinkWithCredentialAsync was canceled.");
                if (linkCallback) linkCallback(LinkAccount::Error(LinkAccount::kCancelled));
                return;
            case AuthOutcome::Failed:
                Log::Error("LinkWithCredentialAsync encountered an error: " + result.message);
                MergeAccounts(credential, linkCallback);
                return;
        }
    });
}

void UserMethods::MergeAccounts(const AuthCredential& credential, LinkCallback linkCallback) {
    const auto before = cloud_->CurrentAccount();
    const std::string oldUserId = before ? before->userId : std::string();
    Log::Info("Old userId: " + oldUserId);
    cloud_->SignInWithCredential(credential, [this, oldUserId, linkCallback](const AuthResult& result) {
        if (result.outcome == AuthOutcome::Cancelled) {
            Log::Error("SignInWithCredentialAsync was canceled.");
            if (linkCallback) linkCallback(LinkAccount::Error(LinkAccount::kCancelled));
            return;
        }
        if (result.outcome == AuthOutcome::Failed || !result.account) {
            Log::Error("SignInWithCredentialAsync encountered an error: " + result.message);
            if (linkCallback) linkCallback(LinkAccount::Error(LinkAccount::kFailed, GetErrorMessage(result)));
            return;
        }
        const CloudAccount account = *result.account;
        KeepAccount(account);
        Log::Info(WithNameAndId("User signed in successfully: {0} ({1})", account));
        Log::Info("Old user --> " + oldUserId);
        Log::Info("New user --> " + account.userId);
        if (account.userId == oldUserId) {
            ReloadUser();
            UploadUserState([linkCallback](bool uploaded) {
                if (linkCallback) linkCallback(LinkAccount::Success(uploaded));
            });
            return;
        }
        // Until the merge screen's choice, the record in use is another account's: a restart
        // or an early save must take this account's cloud copy rather than replace it.
        SetFreshRecord(true);
        Log::Info("Get userstate saved account");
        const std::string newUserId = account.userId;
        cloud_->ReadUserState(newUserId, [this, newUserId, linkCallback](CloudReadOutcome outcome,
                                                                         std::optional<UserState> saved,
                                                                         const std::string& error) {
            if (outcome == CloudReadOutcome::Failed || outcome == CloudReadOutcome::Unreadable) {
                // Offering "no saved record" here could let the choice replace progress that is
                // only out of reach for now.
                Log::Error("Could not read the " + newUserId + " document: " + error);
                if (linkCallback)
                    linkCallback(LinkAccount::Error(LinkAccount::kFailed,
                                                    "The saved progress of this account could not be read: " + error));
                return;
            }
            LinkAccount merge;
            merge.State = LinkState::MergeNeeded;
            merge.CurrentState = userState_;
            if (outcome == CloudReadOutcome::Missing || !saved) {
                Log::Info(WithId("Document {0} does not exist!", newUserId));
                mergeSavedVersion_.reset();
            } else {
                Log::Info(WithId("Document data for {0} document:", newUserId));
                mergeSavedVersion_ = saved->Version;
                merge.SavedState = std::move(saved);
            }
            mergeFor_ = newUserId;
            if (linkCallback) linkCallback(merge);
        });
    });
}

void UserMethods::AccountMergeSelected(const UserState& toKeep) {
    userState_ = toKeep;
    if (mergeSavedVersion_ && userState_.Version < *mergeSavedVersion_) {
        // A device record older than the identity's cloud copy would lose to that copy at the
        // next start-up sync and undo the player's choice.
        userState_.Version = *mergeSavedVersion_;
    }
    userState_.Version += 100;
    mergeSavedVersion_.reset();
    // The choice decided between the two copies, so the read-first rule of the start-up sync
    // is met for the identity's account. Until it is made, a save still waits for that rule.
    if (const auto account = cloud_->CurrentAccount(); account && account->userId == mergeFor_) {
        cloudReadFor_ = mergeFor_;
        OpenCloudGate();
    }
    mergeFor_.clear();
    // The player chose which progress the account keeps; another device signing in must find it.
    UploadUserState();
    OnUserStateReplaced.Invoke();
}

void UserMethods::SignInUsingCredentials(const AuthCredential& credential, LinkCallback linkCallback) {
    cloud_->SignInWithCredential(credential, [this, linkCallback](const AuthResult& result) {
        if (result.outcome == AuthOutcome::Cancelled) {
            Log::Error("SignInWithCredentialAsync was canceled.");
            if (linkCallback) linkCallback(LinkAccount::Error(LinkAccount::kCancelled));
            return;
        }
        if (result.outcome == AuthOutcome::Failed || !result.account) {
            Log::Error("SignInWithCredentialAsync encountered an error: " + result.message);
            if (linkCallback) linkCallback(LinkAccount::Error(LinkAccount::kFailed, GetErrorMessage(result)));
            return;
        }
        const bool switched = !user_ || user_->userId != result.account->userId;
        KeepAccount(result.account);
        // The record in use belongs to another account: its Version says nothing about the
        // identity's cloud copy, so an existing copy is taken instead of being replaced.
        if (switched) SetFreshRecord(true);
        Log::Info(WithNameAndId("SignInAnonymouslyAsync User signed in successfully: {0} ({1})", *user_));
        OnSignedIn.Invoke(*user_);
        if (linkCallback) linkCallback(LinkAccount::Success());
    });
}

void UserMethods::ReAuthenticate(const AuthCredential& credentials, LinkCallback linkCallback) {
    if (!user_) {
        Log::Warning("ReauthenticateAsync User is null Reauthenticate");
        SignInUsingCredentials(credentials, std::move(linkCallback));
        return;
    }
    Log::Info("ReauthenticateAsync was started");
    cloud_->Reauthenticate(credentials, [this, credentials, linkCallback](const AuthResult& result) {
        switch (result.outcome) {
            case AuthOutcome::Done: Log::Info("ReauthenticateAsyncUser successfully."); return;
            case AuthOutcome::Cancelled: Log::Error("ReauthenticateAsync was canceled."); return;
            case AuthOutcome::Failed: break;
        }
        Log::Error("ReauthenticateAsync encountered an error: " + result.message);
        if (result.authCode == 0) return;
        Log::Error("ReauthenticateAsync - Error code " + AuthCodeName(result.authCode));
        if (result.authCode == kAccountExistsWithDifferentCredentials) {
            LinkAccounts(credentials, linkCallback);
        } else if (result.authCode == kUserMismatch) {
            if (IsNewUser() && userState_.Version < kNewPlayerVersionLimit) {
                Log::Info("ReauthenticateAsync - USER VERSION --> " + std::to_string(userState_.Version));
                const auto account = cloud_->CurrentAccount();
                if (account && account->anonymous) {
                    DeleteUser(
                        [this, credentials, linkCallback] { SignInUsingCredentials(credentials, linkCallback); });
                } else {
                    SignInUsingCredentials(credentials, linkCallback);
                }
            } else {
                LinkAccounts(credentials, linkCallback);
            }
        }
    });
}

void UserMethods::UnlinkAccount(const std::string& provider, std::function<void(bool)> callback) {
    cloud_->Unlink(provider, [this, callback](const AuthResult& result) {
        switch (result.outcome) {
            case AuthOutcome::Done:
                KeepAccount(result.account);
                if (result.account)
                    Log::Info(WithNameAndId("Credentials successfully unlinked from user: {0} ({1})", *result.account));
                if (callback) callback(true);
                return;
            case AuthOutcome::Cancelled: Log::Error("UnlinkAsync was canceled."); break;
            case AuthOutcome::Failed: Log::Error("UnlinkAsync encountered an error: " + result.message); break;
        }
        if (callback) callback(false);
    });
}

void UserMethods::UnlinkEmailAccount(const std::string& email) {
    cloud_->ProvidersForEmail(email,
                              [this](std::optional<std::vector<std::string>> providers, const std::string& error) {
                                  if (!providers) {
                                      Log::Error("UnlinkAsync encountered an error: " + error);
                                      return;
                                  }
                                  for (const std::string& provider : *providers) UnlinkAccount(provider, {});
                              });
}

void UserMethods::UpdateUserName(const std::string& newName) {
    cloud_->UpdateDisplayName(newName, [this](const AuthResult& result) {
        switch (result.outcome) {
            case AuthOutcome::Done:
                KeepAccount(result.account);
                Log::Info("User profile updated successfully.");
                return;
            case AuthOutcome::Cancelled: Log::Error("UpdateUserProfileAsync was canceled."); return;
            case AuthOutcome::Failed:
                Log::Error("UpdateUserProfileAsync encountered an error: " + result.message);
                return;
        }
    });
}

void UserMethods::ReloadUser() {
    cloud_->ReloadAccount([this](const AuthResult& result) {
        if (result.outcome == AuthOutcome::Done) {
            KeepAccount(result.account);
        } else {
            Log::Error("ReloadAsync encountered an error: " + result.message);
        }
    });
}

void UserMethods::DeleteUser(std::function<void()> onDone) {
    Log::Info("Delete user " + CurrentUserId());
    cloud_->DeleteAccount([this, onDone = std::move(onDone)](const AuthResult& result) {
        switch (result.outcome) {
            case AuthOutcome::Done:
                Log::Info("User deleted successfully.");
                user_.reset();
                break;
            case AuthOutcome::Cancelled: Log::Error("DeleteAsync was canceled."); break;
            case AuthOutcome::Failed: Log::Error("DeleteAsync encountered an error: " + result.message); break;
        }
        if (onDone) onDone();
    });
}

void UserMethods::LogOut() {
    cloud_->SignOut();
    if (user_) {
        Log::Info("authentication State Changed");
        Log::Info("Signed out " + user_->userId);
    }
    user_.reset();
}

std::string UserMethods::GetErrorMessage(const AuthResult& error) {
    if (!error.message.empty()) return error.message;
    if (!error.errorName.empty()) return error.errorName;
    return "An unknown error occurred.";
}

}  // namespace plimsy

// Accounts and sessions: anonymous sign-up, sign-in with a provider credential, link, unlink,
// re-authentication, reload, profile, providers of an e-mail, delete and sign-out. A session
// is an ID token (short-lived, signed, checked on every request) plus a refresh token (random,
// stored only as its digest, revoked by sign-out and account deletion).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/BackendOptions.h"
#include "server/CloudRequest.h"
#include "server/CloudStore.h"
#include "server/TestIdentityService.h"
#include "server/TokenSigner.h"

namespace plimsy::cloud {

class AuthService {
public:
    AuthService(CloudStore& store, const BackendOptions& options, const TokenSigner& tokens,
                const TestIdentityService& identities);

    // The account id a request's "Bearer" credential proves, or nothing with the 401 in denied.
    // Checks the token alone; each operation checks inside its transaction that the account
    // still exists.
    std::optional<std::string> Authenticate(std::string_view authorization, CloudResponse& denied) const;

    CloudResponse SignUpAnonymously();
    CloudResponse SignInWithCredential(std::string_view body);
    CloudResponse Refresh(std::string_view body);
    CloudResponse SignOut(const std::string& uid, std::string_view body);
    CloudResponse Reload(const std::string& uid);
    CloudResponse Delete(const std::string& uid);
    CloudResponse UpdateProfile(const std::string& uid, std::string_view body);
    CloudResponse Link(const std::string& uid, std::string_view body);
    CloudResponse Unlink(const std::string& uid, std::string_view body);
    CloudResponse Reauthenticate(const std::string& uid, std::string_view body);
    CloudResponse ProvidersForEmail(const std::string& uid, const std::string& email);

    // Codes the game's authentication errors carry (ReAuthenticate reacts to these two).
    static constexpr int kAccountExistsWithDifferentCredential = 6;
    static constexpr int kUserMismatch = 22;

private:
    int64_t NowMs() const;
    std::string NewIdToken(const std::string& uid) const;
    // A fresh session for uid, stored in txn: the JSON reply of every sign-in.
    std::string IssueSession(StoreTransaction& txn, const Account& account, bool isNewUser);

    CloudStore& store_;
    const BackendOptions& options_;
    const TokenSigner& tokens_;
    const TestIdentityService& identities_;
};

}  // namespace plimsy::cloud

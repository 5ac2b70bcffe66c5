// The Apple identity client: login with the Apple id (given the SHA-256 of a raw nonce), a
// quick login without screens, the credential state of a known user and the revocation
// notice. A real SDK or the test mode sits behind it. Update gives the client the frame in
// which it delivers its answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plimsy {

enum class AppleCredentialState { Revoked, Authorized, NotFound, Transferred };

struct AppleError {
    int code = 0;
    std::string codeName;
    std::string description;
};

struct AppleIdCredential {
    std::string user;
    std::vector<uint8_t> identityToken;      // UTF-8 text
    std::vector<uint8_t> authorizationCode;  // UTF-8 text
    std::string email;
    std::string fullName;
};

struct AppleLoginArgs {
    bool fullName = false;
    bool email = false;
    std::string nonce;  // SHA-256 of the raw nonce, lower-case hex
};

class IAppleAuthClient {
public:
    using Success = std::function<void(const AppleIdCredential&)>;
    using Failure = std::function<void(const AppleError&)>;

    virtual ~IAppleAuthClient() = default;
    virtual bool IsSupported() const = 0;
    virtual void SetCredentialsRevokedCallback(std::function<void(const std::string& reason)> revoked) = 0;
    virtual void GetCredentialState(const std::string& userId, std::function<void(AppleCredentialState)> done,
                                    Failure failed) = 0;
    virtual void QuickLogin(const std::string& nonce, Success done, Failure failed) = 0;
    virtual void LoginWithAppleId(const AppleLoginArgs& args, Success done, Failure failed) = 0;
    virtual void Update() = 0;
};

}  // namespace plimsy

// The backend's stand-in for the three identity providers' test modes. Given an identity
// (e-mail, name) it hands out what the real provider would give the game after a sign-in:
// an ID token for Google and Apple, an access token for Facebook. Sign-in with a credential
// verifies those tokens here. Each provider signs under its own key derived from the server
// key, so a token of one provider, or one of our session tokens, is no credential of another.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "server/CloudRequest.h"
#include "server/TokenSigner.h"

namespace plimsy::cloud {

struct VerifiedIdentity {
    std::string providerId;
    std::string subject;
    std::string email;
    std::string name;
};

class TestIdentityService {
public:
    TestIdentityService(std::string_view serverKey, const std::string& audience, std::function<int64_t()> clock);

    static bool IsProvider(std::string_view providerId);

    // Body {"email": ..., "name": ..., "nonce": SHA-256 hex of the raw nonce (Apple)}.
    CloudResponse Mint(std::string_view providerId, std::string_view body) const;
    // A credential as the game sends it: {"providerId", "idToken" | "accessToken", "rawNonce"}.
    std::optional<VerifiedIdentity> Verify(const nlohmann::json& credential, std::string& error) const;

    static constexpr int64_t kTokenLifetimeSeconds = 600;

private:
    const TokenSigner& SignerOf(std::string_view providerId) const;
    std::map<std::string, TokenSigner, std::less<>> signers_;
    std::map<std::string, std::string, std::less<>> subjectKeys_;
    std::function<int64_t()> clock_;
};

}  // namespace plimsy::cloud

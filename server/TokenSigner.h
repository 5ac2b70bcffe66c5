// Signed, expiring tokens in the compact three-part form (header.payload.signature), signed
// with HMAC-SHA256 under a server-held key. The algorithm is fixed here: the header is
// compared byte for byte with the one this signer writes and never consulted, so a token
// cannot choose a weaker algorithm (or none).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/Crypto.h"

namespace plimsy::cloud {

struct TokenClaims {
    std::string issuer;
    std::string audience;
    std::string subject;
    int64_t issuedAt = 0;   // seconds since 1970-01-01 UTC
    int64_t expiresAt = 0;  // the token is refused from this second on
    // Only in the test identity providers' tokens.
    std::string email;
    std::string name;
    std::string nonce;
};

enum class TokenFailure { None, Malformed, BadSignature, WrongIssuer, WrongAudience, Expired, NotYetValid };

class TokenSigner {
public:
    // key must hold at least 32 bytes; issuer and audience are what Sign writes and Verify demands.
    TokenSigner(std::string key, std::string issuer, std::string audience);

    // Writes the signer's issuer and audience whatever the claims say.
    std::string Sign(TokenClaims claims) const;
    std::optional<TokenClaims> Verify(std::string_view token, int64_t now, TokenFailure* why = nullptr) const;

    const std::string& Issuer() const { return issuer_; }
    const std::string& Audience() const { return audience_; }

    static constexpr size_t kMaxTokenBytes = 4096;
    // Tokens may be dated this far ahead of the server's clock (several servers, one database).
    static constexpr int64_t kAllowedClockSkew = 300;

private:
    HmacKey key_;
    std::string issuer_;
    std::string audience_;
};

}  // namespace plimsy::cloud

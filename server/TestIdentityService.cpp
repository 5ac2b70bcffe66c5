#include "server/TestIdentityService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "server/Crypto.h"
#include "server/JsonLimits.h"

namespace plimsy::cloud {
namespace {

using nlohmann::json;

constexpr const char* kProviders[] = {"facebook", "google", "apple"};

bool PrintableText(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

bool PlausibleEmail(const std::string& email) {
    if (email.size() < 3 || email.size() > 254 || !PrintableText(email)) return false;
    const size_t at = email.find('@');
    return at != std::string::npos && at > 0 && at + 1 < email.size() && email.find('@', at + 1) == std::string::npos &&
           email.find(' ') == std::string::npos;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string StringField(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

TestIdentityService::TestIdentityService(std::string_view serverKey, const std::string& audience,
                                         std::function<int64_t()> clock)
    : clock_(std::move(clock)) {
    for (const char* provider : kProviders) {
        const std::string key = Crypto::HmacSha256(serverKey, std::string("test-identity/") + provider);
        signers_.emplace(provider, TokenSigner(key, std::string("plimsy-test-identity/") + provider, audience));
        subjectKeys_.emplace(provider, Crypto::HmacSha256(key, "subject"));
    }
}

bool TestIdentityService::IsProvider(std::string_view providerId) {
    return std::find(std::begin(kProviders), std::end(kProviders), providerId) != std::end(kProviders);
}

const TokenSigner& TestIdentityService::SignerOf(std::string_view providerId) const {
    return signers_.find(providerId)->second;
}

CloudResponse TestIdentityService::Mint(std::string_view providerId, std::string_view body) const {
    if (!IsProvider(providerId)) return CloudResponse::Error(404, "not-found", "unknown identity provider");
    json request;
    if (!JsonLimits::Parse(body, 4, request) || !request.is_object())
        return CloudResponse::Error(400, "invalid-argument", "the body must be a JSON object");
    const std::string email = StringField(request, "email");
    const std::string name = StringField(request, "name");
    const std::string nonce = StringField(request, "nonce");
    if (!PlausibleEmail(email)) return CloudResponse::Error(400, "invalid-argument", "email is not an e-mail address");
    if (name.size() > 128 || !PrintableText(name))
        return CloudResponse::Error(400, "invalid-argument", "name must be printable and at most 128 bytes");
    if (nonce.size() > 128 || !PrintableText(nonce))
        return CloudResponse::Error(400, "invalid-argument", "nonce must be printable and at most 128 bytes");

    TokenClaims claims;
    // The same person always gets the same subject from one provider, as with the real ones.
    claims.subject = Crypto::Hex(Crypto::HmacSha256(subjectKeys_.find(providerId)->second, Lower(email))).substr(0, 24);
    claims.issuedAt = clock_();
    claims.expiresAt = claims.issuedAt + kTokenLifetimeSeconds;
    claims.email = email;
    claims.name = name;
    if (providerId == "apple") claims.nonce = nonce;
    const std::string token = SignerOf(providerId).Sign(claims);

    json reply = {{"providerId", providerId}, {"userId", claims.subject}, {"email", email}};
    reply[providerId == "facebook" ? "accessToken" : "idToken"] = token;
    return CloudResponse::Json(200, reply.dump());
}

std::optional<VerifiedIdentity> TestIdentityService::Verify(const json& credential, std::string& error) const {
    if (!credential.is_object()) {
        error = "credential must be an object";
        return std::nullopt;
    }
    const std::string providerId = StringField(credential, "providerId");
    if (!IsProvider(providerId)) {
        error = "credential.providerId must be facebook, google or apple";
        return std::nullopt;
    }
    const std::string token = StringField(credential, providerId == "facebook" ? "accessToken" : "idToken");
    TokenFailure failure = TokenFailure::None;
    const auto claims = SignerOf(providerId).Verify(token, clock_(), &failure);
    if (!claims) {
        error = failure == TokenFailure::Expired ? "the provider token has expired" : "the provider token is not valid";
        return std::nullopt;
    }
    if (!claims->nonce.empty()) {
        const std::string rawNonce = StringField(credential, "rawNonce");
        if (!Crypto::ConstantTimeEquals(Crypto::Hex(Crypto::Sha256(rawNonce)), claims->nonce)) {
            error = "the raw nonce does not match the token's nonce";
            return std::nullopt;
        }
    }
    return VerifiedIdentity{providerId, claims->subject, claims->email, claims->name};
}

}  // namespace plimsy::cloud

#include "server/TokenSigner.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "server/Crypto.h"
#include "server/JsonLimits.h"

namespace plimsy::cloud {
namespace {

const std::string& HeaderSegment() {
    static const std::string segment = Crypto::Base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
    return segment;
}

bool ReadString(const nlohmann::json& payload, const char* key, std::string& out, bool required) {
    const auto it = payload.find(key);
    if (it == payload.end()) return !required;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

bool ReadInt(const nlohmann::json& payload, const char* key, int64_t& out) {
    const auto it = payload.find(key);
    if (it == payload.end() || !it->is_number_integer()) return false;
    out = it->get<int64_t>();
    return true;
}

}  // namespace

namespace {

const std::string& CheckedKey(const std::string& key) {
    if (key.size() < 32) throw std::invalid_argument("token key shorter than 32 bytes");
    return key;
}

}  // namespace

TokenSigner::TokenSigner(std::string key, std::string issuer, std::string audience)
    : key_(CheckedKey(key)), issuer_(std::move(issuer)), audience_(std::move(audience)) {}

std::string TokenSigner::Sign(TokenClaims claims) const {
    nlohmann::json payload = {{"iss", issuer_},
                              {"aud", audience_},
                              {"sub", claims.subject},
                              {"iat", claims.issuedAt},
                              {"exp", claims.expiresAt}};
    if (!claims.email.empty()) payload["email"] = claims.email;
    if (!claims.name.empty()) payload["name"] = claims.name;
    if (!claims.nonce.empty()) payload["nonce"] = claims.nonce;
    std::string signingInput = HeaderSegment() + "." + Crypto::Base64UrlEncode(payload.dump());
    const std::string signature = Crypto::Base64UrlEncode(key_.Mac(signingInput));
    return signingInput + "." + signature;
}

std::optional<TokenClaims> TokenSigner::Verify(std::string_view token, int64_t now, TokenFailure* why) const {
    auto fail = [why](TokenFailure failure) -> std::optional<TokenClaims> {
        if (why) *why = failure;
        return std::nullopt;
    };
    if (why) *why = TokenFailure::None;
    if (token.empty() || token.size() > kMaxTokenBytes) return fail(TokenFailure::Malformed);
    const size_t firstDot = token.find('.');
    if (firstDot == std::string_view::npos) return fail(TokenFailure::Malformed);
    const size_t secondDot = token.find('.', firstDot + 1);
    if (secondDot == std::string_view::npos || token.find('.', secondDot + 1) != std::string_view::npos)
        return fail(TokenFailure::Malformed);
    if (token.substr(0, firstDot) != HeaderSegment()) return fail(TokenFailure::Malformed);

    const std::string_view signingInput = token.substr(0, secondDot);
    const auto signature = Crypto::Base64UrlDecode(token.substr(secondDot + 1));
    if (!signature || signature->size() != 32) return fail(TokenFailure::Malformed);
    if (!Crypto::ConstantTimeEquals(*signature, key_.Mac(signingInput))) return fail(TokenFailure::BadSignature);

    // Past this point the payload is our own writing; it is still parsed with limits.
    const auto payloadText = Crypto::Base64UrlDecode(token.substr(firstDot + 1, secondDot - firstDot - 1));
    if (!payloadText) return fail(TokenFailure::Malformed);
    nlohmann::json payload;
    if (!JsonLimits::Parse(*payloadText, 4, payload) || !payload.is_object()) return fail(TokenFailure::Malformed);

    TokenClaims claims;
    if (!ReadString(payload, "iss", claims.issuer, true) || !ReadString(payload, "aud", claims.audience, true) ||
        !ReadString(payload, "sub", claims.subject, true) || !ReadInt(payload, "iat", claims.issuedAt) ||
        !ReadInt(payload, "exp", claims.expiresAt) || !ReadString(payload, "email", claims.email, false) ||
        !ReadString(payload, "name", claims.name, false) || !ReadString(payload, "nonce", claims.nonce, false) ||
        claims.subject.empty())
        return fail(TokenFailure::Malformed);
    if (claims.issuer != issuer_) return fail(TokenFailure::WrongIssuer);
    if (claims.audience != audience_) return fail(TokenFailure::WrongAudience);
    if (now >= claims.expiresAt) return fail(TokenFailure::Expired);
    if (claims.issuedAt > now + kAllowedClockSkew) return fail(TokenFailure::NotYetValid);
    return claims;
}

}  // namespace plimsy::cloud

#include "server/AuthService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "server/Crypto.h"
#include "server/JsonLimits.h"

namespace plimsy::cloud {
namespace {

using nlohmann::json;

constexpr size_t kAccountIdLength = 28;
constexpr size_t kMaxDisplayName = 128;

CloudResponse BadRequest(std::string_view message) { return CloudResponse::Error(400, "invalid-argument", message); }
CloudResponse AccountGone() { return CloudResponse::Error(401, "unauthenticated", "the account no longer exists"); }

bool ParseObject(std::string_view body, json& out) {
    if (body.empty()) {
        out = json::object();
        return true;
    }
    return JsonLimits::Parse(body, 8, out) && out.is_object();
}

std::string StringField(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

json AccountJson(StoreTransaction& txn, const Account& account) {
    json providers = json::array();
    for (const Identity& identity : txn.IdentitiesOf(account.id))
        providers.push_back(
            {{"providerId", identity.providerId}, {"email", identity.email}, {"displayName", identity.displayName}});
    return {{"uid", account.id},
            {"displayName", account.displayName},
            {"createdAt", account.createdMs},
            {"anonymous", providers.empty()},
            {"providers", providers}};
}

std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

AuthService::AuthService(CloudStore& store, const BackendOptions& options, const TokenSigner& tokens,
                         const TestIdentityService& identities)
    : store_(store), options_(options), tokens_(tokens), identities_(identities) {}

int64_t AuthService::NowMs() const { return options_.clock() * 1000; }

std::optional<std::string> AuthService::Authenticate(std::string_view authorization, CloudResponse& denied) const {
    constexpr std::string_view kScheme = "Bearer ";
    if (authorization.empty()) {
        denied = CloudResponse::Error(401, "unauthenticated", "this request needs a signed-in account");
        return std::nullopt;
    }
    if (authorization.size() <= kScheme.size() || authorization.substr(0, kScheme.size()) != kScheme) {
        denied = CloudResponse::Error(401, "unauthenticated", "expected an Authorization: Bearer token");
        return std::nullopt;
    }
    TokenFailure failure = TokenFailure::None;
    const auto claims = tokens_.Verify(authorization.substr(kScheme.size()), options_.clock(), &failure);
    if (!claims) {
        denied = CloudResponse::Error(401, "unauthenticated",
                                      failure == TokenFailure::Expired ? "the token has expired"
                                                                       : "the token is not valid");
        return std::nullopt;
    }
    return claims->subject;
}

std::string AuthService::NewIdToken(const std::string& uid) const {
    TokenClaims claims;
    claims.subject = uid;
    claims.issuedAt = options_.clock();
    claims.expiresAt = claims.issuedAt + options_.idTokenLifetimeSeconds;
    return tokens_.Sign(claims);
}

std::string AuthService::IssueSession(StoreTransaction& txn, const Account& account, bool isNewUser) {
    const std::string refreshToken = Crypto::Base64UrlEncode(Crypto::RandomBytes(32));
    txn.PutRefreshToken(Crypto::Hex(Crypto::Sha256(refreshToken)), account.id, NowMs());
    const json reply = {{"uid", account.id},
                        {"idToken", NewIdToken(account.id)},
                        {"refreshToken", refreshToken},
                        {"expiresIn", options_.idTokenLifetimeSeconds},
                        {"isNewUser", isNewUser},
                        {"account", AccountJson(txn, account)}};
    return Dump(reply);
}

CloudResponse AuthService::SignUpAnonymously() {
    std::string reply;
    store_.Write([&](StoreTransaction& txn) {
        const Account account{Crypto::RandomId(kAccountIdLength), NowMs(), ""};
        txn.PutAccount(account);
        reply = IssueSession(txn, account, true);
    });
    return CloudResponse::Json(200, reply);
}

CloudResponse AuthService::SignInWithCredential(std::string_view body) {
    json request;
    if (!ParseObject(body, request)) return BadRequest("the body must be a JSON object");
    std::string error;
    const auto identity = identities_.Verify(request.value("credential", json()), error);
    if (!identity) return CloudResponse::Error(401, "invalid-credential", error);
    std::string reply;
    store_.Write([&](StoreTransaction& txn) {
        if (const auto known = txn.FindIdentity(identity->providerId, identity->subject)) {
            if (const auto account = txn.GetAccount(known->accountId)) {
                reply = IssueSession(txn, *account, false);
                return;
            }
        }
        const Account account{Crypto::RandomId(kAccountIdLength), NowMs(), identity->name.substr(0, kMaxDisplayName)};
        txn.PutAccount(account);
        txn.PutIdentity({identity->providerId, identity->subject, account.id, identity->email, identity->name});
        reply = IssueSession(txn, account, true);
    });
    return CloudResponse::Json(200, reply);
}

CloudResponse AuthService::Refresh(std::string_view body) {
    json request;
    if (!ParseObject(body, request)) return BadRequest("the body must be a JSON object");
    const std::string refreshToken = StringField(request, "refreshToken");
    if (refreshToken.empty() || refreshToken.size() > 128) return BadRequest("refreshToken is missing");
    std::optional<std::string> uid;
    store_.Read([&](StoreTransaction& txn) {
        uid = txn.RefreshTokenOwner(Crypto::Hex(Crypto::Sha256(refreshToken)));
        if (uid && !txn.GetAccount(*uid)) uid.reset();
    });
    if (!uid) return CloudResponse::Error(401, "unauthenticated", "the refresh token is not valid");
    const json reply = {{"uid", *uid}, {"idToken", NewIdToken(*uid)}, {"expiresIn", options_.idTokenLifetimeSeconds}};
    return CloudResponse::Json(200, Dump(reply));
}

CloudResponse AuthService::SignOut(const std::string& uid, std::string_view body) {
    json request;
    if (!ParseObject(body, request)) return BadRequest("the body must be a JSON object");
    const std::string refreshToken = StringField(request, "refreshToken");
    if (!refreshToken.empty()) {
        const std::string digest = Crypto::Hex(Crypto::Sha256(refreshToken));
        store_.Write([&](StoreTransaction& txn) {
            // Only the session's own account may end it.
            if (txn.RefreshTokenOwner(digest) == uid) txn.DeleteRefreshToken(digest);
        });
    }
    return CloudResponse::Json(200, "{}");
}

CloudResponse AuthService::Reload(const std::string& uid) {
    std::optional<json> account;
    store_.Read([&](StoreTransaction& txn) {
        account.reset();
        if (const auto found = txn.GetAccount(uid)) account = AccountJson(txn, *found);
    });
    if (!account) return AccountGone();
    return CloudResponse::Json(200, Dump(*account));
}

CloudResponse AuthService::Delete(const std::string& uid) {
    bool existed = false;
    store_.Write([&](StoreTransaction& txn) {
        existed = txn.GetAccount(uid).has_value();
        if (existed) txn.DeleteAccount(uid);
    });
    if (!existed) return AccountGone();
    return CloudResponse::Json(200, "{}");
}

CloudResponse AuthService::UpdateProfile(const std::string& uid, std::string_view body) {
    json request;
    if (!ParseObject(body, request)) return BadRequest("the body must be a JSON object");
    const auto name = request.find("displayName");
    if (name == request.end() || !name->is_string()) return BadRequest("displayName must be a string");
    const std::string displayName = name->get<std::string>();
    if (displayName.size() > kMaxDisplayName) return BadRequest("displayName is longer than 128 bytes");
    for (unsigned char c : displayName)
        if (c < 0x20 || c == 0x7f) return BadRequest("displayName holds control characters");
    std::optional<json> account;
    store_.Write([&](StoreTransaction& txn) {
        account.reset();
        auto found = txn.GetAccount(uid);
        if (!found) return;
        found->displayName = displayName;
        txn.PutAccount(*found);
        account = AccountJson(txn, *found);
    });
    if (!account) return AccountGone();
    return CloudResponse::Json(200, Dump(*account));
}

CloudResponse AuthService::Link(const std::string& uid, std::string_view body) {
    json request;
    if (!ParseObject(body, request)) return BadRequest("the body must be a JSON object");
    std::string error;
    const auto identity = identities_.Verify(request.value("credential", json()), error);
    if (!identity) return CloudResponse::Error(401, "invalid-credential", error);
    enum class Outcome { Linked, Gone, InUse, ProviderTaken } outcome = Outcome::Linked;
    json account;
    store_.Write([&](StoreTransaction& txn) {
        outcome = Outcome::Linked;
        auto found = txn.GetAccount(uid);
        if (!found) {
            outcome = Outcome::Gone;
            return;
        }
        const auto owner = txn.FindIdentity(identity->providerId, identity->subject);
        if (owner && owner->accountId != uid) {
            outcome = Outcome::InUse;
            return;
        }
        if (!owner) {
            for (const Identity& linked : txn.IdentitiesOf(uid)) {
                if (linked.providerId == identity->providerId) {
                    outcome = Outcome::ProviderTaken;
                    return;
                }
            }
            txn.PutIdentity({identity->providerId, identity->subject, uid, identity->email, identity->name});
            if (found->displayName.empty() && !identity->name.empty()) {
                found->displayName = identity->name.substr(0, kMaxDisplayName);
                txn.PutAccount(*found);
            }
        }
        account = AccountJson(txn, *found);
    });
    switch (outcome) {
        case Outcome::Gone: return AccountGone();
        case Outcome::InUse:
            return CloudResponse::Error(409, "credential-already-in-use",
                                        "this identity already belongs to another account");
        case Outcome::ProviderTaken:
            return CloudResponse::Error(409, "provider-already-linked",
                                        "another identity of this provider is linked to the account");
        case Outcome::Linked: break;
    }
    return CloudResponse::Json(200, Dump(account));
}

CloudResponse AuthService::Unlink(const std::string& uid, std::string_view body) {
    json request;
    if (!ParseObject(body, request)) return BadRequest("the body must be a JSON object");
    const std::string providerId = StringField(request, "providerId");
    if (!TestIdentityService::IsProvider(providerId)) return BadRequest("providerId must be facebook, google or apple");
    enum class Outcome { Unlinked, Gone, NotLinked } outcome = Outcome::Unlinked;
    json account;
    store_.Write([&](StoreTransaction& txn) {
        outcome = Outcome::Unlinked;
        const auto found = txn.GetAccount(uid);
        if (!found) {
            outcome = Outcome::Gone;
            return;
        }
        if (!txn.DeleteIdentity(uid, providerId)) {
            outcome = Outcome::NotLinked;
            return;
        }
        account = AccountJson(txn, *found);
    });
    if (outcome == Outcome::Gone) return AccountGone();
    if (outcome == Outcome::NotLinked)
        return CloudResponse::Error(400, "no-such-provider", "this provider is not linked to the account");
    return CloudResponse::Json(200, Dump(account));
}

CloudResponse AuthService::Reauthenticate(const std::string& uid, std::string_view body) {
    json request;
    if (!ParseObject(body, request)) return BadRequest("the body must be a JSON object");
    std::string error;
    const auto identity = identities_.Verify(request.value("credential", json()), error);
    if (!identity) return CloudResponse::Error(401, "invalid-credential", error);
    enum class Outcome { Same, Gone, Mismatch, ExistsWithOther } outcome = Outcome::Same;
    std::string reply;
    const std::string email = Lower(identity->email);
    store_.Write([&](StoreTransaction& txn) {
        outcome = Outcome::Same;
        const auto found = txn.GetAccount(uid);
        if (!found) {
            outcome = Outcome::Gone;
            return;
        }
        const auto owner = txn.FindIdentity(identity->providerId, identity->subject);
        if (owner && owner->accountId == uid) {
            reply = IssueSession(txn, *found, false);
            return;
        }
        outcome = Outcome::Mismatch;
        if (owner || email.empty()) return;
        // An unknown identity whose e-mail this account already uses through another provider.
        for (const Identity& linked : txn.IdentitiesOf(uid))
            if (Lower(linked.email) == email) outcome = Outcome::ExistsWithOther;
    });
    switch (outcome) {
        case Outcome::Gone: return AccountGone();
        case Outcome::Mismatch:
            return CloudResponse::Json(400, Dump({{"error", "user-mismatch"},
                                                  {"message", "the credential belongs to another user"},
                                                  {"authCode", kUserMismatch}}));
        case Outcome::ExistsWithOther:
            return CloudResponse::Json(400,
                                       Dump({{"error", "account-exists-with-different-credential"},
                                             {"message", "the account uses this e-mail address with another provider"},
                                             {"authCode", kAccountExistsWithDifferentCredential}}));
        case Outcome::Same: break;
    }
    return CloudResponse::Json(200, reply);
}

CloudResponse AuthService::ProvidersForEmail(const std::string& uid, const std::string& email) {
    if (email.empty() || email.size() > 254) return BadRequest("email is missing");
    // Only the caller's own identities are searched: the answer reveals nothing about others.
    const std::string wanted = Lower(email);
    json providers = json::array();
    bool exists = false;
    store_.Read([&](StoreTransaction& txn) {
        providers = json::array();
        exists = txn.GetAccount(uid).has_value();
        if (!exists) return;
        for (const Identity& identity : txn.IdentitiesOf(uid))
            if (Lower(identity.email) == wanted) providers.push_back(identity.providerId);
    });
    if (!exists) return AccountGone();
    return CloudResponse::Json(200, Dump({{"providers", providers}}));
}

}  // namespace plimsy::cloud

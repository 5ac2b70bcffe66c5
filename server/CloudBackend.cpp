#include "server/CloudBackend.h"

#include <arpa/inet.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstring>
#include <stdexcept>

#include "server/AuthService.h"
#include "server/DocumentService.h"
#include "server/JsonLog.h"
#include "server/RateLimiter.h"
#include "server/TestIdentityService.h"
#include "server/TokenSigner.h"

namespace plimsy::cloud {
namespace {

using nlohmann::json;

int64_t SystemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

CloudResponse NotFound() { return CloudResponse::Error(404, "not-found", "no such endpoint"); }
CloudResponse MethodNotAllowed(const std::string& allowed) {
    return CloudResponse::Error(405, "method-not-allowed", "use " + allowed).With("Allow", allowed);
}
CloudResponse TooMany(int64_t retryAfter, std::string_view message) {
    return CloudResponse::Error(429, "resource-exhausted", message).With("Retry-After", std::to_string(retryAfter));
}

bool IsWrite(std::string_view method) { return method != "GET" && method != "HEAD"; }

// methods: "GET" or "GET, DELETE"; a GET route also answers HEAD.
bool Allows(std::string_view methods, std::string_view method) {
    if (method == "HEAD") method = "GET";
    size_t start = 0;
    while (start <= methods.size()) {
        const size_t comma = methods.find(", ", start);
        const std::string_view one = methods.substr(start,
                                                    comma == std::string_view::npos ? methods.npos : comma - start);
        if (one == method) return true;
        if (comma == std::string_view::npos) return false;
        start = comma + 2;
    }
    return false;
}

// Clients are counted by address; an IPv6 client by its /64, the block one subscriber holds.
std::string AddressKey(const std::string& address) {
    unsigned char bytes[16];
    if (address.find(':') != std::string::npos && inet_pton(AF_INET6, address.c_str(), bytes) == 1) {
        static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        if (std::memcmp(bytes, kMapped, 12) == 0) {
            char v4[INET_ADDRSTRLEN];
            inet_ntop(AF_INET, bytes + 12, v4, sizeof v4);
            return v4;
        }
        std::string key = "v6:";
        static constexpr char kHex[] = "0123456789abcdef";
        for (int i = 0; i < 8; ++i) {
            key.push_back(kHex[bytes[i] >> 4]);
            key.push_back(kHex[bytes[i] & 15]);
        }
        return key;
    }
    return address;
}

std::string MakeInvitationLink(std::string base, const std::string& uid) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/?invitedby=" + uid;
}

std::string HtmlEscape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

}  // namespace

struct CloudBackend::Impl {
    std::shared_ptr<CloudStore> store;
    BackendOptions options;
    TokenSigner tokens;
    TestIdentityService identities;
    AuthService auth;
    DocumentService documents;
    RateLimiter perAddress;
    RateLimiter perAccount;
    RateLimiter signUps;

    Impl(std::shared_ptr<CloudStore> s, BackendOptions o)
        : store(std::move(s)),
          options(std::move(o)),
          tokens(options.tokenKey, options.issuer, options.audience),
          identities(options.tokenKey, options.audience, options.clock),
          auth(*store, options, tokens, identities),
          documents(*store, options),
          perAddress(options.rates.requestsPerSecondPerAddress, options.rates.requestBurstPerAddress),
          perAccount(options.rates.writesPerSecondPerAccount, options.rates.writeBurstPerAccount),
          signUps(options.rates.signUpsPerHourPerAddress / 3600.0, options.rates.signUpBurstPerAddress) {}

    CloudResponse Route(const CloudRequest& request);
    CloudResponse RouteAuth(const CloudRequest& request, std::string_view name);
    CloudResponse Config(const CloudRequest& request);
    CloudResponse InvitationPage(const CloudRequest& request);
    CloudResponse Health();
    // The signed-in caller, after the per-account write limit; nothing with the answer in denied.
    std::optional<std::string> Caller(const CloudRequest& request, CloudResponse& denied);
};

CloudBackend::CloudBackend(std::shared_ptr<CloudStore> store, BackendOptions options) {
    if (!store) throw std::invalid_argument("no store");
    if (options.tokenKey.size() < 32) throw std::invalid_argument("the token key must hold at least 32 bytes");
    if (!options.clock) options.clock = SystemSeconds;
    impl_ = std::make_unique<Impl>(std::move(store), std::move(options));
}

CloudBackend::~CloudBackend() = default;

CloudStore& CloudBackend::Store() { return *impl_->store; }
const BackendOptions& CloudBackend::Options() const { return impl_->options; }

std::string CloudBackend::InvitationLink(const std::string& uid) const {
    return MakeInvitationLink(impl_->options.publicUrl, uid);
}

CloudResponse CloudBackend::Handle(const CloudRequest& request) {
    try {
        return impl_->Route(request);
    } catch (const StoreError& e) {
        JsonLog::Entry(JsonLog::Level::Error, "storage-failure").Add("path", request.path).Add("detail", e.what());
        return CloudResponse::Error(503, "unavailable", "the storage is not available; try again later")
            .With("Retry-After", "1");
    } catch (const std::exception& e) {
        JsonLog::Entry(JsonLog::Level::Error, "internal-error").Add("path", request.path).Add("detail", e.what());
        return CloudResponse::Error(500, "internal", "internal error");
    }
}

std::optional<std::string> CloudBackend::Impl::Caller(const CloudRequest& request, CloudResponse& denied) {
    auto uid = auth.Authenticate(request.authorization, denied);
    if (!uid) return std::nullopt;
    if (IsWrite(request.method)) {
        if (const int64_t wait = perAccount.Take(*uid)) {
            denied = TooMany(wait, "too many writes for this account");
            return std::nullopt;
        }
    }
    return uid;
}

CloudResponse CloudBackend::Impl::Route(const CloudRequest& request) {
    const std::string& path = request.path;
    const std::string& method = request.method;
    if (path == "/healthz") {
        if (method != "GET" && method != "HEAD") return MethodNotAllowed("GET");
        return Health();
    }
    if (const int64_t wait = perAddress.Take(AddressKey(request.remoteAddress)))
        return TooMany(wait, "too many requests from this address");

    if (path == "/") {
        if (method != "GET" && method != "HEAD") return MethodNotAllowed("GET");
        return InvitationPage(request);
    }
    if (path == "/v1/config") {
        if (method == "PUT" || method == "POST" || method == "PATCH" || method == "DELETE")
            return CloudResponse::Error(403, "permission-denied", "configuration is set by the operator only");
        if (method != "GET" && method != "HEAD") return MethodNotAllowed("GET");
        return Config(request);
    }
    constexpr std::string_view kAuth = "/v1/auth/";
    if (path.rfind(kAuth, 0) == 0) return RouteAuth(request, std::string_view(path).substr(kAuth.size()));

    constexpr std::string_view kTestIdentity = "/v1/test-identity/";
    if (path.rfind(kTestIdentity, 0) == 0) {
        if (!options.testIdentity) return NotFound();
        const std::string_view rest = std::string_view(path).substr(kTestIdentity.size());
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos || rest.substr(slash) != "/token") return NotFound();
        if (method != "POST") return MethodNotAllowed("POST");
        return identities.Mint(rest.substr(0, slash), request.body);
    }
    if (path == "/v1/links/invite") {
        if (method != "POST") return MethodNotAllowed("POST");
        CloudResponse denied;
        const auto uid = Caller(request, denied);
        if (!uid) return denied;
        return CloudResponse::Json(200, json({{"link", MakeInvitationLink(options.publicUrl, *uid)}}).dump());
    }
    constexpr std::string_view kDocuments = "/v1/documents/";
    if (path.rfind(kDocuments, 0) == 0) {
        CloudResponse denied;
        const auto uid = Caller(request, denied);
        if (!uid) return denied;
        CloudResponse response = documents.Handle(*uid, method, std::string_view(path).substr(kDocuments.size()),
                                                  request.body);
        if (method == "HEAD") response.body.clear();
        return response;
    }
    return NotFound();
}

CloudResponse CloudBackend::Impl::RouteAuth(const CloudRequest& request, std::string_view name) {
    const std::string& method = request.method;
    if (name == "signUp") {
        if (method != "POST") return MethodNotAllowed("POST");
        if (const int64_t wait = signUps.Take(AddressKey(request.remoteAddress)))
            return TooMany(wait, "too many new accounts from this address");
        return auth.SignUpAnonymously();
    }
    if (name == "signInWithCredential") {
        if (method != "POST") return MethodNotAllowed("POST");
        return auth.SignInWithCredential(request.body);
    }
    if (name == "refresh") {
        if (method != "POST") return MethodNotAllowed("POST");
        return auth.Refresh(request.body);
    }

    struct SignedIn {
        std::string_view name;
        std::string_view methods;
    };
    static constexpr SignedIn kSignedIn[] = {{"signOut", "POST"},        {"profile", "POST"},
                                             {"link", "POST"},           {"unlink", "POST"},
                                             {"reauthenticate", "POST"}, {"account", "GET, DELETE"},
                                             {"providers", "GET"}};
    const SignedIn* route = nullptr;
    for (const auto& r : kSignedIn)
        if (r.name == name) route = &r;
    if (!route) return NotFound();
    if (!Allows(route->methods, method)) return MethodNotAllowed(std::string(route->methods));
    CloudResponse denied;
    const auto uid = Caller(request, denied);
    if (!uid) return denied;

    if (name == "signOut") return auth.SignOut(*uid, request.body);
    if (name == "profile") return auth.UpdateProfile(*uid, request.body);
    if (name == "link") return auth.Link(*uid, request.body);
    if (name == "unlink") return auth.Unlink(*uid, request.body);
    if (name == "reauthenticate") return auth.Reauthenticate(*uid, request.body);
    if (name == "providers") return auth.ProvidersForEmail(*uid, request.QueryValue("email"));
    return method == "DELETE" ? auth.Delete(*uid) : auth.Reload(*uid);
}

CloudResponse CloudBackend::Impl::Config(const CloudRequest&) {
    json values = json::object();
    store->Read([&](StoreTransaction& txn) {
        values = json::object();
        for (const auto& [key, value] : txn.ListConfig()) values[key] = value;
    });
    return CloudResponse::Json(200, json({{"values", values}}).dump(-1, ' ', false, json::error_handler_t::replace))
        .With("Cache-Control", "no-cache");
}

CloudResponse CloudBackend::Impl::InvitationPage(const CloudRequest& request) {
    const std::string inviter = request.QueryValue("invitedby");
    bool invited = false;
    for (const auto& [key, value] : request.query) invited |= key == "invitedby";
    if (invited && !DocumentService::ValidId(inviter, options.limits.maxIdBytes))
        return CloudResponse::Error(400, "invalid-argument", "invitedby must be a user id");
    std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Plimsy</title>\n"
        "<meta property=\"og:title\" content=\"Plimsy\">\n"
        "<meta property=\"og:description\" content=\"Download now!\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"></head>\n"
        "<body><h1>Plimsy</h1><p>Download now!</p>\n";
    if (invited) {
        page += "<p>A friend invited you to play. Open this link on your phone with Plimsy installed.</p>\n";
        page += "<p data-invitedby=\"" + HtmlEscape(inviter) + "\"></p>\n";
    }
    page += "</body></html>\n";
    CloudResponse response = CloudResponse::Json(200, request.method == "HEAD" ? std::string() : page);
    response.contentType = "text/html; charset=utf-8";
    return response;
}

CloudResponse CloudBackend::Impl::Health() {
    store->Read([](StoreTransaction& txn) { txn.GetConfig(""); });
    return CloudResponse::Json(200, json({{"status", "ok"}, {"storage", store->Kind()}}).dump());
}

}  // namespace plimsy::cloud

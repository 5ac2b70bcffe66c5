#include "CloudClient.h"

#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "HttpTransport.h"
#include "InProcessTransport.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "state/UserStateDocument.h"

namespace plimsy {
namespace {

// What a refused or unanswered request tells the log: the status and the backend's error code
// and message (never a header or a body that could carry a token).
std::string Describe(const TransportReply& reply) {
    if (reply.status == 0) return reply.error.empty() ? std::string(kNoAnswerError) : reply.error;
    std::string text = "status " + std::to_string(reply.status);
    const auto json = TryParseJson(reply.body).value_or(nlohmann::json());
    if (json.is_object()) {
        if (json.contains("error") && json["error"].is_string()) text += " " + json["error"].get<std::string>();
        if (json.contains("message") && json["message"].is_string()) text += ": " + json["message"].get<std::string>();
    }
    return text;
}

void ReadAccountFields(const nlohmann::json& a, CloudAccount& account) {
    if (a.contains("displayName") && a["displayName"].is_string())
        account.displayName = a["displayName"].get<std::string>();
    if (a.contains("createdAt") && a["createdAt"].is_number_integer())
        account.creationTimestampMs = a["createdAt"].get<int64_t>();
    if (a.contains("anonymous") && a["anonymous"].is_boolean()) account.anonymous = a["anonymous"].get<bool>();
    account.providers.clear();
    if (a.contains("providers") && a["providers"].is_array()) {
        for (const auto& p : a["providers"])
            if (p.is_object() && p.contains("providerId") && p["providerId"].is_string())
                account.providers.push_back(p["providerId"].get<std::string>());
    }
}

std::optional<CloudAccount> AccountFrom(const nlohmann::json& session) {
    if (!session.is_object() || !session.contains("uid") || !session["uid"].is_string()) return std::nullopt;
    CloudAccount account;
    account.userId = session["uid"].get<std::string>();
    if (session.contains("account") && session["account"].is_object()) ReadAccountFields(session["account"], account);
    return account;
}

nlohmann::json CredentialJson(const AuthCredential& credential) {
    nlohmann::json c = {{"providerId", credential.providerId}};
    if (!credential.idToken.empty()) c["idToken"] = credential.idToken;
    if (!credential.accessToken.empty()) c["accessToken"] = credential.accessToken;
    if (!credential.rawNonce.empty()) c["rawNonce"] = credential.rawNonce;
    return nlohmann::json{{"credential", c}};
}

constexpr auto kRenewBefore = std::chrono::seconds(60);

}  // namespace

CloudClient::CloudClient(std::shared_ptr<ICloudTransport> transport, IMainThreadDispatcher& mainThread,
                         std::string sessionPath)
    : transport_(std::move(transport)), mainThread_(mainThread), sessionFile_(std::move(sessionPath)) {
    CloudSessionFile::Loaded loaded = sessionFile_.Load();
    if (auto& stored = loaded.session; stored && stored->backend == transport_->Name()) {
        account_ = stored->account;
        refreshToken_ = stored->refreshToken;
    } else if (loaded.unreadable) {
        const std::string kept = loaded.keptAs ? "kept aside as " + *loaded.keptAs : "could not be kept aside";
        if (!loaded.salvagedRefreshToken.empty()) {
            // The first sign-in proves the account again with it before making a new one.
            salvagedRefreshToken_ = std::move(loaded.salvagedRefreshToken);
            Log::Error("Cloud session unreadable (" + loaded.problem + "), " + kept +
                       "; signing in again with the refresh token it still holds");
        } else {
            Log::Error("Cloud session unreadable (" + loaded.problem + "), " + kept + "; no refresh token in it" +
                       (loaded.salvagedUserId.empty() ? std::string() : " (account " + loaded.salvagedUserId + ")") +
                       "; signing in anew");
        }
    }
    worker_ = std::thread([this] { Run(); });
}

CloudClient::~CloudClient() {
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueReady_.notify_all();
    if (worker_.joinable()) worker_.join();
}

std::shared_ptr<CloudClient> CloudClient::Create(const CloudClientSettings& settings,
                                                 IMainThreadDispatcher& mainThread) {
    std::shared_ptr<ICloudTransport> transport;
    const std::string sessionPath = (std::filesystem::path(settings.userDir) / SessionFileName()).string();
    if (settings.serverUrl.empty()) {
        bool rebuilt = false;
        transport = InProcessTransport::Open((std::filesystem::path(settings.userDir) / "cloud").string(), &rebuilt);
        if (rebuilt && std::filesystem::exists(sessionPath)) {
            // Its account went with the damaged store: a new one is made at sign-in.
            Log::Warning("The cloud session named an account of the damaged store; signing in anew");
            CloudSessionFile(sessionPath).Remove();
        }
    } else {
        transport = std::make_shared<HttpTransport>(settings.serverUrl);
    }
    return std::make_shared<CloudClient>(std::move(transport), mainThread, sessionPath);
}

std::optional<CloudAccount> CloudClient::CurrentAccount() const {
    std::lock_guard lock(sessionMutex_);
    return account_;
}

void CloudClient::Enqueue(std::function<void()> job) {
    ++pending_;
    mainThread_.Owe();
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(std::move(job));
    }
    queueReady_.notify_one();
}

void CloudClient::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(queueMutex_);
            queueReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job();
    }
}

void CloudClient::Post(std::function<void()> answer) {
    mainThread_.Post(std::move(answer));
    --pending_;
    mainThread_.Settle();
}

std::string CloudClient::IdToken(bool renew) {
    std::string refresh;
    {
        std::lock_guard lock(sessionMutex_);
        if (!renew && !idToken_.empty() && std::chrono::steady_clock::now() + kRenewBefore < idTokenDue_)
            return idToken_;
        refresh = refreshToken_;
    }
    if (refresh.empty()) return {};
    const auto reply = transport_->Send("POST", "/v1/auth/refresh", {},
                                        nlohmann::json{{"refreshToken", refresh}}.dump());
    if (!reply.Ok()) {
        Log::Error("Could not renew the cloud session: " + Describe(reply));
        return {};
    }
    const auto json = TryParseJson(reply.body).value_or(nlohmann::json());
    if (!json.is_object() || !json.contains("idToken") || !json["idToken"].is_string()) return {};
    std::lock_guard lock(sessionMutex_);
    idToken_ = json["idToken"].get<std::string>();
    idTokenDue_ = std::chrono::steady_clock::now() + std::chrono::seconds(json.value("expiresIn", int64_t{3600}));
    return idToken_;
}

TransportReply CloudClient::Authorized(const std::string& method, const std::string& path, const std::string& body) {
    std::string token = IdToken(false);
    if (token.empty()) return TransportReply{0, {}, "not signed in to the cloud service"};
    auto reply = transport_->Send(method, path, "Bearer " + token, body);
    if (reply.status == 401) {
        // Expired early or the key changed: one renewal, one more try.
        token = IdToken(true);
        if (!token.empty()) reply = transport_->Send(method, path, "Bearer " + token, body);
    }
    return reply;
}

std::optional<CloudAccount> CloudClient::SignInWithSalvagedToken() {
    std::string salvaged;
    std::swap(salvaged, salvagedRefreshToken_);
    if (salvaged.empty()) return std::nullopt;
    const auto refreshed = transport_->Send("POST", "/v1/auth/refresh", {},
                                            nlohmann::json{{"refreshToken", salvaged}}.dump());
    const auto json = TryParseJson(refreshed.body).value_or(nlohmann::json());
    if (!refreshed.Ok() || !json.is_object() || !json.contains("uid") || !json["uid"].is_string() ||
        !json.contains("idToken") || !json["idToken"].is_string()) {
        Log::Error("The refresh token of the unreadable cloud session was refused (" + Describe(refreshed) +
                   "); signing in anew");
        return std::nullopt;
    }
    CloudAccount account;
    account.userId = json["uid"].get<std::string>();
    {
        std::lock_guard lock(sessionMutex_);
        refreshToken_ = salvaged;
        idToken_ = json["idToken"].get<std::string>();
        idTokenDue_ = std::chrono::steady_clock::now() + std::chrono::seconds(json.value("expiresIn", int64_t{3600}));
    }
    // The details (name, linked identities) were in the lost file; the backend has them.
    if (const auto details = Authorized("GET", "/v1/auth/account", {}); details.Ok())
        if (const auto a = TryParseJson(details.body); a && a->is_object()) ReadAccountFields(*a, account);
    {
        std::lock_guard lock(sessionMutex_);
        account_ = account;
    }
    if (auto error = sessionFile_.Write(StoredSession{transport_->Name(), account, salvaged}); !error.empty())
        Log::Error(error + "; the account lasts until the game closes");
    Log::Warning("Signed in again as " + account.userId + " with the refresh token of the unreadable cloud session");
    return account;
}

void CloudClient::SignIn(SignInDone done) {
    Enqueue([this, done = std::move(done)] {
        if (auto recovered = SignInWithSalvagedToken()) {
            Post([done, recovered] {
                if (done) done(recovered);
            });
            return;
        }
        const auto reply = transport_->Send("POST", "/v1/auth/signUp", {}, {});
        std::optional<CloudAccount> account;
        if (reply.Ok()) {
            const auto json = TryParseJson(reply.body).value_or(nlohmann::json());
            account = AccountFrom(json);
            if (account && json.contains("refreshToken") && json["refreshToken"].is_string() &&
                json.contains("idToken") && json["idToken"].is_string()) {
                StoredSession stored{transport_->Name(), *account, json["refreshToken"].get<std::string>()};
                {
                    std::lock_guard lock(sessionMutex_);
                    account_ = account;
                    refreshToken_ = stored.refreshToken;
                    idToken_ = json["idToken"].get<std::string>();
                    idTokenDue_ = std::chrono::steady_clock::now() +
                                  std::chrono::seconds(json.value("expiresIn", int64_t{3600}));
                }
                if (auto error = sessionFile_.Write(stored); !error.empty())
                    Log::Error(error + "; the account lasts until the game closes");
            } else {
                account.reset();
                Log::Error("The cloud service's sign-in answer is not a session");
            }
        } else {
            Log::Error("Anonymous sign-in failed: " + Describe(reply));
        }
        Post([done, account] {
            if (done) done(account);
        });
    });
}

void CloudClient::WriteUserState(const std::string& userId, const UserState& state, WriteDone done) {
    // Encoded now: the record may change on the main thread before the worker gets to it.
    Enqueue([this, userId, document = UserStateToDocument(state), done = std::move(done)] {
        const auto reply = Authorized("PUT", "/v1/documents/users/" + userId, document);
        const auto outcome = reply.Ok() ? CloudWriteOutcome::Written : CloudWriteOutcome::Failed;
        const std::string error = reply.Ok() ? std::string() : Describe(reply);
        Post([done, outcome, error] {
            if (done) done(outcome, error);
        });
    });
}

void CloudClient::ReadUserState(const std::string& userId, ReadDone done) {
    Enqueue([this, userId, done = std::move(done)] {
        const auto reply = Authorized("GET", "/v1/documents/users/" + userId, {});
        CloudReadOutcome outcome = CloudReadOutcome::Failed;
        std::optional<UserState> state;
        std::string error;
        if (reply.Ok()) {
            try {
                state = UserStateFromDocument(reply.body);
                outcome = CloudReadOutcome::Found;
            } catch (const std::exception& e) {
                outcome = CloudReadOutcome::Unreadable;
                error = e.what();
            }
        } else if (reply.status == 404) {
            outcome = CloudReadOutcome::Missing;
        } else {
            error = Describe(reply);
        }
        Post([done, outcome, state = std::move(state), error]() mutable {
            if (done) done(outcome, std::move(state), error);
        });
    });
}

void CloudClient::AppendReferral(const std::string& targetUserId, WriteDone done) {
    Enqueue([this, targetUserId, done = std::move(done)] {
        std::string ownId;
        {
            std::lock_guard lock(sessionMutex_);
            if (account_) ownId = account_->userId;
        }
        TransportReply reply{0, {}, "not signed in to the cloud service"};
        if (!ownId.empty()) {
            const nlohmann::json body = {{"field", "ReferredFriends"}, {"values", {ownId}}};
            reply = Authorized("POST", "/v1/documents/users/" + targetUserId + "/arrayUnion", body.dump());
        }
        const auto outcome = reply.Ok() ? CloudWriteOutcome::Written : CloudWriteOutcome::Failed;
        const std::string error = reply.Ok() ? std::string() : Describe(reply);
        Post([done, outcome, error] {
            if (done) done(outcome, error);
        });
    });
}

void CloudClient::ReadIntegerField(const std::string& collection, const std::string& documentId,
                                   const std::string& field, IntegerDone done) {
    Enqueue(
        [this, path = "/v1/documents/" + collection + "/" + documentId + "/fields/" + field, done = std::move(done)] {
            const auto reply = Authorized("GET", path, {});
            std::optional<int64_t> value;
            std::string error;
            if (reply.Ok()) {
                const auto json = TryParseJson(reply.body).value_or(nlohmann::json());
                if (json.is_object() && json.contains("value") && json["value"].is_number_integer())
                    value = json["value"].get<int64_t>();
                else error = "the answer holds no integer";
            } else {
                error = Describe(reply);
            }
            Post([done, value, error] {
                if (done) done(value, error);
            });
        });
}

void CloudClient::ReadPackCounter(int packId, int levelCount, IntegerDone done) {
    ReadIntegerField("level_counters", "level_" + std::to_string(packId) + "_" + std::to_string(levelCount - 1),
                     "count", std::move(done));
}

AuthResult CloudClient::ReadAuthReply(const TransportReply& reply) {
    AuthResult result;
    const auto json = TryParseJson(reply.body).value_or(nlohmann::json());
    if (!reply.Ok()) {
        result.outcome = AuthOutcome::Failed;
        result.message = reply.status == 0 ? Describe(reply) : std::string();
        if (json.is_object()) {
            if (json.contains("message") && json["message"].is_string())
                result.message = json["message"].get<std::string>();
            if (json.contains("error") && json["error"].is_string())
                result.errorName = json["error"].get<std::string>();
            if (json.contains("authCode") && json["authCode"].is_number_integer())
                result.authCode = json["authCode"].get<int>();
        }
        if (result.message.empty()) result.message = Describe(reply);
        return result;
    }
    result.outcome = AuthOutcome::Done;
    if (!json.is_object()) return result;
    const bool session = json.contains("refreshToken") && json["refreshToken"].is_string() &&
                         json.contains("idToken") && json["idToken"].is_string();
    StoredSession stored;
    if (session) {
        result.account = AccountFrom(json);
        if (!result.account) return result;
        stored = StoredSession{transport_->Name(), *result.account, json["refreshToken"].get<std::string>()};
        std::lock_guard lock(sessionMutex_);
        account_ = result.account;
        refreshToken_ = stored.refreshToken;
        idToken_ = json["idToken"].get<std::string>();
        idTokenDue_ = std::chrono::steady_clock::now() + std::chrono::seconds(json.value("expiresIn", int64_t{3600}));
    } else if (json.contains("uid") && json["uid"].is_string()) {
        // An account answer (link, unlink, reload, profile): the same session, newer details.
        CloudAccount account;
        account.userId = json["uid"].get<std::string>();
        ReadAccountFields(json, account);
        result.account = account;
        std::lock_guard lock(sessionMutex_);
        if (!account_ || account_->userId != account.userId || refreshToken_.empty()) return result;
        account_ = account;
        stored = StoredSession{transport_->Name(), account, refreshToken_};
    } else {
        return result;
    }
    if (auto error = sessionFile_.Write(stored); !error.empty())
        Log::Error(error + "; the account lasts until the game closes");
    return result;
}

void CloudClient::AuthCall(std::string method, std::string path, std::string body, bool authorized, AuthDone done) {
    Enqueue([this, method = std::move(method), path = std::move(path), body = std::move(body), authorized,
             done = std::move(done)] {
        const auto reply = authorized ? Authorized(method, path, body) : transport_->Send(method, path, {}, body);
        AuthResult result = ReadAuthReply(reply);
        Post([done, result = std::move(result)] {
            if (done) done(result);
        });
    });
}

void CloudClient::LinkWithCredential(const AuthCredential& credential, AuthDone done) {
    AuthCall("POST", "/v1/auth/link", CredentialJson(credential).dump(), true, std::move(done));
}

void CloudClient::SignInWithCredential(const AuthCredential& credential, AuthDone done) {
    AuthCall("POST", "/v1/auth/signInWithCredential", CredentialJson(credential).dump(), false, std::move(done));
}

void CloudClient::Reauthenticate(const AuthCredential& credential, AuthDone done) {
    AuthCall("POST", "/v1/auth/reauthenticate", CredentialJson(credential).dump(), true, std::move(done));
}

void CloudClient::Unlink(const std::string& providerId, AuthDone done) {
    AuthCall("POST", "/v1/auth/unlink", nlohmann::json{{"providerId", providerId}}.dump(), true, std::move(done));
}

void CloudClient::ReloadAccount(AuthDone done) { AuthCall("GET", "/v1/auth/account", {}, true, std::move(done)); }

void CloudClient::UpdateDisplayName(const std::string& name, AuthDone done) {
    AuthCall("POST", "/v1/auth/profile", nlohmann::json{{"displayName", name}}.dump(), true, std::move(done));
}

void CloudClient::ForgetSession() {
    {
        std::lock_guard lock(sessionMutex_);
        account_.reset();
        refreshToken_.clear();
        idToken_.clear();
    }
    sessionFile_.Remove();
}

void CloudClient::DeleteAccount(AuthDone done) {
    Enqueue([this, done = std::move(done)] {
        const auto reply = Authorized("DELETE", "/v1/auth/account", {});
        AuthResult result = ReadAuthReply(reply);
        if (result.outcome == AuthOutcome::Done) ForgetSession();
        Post([done, result = std::move(result)] {
            if (done) done(result);
        });
    });
}

void CloudClient::SignOut() {
    Enqueue([this] {
        std::string refresh;
        {
            std::lock_guard lock(sessionMutex_);
            refresh = refreshToken_;
        }
        if (!refresh.empty()) {
            const auto reply = Authorized("POST", "/v1/auth/signOut", nlohmann::json{{"refreshToken", refresh}}.dump());
            if (!reply.Ok()) Log::Warning("The cloud service did not end the session: " + Describe(reply));
        }
        ForgetSession();
        Post([] {});
    });
}

void CloudClient::ProvidersForEmail(const std::string& email, ProvidersDone done) {
    Enqueue([this, email, done = std::move(done)] {
        // Query text travels percent-encoded, so an address can never add parameters.
        std::string encoded;
        for (unsigned char c : email) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                encoded += static_cast<char>(c);
            } else {
                static const char* hex = "0123456789ABCDEF";
                encoded += '%';
                encoded += hex[c >> 4];
                encoded += hex[c & 15];
            }
        }
        const auto reply = Authorized("GET", "/v1/auth/providers?email=" + encoded, {});
        std::optional<std::vector<std::string>> providers;
        std::string error;
        const auto json = TryParseJson(reply.body).value_or(nlohmann::json());
        if (reply.Ok() && json.is_object() && json.contains("providers") && json["providers"].is_array()) {
            providers.emplace();
            for (const auto& p : json["providers"])
                if (p.is_string()) providers->push_back(p.get<std::string>());
        } else {
            error = Describe(reply);
        }
        Post([done, providers = std::move(providers), error] {
            if (done) done(providers, error);
        });
    });
}

void CloudClient::RequestTestIdentity(const std::string& providerId, const std::string& email, const std::string& name,
                                      const std::string& nonceSha256, TestIdentityDone done) {
    nlohmann::json body = {{"email", email}, {"name", name}};
    if (!nonceSha256.empty()) body["nonce"] = nonceSha256;
    Enqueue([this, path = "/v1/test-identity/" + providerId + "/token", body = body.dump(), done = std::move(done)] {
        const auto reply = transport_->Send("POST", path, {}, body);
        std::optional<TestIdentityToken> token;
        std::string error;
        const auto json = TryParseJson(reply.body).value_or(nlohmann::json());
        if (reply.Ok() && json.is_object()) {
            TestIdentityToken t;
            t.providerId = json.value("providerId", std::string());
            t.userId = json.value("userId", std::string());
            t.email = json.value("email", std::string());
            t.token = json.contains("accessToken") ? json.value("accessToken", std::string())
                                                   : json.value("idToken", std::string());
            if (!t.token.empty()) token = std::move(t);
            else error = "the test identity service's answer holds no token";
        } else if (reply.status == 404) {
            error = "Test sign-in is not offered by this cloud service.";
        } else {
            error = Describe(reply);
        }
        Post([done, token = std::move(token), error] {
            if (done) done(token, error);
        });
    });
}

void CloudClient::Request(std::string method, std::string path, std::string body, bool authorized, RequestDone done) {
    Enqueue([this, method = std::move(method), path = std::move(path), body = std::move(body), authorized,
             done = std::move(done)] {
        TransportReply reply = authorized ? Authorized(method, path, body) : transport_->Send(method, path, {}, body);
        Post([done, reply = std::move(reply)] {
            if (done) done(reply);
        });
    });
}

}  // namespace plimsy

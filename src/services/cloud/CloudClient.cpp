#include "CloudClient.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "HttpTransport.h"
#include "InProcessTransport.h"
#include "platform/Log.h"
#include "state/UserStateDocument.h"

namespace plimsy {
namespace {

// What a refused or unanswered request tells the log: the status and the backend's error code
// and message (never a header or a body that could carry a token).
std::string Describe(const TransportReply& reply) {
    if (reply.status == 0) return reply.error.empty() ? "no answer from the cloud service" : reply.error;
    std::string text = "status " + std::to_string(reply.status);
    const auto json = nlohmann::json::parse(reply.body, nullptr, false);
    if (json.is_object()) {
        if (json.contains("error") && json["error"].is_string()) text += " " + json["error"].get<std::string>();
        if (json.contains("message") && json["message"].is_string()) text += ": " + json["message"].get<std::string>();
    }
    return text;
}

std::optional<CloudAccount> AccountFrom(const nlohmann::json& session) {
    if (!session.is_object() || !session.contains("uid") || !session["uid"].is_string()) return std::nullopt;
    CloudAccount account;
    account.userId = session["uid"].get<std::string>();
    if (session.contains("account") && session["account"].is_object()) {
        const auto& a = session["account"];
        account.displayName = a.value("displayName", std::string());
        account.creationTimestampMs = a.value("createdAt", int64_t{0});
        account.anonymous = a.value("anonymous", true);
    }
    return account;
}

constexpr auto kRenewBefore = std::chrono::seconds(60);

}  // namespace

CloudClient::CloudClient(std::shared_ptr<ICloudTransport> transport, IMainThreadDispatcher& mainThread,
                         std::string sessionPath)
    : transport_(std::move(transport)), mainThread_(mainThread), sessionFile_(std::move(sessionPath)) {
    if (auto stored = sessionFile_.Read(); stored && stored->backend == transport_->Name()) {
        account_ = stored->account;
        refreshToken_ = stored->refreshToken;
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

std::shared_ptr<CloudClient> CloudClient::Create(const CloudClientSettings& settings, IMainThreadDispatcher& mainThread) {
    std::shared_ptr<ICloudTransport> transport;
    if (settings.serverUrl.empty())
        transport = InProcessTransport::Open((std::filesystem::path(settings.userDir) / "cloud").string());
    else
        transport = std::make_shared<HttpTransport>(settings.serverUrl);
    return std::make_shared<CloudClient>(std::move(transport), mainThread,
                                         (std::filesystem::path(settings.userDir) / SessionFileName()).string());
}

std::optional<CloudAccount> CloudClient::CurrentAccount() const {
    std::lock_guard lock(sessionMutex_);
    return account_;
}

void CloudClient::Enqueue(std::function<void()> job) {
    ++pending_;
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
}

std::string CloudClient::IdToken(bool renew) {
    std::string refresh;
    {
        std::lock_guard lock(sessionMutex_);
        if (!renew && !idToken_.empty() && std::chrono::steady_clock::now() + kRenewBefore < idTokenDue_) return idToken_;
        refresh = refreshToken_;
    }
    if (refresh.empty()) return {};
    const auto reply = transport_->Send("POST", "/v1/auth/refresh", {}, nlohmann::json{{"refreshToken", refresh}}.dump());
    if (!reply.Ok()) {
        Log::Error("Could not renew the cloud session: " + Describe(reply));
        return {};
    }
    const auto json = nlohmann::json::parse(reply.body, nullptr, false);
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

void CloudClient::SignIn(SignInDone done) {
    Enqueue([this, done = std::move(done)] {
        const auto reply = transport_->Send("POST", "/v1/auth/signUp", {}, {});
        std::optional<CloudAccount> account;
        if (reply.Ok()) {
            const auto json = nlohmann::json::parse(reply.body, nullptr, false);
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
    Enqueue([this, path = "/v1/documents/" + collection + "/" + documentId + "/fields/" + field, done = std::move(done)] {
        const auto reply = Authorized("GET", path, {});
        std::optional<int64_t> value;
        std::string error;
        if (reply.Ok()) {
            const auto json = nlohmann::json::parse(reply.body, nullptr, false);
            if (json.is_object() && json.contains("value") && json["value"].is_number_integer())
                value = json["value"].get<int64_t>();
            else
                error = "the answer holds no integer";
        } else {
            error = Describe(reply);
        }
        Post([done, value, error] {
            if (done) done(value, error);
        });
    });
}

void CloudClient::ReadPackCounter(int packId, int levelCount, IntegerDone done) {
    ReadIntegerField("level_counters", "level_" + std::to_string(packId) + "_" + std::to_string(levelCount - 1), "count",
                     std::move(done));
}

}  // namespace plimsy

// The account and cloud document service over the game's backend. Every request runs on one
// worker thread, in the order it was asked for (so a later save never overtakes an earlier
// one), and its answer is posted to the main-thread queue, which is told from the request on
// that the answer is owed (so a virtual-time frame loop can wait for it). Two transports: the backend library
// in-process on a store in the player's folder (the default) or HTTP at a URL.
//
// Tokens: the ID token lives in memory only and is renewed from the refresh token when it is
// due or refused; the refresh token is kept in an owner-only device file so the account
// survives a restart. A stored account counts as signed in at once, also offline; requests
// then fail until the backend answers, and the player record catches up with the next write.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "CloudSessionFile.h"
#include "ICloudTransport.h"
#include "platform/MainThread.h"
#include "state/ICloudSync.h"

namespace plimsy {

struct CloudClientSettings {
    // The player's folder: the session file, and the in-process backend's store in "cloud/".
    std::string userDir;
    // Empty: the in-process backend. Otherwise the backend's base URL (--cloud URL).
    std::string serverUrl;
};

class CloudClient final : public ICloudSync {
public:
    CloudClient(std::shared_ptr<ICloudTransport> transport, IMainThreadDispatcher& mainThread, std::string sessionPath);
    // Finishes the requests already asked for, then stops the worker.
    ~CloudClient() override;
    CloudClient(const CloudClient&) = delete;
    CloudClient& operator=(const CloudClient&) = delete;

    // Throws std::runtime_error or std::invalid_argument when the transport cannot be set up.
    static std::shared_ptr<CloudClient> Create(const CloudClientSettings& settings, IMainThreadDispatcher& mainThread);
    static std::string SessionFileName() { return "cloud-session.json"; }

    bool IsAvailable() const override { return true; }
    std::optional<CloudAccount> CurrentAccount() const override;
    // A new anonymous account.
    void SignIn(SignInDone done) override;
    void WriteUserState(const std::string& userId, const UserState& state, WriteDone done) override;
    void ReadUserState(const std::string& userId, ReadDone done) override;
    void AppendReferral(const std::string& targetUserId, WriteDone done) override;
    void ReadIntegerField(const std::string& collection, const std::string& documentId, const std::string& field,
                          IntegerDone done) override;
    // The pack completion counter of level_counters/level_{packId}_{levelCount-1}.
    void ReadPackCounter(int packId, int levelCount, IntegerDone done);
    // Any other backend call, on the worker in order with the rest, answered on the main thread.
    // authorized: sent with the account's ID token (no answer, status 0, without an account).
    using RequestDone = std::function<void(const TransportReply&)>;
    void Request(std::string method, std::string path, std::string body, bool authorized, RequestDone done);

    void LinkWithCredential(const AuthCredential& credential, AuthDone done) override;
    void SignInWithCredential(const AuthCredential& credential, AuthDone done) override;
    void Reauthenticate(const AuthCredential& credential, AuthDone done) override;
    void Unlink(const std::string& providerId, AuthDone done) override;
    void ReloadAccount(AuthDone done) override;
    void DeleteAccount(AuthDone done) override;
    void UpdateDisplayName(const std::string& name, AuthDone done) override;
    void ProvidersForEmail(const std::string& email, ProvidersDone done) override;
    void SignOut() override;

    // The backend's test identity service: what a provider's test mode hands the game for the
    // identity (email, name). nonceSha256 only for Apple. Answers the token (ID token or
    // access token) and the provider's user id, or an error text.
    struct TestIdentityToken {
        std::string providerId;
        std::string userId;
        std::string email;
        std::string token;
    };
    using TestIdentityDone = std::function<void(std::optional<TestIdentityToken>, const std::string& error)>;
    void RequestTestIdentity(const std::string& providerId, const std::string& email, const std::string& name,
                             const std::string& nonceSha256, TestIdentityDone done);

    // Requests asked for whose answers have not been posted yet.
    size_t Pending() const { return pending_.load(); }

private:
    void Enqueue(std::function<void()> job);
    void Run();
    TransportReply Authorized(const std::string& method, const std::string& path, const std::string& body);
    std::string IdToken(bool renew);
    void Post(std::function<void()> answer);
    // Runs an authentication call on the worker; a session answer becomes the signed-in account.
    void AuthCall(std::string method, std::string path, std::string body, bool authorized, AuthDone done);
    AuthResult ReadAuthReply(const TransportReply& reply);
    void ForgetSession();
    // On the worker: the account of an unreadable session file, proven again by the refresh
    // token still legible in it; none (and the token forgotten) when there is none or it is refused.
    std::optional<CloudAccount> SignInWithSalvagedToken();

    std::shared_ptr<ICloudTransport> transport_;
    IMainThreadDispatcher& mainThread_;
    CloudSessionFile sessionFile_;

    mutable std::mutex sessionMutex_;
    std::optional<CloudAccount> account_;
    std::string refreshToken_;
    // Read from an unreadable session file at start; used by the first sign-in only.
    std::string salvagedRefreshToken_;
    std::string idToken_;
    std::chrono::steady_clock::time_point idTokenDue_{};

    std::mutex queueMutex_;
    std::condition_variable queueReady_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::atomic<size_t> pending_{0};
    std::thread worker_;
};

}  // namespace plimsy

// The push messaging service in its test mode: the device gets a registration token at once
// (kept in the player's folder, so it stays the same across starts, as a real token does), and
// messages come from the game's own tests or from JSON files dropped into the folder's
// "push-inbox" (one message per file, {"from", "messageId", "title", "body", "data"}), which
// PollInbox delivers and removes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/MainThread.h"
#include "platform/PushMessaging.h"

namespace plimsy {

class TestPushMessaging final : public IPushMessaging {
public:
    // userDir empty: the token lives in memory only.
    TestPushMessaging(std::string userDir, IMainThreadDispatcher* mainThread = nullptr);

    Connection SubscribeTokenReceived(std::function<void(const std::string& token)> listener) override;
    Connection SubscribeMessageReceived(std::function<void(const PushMessage& message)> listener) override;

    const std::string& Token() const { return token_; }
    // Hands a message to the listeners (posted to the main thread when there is a dispatcher).
    void Deliver(const PushMessage& message);
    // Delivers the inbox files in name order; returns how many were delivered. A file that is
    // not a message is moved aside with the suffix ".bad" so it is not read again.
    int PollInbox();

    static constexpr const char* kTokenFile = "push-token";
    static constexpr const char* kInboxFolder = "push-inbox";

private:
    std::string LoadOrMakeToken();

    std::string userDir_;
    IMainThreadDispatcher* mainThread_;
    std::string token_;
    Signal<const std::string&> tokenReceived_;
    // Shared with deliveries still queued, which find it gone once the service is.
    std::shared_ptr<Signal<const PushMessage&>> messageReceived_ = std::make_shared<Signal<const PushMessage&>>();
};

}  // namespace plimsy

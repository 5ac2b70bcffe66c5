// The push messaging service: the device's registration token (renewed by the service when it
// pleases) and the messages the operators send to it. Both notifications are raised on the main
// thread. Game code reaches the installed service through PushMessaging::Get(); with none
// installed there is nothing to subscribe to.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/Signal.h"

#include "platform/Session.h"

namespace plimsy {

struct PushMessage {
    std::string from;
    std::string messageId;
    std::string title;
    std::string body;
    std::map<std::string, std::string> data;
};

class IPushMessaging {
public:
    virtual ~IPushMessaging() = default;
    // A listener that connects after the token was issued hears the current token when it
    // connects, as the real services hand it to a late subscriber.
    virtual Connection SubscribeTokenReceived(std::function<void(const std::string& token)> listener) = 0;
    virtual Connection SubscribeMessageReceived(std::function<void(const PushMessage& message)> listener) = 0;
};

class PushMessaging {
public:
    static std::shared_ptr<IPushMessaging> Get() { return InstalledIn<IPushMessaging>(); }
    // Returns the previous service; nullptr removes it.
    static std::shared_ptr<IPushMessaging> Install(std::shared_ptr<IPushMessaging> service) {
        return GameSession::Current().Get<InstalledService<IPushMessaging>>().Exchange(std::move(service));
    }
};

}  // namespace plimsy

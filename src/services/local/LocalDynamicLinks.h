// The dynamic link service without a link shortener: the "short" link is the deep link itself,
// which opens the game directly (plimsy --open-link URL). Links the game is opened with are
// handed over through Receive.
#pragma once

#include <optional>
#include <string>

#include "platform/DynamicLinks.h"
#include "platform/MainThread.h"

namespace plimsy {

class LocalDynamicLinks final : public IDynamicLinks {
public:
    // Answers are posted through mainThread; without one they come before GetShortLink returns.
    explicit LocalDynamicLinks(IMainThreadDispatcher* mainThread = nullptr) : mainThread_(mainThread) {}

    void GetShortLink(const DynamicLinkComponents& components, ShortLinkDone done) override;
    Connection SubscribeDynamicLink(std::function<void(const std::string& url)> listener) override;

    // A link the game was opened with (main thread). Held for the first listener when nobody
    // listens yet.
    void Receive(const std::string& url);

private:
    IMainThreadDispatcher* mainThread_;
    Signal<const std::string&> received_;
    std::optional<std::string> pending_;
};

}  // namespace plimsy

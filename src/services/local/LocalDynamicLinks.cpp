#include "LocalDynamicLinks.h"

namespace plimsy {

void LocalDynamicLinks::GetShortLink(const DynamicLinkComponents& components, ShortLinkDone done) {
    ShortLinkResult result;
    if (components.link.empty()) {
        result.error = "no deep link to shorten";
    } else {
        result.outcome = ShortLinkOutcome::Created;
        result.url = components.link;
    }
    if (!done) return;
    if (mainThread_) mainThread_->Post([done, result] { done(result); });
    else done(result);
}

Connection LocalDynamicLinks::SubscribeDynamicLink(std::function<void(const std::string& url)> listener) {
    Connection connection = received_.Connect(listener);
    if (pending_) {
        const std::string url = std::move(*pending_);
        pending_.reset();
        listener(url);
    }
    return connection;
}

void LocalDynamicLinks::Receive(const std::string& url) {
    if (received_.ListenerCount() == 0) {
        pending_ = url;
        return;
    }
    received_.Invoke(url);
}

}  // namespace plimsy

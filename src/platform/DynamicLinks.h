// The dynamic link service: makes a short link that opens the game (or its store page) at a
// deep link, and hands the game the deep link it was opened with. Answers and incoming links
// arrive on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Signal.h"

#include "platform/Session.h"

namespace plimsy {

struct DynamicLinkComponents {
    std::string link;  // the deep link the short link resolves to
    std::string domainUriPrefix;
    std::string iosBundleId;
    std::string iosAppStoreId;
    std::string androidPackageName;
    std::string socialTitle;
    std::string socialDescription;
    std::string socialImageUrl;
    // The unguessable long path rather than the shortest one.
    bool unguessablePath = true;
};

enum class ShortLinkOutcome { Created, Cancelled, Failed };

struct ShortLinkResult {
    ShortLinkOutcome outcome = ShortLinkOutcome::Failed;
    std::string url;    // Created: the short link
    std::string error;  // Failed: why
};

class IDynamicLinks {
public:
    using ShortLinkDone = std::function<void(const ShortLinkResult&)>;

    virtual ~IDynamicLinks() = default;
    virtual void GetShortLink(const DynamicLinkComponents& components, ShortLinkDone done) = 0;
    // The deep link of every link the game is opened with. A link that arrived before anyone
    // listened is handed to the first listener.
    virtual Connection SubscribeDynamicLink(std::function<void(const std::string& url)> listener) = 0;
};

class DynamicLinks {
public:
    static std::shared_ptr<IDynamicLinks> Get() { return InstalledIn<IDynamicLinks>(); }
    // Returns the previous service; nullptr removes it.
    static std::shared_ptr<IDynamicLinks> Install(std::shared_ptr<IDynamicLinks> service) {
        return GameSession::Current().Get<InstalledService<IDynamicLinks>>().Exchange(std::move(service));
    }
};

}  // namespace plimsy

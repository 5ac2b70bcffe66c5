// The system share sheet: hands a subject, a title and a text to whatever app the player picks.
#pragma once

#include <memory>
#include <string>

#include "platform/Session.h"

namespace plimsy {

struct ShareContent {
    std::string subject;
    std::string title;
    std::string text;
};

class IShareSheet {
public:
    virtual ~IShareSheet() = default;
    virtual void Share(const ShareContent& content) = 0;
};

class ShareSheet {
public:
    static std::shared_ptr<IShareSheet> Get() { return InstalledIn<IShareSheet>(); }
    static std::shared_ptr<IShareSheet> Install(std::shared_ptr<IShareSheet> service) {
        return GameSession::Current().Get<InstalledService<IShareSheet>>().Exchange(std::move(service));
    }
};

}  // namespace plimsy

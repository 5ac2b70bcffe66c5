// The system share sheet: hands a subject, a title and a text to whatever app the player picks.
#pragma once

#include <memory>
#include <mutex>
#include <string>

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
    static std::shared_ptr<IShareSheet> Get() {
        std::lock_guard lock(Slot().mutex);
        return Slot().service;
    }
    static std::shared_ptr<IShareSheet> Install(std::shared_ptr<IShareSheet> service) {
        std::lock_guard lock(Slot().mutex);
        std::swap(Slot().service, service);
        return service;
    }

private:
    struct ServiceSlot {
        std::mutex mutex;
        std::shared_ptr<IShareSheet> service;
    };
    static ServiceSlot& Slot() {
        static ServiceSlot slot;
        return slot;
    }
};

}  // namespace plimsy

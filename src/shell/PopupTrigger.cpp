#include "shell/PopupTrigger.h"

#include <map>
#include <mutex>

#include "platform/Session.h"

namespace plimsy {
namespace {

// Both registries belong to the game session: a test's session starts with none registered,
// and a template registered by one game never leaks into the next.
struct PopupRegistries {
    std::mutex mutex;
    std::map<std::string, Template, std::less<>> templates;
    std::map<std::string, PopupTriggerKinds::Factory, std::less<>> kinds;
};
PopupRegistries& Registries() { return GameSession::Current().Get<PopupRegistries>(); }

}  // namespace

void PopupTemplates::Register(std::string name, Template tmpl) {
    PopupRegistries& r = Registries();
    std::lock_guard lock(r.mutex);
    r.templates[std::move(name)] = std::move(tmpl);
}

const Template* PopupTemplates::Find(std::string_view name) {
    PopupRegistries& r = Registries();
    std::lock_guard lock(r.mutex);
    auto it = r.templates.find(name);
    return it == r.templates.end() ? nullptr : &it->second;
}

void PopupTriggerKinds::Register(std::string kind, Factory factory) {
    PopupRegistries& r = Registries();
    std::lock_guard lock(r.mutex);
    r.kinds[std::move(kind)] = std::move(factory);
}

PopupTriggerPtr PopupTriggerKinds::Create(std::string_view kind, const std::string& name) {
    Factory factory;
    {
        PopupRegistries& r = Registries();
        std::lock_guard lock(r.mutex);
        if (kind == "PopupTrigger") return std::make_shared<PopupTrigger>(name);
        auto it = r.kinds.find(kind);
        if (it == r.kinds.end()) return nullptr;
        factory = it->second;
    }
    return factory(name);
}

}  // namespace plimsy

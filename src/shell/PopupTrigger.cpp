#include "shell/PopupTrigger.h"

#include <map>
#include <mutex>

namespace plimsy {
namespace {

std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, Template, std::less<>>& Templates() {
    static std::map<std::string, Template, std::less<>> t;
    return t;
}
std::map<std::string, PopupTriggerKinds::Factory, std::less<>>& Kinds() {
    static std::map<std::string, PopupTriggerKinds::Factory, std::less<>> k;
    return k;
}

}  // namespace

void PopupTemplates::Register(std::string name, Template tmpl) {
    std::lock_guard lock(RegistryMutex());
    Templates()[std::move(name)] = std::move(tmpl);
}

const Template* PopupTemplates::Find(std::string_view name) {
    std::lock_guard lock(RegistryMutex());
    auto it = Templates().find(name);
    return it == Templates().end() ? nullptr : &it->second;
}

void PopupTemplates::ClearForTests() {
    std::lock_guard lock(RegistryMutex());
    Templates().clear();
}

void PopupTriggerKinds::Register(std::string kind, Factory factory) {
    std::lock_guard lock(RegistryMutex());
    Kinds()[std::move(kind)] = std::move(factory);
}

PopupTriggerPtr PopupTriggerKinds::Create(std::string_view kind, const std::string& name) {
    Factory factory;
    {
        std::lock_guard lock(RegistryMutex());
        if (kind == "PopupTrigger") return std::make_shared<PopupTrigger>(name);
        auto it = Kinds().find(kind);
        if (it == Kinds().end()) return nullptr;
        factory = it->second;
    }
    return factory(name);
}

void PopupTriggerKinds::ClearForTests() {
    std::lock_guard lock(RegistryMutex());
    Kinds().clear();
}

}  // namespace plimsy

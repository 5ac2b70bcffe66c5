#include "shell/PopupCatalogue.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace plimsy {

std::optional<std::string> PopupCatalogue::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot be read";
    std::ostringstream text;
    text << in.rdbuf();
    if (auto error = LoadJson(text.str())) return path + ": " + *error;
    return std::nullopt;
}

std::optional<std::string> PopupCatalogue::LoadJson(std::string_view text) {
    using nlohmann::json;
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::string("not a JSON object");
    const json& list = doc.value("triggers", json::array());
    const json& scenes = doc.value("scenes", json::object());
    if (!list.is_array()) return std::string("\"triggers\" is not a list");
    if (!scenes.is_object()) return std::string("\"scenes\" is not an object");

    std::map<std::string, PopupTriggerPtr, std::less<>> triggers;
    std::vector<std::string> skipped;
    for (const json& t : list) {
        if (!t.is_object() || !t.contains("name") || !t["name"].is_string())
            return std::string("a trigger without a \"name\"");
        const std::string name = t["name"];
        const std::string kind = t.value("kind", std::string("PopupTrigger"));
        PopupTriggerPtr trigger = PopupTriggerKinds::Create(kind, name);
        if (!trigger) {
            skipped.push_back(name + " (" + kind + ")");
            continue;
        }
        auto flag = [&](const char* key, bool& field) {
            if (t.contains(key) && t[key].is_boolean()) field = t[key].get<bool>();
        };
        trigger->popupTemplate = t.value("popupTemplate", std::string());
        flag("useShadeBlocker", trigger->useShadeBlocker);
        flag("closeWithShade", trigger->closeWithShade);
        flag("closeWithAndroidBack", trigger->closeWithAndroidBack);
        flag("fullScreen", trigger->fullScreen);
        flag("useOverlayCamera", trigger->useOverlayCamera);
        triggers[name] = std::move(trigger);
    }
    std::map<std::string, std::vector<std::string>, std::less<>> sceneLists;
    for (const auto& [scene, names] : scenes.items()) {
        if (!names.is_array()) return "scene \"" + scene + "\" does not list trigger names";
        for (const json& n : names)
            if (n.is_string()) sceneLists[scene].push_back(n.get<std::string>());
    }
    for (const std::string& s : skipped) Log::Info("Popup trigger of an unregistered kind left out: " + s);
    for (auto& [name, trigger] : triggers) triggers_[name] = trigger;
    for (auto& [scene, names] : sceneLists) scenes_[scene] = names;
    skipped_ = std::move(skipped);
    return std::nullopt;
}

void PopupCatalogue::Add(PopupTriggerPtr trigger) {
    if (trigger) triggers_[trigger->Name()] = std::move(trigger);
}

PopupTriggerPtr PopupCatalogue::Find(std::string_view name) const {
    auto it = triggers_.find(name);
    return it == triggers_.end() ? nullptr : it->second;
}

std::vector<PopupTriggerPtr> PopupCatalogue::AutomaticTriggers(std::string_view scene) const {
    std::vector<PopupTriggerPtr> out;
    auto it = scenes_.find(scene);
    if (it == scenes_.end()) return out;
    for (const std::string& name : it->second)
        if (PopupTriggerPtr t = Find(name)) out.push_back(t);
    return out;
}

}  // namespace plimsy

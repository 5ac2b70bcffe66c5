#include "shell/PopupCatalogue.h"

#include "platform/JsonReader.h"
#include "platform/Log.h"

namespace plimsy {

std::optional<std::string> PopupCatalogue::LoadFile(const std::string& path) {
    std::string text;
    try {
        text = ReadJsonFileText(path);
    } catch (const JsonError&) {
        return path + ": cannot be read";
    }
    if (auto error = LoadJson(text)) return path + ": " + *error;
    return std::nullopt;
}

std::optional<std::string> PopupCatalogue::LoadJson(std::string_view text) {
    std::map<std::string, PopupTriggerPtr, std::less<>> triggers;
    std::map<std::string, std::vector<std::string>, std::less<>> sceneLists;
    std::vector<std::string> skipped;
    try {
        const Json doc = ParseJson(text);
        const JsonReader root(doc);
        root.ExpectObject();
        root.ForEach("triggers", [&](const JsonReader& t) {
            t.ExpectObject();
            const std::string name = t.RequireString("name");
            const std::string kind = t.String("kind", "PopupTrigger");
            PopupTriggerPtr trigger = PopupTriggerKinds::Create(kind, name);
            if (!trigger) {
                skipped.push_back(name + " (" + kind + ")");
                return;
            }
            trigger->popupTemplate = t.String("popupTemplate");
            trigger->useShadeBlocker = t.Bool("useShadeBlocker", trigger->useShadeBlocker);
            trigger->closeWithShade = t.Bool("closeWithShade", trigger->closeWithShade);
            trigger->closeWithAndroidBack = t.Bool("closeWithAndroidBack", trigger->closeWithAndroidBack);
            trigger->fullScreen = t.Bool("fullScreen", trigger->fullScreen);
            trigger->useOverlayCamera = t.Bool("useOverlayCamera", trigger->useOverlayCamera);
            triggers[name] = std::move(trigger);
        });
        root.ForEachMember("scenes", [&](const std::string& scene, const JsonReader& names) {
            auto& list = sceneLists[scene];
            names.Elements([&](const JsonReader& n) { list.push_back(n.AsString()); });
        });
    } catch (const JsonError& e) {
        return std::string(e.what());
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

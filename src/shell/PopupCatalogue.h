// The popup triggers of the game and each scene's automatic triggers, in the order they are
// tried at scene start, read from data/ui/popup_triggers.json:
//
//   { "triggers": [ { "name": "GDPRTrigger", "kind": "PopupTrigger", "popupTemplate": "GDPRPopup",
//                     "useShadeBlocker": true, "closeWithShade": false, ... } ],
//     "scenes": { "MainScene": ["ForceUpgradeTrigger", "RateUsTrigger"] } }
//
// Options left out keep their defaults. A trigger of a kind no linked library registered is
// left out (its condition is unknown, so it must never fire); a scene naming a trigger that is
// not there skips it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/PopupTrigger.h"

namespace plimsy {

class PopupCatalogue {
public:
    // Returns an error text (and keeps what was loaded before) when the file is unusable.
    std::optional<std::string> LoadFile(const std::string& path);
    std::optional<std::string> LoadJson(std::string_view text);

    // Adds or replaces a trigger (code-made triggers, tests).
    void Add(PopupTriggerPtr trigger);
    PopupTriggerPtr Find(std::string_view name) const;
    // The scene's automatic triggers that exist, in order.
    std::vector<PopupTriggerPtr> AutomaticTriggers(std::string_view scene) const;
    // Kinds the data named that nobody registered; reported once at load.
    const std::vector<std::string>& SkippedTriggers() const { return skipped_; }

private:
    std::map<std::string, PopupTriggerPtr, std::less<>> triggers_;
    std::map<std::string, std::vector<std::string>, std::less<>> scenes_;
    std::vector<std::string> skipped_;
};

}  // namespace plimsy

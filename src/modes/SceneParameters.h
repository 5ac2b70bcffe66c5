// The values one scene hands to the next (mode, previous scene, the picture of the last frame,
// the daily day, the event tier). The shell puts them on the surviving scene object named
// "SceneParameters"; readers only act on values meant for the game scene's name.
#pragma once

#include <any>
#include <map>
#include <string>
#include <string_view>

#include "Scenes.h"

namespace plimsy {

class SceneParameters {
public:
    using Parameters = std::map<std::string, std::any, std::less<>>;

    // The scene object's name.
    static constexpr std::string_view ObjectName = "SceneParameters";

    // Keys of Parameters and their value types.
    static constexpr std::string_view GameModeKey = "gameModeType";        // GameModeType
    static constexpr std::string_view PreviousSceneKey = "previousScene";  // Scenes
    static constexpr std::string_view ShowBlackFade = "showBlackFade";     // bool
    static constexpr std::string_view ImageTexture = "image";              // the shell's picture handle
    static constexpr std::string_view DailyDate = "dateDaily";             // DateTime
    static constexpr std::string_view EventIndex = "eventIndex";           // int32_t

    std::string SceneName;
    Parameters parameters;

    // The value under key, or T's default (0, false, the minimum date-time) when the key is
    // missing or holds another type.
    template <class T>
    T GetValue(std::string_view key) const {
        return GetValue<T>(parameters, key);
    }
    template <class T>
    static T GetValue(const Parameters& from, std::string_view key) {
        auto it = from.find(key);
        if (it == from.end()) return T{};
        if (const T* value = std::any_cast<T>(&it->second)) return *value;
        return T{};
    }
    bool IsForGameScene() const { return SceneName == SceneUtils::GameScene; }
};

}  // namespace plimsy

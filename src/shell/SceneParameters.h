// The values one scene hands to the next: a component on an object named "SceneParameters"
// that the leaving scene creates just before it lets the next scene activate. The object lives
// through that one scene change; the reader that consumes the values destroys it, and a
// carrier nobody consumed goes at the following scene change, so a stale hand-off is never
// read by a later scene. Typed reads answer the type's default (0, false, the minimum
// date-time, no picture) for a missing key.
//
// Header-only, so that every screen that switches scenes can use it without linking the shell.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "LevelGeneration/Types.h"
#include "platform/DateTime.h"
#include "platform/Picture.h"
#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Runtime.h"
#include "runtime/SceneManager.h"
#include "shell/Scenes.h"

namespace plimsy {

class SceneParameters : public Component {
public:
    using Map = std::map<std::string, std::any, std::less<>>;
    using PicturePtr = std::shared_ptr<const Picture>;

    static constexpr std::string_view kObjectName = "SceneParameters";
    static constexpr std::string_view kGameModeKey = "gameModeType";       // GameModeType
    static constexpr std::string_view kPreviousSceneKey = "previousScene";  // Scenes
    static constexpr std::string_view kShowBlackFadeKey = "showBlackFade";  // bool
    static constexpr std::string_view kImageKey = "image";                  // PicturePtr
    static constexpr std::string_view kDailyDateKey = "dateDaily";          // DateTime
    static constexpr std::string_view kEventIndexKey = "eventIndex";        // int32_t

    SceneParameters() { SetWantsUpdate(false); }

    std::string SceneName;
    Map Parameters;

    void Setup(std::string sceneName, Map parameters) {
        SceneName = std::move(sceneName);
        Parameters = std::move(parameters);
    }

    bool Has(std::string_view key) const { return Parameters.find(key) != Parameters.end(); }

    // The value under key, or T's default when it is missing or of another kind. Whole
    // numbers and the scene and mode enumerations read as one another.
    template <class T>
    T GetValue(std::string_view key) const {
        auto it = Parameters.find(key);
        if (it == Parameters.end()) return Default<T>();
        const std::any& v = it->second;
        if (const T* exact = std::any_cast<T>(&v)) return *exact;
        if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
            if (auto n = AsWhole(v)) return static_cast<T>(*n);
        }
        return Default<T>();
    }

    GameModeType GameModeKey() const { return GetValue<GameModeType>(kGameModeKey); }
    // The game scene when absent.
    Scenes PreviousSceneKey() const {
        return Has(kPreviousSceneKey) ? GetValue<Scenes>(kPreviousSceneKey) : Scenes::GameScene;
    }
    bool ShowBlackFade() const { return GetValue<bool>(kShowBlackFadeKey); }
    PicturePtr ImageTexture() const { return GetValue<PicturePtr>(kImageKey); }
    DateTime DailyDate() const { return GetValue<DateTime>(kDailyDateKey); }
    int32_t EventIndex() const { return GetValue<int32_t>(kEventIndexKey); }

    // The carrier waiting in the loaded scenes, or null.
    static SceneParameters* Find(Runtime& runtime) {
        SceneParameters* found = nullptr;
        runtime.ForEachObject([&](GameObject& o) {
            if (o.Name() == kObjectName && !o.IsPendingDestroy()) found = o.GetComponent<SceneParameters>();
            return found != nullptr;
        });
        return found;
    }

    // Makes a new carrier (replacing one still waiting) that survives the coming scene change.
    static SceneParameters& Create(Runtime& runtime, std::string sceneName, Map parameters) {
        if (SceneParameters* old = Find(runtime)) old->Consume();
        GameObject* holder = runtime.CreateObject(std::string(kObjectName));
        runtime.DontDestroyOnLoad(holder);
        auto* carrier = holder->AddComponent<SceneParameters>();
        carrier->Setup(std::move(sceneName), std::move(parameters));
        return *carrier;
    }

    // The scene switch: hands the values over and lets the held-back load activate.
    // SceneName is "GameScene" for every writer but the map's play button.
    static SceneParameters& HandOff(Runtime& runtime, SceneLoadOperation& load, Map parameters,
                                    std::string sceneName = std::string(SceneUtils::GameScene)) {
        SceneParameters& carrier = Create(runtime, std::move(sceneName), std::move(parameters));
        load.SetAllowSceneActivation(true);
        return carrier;
    }

    // The reader is done with the values.
    void Consume() {
        if (Owner().IsPendingDestroy()) return;
        Owner().SetName(std::string(kObjectName) + " (read)");
        GetRuntime().Destroy(&Owner());
    }

protected:
    void Awake() override {
        sceneChanges_ = GetRuntime().Scenes().OnActiveSceneChanged.Connect(
            [this](const std::string&, const std::string&) {
                if (++changesSeen_ >= 2) Consume();
            });
    }

private:
    template <class T>
    static T Default() {
        if constexpr (std::is_same_v<T, Scenes>) return Scenes::SplashScene;
        else return T{};
    }
    static std::optional<int64_t> AsWhole(const std::any& v) {
        if (auto* i = std::any_cast<int32_t>(&v)) return *i;
        if (auto* l = std::any_cast<int64_t>(&v)) return *l;
        if (auto* m = std::any_cast<GameModeType>(&v)) return static_cast<int64_t>(*m);
        if (auto* s = std::any_cast<Scenes>(&v)) return static_cast<int64_t>(*s);
        return std::nullopt;
    }

    ScopedConnection sceneChanges_;
    int changesSeen_ = 0;
};

}  // namespace plimsy

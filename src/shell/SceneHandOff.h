// The carrier of the values one scene hands to the next: a component on an object named
// "SceneParameters" that the leaving scene creates just before it lets the next scene
// activate. The object lives through that one scene change; the reader that consumes the
// values destroys it, and a carrier nobody consumed goes at the following scene change, so a
// stale hand-off is never read by a later scene. The values themselves are the game modes'
// SceneParameters; typed reads answer the type's default for a missing key.
//
// Header-only, so that every screen that switches scenes can use it without linking the shell.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "LevelGeneration/Types.h"
#include "modes/SceneParameters.h"
#include "modes/Scenes.h"
#include "platform/DateTime.h"
#include "platform/Picture.h"
#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Runtime.h"
#include "runtime/SceneManager.h"

namespace plimsy {

class SceneHandOff : public Component {
public:
    using PicturePtr = std::shared_ptr<const Picture>;  // the value under "image"

    SceneHandOff() { SetWantsUpdate(false); }

    SceneParameters values;

    bool Has(std::string_view key) const { return values.parameters.find(key) != values.parameters.end(); }
    template <class T>
    T GetValue(std::string_view key) const {
        return values.GetValue<T>(key);
    }

    GameModeType GameModeValue() const { return GetValue<GameModeType>(SceneParameters::GameModeKey); }
    // The game scene when absent.
    Scenes PreviousSceneValue() const {
        return Has(SceneParameters::PreviousSceneKey) ? GetValue<Scenes>(SceneParameters::PreviousSceneKey)
                                                      : Scenes::GameScene;
    }
    bool ShowBlackFadeValue() const { return GetValue<bool>(SceneParameters::ShowBlackFade); }
    PicturePtr ImageValue() const { return GetValue<PicturePtr>(SceneParameters::ImageTexture); }
    DateTime DailyDateValue() const { return GetValue<DateTime>(SceneParameters::DailyDate); }
    int32_t EventIndexValue() const { return GetValue<int32_t>(SceneParameters::EventIndex); }

    // The carrier waiting in the loaded scenes, or null.
    static SceneHandOff* Find(Runtime& runtime) {
        SceneHandOff* found = nullptr;
        runtime.ForEachObject([&](GameObject& o) {
            if (o.Name() == SceneParameters::ObjectName && !o.IsPendingDestroy())
                found = o.GetComponent<SceneHandOff>();
            return found != nullptr;
        });
        return found;
    }

    // Takes the waiting values and destroys the carrier (the reader's part).
    static std::optional<SceneParameters> Take(Runtime& runtime) {
        SceneHandOff* carrier = Find(runtime);
        if (!carrier) return std::nullopt;
        SceneParameters v = carrier->values;
        carrier->Consume();
        return v;
    }

    // Makes a new carrier (replacing one still waiting) that survives the coming scene change.
    static SceneHandOff& Create(Runtime& runtime, SceneParameters values) {
        if (SceneHandOff* old = Find(runtime)) old->Consume();
        GameObject* holder = runtime.CreateObject(std::string(SceneParameters::ObjectName));
        runtime.DontDestroyOnLoad(holder);
        auto* carrier = holder->AddComponent<SceneHandOff>();
        carrier->values = std::move(values);
        return *carrier;
    }

    // The scene switch: hands the values over and lets the held-back load activate. The values
    // are meant for "GameScene" for every writer but the map's play button.
    static SceneHandOff& HandOff(Runtime& runtime, SceneLoadOperation& load, SceneParameters::Parameters parameters,
                                 std::string sceneName = std::string(SceneUtils::GameScene)) {
        SceneParameters values;
        values.SceneName = std::move(sceneName);
        values.parameters = std::move(parameters);
        SceneHandOff& carrier = Create(runtime, std::move(values));
        load.SetAllowSceneActivation(true);
        return carrier;
    }

    // The reader is done with the values.
    void Consume() {
        if (Owner().IsPendingDestroy()) return;
        Owner().SetName(std::string(SceneParameters::ObjectName) + " (read)");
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
    ScopedConnection sceneChanges_;
    int changesSeen_ = 0;
};

}  // namespace plimsy

// Scenes by name. A scene is a registered builder; loading runs the builder into a new,
// not-yet-live scene (at once, or spread over frames when the builder is a routine) and then
// activates it when allowed: in Single mode every other loaded scene is unloaded first, except
// the survivors' scene. Loads advance at the end of a frame, in the order they were started.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Signal.h"
#include "runtime/Scene.h"

namespace plimsy {

class Runtime;
class Task;

enum class LoadSceneMode { Single, Additive };

namespace detail {
struct SceneLoadState;
}

// The caller's view of a load in progress.
class SceneLoadOperation {
public:
    SceneLoadOperation() = default;
    const std::string& SceneName() const;
    // 0..0.9 while building, 0.9 when built and held back, 1 when activated.
    float Progress() const;
    bool IsDone() const;
    // The scene name was not registered; the operation is done and nothing changed.
    bool Failed() const;
    bool AllowSceneActivation() const;
    void SetAllowSceneActivation(bool allow);
    bool Valid() const { return state_ != nullptr; }

private:
    friend class SceneManager;
    explicit SceneLoadOperation(std::shared_ptr<detail::SceneLoadState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::SceneLoadState> state_;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    using AsyncBuilder = std::function<Task(Scene&)>;

    explicit SceneManager(Runtime& runtime);
    ~SceneManager();

    void RegisterScene(std::string name, Builder builder);
    void RegisterSceneAsync(std::string name, AsyncBuilder builder);
    bool IsRegistered(std::string_view name) const;

    SceneLoadOperation LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // The same, activating as soon as it is built.
    SceneLoadOperation LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads a live scene (not the survivors' scene) at the end of the frame.
    void UnloadScene(std::string_view name);

    Scene& ActiveScene() const { return *active_; }
    const std::string& ActiveSceneName() const { return active_->Name(); }
    Scene* GetSceneByName(std::string_view name) const;  // live scenes only
    Scene& PersistentScene() const { return *persistent_; }
    // Live scenes in load order, the survivors' scene last.
    std::vector<Scene*> LoadedScenes() const;

    Signal<Scene&> OnSceneLoaded;
    Signal<const std::string&> OnSceneUnloaded;
    Signal<const std::string&, const std::string&> OnActiveSceneChanged;  // (previous, next)

private:
    friend class Runtime;
    void Process();  // end of frame
    void Activate(detail::SceneLoadState& load);
    void UnloadNow(Scene* scene);
    void Teardown();

    struct Registration {
        Builder builder;
        AsyncBuilder asyncBuilder;
    };
    Runtime& runtime_;
    std::unordered_map<std::string, Registration> builders_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // live and loading
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::vector<std::shared_ptr<detail::SceneLoadState>> loads_;
    std::vector<std::string> unloadRequests_;
};

}  // namespace plimsy

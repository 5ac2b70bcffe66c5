// The game runtime: owns the scenes and every runtime service, and runs one frame at a time:
//   1. drain the main-thread queue (answers posted by asynchronous services)
//   2. input: poll the backend, map positions to world units, refresh the input state
//   3. time: step the clocks (scaled, unscaled, frame count, and a date clock set to game time)
//   4. update: route pointer events to the UI, run pending Starts, then every Update
//   5. coroutines   6. tweens
//   7. render, only on every n-th frame (render interval 1 or 3), then present
//   8. end of frame: destroy what was destroyed this frame, then advance scene loads
// Nothing here is global: a test builds a fresh Runtime over the headless backend.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Backend.h"
#include "platform/Picture.h"
#include "runtime/GameObject.h"
#include "runtime/MainThreadQueue.h"
#include "runtime/Time.h"

namespace plimsy {

class Scene;
class SceneManager;
class CoroutineScheduler;
class TweenManager;
class Input;
class EventSystem;
class Camera;
class RenderPipeline;
class AudioSystem;
class Application;

struct RuntimeOptions {
    float designWidth = 750;    // world units across the portrait design
    float designHeight = 1334;  // world units down it
    bool letterbox = true;      // keep the design aspect in any window, with bars
    std::string version = "0.0.0";
    std::string appFolderName = "plimsy";
    // Environment lookup for the data folders; the process environment when empty.
    std::function<const char*(const char*)> getEnv;
};

class Runtime {
public:
    explicit Runtime(IBackend& backend, RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Runs one frame; realDeltaSeconds is the wall (or virtual) time since the previous frame.
    void Frame(double realDeltaSeconds);

    // A new root object of the active scene, or a child of `parent`.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject* Instantiate(const Template& tmpl, GameObject* parent = nullptr);
    GameObject* Instantiate(const Template& tmpl, Scene& scene, GameObject* parent = nullptr);
    // Deferred to the end of the frame; the object stops updating at once.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Moves the object's root into the scene that survives scene loads.
    void DontDestroyOnLoad(GameObject* object);
    // Across all loaded scenes (survivors included): by name at any depth, or a path from a root.
    GameObject* Find(std::string_view nameOrPath) const;
    // Visits objects of the loaded scenes depth first; return true from visit to stop.
    void ForEachObject(const std::function<bool(GameObject&)>& visit, bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachObject([&](GameObject& o) { return (found = o.GetComponent<T>()) != nullptr; }, includeInactive);
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachObject(
            [&](GameObject& o) {
                for (T* t : o.GetComponents<T>()) out.push_back(t);
                return false;
            },
            includeInactive);
        return out;
    }

    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    MainThreadQueue& MainThread() { return mainThread_; }
    SceneManager& Scenes() { return *scenes_; }
    const SceneManager& Scenes() const { return *scenes_; }
    CoroutineScheduler& Coroutines() { return *coroutines_; }
    TweenManager& Tweens() { return *tweens_; }
    Input& GetInput() { return *input_; }
    EventSystem& Events() { return *events_; }
    Camera& MainCamera() { return *camera_; }
    RenderPipeline& Renderer() { return *renderer_; }
    AudioSystem& Audio() { return *audio_; }
    Application& App() { return *app_; }
    IBackend& Backend() { return backend_; }

    // 1 draws every frame; 3 draws every third (the idle frame-rate saver).
    int RenderInterval() const { return renderInterval_; }
    void SetRenderInterval(int interval) { renderInterval_ = interval < 1 ? 1 : interval; }
    bool RendersThisFrame() const;

    // Draws the current scene once into a picture of the window's size (the screen capture
    // handed to the next scene). Does not present and does not count as a frame.
    std::shared_ptr<Picture> CaptureFrame();

    // Whether the object's components may run now: active, in a live scene, fully built.
    bool CanRun(const GameObject& object) const;

private:
    friend class GameObject;
    friend class Component;
    friend class Scene;
    friend class SceneManager;

    GameObject* NewObject(std::string name, Scene& scene, GameObject* parent);
    void OnAttached(Component* component);
    void WakeSubtree(GameObject& root);
    void SleepSubtree(GameObject& root);
    void Enable(Component* component);
    void Disable(Component* component);
    void RegisterUpdate(Component* component);
    void UnregisterUpdate(Component* component);
    void SetComponentEnabled(Component* component, bool enabled);
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void EndOfFrame();
    void RunUpdateStage();
    void ProcessLifecycleEvents();
    void StopAllRoutines();
    template <class Fn>
    void Guarded(const char* what, Component* component, Fn&& fn);

    IBackend& backend_;
    RuntimeOptions options_;
    Time time_;
    MainThreadQueue mainThread_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<CoroutineScheduler> coroutines_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<Camera> camera_;
    std::unique_ptr<RenderPipeline> renderer_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Application> app_;

    std::vector<Component*> updateList_;
    size_t updateHoles_ = 0;
    std::vector<Handle<GameObject>> destroyObjects_;
    std::vector<Handle<Component>> destroyComponents_;
    int renderInterval_ = 1;
    bool tearingDown_ = false;
};

}  // namespace plimsy

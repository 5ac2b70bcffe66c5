#include "runtime/SceneManager.h"

#include <algorithm>
#include <exception>

#include "platform/CrashReporter.h"
#include "platform/Log.h"
#include "runtime/CoroutineScheduler.h"
#include "runtime/Runtime.h"
#include "runtime/Task.h"

namespace plimsy {

namespace detail {
struct SceneLoadState {
    enum class Phase { Pending, Building, Ready, Done };
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    Phase phase = Phase::Pending;
    bool allow = true;
    bool failed = false;
    Scene* scene = nullptr;
    Coroutine build;
};
}  // namespace detail

using Phase = detail::SceneLoadState::Phase;

const std::string& SceneLoadOperation::SceneName() const {
    static const std::string none;
    return state_ ? state_->name : none;
}

float SceneLoadOperation::Progress() const {
    if (!state_) return 0;
    switch (state_->phase) {
        case Phase::Pending: return 0;
        case Phase::Building: return 0.9f * (state_->scene ? state_->scene->LoadProgress() : 0.f);
        case Phase::Ready: return 0.9f;
        case Phase::Done: return 1;
    }
    return 0;
}

bool SceneLoadOperation::IsDone() const { return state_ && state_->phase == Phase::Done; }
bool SceneLoadOperation::Failed() const { return state_ && state_->failed; }
bool SceneLoadOperation::AllowSceneActivation() const { return state_ && state_->allow; }
void SceneLoadOperation::SetAllowSceneActivation(bool allow) {
    if (state_) state_->allow = allow;
}

SceneManager::SceneManager(Runtime& runtime) : runtime_(runtime) {
    persistent_.reset(new Scene(runtime, "DontDestroyOnLoad", true));
    scenes_.emplace_back(new Scene(runtime, "Untitled", true));
    active_ = scenes_.back().get();
}

SceneManager::~SceneManager() = default;

void SceneManager::RegisterScene(std::string name, Builder builder) {
    builders_[std::move(name)] = {std::move(builder), nullptr};
}

void SceneManager::RegisterSceneAsync(std::string name, AsyncBuilder builder) {
    builders_[std::move(name)] = {nullptr, std::move(builder)};
}

bool SceneManager::IsRegistered(std::string_view name) const { return builders_.count(std::string(name)) != 0; }

SceneLoadOperation SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    auto load = std::make_shared<detail::SceneLoadState>();
    load->name = std::string(name);
    load->mode = mode;
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + load->name + "' is not registered");
        load->failed = true;
        load->phase = Phase::Done;
        return SceneLoadOperation(load);
    }
    loads_.push_back(load);
    return SceneLoadOperation(load);
}

SceneLoadOperation SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    SceneLoadOperation op = LoadSceneAsync(name, mode);
    op.SetAllowSceneActivation(true);
    return op;
}

void SceneManager::UnloadScene(std::string_view name) { unloadRequests_.emplace_back(name); }

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s->live_ && s->Name() == name) return s.get();
    if (persistent_->Name() == name) return persistent_.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_)
        if (s->live_) out.push_back(s.get());
    out.push_back(persistent_.get());
    return out;
}

void SceneManager::Process() {
    for (auto& load : loads_) {
        if (load->phase == Phase::Pending) {
            scenes_.emplace_back(new Scene(runtime_, load->name, false));
            load->scene = scenes_.back().get();
            const Registration& reg = builders_.at(load->name);
            if (reg.builder) {
                try {
                    reg.builder(*load->scene);
                } catch (const std::exception& e) {
                    const std::string text = "Building scene '" + load->name + "' failed: " + e.what();
                    Log::Error(text);
                    CrashReporter::Report(text);
                }
                load->phase = Phase::Ready;
            } else {
                load->phase = Phase::Building;
                load->build = runtime_.Coroutines().Start(reg.asyncBuilder(*load->scene));
            }
        }
        if (load->phase == Phase::Building && !load->build.IsRunning()) load->phase = Phase::Ready;
    }
    // Activations keep the order the loads were started in; one held back holds the rest.
    for (auto& load : loads_) {
        if (load->phase != Phase::Ready || !load->allow) break;
        Activate(*load);
        load->phase = Phase::Done;
    }
    std::erase_if(loads_, [](const auto& l) { return l->phase == Phase::Done; });

    auto requests = std::move(unloadRequests_);
    unloadRequests_.clear();
    for (const std::string& name : requests) {
        Scene* s = GetSceneByName(name);
        if (s && s != persistent_.get()) UnloadNow(s);
    }
}

void SceneManager::Activate(detail::SceneLoadState& load) {
    Scene* scene = load.scene;
    const std::string previous = active_ ? active_->Name() : std::string();
    if (load.mode == LoadSceneMode::Single) {
        // The new scene is active (not yet live) while the old ones go, so whatever their
        // OnDestroy creates lands in it and wakes with it.
        active_ = scene;
        std::vector<Scene*> others;
        for (const auto& s : scenes_)
            if (s.get() != scene && s->live_) others.push_back(s.get());
        for (Scene* s : others) UnloadNow(s);
    }
    scene->live_ = true;
    if (!active_) active_ = scene;
    for (size_t i = 0; i < scene->roots_.size(); ++i) {
        GameObject* root = scene->roots_[i].get();
        if (runtime_.CanRun(*root)) runtime_.WakeSubtree(*root);
    }
    OnSceneLoaded.Invoke(*scene);
    if (active_ == scene) OnActiveSceneChanged.Invoke(previous, scene->Name());
}

void SceneManager::UnloadNow(Scene* scene) {
    const std::string name = scene->Name();
    // Objects made while it goes (by OnDestroy) must not wake in it.
    scene->live_ = false;
    while (!scene->roots_.empty()) runtime_.DestroyNow(scene->roots_.back().get());
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [scene](const auto& s) { return s.get() == scene; });
    const bool wasActive = active_ == scene;
    if (wasActive) active_ = nullptr;
    if (it != scenes_.end()) scenes_.erase(it);
    if (wasActive) {
        for (const auto& s : scenes_)
            if (s->live_) {
                active_ = s.get();
                break;
            }
        if (!active_) {
            scenes_.emplace_back(new Scene(runtime_, "Untitled", true));
            active_ = scenes_.back().get();
        }
    }
    OnSceneUnloaded.Invoke(name);
}

void SceneManager::Teardown() {
    for (auto& load : loads_) runtime_.Coroutines().Stop(load->build);
    loads_.clear();
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) {
        (*it)->live_ = false;
        while (!(*it)->roots_.empty()) runtime_.DestroyNow((*it)->roots_.back().get());
    }
    persistent_->live_ = false;
    while (!persistent_->roots_.empty()) runtime_.DestroyNow(persistent_->roots_.back().get());
    scenes_.clear();
    active_ = nullptr;
}

}  // namespace plimsy

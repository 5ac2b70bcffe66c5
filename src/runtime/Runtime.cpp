#include "runtime/Runtime.h"

#include <exception>
#include <string>

#include "platform/CrashReporter.h"
#include "platform/DateTime.h"
#include "platform/Log.h"
#include "runtime/Application.h"
#include "runtime/AudioSystem.h"
#include "runtime/Camera.h"
#include "runtime/CoroutineScheduler.h"
#include "runtime/EventSystem.h"
#include "runtime/Input.h"
#include "runtime/RenderPipeline.h"
#include "runtime/Scene.h"
#include "runtime/SceneManager.h"
#include "runtime/TweenManager.h"

namespace plimsy {

Runtime::Runtime(IBackend& backend, RuntimeOptions options) : backend_(backend), options_(std::move(options)) {
    camera_ = std::make_unique<Camera>(options_.designWidth, options_.designHeight, options_.letterbox);
    const WindowSize w = backend_.Window();
    camera_->SetWindowSize(w.width, w.height);
    coroutines_ = std::make_unique<CoroutineScheduler>(time_);
    tweens_ = std::make_unique<TweenManager>(time_);
    input_ = std::make_unique<Input>(*camera_);
    events_ = std::make_unique<EventSystem>(*this);
    renderer_ = std::make_unique<RenderPipeline>(*this);
    audio_ = std::make_unique<AudioSystem>(backend_.Audio());
    app_ = std::make_unique<Application>(backend_, options_.version, options_.appFolderName, options_.getEnv);
    scenes_ = std::make_unique<SceneManager>(*this);
}

Runtime::~Runtime() {
    tearingDown_ = true;
    coroutines_->StopAll();
    scenes_->Teardown();
    coroutines_->StopAll();  // anything an OnDestroy started
    tweens_->KillAll();
}

template <class Fn>
void Runtime::Guarded(const char* what, Component* component, Fn&& fn) {
    // A failing component must not stop the frame for everyone else.
    try {
        fn();
    } catch (const std::exception& e) {
        const std::string text = std::string(what) + " of a component on '" + component->Owner().Name() +
                                 "' failed: " + e.what();
        Log::Error(text);
        CrashReporter::Report(text);
    } catch (...) {
        const std::string text = std::string(what) + " of a component on '" + component->Owner().Name() + "' failed";
        Log::Error(text);
        CrashReporter::Report(text);
    }
}

void Runtime::Frame(double realDeltaSeconds) {
    mainThread_.Drain();

    const WindowSize w = backend_.Window();
    camera_->SetWindowSize(w.width, w.height);
    std::vector<InputEvent> polled;
    backend_.PollEvents(polled);
    input_->BeginFrame(polled);
    ProcessLifecycleEvents();

    time_.Advance(realDeltaSeconds);
    Clock::AdvanceGameTime(time_.UnscaledDeltaSeconds());

    events_->Process(input_->FrameEvents());
    RunUpdateStage();
    coroutines_->Tick();
    tweens_->Tick();
    if (RendersThisFrame()) renderer_->Render();
    EndOfFrame();
}

bool Runtime::RendersThisFrame() const { return time_.FrameCount() % static_cast<uint64_t>(renderInterval_) == 0; }

std::shared_ptr<Picture> Runtime::CaptureFrame() {
    const WindowSize w = backend_.Window();
    camera_->SetWindowSize(w.width, w.height);
    return renderer_->Capture();
}

void Runtime::ProcessLifecycleEvents() {
    for (const InputEvent& e : input_->FrameEvents())
        if (const auto* l = std::get_if<LifecycleEvent>(&e)) app_->HandleLifecycle(l->kind);
}

// ---- objects ----

GameObject* Runtime::NewObject(std::string name, Scene& scene, GameObject* parent) {
    std::unique_ptr<GameObject> object(new GameObject(*this, std::move(name)));
    GameObject* raw = object.get();
    if (parent) {
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        parent->children_.push_back(std::move(object));
    } else {
        raw->scene_ = &scene;
        scene.roots_.push_back(std::move(object));
    }
    raw->RefreshActiveInHierarchy();
    return raw;
}

GameObject* Runtime::CreateObject(std::string name, GameObject* parent) {
    return NewObject(std::move(name), parent ? *parent->scene_ : scenes_->ActiveScene(), parent);
}

GameObject* Runtime::Instantiate(const Template& tmpl, GameObject* parent) {
    return Instantiate(tmpl, parent ? *parent->scene_ : scenes_->ActiveScene(), parent);
}

GameObject* Runtime::Instantiate(const Template& tmpl, Scene& scene, GameObject* parent) {
    GameObject* root = NewObject(tmpl.name, scene, parent);
    root->suspended_ = true;
    try {
        if (tmpl.build) tmpl.build(*root);
    } catch (...) {
        root->suspended_ = false;
        DestroyNow(root);
        throw;
    }
    root->suspended_ = false;
    if (CanRun(*root)) WakeSubtree(*root);
    return root;
}

void Runtime::Destroy(GameObject* object) {
    if (!object || object->pendingDestroy_) return;
    object->ForEachInSubtree([](GameObject& o) { o.pendingDestroy_ = true; });
    destroyObjects_.push_back(object);
}

void Runtime::Destroy(Component* component) {
    if (!component || component->pendingDestroy_) return;
    component->pendingDestroy_ = true;
    destroyComponents_.push_back(component);
}

void Runtime::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->parent_) root = root->parent_;
    Scene& persistent = scenes_->PersistentScene();
    if (root->scene_ == &persistent) return;
    const bool couldRun = CanRun(*root);
    auto& from = root->scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [root](const auto& p) { return p.get() == root; });
    persistent.roots_.push_back(std::move(*it));
    from.erase(it);
    root->SetSceneRecursive(&persistent);
    if (!couldRun && CanRun(*root)) WakeSubtree(*root);
}

GameObject* Runtime::Find(std::string_view nameOrPath) const {
    for (Scene* scene : scenes_->LoadedScenes())
        if (GameObject* o = scene->Find(nameOrPath)) return o;
    return nullptr;
}

void Runtime::ForEachObject(const std::function<bool(GameObject&)>& visit, bool includeInactive) const {
    std::vector<GameObject*> stack;
    for (Scene* scene : scenes_->LoadedScenes()) {
        const auto& roots = scene->Roots();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(it->get());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!includeInactive && !o->ActiveInHierarchy()) continue;
            if (visit(*o)) return;
            for (size_t i = o->ChildCount(); i-- > 0;) stack.push_back(o->Child(i));
        }
    }
}

// ---- lifecycle ----

bool Runtime::CanRun(const GameObject& object) const {
    if (!object.activeInHierarchy_ || object.pendingDestroy_ || !object.scene_ || !object.scene_->live_) return false;
    for (const GameObject* o = &object; o; o = o->parent_)
        if (o->suspended_) return false;
    return true;
}

void Runtime::OnAttached(Component* c) {
    if (!CanRun(c->Owner())) return;
    c->awoken_ = true;
    Guarded("Awake", c, [c] { c->Awake(); });
    if (c->enabled_ && !c->enableCalled_ && !c->pendingDestroy_ && CanRun(c->Owner())) Enable(c);
}

void Runtime::WakeSubtree(GameObject& root) {
    std::vector<Component*> wake;
    root.ForEachInSubtree([&](GameObject& o) {
        if (!CanRun(o)) return;
        for (const auto& c : o.components_)
            if (!c->awoken_ || (c->enabled_ && !c->enableCalled_)) wake.push_back(c.get());
    });
    // Every Awake of the subtree runs before any OnEnable, so a component may rely on its
    // neighbours' Awake when it is enabled.
    for (Component* c : wake) {
        if (c->awoken_ || c->pendingDestroy_ || !CanRun(c->Owner())) continue;
        c->awoken_ = true;
        Guarded("Awake", c, [c] { c->Awake(); });
    }
    for (Component* c : wake) {
        if (c->awoken_ && c->enabled_ && !c->enableCalled_ && !c->pendingDestroy_ && CanRun(c->Owner())) Enable(c);
    }
}

void Runtime::SleepSubtree(GameObject& root) {
    std::vector<Component*> sleep;
    root.ForEachInSubtree([&](GameObject& o) {
        for (const auto& c : o.components_) sleep.push_back(c.get());
    });
    for (Component* c : sleep) {
        if (c->enableCalled_) Disable(c);
        // Deactivating an object ends its routines, so a routine started again from OnEnable
        // never runs twice.
        coroutines_->StopAllOf(c);
    }
}

void Runtime::Enable(Component* c) {
    c->enableCalled_ = true;
    RegisterUpdate(c);
    Guarded("OnEnable", c, [c] { c->OnEnable(); });
}

void Runtime::Disable(Component* c) {
    c->enableCalled_ = false;
    UnregisterUpdate(c);
    Guarded("OnDisable", c, [c] { c->OnDisable(); });
}

void Runtime::RegisterUpdate(Component* c) {
    if (c->updateSlot_ >= 0) return;
    c->updateSlot_ = static_cast<int32_t>(updateList_.size());
    updateList_.push_back(c);
}

void Runtime::UnregisterUpdate(Component* c) {
    if (c->updateSlot_ < 0) return;
    updateList_[static_cast<size_t>(c->updateSlot_)] = nullptr;
    c->updateSlot_ = -1;
    ++updateHoles_;
}

void Runtime::SetComponentEnabled(Component* c, bool enabled) {
    if (c->enabled_ == enabled) return;
    c->enabled_ = enabled;
    if (enabled) {
        if (c->awoken_ && !c->enableCalled_ && !c->pendingDestroy_ && CanRun(c->Owner())) Enable(c);
    } else if (c->enableCalled_) {
        Disable(c);
    }
}

void Runtime::RunUpdateStage() {
    for (size_t i = 0; i < updateList_.size(); ++i) {
        Component* c = updateList_[i];
        if (!c || c->started_ || c->pendingDestroy_ || c->owner_->pendingDestroy_) continue;
        c->started_ = true;
        Guarded("Start", c, [c] { c->Start(); });
    }
    for (size_t i = 0; i < updateList_.size(); ++i) {
        Component* c = updateList_[i];
        if (!c || !c->started_ || !c->wantsUpdate_ || c->pendingDestroy_ || c->owner_->pendingDestroy_) continue;
        Guarded("Update", c, [c] { c->Update(); });
    }
    if (updateHoles_ == 0) return;
    size_t out = 0;
    for (Component* c : updateList_) {
        if (!c) continue;
        c->updateSlot_ = static_cast<int32_t>(out);
        updateList_[out++] = c;
    }
    updateList_.resize(out);
    updateHoles_ = 0;
}

void Runtime::DestroyNow(GameObject* object) {
    std::vector<GameObject*> order;  // children before parents
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        for (auto& child : o.children_) collect(*child);
        order.push_back(&o);
    };
    collect(*object);
    for (GameObject* o : order) {
        o->pendingDestroy_ = true;
        for (const auto& c : o->components_) {
            if (c->enableCalled_) Disable(c.get());
            coroutines_->StopAllOf(c.get());
        }
    }
    for (GameObject* o : order)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_) {
                c->awoken_ = false;  // OnDestroy runs once
                Guarded("OnDestroy", c, [c] { c->OnDestroy(); });
            }
        }
    auto& list = object->parent_ ? object->parent_->children_ : object->scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [object](const auto& p) { return p.get() == object; });
    if (it == list.end()) return;
    std::unique_ptr<GameObject> doomed = std::move(*it);
    list.erase(it);
    doomed.reset();
}

void Runtime::DestroyComponentNow(Component* c) {
    if (c->enableCalled_) Disable(c);
    coroutines_->StopAllOf(c);
    if (c->awoken_) {
        c->awoken_ = false;
        Guarded("OnDestroy", c, [c] { c->OnDestroy(); });
    }
    c->owner_->RemoveComponentNow(c);
}

void Runtime::EndOfFrame() {
    auto flush = [this] {
        // Destroying may destroy more (from OnDestroy); bounded so a cycle cannot hang a frame.
        for (int round = 0; round < 8 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++round) {
            auto objects = std::move(destroyObjects_);
            destroyObjects_.clear();
            for (auto& h : objects)
                if (GameObject* o = h.Get()) DestroyNow(o);
            auto components = std::move(destroyComponents_);
            destroyComponents_.clear();
            for (auto& h : components)
                if (Component* c = h.Get()) DestroyComponentNow(c);
        }
    };
    flush();
    scenes_->Process();
    flush();
}

}  // namespace plimsy

// One scene: its root objects. A scene being loaded is not yet live: its objects exist but get
// no Awake, Update, drawing or input until the scene is activated. The objects marked to survive
// scene changes live in the runtime's own "DontDestroyOnLoad" scene.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/GameObject.h"

namespace plimsy {

class Runtime;

class Scene {
public:
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& Name() const { return name_; }
    // Activated (or the survivors' scene): its objects run.
    bool IsLive() const { return live_; }

    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject* Instantiate(const Template& tmpl, GameObject* parent = nullptr);
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }
    // By name at any depth, or by a path from a root ("Root/Child"); active objects only.
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindIncludingInactive(std::string_view nameOrPath) const;

    // A builder spread over frames reports how far it got (0..1).
    void SetLoadProgress(float progress);
    float LoadProgress() const { return buildProgress_; }

    Runtime& GetRuntime() const { return *runtime_; }

private:
    friend class Runtime;
    friend class GameObject;
    friend class SceneManager;
    Scene(Runtime& runtime, std::string name, bool live);
    GameObject* FindImpl(std::string_view nameOrPath, bool activeOnly) const;

    Runtime* runtime_;
    std::string name_;
    bool live_;
    float buildProgress_ = 0;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace plimsy

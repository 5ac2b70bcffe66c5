// The holder of a scene's dependency container: one per scene, on a root object named
// "SceneContext". Screens that create objects later (popups, pages) reach the container
// through it or have it injected.
#pragma once

#include <memory>

#include "runtime/Component.h"
#include "shell/DiContainer.h"

namespace plimsy {

class GameObject;
class Scene;

class SceneContext : public Component {
public:
    explicit SceneContext(Runtime& runtime) : container_(std::make_unique<DiContainer>(runtime)) {
        SetWantsUpdate(false);
    }

    DiContainer& Container() { return *container_; }

    // Adds the context to a scene being built; its container binds itself.
    static SceneContext& Create(Scene& scene);
    // The context of the scene the object lives in, or null.
    static SceneContext* Of(const GameObject& object);
    static SceneContext* Of(const Scene& scene);

private:
    std::unique_ptr<DiContainer> container_;
};

}  // namespace plimsy

#include "shell/SceneContext.h"

#include "runtime/GameObject.h"
#include "runtime/Scene.h"

namespace plimsy {

SceneContext& SceneContext::Create(Scene& scene) {
    GameObject* holder = scene.CreateObject("SceneContext");
    auto* context = holder->AddComponent<SceneContext>(scene.GetRuntime());
    context->Container().Bind<DiContainer>(&context->Container());
    return *context;
}

SceneContext* SceneContext::Of(const Scene& scene) {
    for (const auto& root : scene.Roots())
        if (auto* c = root->GetComponent<SceneContext>()) return c;
    return nullptr;
}

SceneContext* SceneContext::Of(const GameObject& object) {
    return object.GetScene() ? Of(*object.GetScene()) : nullptr;
}

}  // namespace plimsy

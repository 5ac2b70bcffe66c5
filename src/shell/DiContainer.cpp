#include "shell/DiContainer.h"

#include "runtime/Runtime.h"
#include "runtime/Scene.h"

namespace plimsy {

void DiContainer::InjectGameObject(GameObject& root) const {
    root.ForEachInSubtree([this](GameObject& o) {
        for (const auto& c : o.Components())
            if (auto* target = dynamic_cast<Injectable*>(c.get())) target->Inject(*this);
    });
}

Template DiContainer::Wrapped(const Template& tmpl) const {
    // Injection runs inside the build, so the fields are set before the objects wake.
    return Template{tmpl.name, [this, build = tmpl.build](GameObject& root) {
                        if (build) build(root);
                        InjectGameObject(root);
                    }};
}

GameObject* DiContainer::Instantiate(const Template& tmpl, GameObject* parent) const {
    Runtime& rt = parent ? parent->GetRuntime() : *runtime_;
    return rt.Instantiate(Wrapped(tmpl), parent);
}

GameObject* DiContainer::Instantiate(const Template& tmpl, Scene& scene, GameObject* parent) const {
    return scene.GetRuntime().Instantiate(Wrapped(tmpl), scene, parent);
}

void DiContainer::InjectScene(Scene& scene) const {
    for (const auto& root : scene.Roots()) InjectGameObject(*root);
}

}  // namespace plimsy

#include "runtime/Scene.h"

#include <algorithm>

#include "runtime/Runtime.h"

namespace plimsy {

Scene::Scene(Runtime& runtime, std::string name, bool live) : runtime_(&runtime), name_(std::move(name)), live_(live) {}

Scene::~Scene() { roots_.clear(); }

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    return runtime_->NewObject(std::move(name), *this, parent);
}

GameObject* Scene::Instantiate(const Template& tmpl, GameObject* parent) {
    return runtime_->Instantiate(tmpl, *this, parent);
}

void Scene::SetLoadProgress(float progress) { buildProgress_ = std::clamp(progress, 0.f, 1.f); }

GameObject* Scene::Find(std::string_view nameOrPath) const { return FindImpl(nameOrPath, true); }

GameObject* Scene::FindIncludingInactive(std::string_view nameOrPath) const { return FindImpl(nameOrPath, false); }

GameObject* Scene::FindImpl(std::string_view path, bool activeOnly) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view rootName = path.substr(0, slash);
        for (const auto& root : roots_) {
            if (root->Name() != rootName) continue;
            GameObject* o = root->FindChild(path.substr(slash + 1));
            if (o && (!activeOnly || o->ActiveInHierarchy())) return o;
        }
        return nullptr;
    }
    std::vector<GameObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (activeOnly && !o->ActiveInHierarchy()) continue;
        if (o->Name() == path) return o;
        for (size_t i = o->ChildCount(); i-- > 0;) stack.push_back(o->Child(i));
    }
    return nullptr;
}

}  // namespace plimsy
